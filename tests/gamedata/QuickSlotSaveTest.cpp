// The records the quick-slot save sends: every used entry of the three bars, skills by id, each
// (bar, index) once, the page entry last.
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/CPlayerData.h"

namespace
{

QUICKSLOT_DATA Entry(uint8_t bag, uint16_t slot)
{
    QUICKSLOT_DATA e;
    e.Bag = bag;
    e.Slot = slot;
    e.Used = 1;
    return e;
}

TEST(QuickSlotSave, RecordsInBarOrderWithSkillIdsAndThePageLast)
{
    CPlayerData pd;
    pd.Skills.Add(new SKILL_DATA{0, 0x1234, 1, 0, 0, 0});
    pd.QuickSlots[0][2] = Entry(1, 7);
    pd.QuickSlots[0][3] = Entry(100, 0);   // skill at index 0
    pd.QuickSlots[1][0] = Entry(100, 5);   // index 5 holds no skill
    pd.QuickSlots[4][9] = Entry(101, 300); // a basic action
    pd.QuickSlots[2][1] = Entry(1, 1);
    pd.QuickSlots[2][1].Used = 0; // not saved
    pd.RevolverSlots[3][5] = Entry(2, 4);
    pd.PotionSlots[1] = Entry(3, 9);
    pd.QuickSlotPage = 2;
    pd.QuickSlotPlusPage = 3;
    const std::vector<uint8_t> expected = {
        0,   2, 1,   7,    0,    // quick bar
        0,   3, 100, 0x34, 0x12, // skill id
        1,   0, 100, 0,    0,    // missing skill: slot 0
        4,   9, 101, 0x2C, 0x01, //
        13,  5, 2,   4,    0,    // revolver page 3
        100, 1, 3,   9,    0,    // potion
        23,  3, 255, 0,    0,    // page entry
    };
    EXPECT_EQ(pd.QuickSlotRecords(), expected);
}

TEST(QuickSlotSave, ThePageEntryAloneWhenNothingIsSetAndDuplicatesAreDropped)
{
    CPlayerData pd;
    EXPECT_EQ(pd.QuickSlotRecords(), (std::vector<uint8_t>{21, 1, 255, 0, 0}));
    // Page 79 names bar 100, the potion bar: of the two entries (100, 1) the first, the potion, stays.
    pd.PotionSlots[1] = Entry(3, 9);
    pd.QuickSlotPage = 79;
    pd.QuickSlotPlusPage = 1;
    EXPECT_EQ(pd.QuickSlotRecords(), (std::vector<uint8_t>{100, 1, 3, 9, 0}));
}

} // namespace
