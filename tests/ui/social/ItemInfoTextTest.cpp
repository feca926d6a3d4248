// The item description of the GM's "/item" command: records as a table with their exact texts,
// and a description that overruns the text's buffer.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/CDataFile.h"
#include "platform/text/TextCodec.h"
#include "tests/kit/SysMsgStub.h"
#include "ui/social/ItemInfoText.h"

namespace
{

// Builds a zeroed record of the given type with TypeId 1 and RaceRule 6; each case overrides only
// the fields it tests.
ITEM_INFO Record(uint8_t type)
{
    ITEM_INFO r{};
    r.Type = type;
    r.TypeId = 1;
    r.RaceRule = 6;
    return r;
}

class ItemInfoTextTest : public ::testing::Test
{
protected:
    // Maps each message number the formatter asks for to a short text, so each expected string can
    // be compared exactly.
    testkit::SysMsgStub messages{{5181, "Gem"},  {5183, "Race"},    {5189, "Priest"},  {5191, "Atk"},
                                 {5195, "Fast"}, {5201, "Slowest"}, {5202, "Def"},     {5205, "Rare"},
                                 {5211, "Lv"},   {5213, "Rec"},     {5217, "Luc"},     {2001, "Use"},
                                 {5014, "Elf"},  {5015, "Orc"},     {5016, "Light"},   {5017, "Dark"},
                                 {2002, "Mode"}, {2003, "Class"},   {2004, "Fighter"}, {2006, "Ranger"},
                                 {2009, "Pr"},   {5220, "Price"},   {5219, "Sell"},    {5221, "Dur"}};
};

// Worked through the weapon row: the two attack values 40 and 12 print as "Atk:40-52", the second
// added to the first. Speed 3 prints "Fast", grade 2 prints "Rare", RaceRule 2 prints
// "Use:Light,Dark", growth 1 prints "Mode:Normal", and class flags 0 and 2 print "FighterRanger".
// The description "Sharp.\n" ends up as "Sharp.  Dur:1300".
TEST_F(ItemInfoTextTest, RecordsAsATable)
{
    ITEM_INFO weapon = Record(1);
    weapon.Values39[0] = 40;
    weapon.Values39[1] = 12;
    weapon.AttackSpeed = 3;
    weapon.Duration = 2; // the grade
    weapon.RequiredLevel = 5;
    weapon.Values18[1] = 7;
    weapon.RaceRule = 2;
    weapon.RequiredGrow = 1;
    weapon.ClassFlags[0] = weapon.ClassFlags[2] = 1;
    weapon.Value67 = 300;
    weapon.Value71 = 75;
    weapon.Description = "Sharp.\n";
    weapon.MaxDurability = 1300;

    // A speed of 200 lies beyond the speed texts and prints the last one, "Slowest"; growth 3
    // prints "Ultimate".
    ITEM_INFO slowWeapon = Record(1);
    slowWeapon.AttackSpeed = 200;
    slowWeapon.RequiredGrow = 3;

    // For type 30 the row expects the "Gem:" heading with race and class words, and neither the
    // Values18 value nor the description shows.
    ITEM_INFO gem = Record(30);
    gem.RaceRule = 2;
    gem.ClassFlags[5] = 1;
    gem.Values18[0] = 9;
    gem.Description = "Not shown.";

    ITEM_INFO armour = Record(16);
    armour.Values39[2] = 30;
    armour.RaceRule = 3;
    armour.RequiredGrow = 3;

    // Growth 7 has no mode text and leaves "Mode:" empty; Values18[5] prints "Luc:9"; the empty
    // description adds nothing.
    ITEM_INFO bare = Record(16);
    bare.RaceRule = 5;
    bare.RequiredGrow = 7;
    bare.Values18[5] = 9;
    bare.Description = "";

    struct Row
    {
        const char* what;
        // Each row refers to a record by reference; the records are locals that outlive the loop.
        const ITEM_INFO& record;
        const char* text;
    };
    const Row rows[] = {
        {"weapon with everything", weapon,
         " Atk:40-52 FastRare Lv:5 Rec:7 Use:Light,Dark Mode:Normal Class:FighterRanger Price:300 Sell:75 "
         "Sharp.  Dur:1300"},
        {"weapon speed past the last text", slowWeapon, " Atk:0-0 SlowestUse: Mode:Ultimate"},
        {"gem flags, no requirements or description", gem,
         "Gem: Race Priest Use:Light,Dark Mode:Easy Class:Pr"},
        {"armour with a defence", armour, " Def:30 Use:Elf Mode:Ultimate"},
        {"no defence, unknown mode", bare, "Luc:9 Use:Elf,Orc Mode:"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatItemInfoText(row.record), row.text) << row.what;
}

// kItemInfoTextSize is 1024, as the expected 1023 shows: 20 bytes of prefix leave 1024 - 1 - 20 =
// 1003 bytes of room. One-byte characters fill all of it, giving 1023 bytes. Two-byte characters
// fit 1003 / 2 = 501 whole, giving 1002 bytes of description and 1022 in all.
TEST_F(ItemInfoTextTest, DescriptionOverrunningTheBufferIsCutOnACharacterBoundary)
{
    ITEM_INFO r = Record(16);
    r.RaceRule = 0;
    const std::string start = "Use:Light Mode:Easy "; // an odd room left for two-byte characters
    // The first pass uses a one-byte character; the second uses a two-byte character under code
    // page 949.
    for (const char* lead : {"x", "\xB0\xA1"})
    {
        std::string description;
        // The description is at least twice the buffer size, so it always overruns.
        while (description.size() < 2 * kItemInfoTextSize)
            description += lead;
        r.Description = description.c_str();
        // A durability would normally print "Dur" after the description; the last check makes sure
        // nothing follows the cut.
        r.MaxDurability = 10;
        // The code page override covers only the formatting call and is cleared before any ASSERT,
        // so a failing check cannot leave it set for later tests.
        platform::text::SetSystemCodePageOverride(949);
        const std::string text = FormatItemInfoText(r);
        platform::text::SetSystemCodePageOverride(0);
        ASSERT_EQ(text.compare(0, start.size(), start), 0) << text.substr(0, 40);
        const size_t width = std::string(lead).size();
        const size_t room = kItemInfoTextSize - 1 - start.size(); // the last byte is the terminator
        EXPECT_EQ(text.size(), start.size() + room / width * width) << "no half character";
        EXPECT_EQ(text.size(), width == 1 ? 1023u : 1022u);
        EXPECT_EQ(text.find("Dur"), std::string::npos) << "nothing follows the cut";
    }
}

} // namespace
