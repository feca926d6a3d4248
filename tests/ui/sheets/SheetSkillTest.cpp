// The skill sheet and the skill tree: the rows a tab shows and which of them can learn, learning
// with and without the confirmation box (the requests decoded by the test peer), a click on an
// icon against a long press and a passive skill, the tree's three kinds of node and the fitting of
// its names.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/sheets/CSheetSkill.h"
#include "ui/sheets/CSkillTree.h"

namespace
{

// The test's skill table. Slash (1): required level 2l - 1 up to level 5, level 6 not learnable;
// Bulwark (2): level 20 from the first level on; Nova (3); Calm (4): passive; Odd (5): no class may
// raise it; Bolt 6 .. 16: eleven skills on the second tab; Far (17) on the fourth; the tree's
// Guard (145) and Rally (104).
struct TableSkill
{
    uint16_t id;
    const char* name;
    // tab is the skill table's tab number, which the sheet's tab tab - 1 shows (Slash on 1 at
    // sheet tab 0, the Bolts on 2 at tab 1, Far on 4 at tab 3); target 0 marks Calm, the passive
    // skill that the icon tests expect neither to send Skill_Use nor to be dragged.
    int tab, target;
    bool anyClass;
};
// These rows replace the blank rows SkillTableBody gives every id from 1 to 145, so each id's
// record stays at index id - 1.
const TableSkill kTableSkills[] = {
    {1, "Slash", 1, 1, true},   {2, "Bulwark", 1, 1, true}, {3, "Nova", 1, 1, true},
    {4, "Calm", 1, 0, true},    {5, "Odd", 1, 1, false},    {17, "Far", 4, 1, true},
    {145, "Guard", 0, 1, true}, {104, "Rally", 0, 1, true},
};

// Slash level 3 needs character level 5 and level 5 needs 9, while levels 6 and up give 0, which
// the rows test expects to mean not learnable (Slash at 5 shows its own name and cannot); Bulwark
// needs 20 at every level; every other id needs its own level, so Nova 2 needs 2.
int RequiredLevel(uint16_t id, int level)
{
    if (id == 1)
        return level <= 5 ? 2 * level - 1 : 0;
    if (id == 2)
        return 20;
    return level;
}

// Builds a skill's nine level records, entry level - 1 holding that level, the id, the required
// level, the tab and the target in the fixed part; the six bytes from offset 11 are one flag per
// class, all 1 or all 0 by anyClass, and a class above 5 has no flag, which the rows test expects
// to count as allowed.
mkdata::SkillRow TableRow(uint16_t id, const char* name, int tab, int target, bool anyClass)
{
    mkdata::SkillRow row;
    for (int level = 1; level <= 9; ++level)
    {
        mkdata::SkillLevelRow& r = row[size_t(level - 1)];
        r.name = name;
        r.fixed.Set8(0, uint32_t(level)).Set16(1, id).Set16(8, uint32_t(RequiredLevel(id, level)));
        r.fixed.Set8(10, 6).Set8(18, uint32_t(level)).Set8(19, uint32_t(tab)).Set8(21, uint32_t(target));
        for (int c = 0; c < 6; ++c)
            r.fixed.Set8(size_t(11 + c), anyClass ? 1 : 0);
    }
    return row;
}

// Every id up to 145 first gets a blank-named row on tab 0 so the vector index is id - 1
// throughout and the tree's Guard (145) has its place; the named skills and the eleven Bolts then
// overwrite their slots.
std::string SkillTableBody()
{
    std::vector<mkdata::SkillRow> skills;
    for (uint16_t id = 1; id <= 145; ++id)
        skills.push_back(TableRow(id, "", 0, 1, true));
    for (const TableSkill& s : kTableSkills)
        skills[size_t(s.id - 1)] = TableRow(s.id, s.name, s.tab, s.target, s.anyClass);
    for (uint16_t id = 6; id <= 16; ++id)
        skills[size_t(id - 1)] = TableRow(id, "Bolt", 2, 1, true);
    return mkdata::SkillBody(skills);
}

// An entry of the skill list: the server's number (255 not learned), the id and the level.
struct Entry
{
    uint8_t slot;
    uint16_t id;
    uint8_t level;
};

class SheetSkillTest : public uitest::RequestSwitchFixture
{
public:
    // The skill table is parsed before the own character and the sheet exist; WarningMsg is saved
    // so tests that switch the box on or off don't leak it, and FrameElapsed fixes each frame at
    // 0.1 s, which the icon tests count for the half-second limit.
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // The tree's icon atlas, a loose file of the working folder.
        files["data/interface/icon/skill_Tree_icon.tga"] =
            rendertest::MakeTga(256, 64, 0xFF40A040, 0xFF40A040);
        CreateRenderer(true, 1024, 768);
        const std::string body = SkillTableBody();
        ASSERT_TRUE(ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                             body.size()));
        own = TheWorldMgr->CreateOwnCharacter();
        ASSERT_NE(own, nullptr);
        sheet = std::make_unique<CSheetSkill>();
        sheet->x = 600;
        sheet->y = 100;
        savedWarning = WarningMsg;
        FrameElapsed = 0.1f;
        sheet->press = {};
    }
    void TearDown() override
    {
        // WarningMsg is global, so it is restored before the sheet and the fixture are torn down.
        WarningMsg = savedWarning;
        sheet.reset();
        RequestSwitchFixture::TearDown();
    }
    // The list is emptied first, so a case sees only its own entries, in the order given, which is
    // the index the rows report.
    void List(const std::vector<Entry>& entries)
    {
        ThePlayerData->Skills.RemoveAll();
        for (const Entry& e : entries)
            ThePlayerData->Skills.Add(new SKILL_DATA{e.slot, e.id, e.level, 0, 0, 0});
    }
    void Open()
    {
        sheet->visible = 1;
        sheet->LoadTextures(nullptr);
    }
    // One frame of 0.1 s: the sheet's step and its drawing.
    int32_t At(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        // Process runs before the recording is cleared, so the recorded texts and quads afterwards
        // hold only this frame's Render.
        const int32_t r = sheet->Process();
        uitest::Recorder()->ClearRecording();
        sheet->Render();
        return r;
    }
    // The trailing frame with the button up means the next Click or At starts from a released
    // button.
    void Click(int32_t x, int32_t y)
    {
        At(x, y, true);
        At(x, y, false);
        At(x, y, false);
    }
    // Screen points of a row's icon and level-up button and of a tab.
    int32_t RowTop(int32_t row) const { return sheet->y + CSheetSkill::kRowHeight * row; }
    // The level-up button is 288 px right of the sheet and 94 px below the row top; tabs are 62 px
    // apart from y + 100, so tab 3 is at y + 286.
    void ClickLevelUp(int32_t row) { Click(sheet->x + 288, RowTop(row) + 94); }
    void ClickTab(int32_t t) { Click(sheet->x + 10, sheet->y + 100 + 62 * t); }
    // The rows of a tab as "index name level can|cannot", the name and level those the row shows.
    std::vector<std::string> Rows(int32_t tab, int32_t first)
    {
        std::vector<std::string> out;
        // ShownRows is static and reads only the player data, so these rows need no open sheet and
        // no frame.
        for (const CSheetSkill::Row& r : CSheetSkill::ShownRows(*ThePlayerData, tab, first))
        {
            // With nextShown the row shows the next level's record, as the learned Slash at 2
            // shows level 3; otherwise it shows its own.
            const SKILL_INFO& shown = r.nextShown ? *r.next : *r.record;
            out.push_back(std::to_string(r.index) + " " + shown.Name + " " + std::to_string(shown.Value0) +
                          (r.canLearn ? " can" : " cannot"));
        }
        return out;
    }

    CCharacter* own = nullptr;
    std::unique_ptr<CSheetSkill> sheet;
    bool savedWarning = true;
    // Texts the sheet looks up by message number; the busy case expects 487's text among the
    // printed lines.
    testkit::SysMsgStub texts{{487, "You are busy."}, {480, "Points"},   {5249, "Required"},
                              {5065, "Level"},        {10086, "Learn?"}, {10087, "Mode!"},
                              {470, "Easy"},          {473, "Ultimate"}};
};

