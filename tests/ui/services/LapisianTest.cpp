/*
 * Builds a sample item table in which two targets name a material, one target names a four-digit
 * code, and two lapisians carry grade, level and fit values, then drives a CRapisian through
 * offered bag slots, the count dialog and Insert. SetUp loads that table into the player's game
 * tables. Fresh empties every bag and makes a new window before each scenario, so cases share no
 * slots or recorded requests. The tests read the window's slots, material fields, insert button
 * and notice, and the requests it sent.
 */
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/services/CRapisian.h"

namespace
{

// Any nonzero object id; SetUp makes it the player's talk target before every test.
constexpr uint32_t kInserter = 9119;

// The lapisian insertion window driven through its own steps: the upper body 17/1 names the
// material 30/12 (stacked in bag 1), the weapon 1/2 the same; lapisian 95/1 (grade 40)
// fits upper bodies, 95/2 (grade 96) weapons from level 30.
class LapisianTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        mkdata::ItemTable table = mkdata::SampleItemTable();
        // Rows are indexed by type minus one, then type id minus one, so this is the upper body
        // 17/1; its code 30012 splits into material type 30, id 12.
        table[16][0].fixed.Set16(26, 30012).Set16(4, 40);
        table[0][1].fixed.Set16(26, 30012).Set16(4, 40);
        // 17/2 gets the four-digit code 3001, which names no material, so a target of this kind
        // never enables the insert button.
        table[16][1].fixed.Set16(26, 3001);
        // Type 30 gets twelve records, all copies of its first, so material 30/12 has a record;
        // the last four then get byte 1 set to their own one-based id.
        table[29].resize(12, table[29][0]);
        for (size_t i = 8; i < 12; ++i)
            table[29][i].fixed.Set8(1, int(i + 1));
        // Writes one type 95 record. Bytes 6 to 13 are cleared before byte 7 takes the upper-body
        // flag; in the other order the flag would always end up zero.
        auto lapisian = [&table](int typeId, int grade, int weaponLevel, int upperFlag, int minLevel)
        {
            auto& f = table[94][size_t(typeId - 1)].fixed;
            f.Set8(31, grade).Set16(4, weaponLevel).Set16(22, minLevel);
            for (int b = 6; b <= 13; ++b)
                f.Set8(b, 0);
            f.Set8(7, upperFlag);
        };
        lapisian(1, 40, 0, 1, 0);
        // 95/2 has no upper-body flag and a minimum level of 30, so it is refused for the upper
        // body 17/1.
        lapisian(2, 96, 5, 0, 30);
        const std::string body = mkdata::ItemBody(table);
        // An ASSERT in SetUp stops the test if the table fails to parse, instead of running
        // against empty tables.
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        ThePlayerData->TalkNpcObjectId = kInserter;
    }
    void TearDown() override
    {
        window.reset();
        RequestSwitchFixture::TearDown();
    }
    void Put(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count = 1)
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        // The whole slot is reset first, so nothing from an earlier case survives; count defaults
        // to 1, a single unstacked item.
        s = ITEM_DATA{};
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    void Fresh()
    {
        // Empties every slot of every bag, replaces the window and clears the recorded requests,
        // so each loop case in CostAndRequest starts on its own.
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        window = std::make_unique<CRapisian>();
        sent.Clear();
    }
    std::unique_ptr<CRapisian> window;
    // The <b> in each text takes the cost with thousands separators, giving notices such as costs
    // 1,040,000.
    testkit::SysMsgStub texts{{10102, "weapon costs <b>"}, {10103, "costs <b>"}};
};

TEST_F(LapisianTest, MaterialCodes)
{
    struct Case
    {
        uint16_t code;
        uint8_t type, typeId;
    } cases[] = {{30012, 30, 12}, {26001, 26, 1}, {3001, 0, 0}, {0, 0, 0}, {65535, 65, 535 % 256}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        ITEM_INFO record{};
        record.Values18[4] = c.code;
        // Both outputs start at 9, so the checks prove that MaterialOf writes them even when no
        // material is named.
        uint8_t type = 9, typeId = 9;
        CRapisian::MaterialOf(&record, type, typeId);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(typeId, c.typeId);
    }
    uint8_t type = 9, typeId = 9;
    CRapisian::MaterialOf(nullptr, type, typeId);
    // A null record zeroes both outputs; since both are unsigned, the sum is zero only if both
    // are.
    EXPECT_EQ(type + typeId, 0);
}

