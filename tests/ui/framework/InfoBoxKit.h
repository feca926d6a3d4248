#pragma once

// A small item table for the information-box tests, written by the data tool's table writer into
// the test's working folder and loaded into the test's player data, and a sink that keeps every
// tooltip line. The fixture puts the program's item tooltip and skill box rows in the window-maker
// table.

#include <string>
#include <vector>

#include "corelibs/tqcommon/tqEnc.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SampleFiles.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/WindowMakers.h"
#include "ui/sheets/ItemTooltip.h"
#include "ui/sheets/SkillBox.h"

namespace uitest
{

// Byte places of the item record's fixed part.
namespace itembytes
{
constexpr size_t Type = 0, TypeId = 1, Icon = 3, Level = 4, Race = 6, Classes = 7, Grow = 13, TypeAgain = 15,
                 GemValue = 16, Grade = 31, Speed = 34, Category = 35, Sockets = 36, Durability = 37,
                 MinAttack = 39, Spread = 41, Defence = 43, Defence2 = 45, Hp = 47, Sp = 49, Mp = 51,
                 Stats = 53, Flag = 65, Value = 66, Price = 67, SellPrice = 71, Element = 79;
}

inline mkdata::ItemRow Row(int type, int typeId, const std::string& name)
{
    mkdata::ItemRow r;
    r.name = name;
    r.description = "About " + name + ".";
    r.fixed.Set8(itembytes::Type, type)
        .Set8(itembytes::TypeAgain, type)
        .Set8(14, type)
        .Set8(itembytes::TypeId, typeId);
    r.fixed.Set8(itembytes::Race, 6).Set8(itembytes::Icon, 1);
    for (int c = 0; c < 6; ++c)
        r.fixed.Set8(itembytes::Classes + c, 1);
    return r;
}

// The window-maker table's item tooltip and skill box rows as the program fills them, for the
// length of a scope.
struct ScopedInfoBoxRows
{
    ScopedInfoBoxRows() : item(WindowMakers.ItemTooltip()), skill(WindowMakers.SkillBox())
    {
        WindowMakers.SetItemTooltip(ItemTooltipSteps());
        WindowMakers.SetSkillBox(SkillBoxSteps());
    }
    ~ScopedInfoBoxRows()
    {
        WindowMakers.SetItemTooltip(item);
        WindowMakers.SetSkillBox(skill);
    }
    ScopedInfoBoxRows(const ScopedInfoBoxRows&) = delete;
    ScopedInfoBoxRows& operator=(const ScopedInfoBoxRows&) = delete;
    ItemTooltipRow item;
    SkillBoxRow skill;
};

// One line the tooltip builder handed over.
struct SunkLine
{
    int32_t x, y;
    uint8_t r, g, b;
    int32_t index;
    std::string text;
};

class InfoBoxFixture : public UiFixture
{
protected:
    // Rows by type (index type - 1); each test adds what it needs before LoadTables.
    std::vector<std::vector<mkdata::ItemRow>> table = std::vector<std::vector<mkdata::ItemRow>>(40);
    testkit::PlayerDataBuilder player;
    testkit::FakeGlobalDefine features;
    std::unique_ptr<testkit::ScopedFeatureTable> featureTable;
    testkit::SysMsgStub messages;
    std::vector<SunkLine> lines;
    ScopedInfoBoxRows infoBoxRows;

    void SetUp() override
    {
        UiFixture::SetUp();
        tqEncUtil::ResetBuiltinKeys();
        featureTable = std::make_unique<testkit::ScopedFeatureTable>(&features);
        player.AsThePlayerData();
        for (int id : {474,  475,  476,  477,  478,  479,  416,  417,  418,  485,  5082, 5181, 5191, 5192,
                       5193, 5194, 5195, 5196, 5197, 5198, 5199, 5200, 5201, 5202, 5203, 5208, 5209, 5211,
                       5218, 5219, 5220, 5221, 5383, 5384, 5385, 5422, 6541, 6542, 8025, 8046})
            messages.Set(id, ("M" + std::to_string(id)).c_str());
    }
    void TearDown() override
    {
        featureTable.reset();
        UiFixture::TearDown();
    }

    // Writes the table and starts the renderer (recording, or OpenGL when `gl`).
    void LoadTables(bool gl = false)
    {
        const std::string bytes = mkdata::EncodeSData(mkdata::ItemBody(table));
        files["data/Item/item.SData"] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        CreateRenderer(!gl, 1024, 768);
        ASSERT_TRUE(ThePlayerData->GameTables.LoadItemTable("data/Item", "item.SData"));
    }

    // The sample data's interface images (atlases, tip box, buttons) as loose files.
    void AddInterfaceImages() { testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files); }

    // The interface images and the bag icon (the quad the colour boxes and time bars fill).
    void AddIconImages()
    {
        AddInterfaceImages();
        const std::string bag = mkdata::EncodeFlatTga(32, 32, mkdata::kBackpackIconColour);
        files["data/interface/icon/backpack.tga"] = std::vector<uint8_t>(bag.begin(), bag.end());
    }

    InfoLineSink Sink()
    {
        return [this](int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t, int32_t index,
                      const char* text) {
            lines.push_back({x, y, r, g, b, index, text});
        };
    }
    const SunkLine* Find(const std::string& text) const
    {
        for (const SunkLine& l : lines)
            if (l.text == text)
                return &l;
        return nullptr;
    }
    std::string AllText() const
    {
        std::string all;
        for (const SunkLine& l : lines)
            all += "[" + l.text + "]";
        return all;
    }
};

} // namespace uitest