// Each case resets the list, character level, points and class on the same fixture and gives the
// rows expected for one tab from one first index.
TEST_F(SheetSkillTest, RowsOfATab)
{
    struct Case
    {
        const char* name;
        std::vector<Entry> list;
        uint32_t level;
        uint16_t points;
        uint8_t cls;
        int32_t tab, first;
        std::vector<std::string> rows;
    };
    // Eleven Bolts not learned, ids 6 to 16, all on the table's tab 2 and so on the sheet's tab 1.
    std::vector<Entry> bolts;
    for (uint16_t id = 6; id <= 16; ++id)
        bolts.push_back({255, id, 1});
    // Traced: Slash at 2 shows level 3, which needs character level 5, so at 4 it cannot; Slash at
    // 5 has a level 6 needing 0 and shows itself; Nova at 10 is past its nine records and dropped
    // while Calm keeps index 1; with first 1 the hidden Bulwark still takes index 0, so rows start
    // at 1; eleven Bolts from index 1 fill nine rows, 1 to 9.
    const Case cases[] = {
        {"a learnable skill needing level 20 at level 19", {{255, 2, 1}}, 19, 5, 0, 0, 0, {}},
        {"the same at level 20", {{255, 2, 1}}, 20, 5, 0, 0, 0, {"0 Bulwark 1 can"}},
        {"0 points: nothing can learn",
         {{255, 2, 1}, {3, 1, 2}},
         30,
         0,
         0,
         0,
         0,
         {"0 Bulwark 1 cannot", "1 Slash 3 cannot"}},
        {"a learned skill shows its next level", {{3, 1, 2}}, 30, 3, 0, 0, 0, {"0 Slash 3 can"}},
        {"too few points for the next level", {{3, 1, 2}}, 30, 2, 0, 0, 0, {"0 Slash 3 cannot"}},
        {"the next level needs a higher character level", {{3, 1, 2}}, 4, 9, 0, 0, 0, {"0 Slash 3 cannot"}},
        {"the next level cannot be learned: its own name", {{3, 1, 5}}, 30, 9, 0, 0, 0, {"0 Slash 5 cannot"}},
        {"a level-9 skill: its own name, never learns", {{4, 3, 9}}, 30, 50, 0, 0, 0, {"0 Nova 9 cannot"}},
        {"a skill beyond its last record is not listed",
         {{4, 3, 10}, {5, 4, 1}},
         30,
         9,
         0,
         0,
         0,
         {"1 Calm 2 can"}},
        {"no class may raise it", {{6, 5, 1}}, 30, 9, 3, 0, 0, {"0 Odd 2 cannot"}},
        {"a class above 5 counts as allowed", {{6, 5, 1}}, 30, 9, 7, 0, 0, {"0 Odd 2 can"}},
        {"eleven entries scrolled by one show entries 2 to 10",
         bolts,
         30,
         9,
         0,
         1,
         1,
         {"1 Bolt 1 can", "2 Bolt 1 can", "3 Bolt 1 can", "4 Bolt 1 can", "5 Bolt 1 can", "6 Bolt 1 can",
          "7 Bolt 1 can", "8 Bolt 1 can", "9 Bolt 1 can"}},
        {"a hidden entry still counts for the scrolling",
         {{255, 2, 1}, {3, 1, 2}, {4, 3, 1}},
         10,
         9,
         0,
         0,
         1,
         {"1 Slash 3 can", "2 Nova 2 can"}},
        {"other tabs' skills stay off the tab", {{255, 17, 1}, {3, 1, 2}}, 30, 9, 0, 3, 0, {"0 Far 1 can"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List(c.list);
        ThePlayerData->Level = c.level;
        ThePlayerData->SkillPoints = c.points;
        ThePlayerData->Class = c.cls;
        EXPECT_EQ(Rows(c.tab, c.first), c.rows);
    }
}

// Both rows draw a line beginning "Points " in red 0xFFFF6464 when there are no points, and
// neither level-up button sends a request or opens a box.
TEST_F(SheetSkillTest, ZeroPointsDisableEveryLevelUpAndRedTheirPointLines)
{
    List({{255, 2, 1}, {3, 1, 2}});
    ThePlayerData->Level = 30;
    ThePlayerData->SkillPoints = 0;
    Open();
    // One frame with the mouse away from the sheet, so the rows' texts are recorded.
    At(0, 0, false);
    const auto texts = uitest::RecordedTexts();
    int pointLines = 0;
    for (const uitest::DrawnText& t : texts)
        if (t.text.rfind("Points ", 0) == 0)
        {
            ++pointLines;
            EXPECT_EQ(t.colour, 0xFFFF6464u) << t.text;
        }
    EXPECT_EQ(pointLines, 2);
    ClickLevelUp(0);
    ClickLevelUp(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(sheet->messageBox, nullptr);
}

TEST_F(SheetSkillTest, LearningSendsWhatTheClickSaw)
{
    // With 9 points at level 30 both the learned Slash at 2 and the unlearned Bulwark can learn.
    ThePlayerData->Level = 30;
    ThePlayerData->SkillPoints = 9;

    // Without the warning the click sends at once: the next level of a learned skill, the own
    // level of one not learned.
    WarningMsg = false;
    List({{3, 1, 2}, {255, 2, 1}});
    Open();
    ClickLevelUp(0);
    ClickLevelUp(1);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"Skill_Learn level=3 skill_id=1", "Skill_Learn level=1 skill_id=2"}));
    EXPECT_EQ(ThePlayerData->Skills.GetAt(0)->Level, 2) << "nothing changes before the answer";

    // With it the box asks first; the request carries the id and level of the click even when the
    // list changed meanwhile. The second button sends nothing.
    sent.Clear();
    WarningMsg = true;
    ClickLevelUp(0);
    ASSERT_NE(sheet->messageBox, nullptr);
    EXPECT_TRUE(Sent().empty());
    // Raising the listed level to 4 after the box opened must not change the request: level=3 is
    // what the click saw.
    ThePlayerData->Skills.GetAt(0)->Level = 4;
    // The box's button at corner + 60 confirms and the one at + 155 cancels, both 120 px below the
    // corner.
    Click(CMessageBox::CornerX() + 60, CMessageBox::CornerY() + 120);
    EXPECT_EQ(sheet->messageBox, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Skill_Learn level=3 skill_id=1"}));
    sent.Clear();
    ClickLevelUp(0);
    ASSERT_NE(sheet->messageBox, nullptr);
    Click(CMessageBox::CornerX() + 155, CMessageBox::CornerY() + 120);
    EXPECT_EQ(sheet->messageBox, nullptr);
    EXPECT_TRUE(Sent().empty());
    // Cancelling also clears learnSkillId, so no request stays held for a later confirmation.
    EXPECT_EQ(sheet->learnSkillId, 0);
}

// Grow is set on the player data before each click on the fourth tab (index 3): at 0 the tab is
// refused and a box that is not a confirmation opens, at 2 the tab opens without a box.
TEST_F(SheetSkillTest, TabsAndTheFourthTabAtMode0)
{
    List({{3, 1, 2}});
    Open();
    ClickTab(1);
    EXPECT_EQ(sheet->tab, 1);
    ThePlayerData->Grow = 0;
    ClickTab(3);
    EXPECT_EQ(sheet->tab, 1) << "the tab stays";
    ASSERT_NE(sheet->messageBox, nullptr);
    EXPECT_EQ(sheet->confirming, false);
    // The box's button at corner + 120 closes it.
    Click(CMessageBox::CornerX() + 120, CMessageBox::CornerY() + 120);
    EXPECT_EQ(sheet->messageBox, nullptr);
    ThePlayerData->Grow = 2;
    ClickTab(3);
    EXPECT_EQ(sheet->tab, 3);
    EXPECT_EQ(sheet->messageBox, nullptr);
}

// Each case starts with press cleared and the button released by the previous case's Mouse(0, 0,
// false), and must end with no row dragged.
TEST_F(SheetSkillTest, IconClicks)
{
    struct Case
    {
        const char* name;
        std::vector<Entry> list;
        std::function<void(SheetSkillTest&)> act;
        std::vector<std::string> sent;
        std::vector<std::string> printed = {};
    };
    // The icon's centre, 16 px into the 32 px icon at x + 46, RowTop(0) + 78.
    auto icon = [](SheetSkillTest& t) { return std::pair{t.sheet->x + 46 + 16, t.RowTop(0) + 78 + 16}; };
    // Press, a 3 px move still on the icon and a release: only two frames of 0.1 s pass before the
    // release, within half a second.
    auto quick = [icon](SheetSkillTest& t)
    {
        auto [x, y] = icon(t);
        t.At(x, y, true);
        t.At(x + 3, y, true);
        t.At(x + 3, y, false);
    };
    // Seven frames held, so 0.6 s passes after the first one before the release and the click
    // sends nothing.
    auto held = [icon](SheetSkillTest& t)
    {
        auto [x, y] = icon(t);
        for (int i = 0; i < 7; ++i)
            t.At(x, y, true);
        t.At(x, y, false);
    };
    const Case cases[] = {
        {"released on the icon within half a second", {{12, 1, 2}}, quick, {"Skill_Use skill=12 target=0"}},
        {"a 0.6 s press", {{12, 1, 2}}, held, {}},
        {"a press that left the icon and came back",
         {{12, 1, 2}},
         [icon](SheetSkillTest& t)
         {
             // The middle frame is 80 px right, off the icon, so the release back on it does not
             // count as a click.
             auto [x, y] = icon(t);
             t.At(x, y, true);
             t.At(x + 80, y, true);
             t.At(x, y, false);
         },
         {}},
        {"a passive skill", {{13, 4, 1}}, quick, {}},
        {"a skill not learned", {{255, 1, 1}}, quick, {}},
        {"busy",
         {{12, 1, 2}},
         [quick](SheetSkillTest& t)
         {
             // With ControlStateBlock[0] set the click prints the busy text and sends nothing; the
             // flag is cleared so the next case is not busy.
             ThePlayerData->ControlStateBlock[0] = 1;
             quick(t);
             ThePlayerData->ControlStateBlock[0] = 0;
         },
         {},
         {"17:You are busy."}},
    };
    Open();
    ThePlayerData->Level = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List(c.list);
        sent.Clear();
        printed.clear();
        sheet->press = {};
        c.act(*this);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(sheet->draggedRow, CSheetSkill::kNoRow);
        // The button is released away from the sheet, so the next case's first press is a new one.
        Mouse(0, 0, false);
    }
}

