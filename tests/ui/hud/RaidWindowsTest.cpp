// The raid windows: the overview's cells and their edges, marking, class icons and its opacity in
// CONFIG.INI; the group panel's rows with and without the group buttons; the settings window's
// check boxes, buttons and slider; the info box's width.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "engine/SEntStatic.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/hud/HudBarsKit.h"
#include "tests/world/WorldTestKit.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/hud/CUnionPartyGroup.h"
#include "ui/hud/CUnionPartyInfo.h"
#include "ui/hud/CUnionPartySet.h"
#include "ui/hud/CUnionPartyWhole.h"
#include "ui/hud/RaidWindowShared.h"

namespace
{

class RaidWindowsTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        HudBarsFixture::SetUp();
        ThePlayerData->UnionOverviewMouseOn = 1;
        CPlayerData& pd = *ThePlayerData;
        pd.InUnionParty = 1;
        pd.UnionRole = 0;
        pd.UnionGroup = 0;
        pd.UnionLeaderId = 7;
        pd.UnionUiVisible = 1;
        std::strcpy(pd.CharacterName, "Own");
        own->HpMax = own->Hp = 100;
        Member(0, 7, "Own");
        Member(6, 21, "Bree");
        Member(29, 23, "Last");
    }
    void TearDown() override
    {
        ThePlayerData->UnionOverviewMouseOn = 1;
        TheInput->textEntryActive = 0;
        HudBarsFixture::TearDown();
    }
    PARTY_DATA* Member(uint32_t slot, uint32_t id, const char* name, uint8_t classByte = 0)
    {
        auto* m = new PARTY_DATA;
        m->CharId = id;
        std::strcpy(m->Name, name);
        m->Level = 30;
        m->Value = classByte;
        m->Vitals[0] = 200, m->Vitals[1] = 100;
        ThePlayerData->UnionPartyMembers.Insert(slot, m);
        return m;
    }
    // One frame of the window with a press of the primary (or secondary) button at (x, y), then
    // the release in a frame of its own.
    template <class W> int32_t Click(W& window, int32_t x, int32_t y, bool right = false)
    {
        int32_t r = 0;
        if (right)
        {
            RightMouse(x, y, true);
            r = window.Process();
            RightMouse(x, y, false);
        }
        else
        {
            Mouse(x, y, true);
            r = window.Process();
            Mouse(x, y, false);
        }
        window.Process();
        Mouse(x, y, false); // idle again: the next press is a fresh one
        return r;
    }
    void Key(SDL_Scancode code, bool down)
    {
        testkit::PushKey(code, SDL_GetKeyFromScancode(code), down);
        Pump();
        TheInput->Keyboard()->Poll();
    }
    // The quads drawn with a sprite of the cache.
    static std::vector<uitest::Quad> QuadsOfSprite(const ResSpriteHandle& handle)
    {
        CResSprite* sprite = ResSpriteCache() ? ResSpriteCache()->Get(handle) : nullptr;
        return sprite ? QuadsOf(sprite->image) : std::vector<uitest::Quad>{};
    }
};

