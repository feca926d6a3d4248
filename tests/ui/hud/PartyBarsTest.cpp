// The party bars: clicks on the rows, the results the manager acts on, the effect places, the
// name colours, the class icons and the growth of the party.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/hud/HudBarsKit.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/WindowMakers.h"
#include "ui/hud/CPartyMiniBar.h"

namespace
{

class PartyBarsTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        HudBarsFixture::SetUp();
        ThePlayerData->InParty = 1;
        ThePlayerData->PartyLeaderId = 7;
        std::strcpy(ThePlayerData->CharacterName, "Own");
        own->HpMax = own->Hp = 100;
        AddMember(7, "Own");
        AddMember(21, "Bree");
        AddMember(22, "Cade");
    }
    PARTY_DATA* AddMember(uint32_t id, const char* name)
    {
        auto member = std::make_unique<PARTY_DATA>();
        member->CharId = id;
        std::strcpy(member->Name, name);
        member->Level = 20;
        for (int i = 0; i < 6; i += 2)
        {
            member->Vitals[i] = 100;
            member->Vitals[i + 1] = 50;
        }
        PARTY_DATA* raw = member.get();
        ThePlayerData->PartyMembers.Add(member.release());
        return raw;
    }
    // One frame with a press (left or right) at (x, y), then the release.
    int32_t Press(CPartyMiniBar& bars, int32_t x, int32_t y, bool right)
    {
        int32_t r = 0;
        if (right)
        {
            RightMouse(x, y, true);
            r = bars.Process();
            RightMouse(x, y, false);
        }
        else
        {
            Mouse(x, y, true);
            r = bars.Process();
            Mouse(x, y, false);
        }
        return r;
    }
};

// Rows are 50 pixels of every 52: a press at y + 51 hits none. A left press there clears the
// selection, a right press keeps it.
TEST_F(PartyBarsTest, ClicksOnRowsAndBetween)
{
    CPartyMiniBar bars;
    bars.Process();
    const int32_t bx = bars.x + 10, by = bars.y;
    EXPECT_EQ(Press(bars, bx, by + 52 + 5, false), 3) << "row 1 selected: the selection changed";
    EXPECT_EQ(bars.selected, 1);
    EXPECT_EQ(own->SelectedTarget, 21u);
    EXPECT_EQ(ThePlayerData->ChosenMemberId, 21u);
    EXPECT_EQ(ThePlayerData->TargetKind, 2u);
    EXPECT_EQ(bars.Process(), 1) << "the release over the bars";

    EXPECT_EQ(Press(bars, bx, by + 51, true), 2) << "the kept member's menu";
    EXPECT_EQ(bars.selected, 1) << "a right press between rows keeps the selection";
    EXPECT_EQ(Press(bars, bx, by + 51, false), 0);
    EXPECT_EQ(bars.selected, -1) << "a left press between rows clears it";
    EXPECT_EQ(bars.Process(), 3) << "the next frame reports the change";
    EXPECT_EQ(ThePlayerData->ChosenMemberId, 0u);
}

// A right press on a row targets the member and asks for its menu; the next frame is quiet.
TEST_F(PartyBarsTest, RightClickAsksForTheMenu)
{
    CPartyMiniBar bars;
    bars.Process();
    EXPECT_EQ(Press(bars, bars.x + 10, bars.y + 2 * 52 + 10, true), 2);
    EXPECT_EQ(bars.selected, 2);
    EXPECT_EQ(own->SelectedTarget, 22u);
    EXPECT_EQ(bars.Process(), 0);
}

// The party grows from 3 to 4: the selection is cleared and the window is 208 high.
TEST_F(PartyBarsTest, GrowthClearsTheSelection)
{
    CPartyMiniBar bars;
    bars.Process();
    Press(bars, bars.x + 10, bars.y + 5, false);
    ASSERT_EQ(bars.selected, 0);
    AddMember(23, "Dane");
    bars.Process();
    EXPECT_EQ(bars.selected, -1);
    EXPECT_EQ(bars.height, 208);
}

// Name colours: a member at 0 HP is grey even when selected; the leader is lilac.
TEST_F(PartyBarsTest, NameColours)
{
    CPartyMiniBar bars;
    bars.Process();
    ThePlayerData->PartyMembers.GetAt(2)->Vitals[1] = 0;
    bars.selected = 2;
    Clear();
    bars.Render();
    std::map<std::string, uint32_t> colours;
    for (const uitest::DrawnText& t : uitest::RecordedTexts())
        colours[t.text] = t.colour;
    EXPECT_EQ(colours["Own"], 0xFFD6BCF7u);
    EXPECT_EQ(colours["Bree"], 0xFFEDEDE3u);
    EXPECT_EQ(colours["Cade"], 0xFFA49D9Du);
}