// The three slots filled through offers: a target whose material code has four digits never
// enables the insert button; a stack goes through the count dialog.
TEST_F(LapisianTest, SlotsAndTheInsertButton)
{
    Fresh();
    Put(1, 0, 17, 1);
    Put(1, 1, 30, 12, 5);
    Put(1, 2, 95, 1);
    Put(1, 3, 95, 2);
    Put(1, 4, 17, 2);
    // Offering the target reads its material code into materialType and materialTypeId, here
    // 30/12.
    window->OnItemOffered(1, 0);
    EXPECT_EQ(window->slots[CRapisian::kTarget].filled, 1);
    EXPECT_EQ(window->materialType, 30);
    EXPECT_EQ(window->materialTypeId, 12);
    window->OnItemOffered(1, 3); // a weapon lapisian: refused
    EXPECT_EQ(window->slots[CRapisian::kLapisian].filled, 0);
    window->OnItemOffered(1, 2);
    EXPECT_EQ(window->slots[CRapisian::kLapisian].filled, 1);
    window->OnItemOffered(1, 1);
    // A stack of 5 opens the count dialog capped at the stack size instead of filling the slot at
    // once.
    ASSERT_NE(window->countDialog, nullptr);
    EXPECT_EQ(window->countDialog->maxCount, 5);
    window->TakeMaterialCount(3);
    EXPECT_EQ(window->slots[CRapisian::kMaterial].count, 3);
    EXPECT_EQ(window->insertButton.enabled, 1);
    // A new target releases the material and the lapisian; its four-digit code names no material.
    window->OnItemOffered(1, 4);
    EXPECT_EQ(window->slots[CRapisian::kLapisian].filled, 0);
    EXPECT_EQ(window->slots[CRapisian::kMaterial].filled, 0);
    EXPECT_EQ(window->materialType, 0);
    window->OnItemOffered(1, 1);
    EXPECT_EQ(window->slots[CRapisian::kMaterial].filled, 0);
    EXPECT_EQ(window->insertButton.enabled, 0);
}

// The cost by grade, or by weapon in service region 4; money equal to the cost is enough; after
// the request only the target stays.
TEST_F(LapisianTest, CostAndRequest)
{
    struct Case
    {
        const char* name;
        int32_t region;
        uint8_t targetType, targetId, lapisianId, materialType, materialId;
        uint32_t money;
        std::vector<std::string> sent;
        std::string notice;
    } cases[] = {
        {"grade 40 costs 1,040,000",
         7,
         17,
         1,
         1,
         30,
         12,
         1040000,
         {"Craft_0805 count=1 first_bag=1 first_slot=0 second_bag=1 second_slot=1 third_bag=1 third_slot=2"},
         ""},
        {"one short", 7, 17, 1, 1, 30, 12, 1039999, {}, "costs 1,040,000"},
        {"region 4 weapon", 4, 1, 2, 2, 30, 12, 1299999, {}, "weapon costs 1,300,000"},
        {"region 4 other",
         4,
         17,
         1,
         1,
         30,
         12,
         600000,
         {"Craft_0805 count=1 first_bag=1 first_slot=0 second_bag=1 second_slot=1 third_bag=1 third_slot=2"},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The service region is set for this case only; region 4 prices a weapon target apart from
        // other targets.
        ScopedServiceRegion region(c.region);
        Fresh();
        // Money sits exactly at the cost or one below it: 1,040,000 is enough, while 1,039,999
        // leaves a notice instead of a request.
        ThePlayerData->Money = c.money;
        Put(1, 0, c.targetType, c.targetId);
        Put(1, 1, c.materialType, c.materialId);
        Put(1, 2, 95, c.lapisianId);
        window->OnItemOffered(1, 0);
        window->OnItemOffered(1, 1);
        window->OnItemOffered(1, 2);
        // All three slots must hold an item before Insert can run; the later checks assume this.
        ASSERT_EQ(window->insertButton.enabled, 1);
        window->Insert();
        EXPECT_EQ(Sent(), c.sent);
        std::string notice;
        if (window->notice && window->notice->GetLine(0))
            for (const CStaticText::Run& run : window->notice->GetLine(0)->runs)
                notice += run.text;
        EXPECT_EQ(notice, c.notice);
        const bool sentIt = !c.sent.empty();
        EXPECT_EQ(window->slots[CRapisian::kTarget].filled, 1);
        // A sent request empties the material and lapisian slots, while a refused one leaves all
        // three filled.
        EXPECT_EQ(window->slots[CRapisian::kMaterial].filled, sentIt ? 0 : 1);
        EXPECT_EQ(window->slots[CRapisian::kLapisian].filled, sentIt ? 0 : 1);
    }
}

} // namespace