// Five columns (groups) of six 98 x 35 cells: a press selects the cell's slot and targets its
// member; the window's far edges lie outside the grid.
TEST_F(RaidWindowsTest, OverviewCellsAndTheirEdges)
{
    CUnionPartyWhole whole;
    whole.Process();
    ASSERT_EQ(whole.width, 490);
    ASSERT_EQ(whole.height, 210);
    const int32_t x = whole.x, y = whole.y;
    struct Case
    {
        int32_t dx, dy;
        int32_t slot;      // selected afterwards (-1 none)
        uint32_t targeted; // own target id afterwards (0 none)
    } cases[] = {
        {0, 0, 0, 7},     {97, 34, 0, 7},    {98, 0, 6, 21},    {0, 35, 1, 0},  {489, 209, 29, 23},
        {196, 70, 14, 0}, {490, 100, -1, 0}, {100, 210, -1, 0}, {-1, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        ThePlayerData->UnionTargetSlot = -1;
        own->SelectedTarget = 0;
        EXPECT_EQ(Click(whole, x + c.dx, y + c.dy, true), c.slot >= 0 ? 2 : 0)
            << "a right press asks for a menu";
        EXPECT_EQ(ThePlayerData->UnionTargetSlot, c.slot);
        EXPECT_EQ(own->SelectedTarget, c.targeted);
        if (c.targeted)
        {
            EXPECT_EQ(ThePlayerData->ChosenMemberId, c.targeted);
            EXPECT_EQ(ThePlayerData->TargetKind, 2u);
        }
    }
}

// A left press on a cell asks to move the marked member there (3) only while one is marked; the
// settings window being open or the mouse switch off leave the overview deaf.
TEST_F(RaidWindowsTest, OverviewLeftPressWithAndWithoutAMark)
{
    CUnionPartyWhole whole;
    whole.Process();
    const int32_t cx = whole.x + 2 * 98 + 10, cy = whole.y + 2 * 35 + 10; // slot 14
    ThePlayerData->UnionValue = -1;
    EXPECT_NE(Click(whole, cx, cy), 3);
    EXPECT_EQ(ThePlayerData->UnionTargetSlot, 14);
    ThePlayerData->UnionValue = 3;
    EXPECT_EQ(Click(whole, cx, cy), 3);

    ThePlayerData->UnionTargetSlot = -1;
    ThePlayerData->UnionUiState = 1;
    EXPECT_EQ(Click(whole, cx, cy), 0);
    ThePlayerData->UnionUiState = 0;
    ThePlayerData->UnionOverviewMouseOn = 0;
    EXPECT_EQ(Click(whole, cx, cy), 0);
    EXPECT_EQ(ThePlayerData->UnionTargetSlot, -1);
    Mouse(cx, cy, true);
    EXPECT_FALSE(whole.IsMouseOverPressed());
    ThePlayerData->UnionOverviewMouseOn = 1;
    EXPECT_TRUE(whole.IsMouseOverPressed());
    Mouse(whole.x + 490, whole.y + 210, true);
    EXPECT_TRUE(whole.IsMouseOverPressed()) << "bounds included";
    Mouse(whole.x + 491, whole.y + 210, true);
    EXPECT_FALSE(whole.IsMouseOverPressed());
    Mouse(0, 0, false);
}

// Class icons by class byte (7 has none of its own: icon 0), drawn 22 x 22 at (3, 3) of the cell;
// the leader's mark is the left half of its image, the sub-leader's the right half.
TEST_F(RaidWindowsTest, OverviewClassIconsAndMarks)
{
    ThePlayerData->UnionPartyMembers.RemoveAll();
    ThePlayerData->UnionSubLeaderId = 22;
    Member(1, 21, "Seven", 7);
    Member(2, 22, "Three", 3);
    Member(3, 24, "Zero", 0);
    CUnionPartyWhole whole;
    Clear();
    whole.Render();
    const std::vector<uitest::Quad> icons = QuadsOfSprite(whole.classIcons);
    ASSERT_EQ(icons.size(), 3u);
    const float expectedIcon[3] = {0.0f, 0.0f, 2.0f}; // class 7, class 3, class 0
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(icons[i].u0, expectedIcon[i] * 32.0f / 256.0f) << i;
        EXPECT_FLOAT_EQ(icons[i].x, float(whole.x + 3));
        EXPECT_FLOAT_EQ(icons[i].y, float(whole.y + 35 * int32_t(i + 1) + 3));
        EXPECT_FLOAT_EQ(icons[i].w, 22.0f);
    }
    const std::vector<uitest::Quad> marks = QuadsOfSprite(whole.leaderMarks);
    ASSERT_EQ(marks.size(), 1u) << "only the sub-leader is in the table";
    EXPECT_FLOAT_EQ(marks[0].u0, 0.5f);
    EXPECT_FLOAT_EQ(marks[0].y, float(whole.y + 70));
}

