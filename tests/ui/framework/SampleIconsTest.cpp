// The icons of the sample's items as the client finds them (the record's icon number, the atlas
// and cell the information box draws from) against the pictures mkdata draws: every item's cell
// shows what the item's name says, so a potion looks like a potion and the waystone like a stone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/IconPictures.h"
#include "tools/mkdata/InventorySamples.h"

namespace
{

using mkdata::IconKind;

class SampleIconsTest : public uitest::InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        table = mkdata::SampleItemTable();
        LoadTables();
        mkdata::DrawIconPictures(pictures);
    }

    // The drawn cell of an item's icon equals the picture of `kind`; the cell's place for the
    // failure message.
    ::testing::AssertionResult ShowsKind(uint8_t type, uint8_t typeId, IconKind kind)
    {
        CInfoBox::IconCell where;
        if (!CInfoBox::FindItemIconCell(type, typeId, where) || where.bag)
            return ::testing::AssertionFailure() << "no icon cell";
        const std::string place = std::string(where.file) + " cell " + std::to_string(where.cell);
        const std::string bytes = pictures.Get("data/interface/icon/" + std::string(where.file));
        Image atlas;
        std::string error;
        if (!DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), atlas, &error))
            return ::testing::AssertionFailure() << place << ": " << error;
        ImageToBgra(atlas);
        const uint32_t side = atlas.Width() / uint32_t(where.perRow);
        if (side != mkdata::kIconPictureTexels || atlas.Height() != 16 * side)
            return ::testing::AssertionFailure() << place << ": cells of " << side << " texels";
        const uint32_t left = uint32_t(where.cell % where.perRow) * side,
                       top = uint32_t(where.cell / where.perRow) * side;
        const mkdata::Image want = mkdata::IconPicture(kind, side, mkdata::IconCellHue(uint32_t(where.cell)));
        const std::vector<uint8_t>& px = atlas.levels[0].bytes;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
            {
                const size_t at = (size_t(top + y) * atlas.Width() + left + x) * 4;
                const uint32_t got = uint32_t(px[at + 3]) << 24 | uint32_t(px[at + 2]) << 16 |
                                     uint32_t(px[at + 1]) << 8 | px[at];
                if (got != want.argb[size_t(y) * side + x])
                    return ::testing::AssertionFailure() << place << " differs at " << x << "," << y;
            }
        return ::testing::AssertionSuccess() << place;
    }

    std::string NameOf(uint8_t type, uint8_t typeId) const
    {
        for (const mkdata::ItemRow& row : table.at(type - 1u))
            if (row.fixed.bytes[1] == typeId)
                return row.name;
        return "";
    }

    mkdata::DataFolder pictures;
};

// The items a newcomer meets first, each with the picture a player expects of it.
TEST_F(SampleIconsTest, TheItemsOfTheFirstBagsLookLikeWhatTheyAre)
{
    struct Case
    {
        mkdata::SampleItem item;
        const char* name;
        IconKind kind;
    };
    const Case cases[] = {
        {mkdata::SlotSamples::HealingDraught, "Healing Draught", IconKind::Flask},
        {mkdata::SlotSamples::ManaDraught, "Mana Draught", IconKind::Flask},
        {{26, 1}, "Potion 1", IconKind::Flask}, // the shop's, the mail's and the trader's potions
        {{26, 2}, "Potion 2", IconKind::Flask},
        {mkdata::UseSamples::SavePoints, "Waystone", IconKind::Stone},
        {{38, 1}, "Arrow Bundle", IconKind::Arrows},
        {{44, 1}, "Ward Charm", IconKind::Ring},
        {{1, 3}, "Runed Blade", IconKind::Blade},
        {{16, 3}, "Scale Helm", IconKind::Helmet},
        {{2, 30}, "Plain Blade", IconKind::Blade},
        {{99, 31}, "Remodel Rune", IconKind::Stone},
        {{30, 4}, "Fire Gem", IconKind::Gem},
        {mkdata::InventorySamples::SaddleHorn, "Saddle Horn", IconKind::Token},
        {mkdata::InventorySamples::RedPotion, "Red Potion", IconKind::Flask},
        {mkdata::InventorySamples::LooksScroll, "Scroll of New Looks", IconKind::Scroll},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameOf(c.item.type, c.item.typeId), c.name);
        EXPECT_TRUE(ShowsKind(c.item.type, c.item.typeId, c.kind));
    }
}

// Every item of the sample table whose name says what it is: the cell the client draws holds the
// picture of that kind.
TEST_F(SampleIconsTest, EveryItemsCellShowsTheKindItsNameAsksFor)
{
    size_t checked = 0;
    for (size_t t = 0; t < table.size(); ++t)
        for (const mkdata::ItemRow& row : table[t])
        {
            const uint8_t type = uint8_t(t + 1), typeId = row.fixed.bytes[1];
            IconKind kind = IconKind::Count;
            CInfoBox::IconCell where;
            if (!mkdata::KindOfSampleItem(row.name, kind) ||
                !CInfoBox::FindItemIconCell(type, typeId, where) || where.bag)
                continue;
            EXPECT_TRUE(ShowsKind(type, typeId, kind))
                << row.name << " (" << int(type) << "-" << int(typeId) << ")";
            ++checked;
        }
    EXPECT_GT(checked, 50u);
}

} // namespace