// Effect places: five on the first line, the rest on the second from x + 146 again. Another
// member's effect without a skill record leaves a gap. The icon under the mouse names its effect.
TEST_F(PartyBarsTest, EffectPlaces)
{
    // Skill 5 has records (harmful kind 3); skill 6 has none.
    std::vector<mkdata::SkillRow> skills(5);
    for (auto& level : skills[4])
        level.fixed.Set8(21, 3);
    const std::string body = mkdata::SkillBody(skills);
    ASSERT_TRUE(
        ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    ASSERT_NE(ThePlayerData->GameTables.GetSkillInfo(5, 1), nullptr);
    ASSERT_EQ(ThePlayerData->GameTables.GetSkillInfo(6, 1), nullptr);

    PARTY_DATA* bree = ThePlayerData->PartyMembers.GetAt(1);
    // Levels 1 to 7 tell the entries apart; the third has no record.
    for (uint8_t level = 1; level <= 7; ++level)
        bree->Buffs.Add(new PARTY_BUFF{uint16_t(level == 3 ? 6 : 5), level, 0});
    CPartyMiniBar bars;
    bars.Process();
    struct Place
    {
        int32_t dx, dy;
        int32_t level; // 0: no icon there
    };
    const Place places[] = {{146, 7, 1}, {165, 7, 2},  {184, 7, 0},  {203, 7, 4},
                            {222, 7, 5}, {146, 26, 6}, {165, 26, 7}, {184, 26, 0}};
    for (const Place& p : places)
    {
        MoveMouse(bars.x + p.dx + 8, bars.y + 52 + p.dy + 8);
        bars.Render();
        EXPECT_EQ(bars.effectInfo.shown ? int32_t(bars.effectInfo.skillLevel) : 0, p.level)
            << p.dx << "," << p.dy;
    }
}

TEST(PartyBarsIcons, ClassIconTable)
{
    const int32_t expected[8] = {2, 5, 1, 0, 3, 4, 0, 0};
    for (uint8_t c = 0; c < 8; ++c)
        EXPECT_EQ(CPartyMiniBar::ClassIconIndex(c), expected[c]) << int(c);
    EXPECT_EQ(CPartyMiniBar::ClassIconIndex(255), 0);
}

// A button down over the rows is the bars' (the manager keeps it from the world when Process
// answers 0): either button, pressed or held, on the edges of [x, x + 160] x [y, y + 52 n]; not
// beside or below the rows, not with both buttons idle, not without members.
TEST_F(PartyBarsTest, MouseOverPressedOnlyOverTheRows)
{
    CPartyMiniBar bars;
    bars.Process();
    const int32_t bx = bars.x, by = bars.y;
    struct Case
    {
        const char* what;
        int32_t x, y;
        bool right, held, over;
    };
    const Case cases[] = {
        {"left pressed on row 0", bx + 10, by + 5, false, false, true},
        {"left held between rows 0 and 1", bx + 10, by + 51, false, true, true},
        {"right held on the last row's far corner", bx + 160, by + 3 * 52, true, true, true},
        {"left held right of the rows", bx + 161, by + 5, false, true, false},
        {"right pressed below the rows", bx + 10, by + 3 * 52 + 1, true, false, false},
    };
    for (const Case& c : cases)
    {
        if (c.right)
            RightMouse(c.x, c.y, true);
        else
            Mouse(c.x, c.y, true);
        if (c.held)
            TheInput->UpdateMouse();
        ASSERT_EQ(c.right ? TheInput->GetRightState() : TheInput->GetLeftState(), c.held ? 3 : 1) << c.what;
        EXPECT_EQ(bars.IsMouseOverPressed(), c.over) << c.what;
        if (c.right)
            RightMouse(c.x, c.y, false);
        else
            Mouse(c.x, c.y, false);
        TheInput->UpdateMouse();
        EXPECT_FALSE(bars.IsMouseOverPressed()) << c.what << ", then idle";
    }
    Mouse(bx + 10, by + 5, true);
    ThePlayerData->PartyMembers.RemoveAll();
    EXPECT_FALSE(bars.IsMouseOverPressed()) << "no members";
}

// In the manager a press on a row and the frames it is held there stay with the bars: the press
// changes the selection (Process answers 3), the held frame answers 0 and the bars'
// IsMouseOverPressed keeps it from the world.
TEST_F(PartyBarsTest, TheManagerKeepsAButtonHeldOverTheRows)
{
    uitest::ScopedWindowRows windowRows;
    WindowMakers.SetWindow(RowPartyMiniBar, &MakeWindowOf<CPartyMiniBar>);
    CInterfaceMgr mgr;
    mgr.Process();
    CPartyMiniBar* bars = uitest::Held<CPartyMiniBar>(mgr.partyMiniBar);
    ASSERT_NE(bars, nullptr);
    bars->x = 600, bars->y = 300; // clear of the other windows' stand-ins
    mgr.Process();
    const int32_t mx = bars->x + 10, my = bars->y + 52 + 10;
    Mouse(mx, my, true);
    EXPECT_EQ(mgr.Process(), 1) << "the press";
    EXPECT_EQ(bars->selected, 1);
    TheInput->UpdateMouse();
    ASSERT_EQ(TheInput->GetLeftState(), 3);
    EXPECT_EQ(mgr.Process(), 1) << "held";
    Mouse(mx, my, false);
    mgr.Process();
    TheInput->UpdateMouse();
    EXPECT_EQ(mgr.Process(), 0) << "idle";
}

// Outside a party the bars draw nothing and take no press.
TEST_F(PartyBarsTest, NothingOutsideAParty)
{
    ThePlayerData->InParty = 0;
    CPartyMiniBar bars;
    EXPECT_EQ(Press(bars, bars.x + 10, bars.y + 5, false), 0);
    Clear();
    bars.Render();
    EXPECT_TRUE(uitest::RecordedQuads().empty());
}

} // namespace