// "ALPAH_VALUE" of [UNIONPARTY]: missing, the overview is opaque and "100" is written; an opacity
// is written back as the whole percent nearest to it (0.29f is 28.999998 x 100); in a raid
// "UNION_WINODW_VISIBLE" follows the overview's shown flag. Read back by Python's configparser.
TEST_F(RaidWindowsTest, OpacityAndShownFlagInConfigIni)
{
    {
        CUnionPartyWhole whole;
        EXPECT_FLOAT_EQ(whole.alpha.alpha, 1.0f);
    }
    const std::string read = "import configparser, sys\n"
                             "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
                             "c.read(sys.argv[1])\n"
                             "s = c['UNIONPARTY']\n"
                             "print(s.get('ALPAH_VALUE'), s.get('UNION_WINODW_VISIBLE'))\n";
    EXPECT_EQ(Python(read), "100 None\n");
    struct Case
    {
        float alpha;
        uint32_t shown;
        const char* expected;
    } cases[] = {{0.29f, 1, "29 TRUE\n"}, {0.4f, 0, "40 FALSE\n"}, {0.0f, 1, "0 TRUE\n"}};
    for (const Case& c : cases)
    {
        CUnionPartyWhole whole;
        whole.alpha.alpha = c.alpha;
        ThePlayerData->UnionUiVisible = c.shown;
        whole.SaveConfig();
        EXPECT_EQ(Python(read), c.expected) << c.alpha;
        CUnionPartyWhole again;
        EXPECT_FLOAT_EQ(again.alpha.alpha * 100.0f, float(std::stoi(c.expected)));
    }
    // Outside a raid only the opacity is written.
    ThePlayerData->InUnionParty = 0;
    ThePlayerData->UnionUiVisible = 1;
    CUnionPartyWhole whole;
    whole.alpha.alpha = 0.5f;
    whole.SaveConfig();
    EXPECT_EQ(Python(read), "50 TRUE\n");
}

// Without feature 29 the panel shows the own group's six rows from the window's top; a press on
// the line two rows share selects the upper row. No group buttons are drawn.
TEST_F(RaidWindowsTest, GroupPanelOwnGroupRows)
{
    ThePlayerData->UnionGroup = 3;
    ThePlayerData->UnionUiReady = 1;
    Member(18, 31, "First");
    Member(19, 32, "Second");
    CUnionPartyGroup panel;
    panel.Process();
    EXPECT_EQ(panel.height, 312);
    const int32_t x = panel.x + 60, y = panel.y;
    struct Case
    {
        int32_t dy, slot;
        uint32_t targeted;
    } cases[] = {{0, 18, 31},   {51, 18, 31}, {52, 18, 31}, {53, 19, 32},
                 {104, 19, 32}, {105, 20, 0}, {312, 23, 0}, {313, -1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dy);
        ThePlayerData->UnionTargetSlot = -1;
        own->SelectedTarget = 0;
        Click(panel, x, y + c.dy);
        EXPECT_EQ(ThePlayerData->UnionTargetSlot, c.slot);
        EXPECT_EQ(own->SelectedTarget, c.targeted);
    }
    Clear();
    panel.Render();
    EXPECT_TRUE(QuadsOfSprite(panel.groupButtons[0].images[0]).empty());
    const std::vector<uitest::Quad> rows = QuadsOf(panel.rows);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_FLOAT_EQ(rows[0].y, float(panel.y));
    EXPECT_FLOAT_EQ(rows[5].y, float(panel.y + 5 * 52));
    // Not shown: no input, nothing drawn.
    ThePlayerData->UnionUiReady = 0;
    ThePlayerData->UnionTargetSlot = -1;
    Click(panel, x, y + 10);
    EXPECT_EQ(ThePlayerData->UnionTargetSlot, -1);
}