// Calm (passive) and then Slash (active): a press on the icon area drags only the active row, and
// a release elsewhere ends the drag.
TEST_F(SheetSkillTest, OnlyAnActiveSkillIsPressed)
{
    Open();
    ThePlayerData->Level = 30;
    for (const auto& [list, pressed] : {std::pair{Entry{13, 4, 1}, false}, std::pair{Entry{12, 1, 2}, true}})
    {
        SCOPED_TRACE(pressed ? "active" : "passive");
        List({list});
        sheet->press = {};
        // x + 60, RowTop(0) + 90 lies on the icon, by the offsets the icon tests use.
        At(sheet->x + 60, RowTop(0) + 90, true);
        EXPECT_EQ(sheet->draggedRow, pressed ? 0 : CSheetSkill::kNoRow);
        // A step with the button still down, moved to x + 200, then a release there, after which
        // draggedRow must be back at kNoRow.
        Mouse(sheet->x + 200, RowTop(0) + 90, true);
        sheet->Process();
        sheet->Render();
        Mouse(sheet->x + 200, RowTop(0) + 90, false);
        sheet->Process();
        EXPECT_EQ(sheet->draggedRow, CSheetSkill::kNoRow);
        Mouse(sheet->x + 200, RowTop(0) + 90, false);
    }
}

