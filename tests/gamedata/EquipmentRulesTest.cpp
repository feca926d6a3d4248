// The equipment and inventory rules of the player data: slot and weapon tables, who may wear
// what, gems, durability wear, bag room, craft digits, grades and rates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/sys/CrtRand.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

// The defaults (race 6, grow 0, kind 0, all six class bits) are the values with which the plain
// cases below may wear the item. The brace cases fill the fields in declaration order, so {16, 1,
// 0, 6, 0, 64} sets kind 64.
struct ItemSpec
{
    uint8_t type;
    uint8_t typeId;
    uint16_t level = 0;
    uint8_t race = 6;
    uint8_t grow = 0;
    uint8_t kind = 0;
    uint8_t classMask = 0x3F;
    uint16_t bonus[3] = {};
    uint8_t sockets = 0;
};

// Loads the item table with the given records; the table numbers a type's records 1, 2, ...
void LoadItems(CPlayerData& pd, const std::vector<ItemSpec>& items)
{
    // A type's records go to slot type - 1, so type 16 lands at index 15. Each is numbered by its
    // push order within that type, so the first is TypeId 1.
    mkdata::ItemTable table(100);
    for (const ItemSpec& s : items)
    {
        mkdata::ItemRow row{"item", "", {}};
        // Each field sits at a fixed offset in the record: typeId at 1, a 16-bit level at 4, race
        // at 6, grow at 13, type at 15, kind at 35 and sockets at 36.
        row.fixed.Set8(1, s.typeId).Set8(15, s.type).Set16(4, s.level).Set8(6, s.race).Set8(13, s.grow);
        row.fixed.Set8(35, s.kind).Set8(36, s.sockets);
        // Each of the six class bits becomes its own byte at offsets 7 to 12. Bit 2 of mask 0x04
        // sets only offset 9.
        for (int c = 0; c < 6; ++c)
            row.fixed.Set8(7 + c, (s.classMask >> c) & 1);
        // The three 16-bit bonuses sit at offsets 47, 49 and 51; the gem test reads them back.
        for (int i = 0; i < 3; ++i)
            row.fixed.Set16(47 + 2 * i, s.bonus[i]);
        table[s.type - 1].push_back(row);
    }
    const std::string body = mkdata::ItemBody(table);
    // Parsing the encoded body is the only way the records reach the player data's tables, so a
    // failure stops the test here.
    ASSERT_TRUE(pd.GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// Holds what the hooks report. Printed entries read "type text", sounds read "wave distance" with
// the distance cut to an int, and released holds the ids passed to ReleaseHeldCharacter.
struct Recorded
{
    std::vector<std::string> printed;
    std::vector<std::string> sounds;
    std::vector<uint32_t> released;
    testkit::MessageLogHook printHook;
};

// The lambdas capture r by reference, so the Recorded must stay alive while the player data can
// still call these hooks.
void Record(CPlayerData& pd, Recorded& r)
{
    r.printHook = [&r](const char* text, int32_t type)
    { r.printed.push_back(std::to_string(type) + " " + text); };
    pd.Hooks.PlayCameraSound = [&r](const char* wave, float distance)
    { r.sounds.push_back(std::string(wave) + " " + std::to_string(static_cast<int>(distance))); };
    pd.Hooks.ReleaseHeldCharacter = [&r](uint32_t id) { r.released.push_back(id); };
}

TEST(EquipmentRules, TypeTables)
{
    struct Row
    {
        uint8_t type;
        uint8_t slot;
        bool twoHanded;
        bool ranged;
        uint8_t part;
        const char* sound;
    };
    // Each row gives, for one item type, the slot, the two-handed and ranged flags, the part index
    // and the equip sound. Some part indices differ from the type: 38 gives 25 and 45 gives 1.
    // Type 0 falls to slot 14 and part 0.
    const Row rows[] = {
        {1, 5, false, false, 1, "ui_armor014.wav"},    {2, 5, true, false, 2, "ui_armor015.wav"},
        {7, 5, false, false, 7, "ui_armor010.wav"},    {11, 5, true, true, 11, "ui_armor008.wav"},
        {13, 5, true, true, 13, "ui_armor017.wav"},    {16, 0, false, false, 16, "ui_armor002.wav"},
        {17, 1, false, false, 17, "ui_armor000.wav"},  {19, 6, false, false, 19, "ui_armor005.wav"},
        {22, 9, false, false, 22, "ui_armor019.wav"},  {23, 8, false, false, 23, "ui_armor020.wav"},
        {24, 7, false, false, 24, "ui_armor022.wav"},  {26, 14, false, false, 26, "ui_armor024.wav"},
        {30, 14, false, false, 30, "ui_armor023.wav"}, {38, 14, false, false, 25, "ui_armor023.wav"},
        {40, 11, false, false, 40, "ui_armor021.wav"}, {42, 13, false, false, 42, "ui_armor023.wav"},
        {45, 5, false, false, 1, "ui_armor014.wav"},   {47, 5, false, false, 3, "ui_armor012.wav"},
        {50, 5, true, false, 5, "ui_armor006.wav"},    {53, 5, false, false, 7, "ui_armor010.wav"},
        {58, 5, true, false, 10, "ui_armor016.wav"},   {59, 5, true, true, 11, "ui_armor008.wav"},
        {64, 5, true, true, 14, "ui_armor018.wav"},    {65, 5, true, false, 15, "ui_armor009.wav"},
        {66, 0, false, false, 16, "ui_armor002.wav"},  {71, 4, false, false, 21, "ui_armor004.wav"},
        {77, 4, false, false, 21, "ui_armor004.wav"},  {81, 0, false, false, 31, "ui_armor002.wav"},
        {92, 4, false, false, 36, "ui_armor004.wav"},  {94, 14, false, false, 25, "ui_armor019.wav"},
        {95, 14, false, false, 30, "ui_armor023.wav"}, {96, 8, false, false, 96, "ui_armor020.wav"},
        {97, 11, false, false, 97, "ui_armor021.wav"}, {0, 14, false, false, 0, "ui_armor023.wav"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(static_cast<int>(r.type));
        EXPECT_EQ(CPlayerData::GetEquipSlotForItemType(r.type), r.slot);
        EXPECT_EQ(CPlayerData::IsTwoHandedWeaponType(r.type), r.twoHanded);
        EXPECT_EQ(CPlayerData::IsRangedWeaponType(r.type), r.ranged);
        EXPECT_EQ(CPlayerData::ItemTypeToPartIndex(r.type), r.part);
        EXPECT_STREQ(CPlayerData::EquipSoundForItemType(r.type), r.sound);
    }
}

TEST(EquipmentRules, WeaponMotionBlocksWithSeededRand)
{
    struct Row
    {
        uint8_t type;
        int stance, attack, span, last;
    };
    // Each row gives stance, attack base, span and last motion. Types 0, 30 and 66 all fall to 0,
    // 1, 0, 2.
    const Row rows[] = {{2, 23, 24, 3, 29},  {13, 30, 31, 0, 33}, {1, 34, 35, 3, 40},  {49, 41, 42, 3, 47},
                        {6, 48, 49, 3, 54},  {64, 55, 56, 0, 58}, {61, 59, 60, 1, 63}, {9, 64, 65, 3, 70},
                        {15, 71, 72, 3, 77}, {58, 78, 79, 3, 84}, {0, 0, 1, 0, 2},     {30, 0, 1, 0, 2},
                        {66, 0, 1, 0, 2}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(static_cast<int>(r.type));
        EXPECT_EQ(CPlayerData::GetWeaponStanceMotion(r.type), r.stance);
        EXPECT_EQ(CPlayerData::GetWeaponMotionLast(r.type), r.last);
        platform::Srand(7);
        std::vector<int> expected;
        // The expected attack is the base plus Rand() % (span + 1) when span is nonzero; for type
        // 2 that is 24 to 27. Reseeding with 7 replays the same draws, so all eight values match
        // only if the function takes one draw per call whenever span is nonzero.
        for (int i = 0; i < 8; ++i)
            expected.push_back(r.attack + (r.span ? platform::Rand() % (r.span + 1) : 0));
        platform::Srand(7);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(CPlayerData::GetWeaponAttackMotion(r.type), expected[i]);
    }
}

TEST(EquipmentRules, CanEquipMatrixWithReasons)
{
    // The stub maps message numbers to short texts. The test reads each refusal's printed line as
    // its reason: 311 level, 246 race, 247 grow, 248 class, 5423 sex.
    testkit::SysMsgStub messages{{311, "level"}, {245, "t245"},  {246, "race"},
                                 {247, "grow"},  {248, "class"}, {5423, "sex"}};
    struct Case
    {
        ItemSpec item;
        uint8_t race, grow, cls, sex;
        uint32_t level;
        int reason; // -1 may wear
    };
    // The pairs pin the edges. A level 10 item refuses level 9 and allows 10. Grow passes when the
    // player's equals the item's and is refused one below. Kind 64 refuses sex 1 and kind 65
    // refuses sex 0. Class mask 0x04 allows only class 2, and even the full mask 0x3F refuses
    // class 6.
    const Case cases[] = {
        {{16, 1, 10}, 0, 0, 0, 0, 9, 0},
        {{16, 1, 10}, 0, 0, 0, 0, 10, -1},
        {{16, 1, 0, 0}, 0, 0, 0, 0, 1, -1},
        {{16, 1, 0, 0}, 1, 0, 0, 0, 1, 2},
        {{16, 1, 0, 1}, 1, 0, 0, 0, 1, -1},
        {{16, 1, 0, 2}, 1, 0, 0, 0, 1, -1},
        {{16, 1, 0, 2}, 2, 0, 0, 0, 1, 2},
        {{16, 1, 0, 3}, 3, 0, 0, 0, 1, -1},
        {{16, 1, 0, 3}, 2, 0, 0, 0, 1, 2},
        {{16, 1, 0, 4}, 2, 0, 0, 0, 1, -1},
        {{16, 1, 0, 5}, 2, 0, 0, 0, 1, -1},
        {{16, 1, 0, 5}, 3, 0, 0, 0, 1, -1},
        {{16, 1, 0, 5}, 0, 0, 0, 0, 1, 2},
        {{16, 1, 0, 5}, 1, 0, 0, 0, 1, 2},
        {{16, 1, 0, 6}, 3, 0, 0, 0, 1, -1},
        {{16, 1, 0, 6, 1}, 0, 0, 0, 0, 1, 3},
        {{16, 1, 0, 6, 1}, 0, 1, 0, 0, 1, -1},
        {{16, 1, 0, 6, 2}, 0, 1, 0, 0, 1, 3},
        {{16, 1, 0, 6, 2}, 0, 2, 0, 0, 1, -1},
        {{16, 1, 0, 6, 3}, 0, 2, 0, 0, 1, 3},
        {{16, 1, 0, 6, 3}, 0, 3, 0, 0, 1, -1},
        {{16, 1, 0, 6, 0, 64}, 0, 0, 0, 1, 1, 5},
        {{16, 1, 0, 6, 0, 64}, 0, 0, 0, 0, 1, -1},
        {{16, 1, 0, 6, 0, 65}, 0, 0, 0, 0, 1, 5},
        {{16, 1, 0, 6, 0, 65}, 0, 0, 0, 1, 1, -1},
        {{16, 1, 0, 6, 0, 0, 0x04}, 0, 0, 2, 0, 1, -1},
        {{16, 1, 0, 6, 0, 0, 0x04}, 0, 0, 3, 0, 1, 4},
        {{16, 1, 0, 6, 0, 0, 0x3F}, 0, 0, 6, 0, 1, 4},
    };
    // The texts are indexed by the reason. Index 1 is empty because no case here expects reason 1.
    const char* texts[] = {"level", "", "race", "grow", "class", "sex"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rule " << int(c.item.race) << " grow " << int(c.item.grow)
                                        << " kind " << int(c.item.kind) << " reason " << c.reason);
        CPlayerData pd;
        LoadItems(pd, {c.item});
        Recorded rec;
        Record(pd, rec);
        pd.Race = c.race;
        pd.Grow = c.grow;
        pd.Class = c.cls;
        pd.Sex = c.sex;
        pd.Level = c.level;
        // The item goes into bag 2, slot 7, which EquipRefusal and CanEquip then read.
        pd.Bags[2][7].Type = c.item.type;
        pd.Bags[2][7].TypeId = c.item.typeId;
        EXPECT_EQ(pd.EquipRefusal(2, 7), c.reason);
        EXPECT_EQ(pd.CanEquip(2, 7), c.reason == -1);
        if (c.reason == -1)
            EXPECT_TRUE(rec.printed.empty() && rec.sounds.empty());
        else
        {
            ASSERT_EQ(rec.printed.size(), 1u);
            EXPECT_EQ(rec.printed[0], std::string("17 ") + texts[c.reason]);
            // Every refusal prints exactly one line of type 17 and plays the error sound at
            // distance 1000. Allowed items print and play nothing.
            EXPECT_EQ(rec.sounds, std::vector<std::string>{"ui_error001.wav 1000"});
        }
    }
}

TEST(EquipmentRules, CanEquipWithoutARecordOrOutsideTheBagsSaysNothing)
{
    CPlayerData pd;
    Recorded rec;
    Record(pd, rec);
    pd.Bags[1][0].Type = 16;
    pd.Bags[1][0].TypeId = 9;
    // No item record was loaded for TypeId 9, so even the valid place (1, 0) is refused. The
    // others fall outside bags 0 to 5 or slots 0 to 23, and all of them are refused without a
    // message or a sound.
    for (auto [bag, slot] : {std::pair{1, 0}, {-1, 0}, {6, 0}, {1, 24}, {1, -1}})
        EXPECT_FALSE(pd.CanEquip(bag, slot));
    EXPECT_TRUE(rec.printed.empty());
    EXPECT_TRUE(rec.sounds.empty());
    pd.ShowEquipError(9); // no text, still the sound
    EXPECT_TRUE(rec.printed.empty());
    EXPECT_EQ(rec.sounds.size(), 1u);
}

TEST(EquipmentRules, GemSumsGoFirstThirdSecondAndSlotsAreChecked)
{
    CPlayerData pd;
    ItemSpec gemA{30, 1};
    gemA.bonus[0] = 1;
    gemA.bonus[1] = 20;
    gemA.bonus[2] = 300;
    ItemSpec gemB{30, 2};
    gemB.bonus[0] = 5;
    LoadItems(pd, {gemA, gemB});
    // Gem slots hold item numbers of type 30: 1 is gemA and 2 is gemB. Zero slots are skipped.
    pd.Bags[0][5].Gems[0] = 1;
    pd.Bags[0][5].Gems[2] = 2;
    pd.Bags[0][5].Gems[4] = 99; // not in the table
    pd.AddGemStats(5);
    // Sum 0 takes each gem's first bonus: 1 + 5 = 6. Sum 1 takes the third bonus (300) and sum 2
    // the second (20), which is the order the test name gives.
    EXPECT_EQ(pd.GemStatSums[0], 6);
    EXPECT_EQ(pd.GemStatSums[1], 300);
    EXPECT_EQ(pd.GemStatSums[2], 20);
    // Slots -1 and 24 fall outside the slot range and add nothing, so the remove that follows can
    // take the sums back to zero.
    pd.AddGemStats(-1);
    pd.AddGemStats(24);
    pd.RemoveGemStats(5);
    EXPECT_EQ(pd.GemStatSums[0], 0);
    EXPECT_EQ(pd.GemStatSums[1], 0);
    EXPECT_EQ(pd.GemStatSums[2], 0);
}

TEST(EquipmentRules, WeaponWear)
{
    struct Case
    {
        int hitKind;
        uint32_t attacker;
        uint8_t noWear, service;
        uint16_t before, after;
    };
    // Durability drops by one only for hit kind 1, from one's own id 7, with NoWeaponWear and
    // ServiceKind both 0. A durability of 0 stays 0 and does not wrap to 65535.
    const Case cases[] = {{1, 7, 0, 0, 5, 4}, {0, 7, 0, 0, 5, 5}, {1, 8, 0, 0, 5, 5},
                          {1, 7, 1, 0, 5, 5}, {1, 7, 0, 2, 5, 5}, {1, 7, 0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        CPlayerData pd;
        pd.OwnId = 7;
        pd.NoWeaponWear = c.noWear;
        pd.ServiceKind = c.service;
        pd.Bags[0][5].Type = 1;
        pd.Bags[0][5].Durability = c.before;
        pd.WearWeapon(c.hitKind, c.attacker);
        EXPECT_EQ(pd.Bags[0][5].Durability, c.after);
    }
}

TEST(EquipmentRules, ArmorWearWalksTheRotation)
{
    CPlayerData pd;
    Recorded rec;
    Record(pd, rec);
    pd.OwnId = 7;
    // Nothing worn: one hit walks the whole rotation and returns the index to 0.
    pd.ArmorWearIndex = 0;
    pd.WearArmor(0, 7);
    EXPECT_EQ(pd.ArmorWearIndex, 0u);
    // With no armor worn, the hit still calls ReleaseHeldCharacter once, with the attacker id 7.
    EXPECT_EQ(rec.released, std::vector<uint32_t>{7});

    for (int slot : {6, 0, 1, 3, 2, 4})
    {
        pd.Bags[0][slot].Type = 16;
        pd.Bags[0][slot].Durability = 1;
    }
    pd.Bags[0][1].Durability = 0; // worn out: skipped
    // The rotation is 6, 0, 1, 3, 2, 4. Slot 1 is already at 0, so five hits take durability 1 to
    // 0 in the order 6, 0, 3, 2, 4, and the index wraps to 0 after the last.
    const int expectSlot[] = {6, 0, 3, 2, 4};
    for (int slot : expectSlot)
    {
        pd.WearArmor(1, 7);
        EXPECT_EQ(pd.Bags[0][slot].Durability, 0) << slot;
    }
    EXPECT_EQ(pd.ArmorWearIndex, 0u);
    // Other targets, blocked wear and hit kind 3 change nothing.
    pd.Bags[0][6].Durability = 3;
    pd.WearArmor(1, 8);
    pd.WearArmor(3, 7);
    pd.NoWeaponWear = 1;
    pd.WearArmor(1, 7);
    EXPECT_EQ(pd.Bags[0][6].Durability, 3);
}

TEST(EquipmentRules, BagRoomStopsAtTheLastBag)
{
    CPlayerData pd;
    // Bags 1 to BagCount - 1 are filled completely; then one slot, bag 5 slot 3, is freed. Bag 0
    // is left alone.
    for (int bag = 1; bag < BagCount; ++bag)
        for (ITEM_DATA& item : pd.Bags[bag])
            item.Type = 1;
    pd.Bags[5][3].Type = 0;
    pd.ExtraBags = 0;
    EXPECT_TRUE(pd.HasFreeSlots(0, 0, 0));
    // With no extra bags the free slot in bag 5 is not offered for an item; raising ExtraBags to 3
    // makes it count.
    EXPECT_FALSE(pd.HasFreeSlots(1, 0, 0));
    EXPECT_FALSE(pd.HasFreeSlotForReward(0, 4, 0));
    EXPECT_TRUE(pd.HasFreeSlotForReward(0, 0, 0));
    pd.ExtraBags = 3;
    EXPECT_TRUE(pd.HasFreeSlots(1, 0, 0));
    EXPECT_FALSE(pd.HasFreeSlots(1, 1, 0));
    pd.ExtraBags = 250; // what the server claims; bags end at 5
    EXPECT_TRUE(pd.HasFreeSlots(0, 2, 0));
    EXPECT_FALSE(pd.AreExtraBagsEmpty());

    CPlayerData counts;
    counts.Bags[1][0] = ITEM_DATA{0, 20, 3, 4};
    counts.Bags[5][23] = ITEM_DATA{0, 20, 3, 5};
    counts.Bags[0][0] = ITEM_DATA{0, 20, 3, 50}; // equipment does not count
    uint32_t sum = 0;
    // Only bags 1 to 5 are counted, so 4 + 5 = 9 and the 50 in bag 0 is left out. A need of 9 is
    // met and a need of 10 is not.
    EXPECT_TRUE(counts.HasItemCount(20, 3, 9, sum));
    EXPECT_EQ(sum, 9u);
    sum = 0;
    EXPECT_FALSE(counts.HasItemCount(20, 3, 10, sum));
    sum = 0;
    // A need of 0 is met while sum stays 0, so nothing is added in that case.
    EXPECT_TRUE(counts.HasItemCount(20, 3, 0, sum));
    EXPECT_EQ(sum, 0u);
    // Bags 1 and 5 hold items, so the extra bags are not empty.
    EXPECT_TRUE(counts.AreExtraBagsEmpty() == false);
}

TEST(EquipmentRules, CraftDigits)
{
    struct Case
    {
        int position;
        const char* text;
        int value;
    };
    // Two digits are read at the position. At 12, 14 and 16 the pair is scaled by 100 ("34" gives
    // 3400), while at 0 and 18 it is taken as it stands. At 18, 49 is kept but 50 gives 0. Texts
    // of 19 or 21 characters, a non-digit, positions 19 and -1, and null all give 0.
    const Case cases[] = {
        {12, "00000000000034000000", 3400}, {18, "00000000000000000050", 0},
        {18, "00000000000000000049", 49},   {0, "12000000000000000000", 12},
        {14, "00000000000000990000", 9900}, {16, "00000000000000000700", 700},
        {0, "1200000000000000000", 0},      {0, "120000000000000000000", 0},
        {0, "1a000000000000000000", 0},     {19, "00000000000000000000", 0},
        {-1, "00000000000000000000", 0},    {0, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPlayerData::ParseCraftDigits(c.position, c.text), c.value) << c.position;
}

TEST(EquipmentRules, GradeValues)
{
    // Grades below 30, and 31, give 4095, while 30 gives 1000. Values stay flat from 40 to 95, and
    // from 100 up they stay at 9800000.
    const std::pair<uint32_t, uint32_t> rows[] = {
        {0, 4095},     {29, 4095},    {30, 1000},    {31, 4095},     {35, 137900},   {40, 1040000},
        {41, 1040000}, {95, 1040000}, {96, 2500000}, {100, 9800000}, {101, 9800000}, {255, 9800000}};
    for (auto [grade, value] : rows)
        EXPECT_EQ(CPlayerData::GetItemGradeValue(grade), value) << grade;
}

TEST(EquipmentRules, ComputeRateMatchesPython)
{
    // Expected values from Python: d = 110 - level; x = trunc(d * value / 2) + 15 * d;
    // trunc(x * r * 0.0001 + (40 - level) * 0.05).
    struct Case
    {
        int value, level, index;
        uint16_t rate;
        int expected;
    };
    // A trace of the first case: d = 100, x = 5000 + 1500 = 6500, and 6500 * 5000 * 0.0001 + 30 *
    // 0.05 = 3251.5, truncated to 3251. Level 120 makes d negative: x = -25 - 150 = -175, giving
    // -17.48 - 4 = -21.48, which truncates toward zero to -21.
    const Case cases[] = {{100, 10, 0, 5000, 3251}, {37, 55, 20, 1234, 226}, {5, 120, 3, 999, -21},
                          {-7, 1, 7, 65535, 8220},  {0, 40, 1, 0, 0},        {250, 109, 2, 77, -2}};
    for (const Case& c : cases)
    {
        CPlayerData pd;
        pd.RateTable[c.index] = c.rate;
        EXPECT_EQ(pd.ComputeRate(c.value, c.level, c.index), c.expected);
    }
    CPlayerData pd;
    // Indices 21 and -1 lie outside the rate table, which reaches index 20 in the cases above, and
    // give 0.
    EXPECT_EQ(pd.ComputeRate(1, 1, 21), 0);
    EXPECT_EQ(pd.ComputeRate(1, 1, -1), 0);
}

} // namespace