// With feature 29 the rows start 24 pixels lower under five group buttons: F held with 7 shows
// group 2 (its button disabled); a click on button 4 then shows group 4. While a text field has
// the keyboard the keys choose nothing.
TEST_F(RaidWindowsTest, GroupPanelChosenGroup)
{
    features.Set(29, true);
    ThePlayerData->UnionUiReady = 1;
    Member(12, 41, "GroupTwo");
    Member(24, 42, "GroupFour");
    CUnionPartyGroup panel;
    panel.SelectGroup(0);
    panel.Process();

    TheInput->textEntryActive = 1;
    Key(SDL_SCANCODE_F, true);
    Key(SDL_SCANCODE_7, true);
    panel.Process();
    EXPECT_EQ(ThePlayerData->UnionSelectedGroup, 0) << "typing";
    TheInput->textEntryActive = 0;
    panel.Process();
    Key(SDL_SCANCODE_7, false);
    Key(SDL_SCANCODE_F, false);
    EXPECT_EQ(ThePlayerData->UnionSelectedGroup, 2);
    EXPECT_EQ(panel.groupButtons[2].enabled, 0);
    EXPECT_EQ(panel.groupButtons[0].enabled, 1);

    Click(panel, panel.x + 10, panel.y + 24 + 10);
    EXPECT_EQ(ThePlayerData->UnionTargetSlot, 12);
    EXPECT_EQ(own->SelectedTarget, 41u);

    // Button 4 at (20 + 96, 7), 24 x 23; it fires on the release.
    const int32_t bx = panel.x + 20 + 4 * 24 + 5, by = panel.y + 7 + 5;
    Mouse(bx, by, true);
    panel.Process();
    Mouse(bx, by, false);
    panel.Process();
    Mouse(bx, by, false);
    EXPECT_EQ(ThePlayerData->UnionSelectedGroup, 4);
    EXPECT_EQ(panel.groupButtons[2].enabled, 1);
    Click(panel, panel.x + 10, panel.y + 24 + 10);
    EXPECT_EQ(ThePlayerData->UnionTargetSlot, 24);

    // Out of range groups change nothing.
    panel.SelectGroup(5);
    panel.SelectGroup(-1);
    EXPECT_EQ(ThePlayerData->UnionSelectedGroup, 4);
    Mouse(panel.x + 160, panel.y + 336, true);
    EXPECT_TRUE(panel.IsMouseOverPressed());
    Mouse(panel.x + 160, panel.y + 20, true);
    EXPECT_FALSE(panel.IsMouseOverPressed()) << "the buttons' strip is not the rows'";
    Mouse(0, 0, false);
}