// The tree tests reuse the sheet fixture: its skill table with Guard and Rally, the icon atlas and
// the own character.
class SkillTreeTest : public SheetSkillTest
{
};

TEST_F(SkillTreeTest, NotListedListedAndLearnedNodes)
{
    // Guard (node 0, kind 0) is learned at level 3, Rally (node 4, kind 0) listed but not learned;
    // Ultimate's node 1 (311, kind 3) is not listed: its kind's text in red and its name.
    List({{7, 145, 3}, {255, 104, 1}});
    // The recording is cleared after Open so only the tree's Render is checked.
    CSkillTree tree;
    tree.Open();
    uitest::Recorder()->ClearRecording();
    tree.Render();
    const auto texts = uitest::RecordedTexts();
    auto find = [&texts](const std::string& text, int x, int y) -> const uitest::DrawnText*
    {
        for (const uitest::DrawnText& t : texts)
            if (t.text == text && t.x == x && t.y == y)
                return &t;
        return nullptr;
    };
    // FitName writes the fitted name and returns how far left the name is drawn from the node's x,
    // so the expected x is the node x minus that offset.
    char fitted[64];
    const int32_t gx = tree.x + 88, gy = tree.y + 83;
    ASSERT_NE(find("Guard", gx - CSkillTree::FitName("Guard", 70, fitted, sizeof fitted), gy + 40), nullptr);
    const uitest::DrawnText* level = find("3", gx + 23, gy + 20);
    ASSERT_NE(level, nullptr);
    // The learned level is drawn in yellow 0xFFFFFF00.
    EXPECT_EQ(level->colour, 0xFFFFFF00u);
    const int32_t rx = tree.x + 283, ry = tree.y + 83;
    ASSERT_NE(find("Rally", rx - CSkillTree::FitName("Rally", 70, fitted, sizeof fitted), ry + 40), nullptr);
    EXPECT_EQ(find("1", rx + 23, ry + 20), nullptr) << "no level for a skill not learned";
    const int32_t ux = tree.x + 34, uy = tree.y + 173;
    const uitest::DrawnText* need = find("Ultimate", ux - 10, uy + 10);
    ASSERT_NE(need, nullptr);
    EXPECT_EQ(need->colour, 0xFFFF0000u);
    // Icons (32 x 32 from the atlas) only where the skill is learned.
    int guardIcons = 0, rallyIcons = 0;
    for (const uitest::Quad& q : uitest::RecordedQuads())
        if (q.w == 32 && q.h == 32)
        {
            // u0 0 to u1 0.125 is the first 32 px of the 256 px wide atlas, the part Guard's icon
            // is expected to use.
            guardIcons += q.x == gx && q.y == gy && q.u0 == 0.0f && q.u1 == 0.125f;
            rallyIcons += q.x == rx && q.y == ry;
        }
    EXPECT_EQ(guardIcons, 1);
    EXPECT_EQ(rallyIcons, 0);
}

// The width function is passed in, so the cuts depend only on byte counts and not on a font.
TEST(SkillTreeFit, NamesAreFittedAtCharacterEdges)
{
    // Five pixels a byte; the cut falls before the first character that passes 70 pixels.
    const CSkillTree::TextWidth fiveAByte = [](const char*, int32_t bytes) { return 5 * bytes; };
    struct Case
    {
        const char* name;
        int32_t region;
        std::string text;
        size_t room;
        std::string fitted;
        int32_t offset;
    };
    const std::string kana = "\x83\x41"; // one character of two bytes in Shift-JIS
    std::string kanas;
    for (int i = 0; i < 8; ++i)
        kanas += kana;
    // 16 a's are 80 px, so 14 (70 px) are kept with "..", offset 17; in 8 bytes 5 a's, ".." and
    // the terminator fill it; 12 a's are 60 px and need no cut but 8 bytes keep 7 and the
    // terminator without dots, offset 15; "A" and 16 kana bytes are 85 px, keeping "A" and six
    // kana (65 px), or two kana in 8 bytes since a third would split.
    const Case cases[] = {
        {"80 pixels: cut and dotted", 7, std::string(16, 'a'), 64, std::string(14, 'a') + "..", 17},
        {"the buffer's room bounds the cut", 7, std::string(16, 'a'), 8, std::string(5, 'a') + "..", 17},
        {"a name longer than the buffer is cut there", 7, std::string(12, 'a'), 8, std::string(7, 'a'), 15},
        {"double bytes: never half a character", 4, "A" + kanas, 64, "A" + kanas.substr(0, 12) + "..", 17},
        {"double bytes in a small buffer", 4, "A" + kanas, 8, "A" + kanas.substr(0, 4) + "..", 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case runs under its own service region for one iteration: the double-byte cases
        // under 4, the others under 7.
        ScopedServiceRegion region(c.region);
        // The buffer is prefilled with '#' so no leftover byte can pass as a terminator.
        std::vector<char> out(c.room, '#');
        const int32_t offset = CSkillTree::FitName(c.text.c_str(), 70, out.data(), out.size(), fiveAByte);
        EXPECT_EQ(std::string(out.data()), c.fitted);
        EXPECT_EQ(offset, c.offset);
    }
    // The width bands: below 55 pixels 10, from 55 up to 70 15, past 70 cut (17).
    struct Band
    {
        int32_t width, offset;
        const char* fitted;
    };
    // At 80 px the whole name passes 70 but every shorter start is 10 px, so the cut falls before
    // the ninth byte and "Thousand" keeps 8 characters before "..".
    for (const Band& b : {Band{54, 10, "Thousand!"}, Band{55, 15, "Thousand!"}, Band{70, 15, "Thousand!"},
                          Band{80, 17, "Thousand.."}})
    {
        SCOPED_TRACE(b.width);
        // The whole name is `width` pixels wide, each shorter start 10.
        const CSkillTree::TextWidth fixed = [&b](const char*, int32_t bytes)
        { return bytes >= 9 ? b.width : 10; };
        char out[64];
        EXPECT_EQ(CSkillTree::FitName("Thousand!", 70, out, sizeof out, fixed), b.offset);
        EXPECT_EQ(std::string(out), b.fitted);
    }
}

} // namespace