// Seven effects of a member: five on the first line, two on the second from x + 146 again; the
// harmful one (kind 3) and the item effect (level 100) get the pulsing overlay.
TEST_F(RaidWindowsTest, GroupPanelEffects)
{
    std::vector<mkdata::SkillRow> skills(6);
    for (auto& level : skills[5])
        level.fixed.Set8(21, 3);
    const std::string body = mkdata::SkillBody(skills);
    ASSERT_TRUE(
        ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    ThePlayerData->UnionUiReady = 1;
    PARTY_DATA* bree = ThePlayerData->UnionPartyMembers.Lookup(6);
    ThePlayerData->UnionGroup = 1;
    for (uint8_t level = 1; level <= 6; ++level)
        bree->Buffs.Add(new PARTY_BUFF{uint16_t(level == 2 ? 6 : 5), level, 0});
    bree->Buffs.Add(new PARTY_BUFF{9, 100, 0});
    CUnionPartyGroup panel;
    panel.Process();
    struct Place
    {
        int32_t dx, dy;
        int32_t level;
    } places[] = {{146, 7, 1}, {165, 7, 2}, {222, 7, 5}, {146, 26, 6}, {165, 26, 100}, {184, 26, 0}};
    for (const Place& p : places)
    {
        MoveMouse(panel.x + p.dx + 8, panel.y + p.dy + 8);
        panel.Render();
        EXPECT_EQ(panel.effectInfo.shown ? int32_t(panel.effectInfo.skillLevel) : 0, p.level)
            << p.dx << "," << p.dy;
    }
}

class RaidSettingsTest : public RaidWindowsTest
{
protected:
    void SetUp() override
    {
        RaidWindowsTest::SetUp();
        ThePlayerData->UnionUiState = 1;
        window = std::make_unique<CUnionPartySet>();
        window->Process();
    }
    void TearDown() override
    {
        window.reset();
        RaidWindowsTest::TearDown();
    }
    int32_t ClickAt(int32_t dx, int32_t dy, bool right = false)
    {
        return Click(*window, window->x + dx, window->y + dy, right);
    }
    // A button that fires on the release: the press frame, then the release frame's result.
    int32_t Release(int32_t dx, int32_t dy)
    {
        Mouse(window->x + dx, window->y + dy, true);
        window->Process();
        Mouse(window->x + dx, window->y + dy, false);
        const int32_t r = window->Process();
        Mouse(window->x + dx, window->y + dy, false);
        return r;
    }
    std::array<uint8_t, 3> Division() const { return window->controls.divisionBoxes; }
    testkit::SysMsgStub texts{{6512, "Let party members join on their own?"}};
    std::unique_ptr<CUnionPartySet> window;
};

// The division boxes act as one choice; a second click clears the ticked one, leaving none. The
// auto-join box asks first: Cancel clears it again, OK keeps it; clearing it asks nothing.
TEST_F(RaidSettingsTest, ChecksAsRadioButtonsAndTheAutoJoinQuestion)
{
    EXPECT_EQ(ClickAt(30 + 4, 311 + 4), 1);
    EXPECT_EQ(Division(), (std::array<uint8_t, 3>{1, 0, 0}));
    ClickAt(30 + 4, 343 + 4);
    EXPECT_EQ(Division(), (std::array<uint8_t, 3>{0, 0, 1}));
    ClickAt(142 + 4, 311 + 4);
    EXPECT_EQ(Division(), (std::array<uint8_t, 3>{0, 1, 0}));
    ClickAt(142 + 4, 311 + 4);
    EXPECT_EQ(Division(), (std::array<uint8_t, 3>{0, 0, 0}));

    // The box's buttons (OK at 48, Cancel at 143 from its corner, 114 down) fire on the release.
    auto answer = [&](int32_t bx)
    {
        const int32_t ax = CMessageBox::CornerX() + bx + 10, ay = CMessageBox::CornerY() + 114 + 5;
        Mouse(ax, ay, true);
        EXPECT_EQ(window->Process(), 1);
        Mouse(ax, ay, false);
        EXPECT_EQ(window->Process(), 1);
        Mouse(ax, ay, false);
    };
    ClickAt(306 + 4, 311 + 4);
    ASSERT_NE(window->messageBox, nullptr);
    EXPECT_EQ(window->controls.autoJoinBox, 1);
    answer(143);
    EXPECT_EQ(window->messageBox, nullptr);
    EXPECT_EQ(window->controls.autoJoinBox, 0) << "Cancel clears it";
    ClickAt(306 + 4, 311 + 4);
    ASSERT_NE(window->messageBox, nullptr);
    answer(48);
    EXPECT_EQ(window->messageBox, nullptr);
    EXPECT_EQ(window->controls.autoJoinBox, 1) << "OK keeps it";
    ClickAt(306 + 4, 311 + 4);
    EXPECT_EQ(window->controls.autoJoinBox, 0);
    EXPECT_EQ(window->messageBox, nullptr) << "clearing asks nothing";
}

// A sub-leader cannot change the division and auto-join boxes; the overview box still follows.
// OK and Cancel (and the close button) are results 4 and 5, on the release.
TEST_F(RaidSettingsTest, SubLeaderChecksAndTheButtons)
{
    ThePlayerData->UnionRole = 1;
    window->controls.divisionBoxes = {0, 1, 0};
    ClickAt(30 + 4, 311 + 4);
    ClickAt(306 + 4, 311 + 4);
    EXPECT_EQ(Division(), (std::array<uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(window->controls.autoJoinBox, 0);
    EXPECT_EQ(window->messageBox, nullptr);
    ASSERT_EQ(window->controls.wholeWindowBox, 1);
    ClickAt(439 + 4, 311 + 4);
    EXPECT_EQ(window->controls.wholeWindowBox, 0);
    EXPECT_EQ(Release(380 + 10, 402 + 10), 4);
    EXPECT_EQ(Release(467 + 10, 402 + 10), 5);
    EXPECT_EQ(Release(551 + 5, 1 + 5), 5);
}

// The slider reports its moves (6) with the value in the controls; a value the manager puts in
// the controls moves the thumb.
TEST_F(RaidSettingsTest, SliderValueBothWays)
{
    window->controls.slider = 40.0f;
    window->Process();
    EXPECT_FLOAT_EQ(window->slider.GetValue(), 40.0f);
    // A press on the track far right of the thumb moves it toward the press.
    const int32_t tx = 286 + 280, ty = 355 + 8;
    Mouse(window->x + tx, window->y + ty, true);
    const int32_t r = window->Process();
    Mouse(window->x + tx, window->y + ty, false);
    window->Process();
    EXPECT_EQ(r, 6);
    EXPECT_GT(window->controls.slider, 40.0f);
    EXPECT_FLOAT_EQ(window->controls.slider, window->slider.GetValue());
}

// The grid: 111 x 37 cells from (20, 68), a shared edge belongs to the cell left of or above it;
// a left press while a member is marked is result 3, a right press 2, else 1. Outside a raid the
// grid takes no press.
TEST_F(RaidSettingsTest, GridCells)
{
    struct Case
    {
        int32_t dx, dy, slot;
    } cases[] = {{20, 68, 0}, {131, 105, 0}, {132, 105, 6}, {131, 106, 1}, {575, 290, 29}, {19, 100, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        ThePlayerData->UnionTargetSlot = -1;
        ClickAt(c.dx, c.dy);
        EXPECT_EQ(ThePlayerData->UnionTargetSlot, c.slot);
    }
    EXPECT_EQ(ClickAt(20 + 111 + 5, 68 + 5, true), 2);
    EXPECT_EQ(own->SelectedTarget, 21u);
    ThePlayerData->UnionValue = 3;
    EXPECT_EQ(ClickAt(20 + 5, 68 + 5), 3);
    ThePlayerData->UnionValue = -1;
    EXPECT_EQ(ClickAt(20 + 5, 68 + 5), 1);
    ThePlayerData->InUnionParty = 0;
    ThePlayerData->UnionTargetSlot = -1;
    ClickAt(20 + 5, 68 + 5);
    EXPECT_EQ(ThePlayerData->UnionTargetSlot, -1);
}

// Outside service region 1 the info box is 20 pixels wider than its longer line, every frame; it
// draws and takes nothing outside a raid.
TEST_F(RaidWindowsTest, InfoBoxFollowsItsTexts)
{
    testkit::SysMsgStub texts{{6524, "Division"},
                              {6525, "Free for all"},
                              {6526, "Shared in turn among every member of the raid"},
                              {6527, "Leader decides"},
                              {6528, "Auto-join"},
                              {6529, "On"},
                              {6530, "Off"}};
    CUnionPartyInfo info;
    auto widthOf = [](const char* text) { return TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0); };
    ThePlayerData->UnionDivType = 1;
    info.Render();
    EXPECT_EQ(info.width, std::max(widthOf("Division Free for all"), widthOf("Auto-join Off")) + 20);
    ThePlayerData->UnionDivType = 2;
    info.Render();
    EXPECT_EQ(info.width, widthOf("Division Shared in turn among every member of the raid") + 20);
    EXPECT_GT(info.width, 125);
    ThePlayerData->InUnionParty = 0;
    Clear();
    info.Render();
    EXPECT_TRUE(uitest::RecordedTexts().empty());
    Mouse(info.x + 5, info.y + 5, true);
    EXPECT_FALSE(info.IsMouseOverPressed());
    EXPECT_EQ(info.Process(), 0);
    Mouse(0, 0, false);
}

// The range tint (feature 66, class 5) on a small world with a house: a member behind the house
// or beyond the sixth learned skill's reach is tinted, one in reach with a clear line, the own
// member, the selected member and one absent from the world are not. The sight test it uses says
// nothing: no message, no error sound, however often it is asked.
TEST_F(RaidWindowsTest, RangeTintIsSilent)
{
    testkit::SysMsgStub sight{{457, "The terrain is in the way."}, {458, "Something is in the way."}};
    std::vector<std::string> messages, sounds;
    testkit::MessageLogHook log([&](const char* text, int32_t) { messages.push_back(text); });
    ThePlayerData->Hooks.PlayCameraSound = [&](const char* wave, float) { sounds.push_back(wave); };
    std::vector<mkdata::SkillRow> skills(5);
    for (auto& level : skills[4])
        level.fixed.Set8(47, 20); // reach 20
    const std::string body = mkdata::SkillBody(skills);
    ASSERT_TRUE(
        ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    for (uint8_t i = 0; i < 6; ++i)
        ThePlayerData->Skills.Add(new SKILL_DATA{i, uint16_t(i == 5 ? 5 : 1), 1, 0, 0, 0});
    features.Set(66, true);
    ThePlayerData->Class = 5;

    testkit::SmallWorld world;
    for (EntityQuadTree& tree : world->EntityTrees)
        tree.SetBounds(0, 0, 1024, 4);
    const worldtest::BoxModel house(Box{Vec3(0, 0, 0), Vec3(8, 7, 8)});
    SEntStatic wall;
    wall.position = Vec3(300, 0, 300);
    wall.Init(const_cast<SModel*>(&house.model));
    world->EntityTrees[CWorldMgr::BuildingTree].Build(&wall);
    own = world.Own(7, 304, 0.9f, 290);
    own->HpMax = own->Hp = 100;
    world.Character(31, 304, 0.9f, 312); // behind the house, 22 away
    world.Character(32, 290, 0.9f, 290); // 14 away, clear
    world.Character(33, 304, 0.9f, 265); // 25 away, clear
    ThePlayerData->UnionPartyMembers.RemoveAll();
    Member(0, 7, "Own");
    Member(1, 31, "Behind");
    Member(2, 32, "Near");
    Member(3, 33, "Far");
    Member(4, 34, "Absent");

    struct Case
    {
        const char* what;
        int32_t slot;
        bool tinted;
    } cases[] = {{"own", 0, false}, {"behind the house", 1, true},  {"near", 2, false},
                 {"far", 3, true},  {"not in the world", 4, false}, {"empty slot", 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(raidui::IsRaidMemberOutOfRange(c.slot), c.tinted) << c.what;

    CUnionPartyWhole whole;
    Clear();
    whole.Render();
    const std::vector<uitest::Quad> cells = QuadsOf(whole.cells);
    ASSERT_EQ(cells.size(), 30u);
    const uint32_t tint = raidui::ColourOf(1.0f, 0.3f, 0.0f, 0.0f);
    EXPECT_EQ(tint, 0xFF4D0000u);
    for (size_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(cells[slot].colour, cases[slot].tinted ? tint : 0xFFFFFFFFu) << slot;
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sounds.empty());

    // The selected member, another class, the feature off, no sixth skill: no tint.
    ThePlayerData->UnionTargetSlot = 1;
    EXPECT_FALSE(raidui::IsRaidMemberOutOfRange(1));
    ThePlayerData->UnionTargetSlot = -1;
    ThePlayerData->Class = 4;
    EXPECT_FALSE(raidui::IsRaidMemberOutOfRange(3));
    ThePlayerData->Class = 5;
    features.Set(66, false);
    EXPECT_FALSE(raidui::IsRaidMemberOutOfRange(3));
    features.Set(66, true);
    ThePlayerData->Skills.GetAt(5)->Slot = 0xFF;
    EXPECT_FALSE(raidui::IsRaidMemberOutOfRange(3));
    world->EntityTrees[CWorldMgr::BuildingTree].Free();
    ThePlayerData->Hooks.PlayCameraSound = nullptr;
}

} // namespace
