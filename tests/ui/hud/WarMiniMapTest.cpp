#include <gtest/gtest.h>

#include <SDL.h>

#include "net/NetSenders.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/hud/MapWindowKit.h"
#include "ui/hud/CWarMiniMap.h"

namespace
{

class WarMiniMapTest : public hudtest::MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        radar = std::make_unique<CWarMiniMap>();
        radar->visible = 1;
        ThePlayerData->InParty = 1;
        ThePlayerData->PartyLeaderId = ThePlayerData->OwnId;
    }
    void TearDown() override
    {
        radar.reset();
        MapWindowFixture::TearDown();
    }
    // One input poll with the secondary button down or up at (x, y).
    void RightMouse(int32_t x, int32_t y, bool down)
    {
        MoveMouse(x, y);
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, down, x, y);
        Pump();
        TheInput->UpdateMouse();
    }
    void Frame()
    {
        Recorder()->ClearRecording();
        radar->Render();
    }
    std::unique_ptr<CWarMiniMap> radar;
};

// Who may place an alert: the union leader or the party leader while fewer than five of kind 0
// live, the union sub-leader while fewer than five of kind 1 live; the two counts are apart.
TEST_F(WarMiniMapTest, CanAddFocusByRoleAndLiveAlerts)
{
    struct Case
    {
        int32_t role;
        bool partyLeader;
        int32_t kind0, kind1;
        bool can;
    } cases[] = {
        {-1, false, 0, 0, false}, {-1, true, 0, 0, true},  {-1, true, 4, 5, true}, {-1, true, 5, 0, false},
        {0, false, 4, 5, true},   {0, false, 5, 0, false}, {1, false, 5, 4, true}, {1, false, 0, 5, false},
        {2, false, 0, 0, false},  {2, true, 0, 0, true},   {1, true, 5, 5, false},
    };
    for (const Case& c : cases)
    {
        ThePlayerData->UnionRole = c.role;
        ThePlayerData->PartyLeaderId = c.partyLeader ? ThePlayerData->OwnId : 99;
        radar->focuses.clear();
        for (int i = 0; i < c.kind0; ++i)
            radar->AddFocus(10.0f, 10.0f, 0);
        for (int i = 0; i < c.kind1; ++i)
            radar->AddFocus(10.0f, 10.0f, 1);
        EXPECT_EQ(radar->CanAddFocus(), c.can)
            << c.role << " " << c.partyLeader << " " << c.kind0 << "/" << c.kind1;
    }
}

// A secondary click inside the radar sends one map alarm at the cursor's radar pixel with the
// sender's kind (as the peer's own tables decode it); holding the button sends nothing more, a
// player who may not mark sends nothing, and no alert appears before the server relays one.
TEST_F(WarMiniMapTest, SecondaryClickSendsOneMapAlarm)
{
    testkit::CapturingSender sender;
    struct Case
    {
        uint8_t union_;
        int32_t role;
        bool leader;
        int32_t dx, dy;
        const char* line; // nullptr: nothing sent
    } cases[] = {
        {0, -1, true, 40, 60, "Party_MapAlarm map=0 x=40 y=60"},
        {1, 1, false, 192, 0, "Party_MapAlarm map=1 x=192 y=0"},
        {1, 0, false, 0, 192, "Party_MapAlarm map=0 x=0 y=192"},
        {1, 2, false, 50, 50, nullptr},
        {0, -1, false, 50, 50, nullptr},
        {0, -1, true, 193, 50, nullptr}, // outside the square
    };
    std::vector<std::string> want;
    for (const Case& c : cases)
    {
        ThePlayerData->InParty = !c.union_;
        ThePlayerData->InUnionParty = c.union_;
        ThePlayerData->UnionRole = c.role;
        ThePlayerData->PartyLeaderId = c.leader ? ThePlayerData->OwnId : 99;
        const int32_t mx = radar->x + c.dx, my = radar->y + c.dy;
        const size_t before = sender.Payloads().size();
        for (int frame = 0; frame < 3; ++frame) // pressed, then held
        {
            RightMouse(mx, my, true);
            radar->Process();
        }
        RightMouse(mx, my, false);
        radar->Process();
        EXPECT_EQ(sender.Payloads().size() - before, c.line ? 1u : 0u) << c.dx << "," << c.dy;
        if (c.line)
            want.push_back(c.line);
    }
    EXPECT_TRUE(radar->focuses.empty());
    std::string error;
    EXPECT_EQ(testkit::PeerCodec::DecodeLines("client", sender.Payloads(), &error), want) << error;
    ASSERT_FALSE(sender.Payloads().empty());
    EXPECT_EQ(sender.Payloads()[0].size(), 14u);

    // Not in any party: the radar takes no input at all.
    ThePlayerData->InParty = ThePlayerData->InUnionParty = 0;
    RightMouse(radar->x + 5, radar->y + 5, true);
    EXPECT_EQ(radar->Process(), 0);
    RightMouse(radar->x + 5, radar->y + 5, false);
}

// Alerts from other players are kept within bounds: positions clamped into the square, other
// kinds and positions that are not numbers dropped, at most five live of each kind however many
// arrive, expired ones gone first.
TEST_F(WarMiniMapTest, RelayedAlertsStayBounded)
{
    radar->visible = 0;
    for (int i = 0; i < 1000; ++i)
        radar->AddFocus(float(i), float(-i), i % 3);
    EXPECT_LE(radar->focuses.size(), 10u);
    int32_t kinds[2] = {};
    for (const FOCUS_INFO& f : radar->focuses)
    {
        ASSERT_TRUE(f.kind == 0 || f.kind == 1);
        ++kinds[f.kind];
        EXPECT_TRUE(f.x >= 0 && f.x <= 192 && f.y >= 0 && f.y <= 192);
    }
    EXPECT_EQ(kinds[0], 5);
    EXPECT_EQ(kinds[1], 5);

    radar->focuses.clear();
    radar->AddFocus(-50.0f, 1e30f, 0);
    radar->AddFocus(std::nanf(""), 10.0f, 0);
    radar->AddFocus(10.0f, 10.0f, 7);
    ASSERT_EQ(radar->focuses.size(), 1u);
    EXPECT_EQ(radar->focuses[0].x, 0);
    EXPECT_EQ(radar->focuses[0].y, 192);

    // Five seconds later the old ones make room.
    for (int i = 0; i < 6; ++i)
        radar->AddFocus(1.0f, 1.0f, 0);
    EXPECT_EQ(radar->focuses.size(), 5u);
    AdvanceClock(5000);
    radar->AddFocus(2.0f, 2.0f, 0);
    ASSERT_EQ(radar->focuses.size(), 1u);
    EXPECT_EQ(radar->focuses[0].x, 2);
}

// An alert lives 5000 ms, also across the wrap of the 32-bit clock; its ring grows from nothing
// to 64 pixels every 1800 ms, 32 pixels at 900 ms.
TEST_F(WarMiniMapTest, AlertExpiresAfterFiveSecondsAndItsRingGrows)
{
    for (uint32_t start : {1000u, 0xFFFFF000u})
    {
        now = start;
        clock->Set(now);
        radar->focuses.clear();
        radar->AddFocus(100.0f, 50.0f, 0);
        Frame(); // phase 0 drawn, then the ring's clock starts
        auto ringSide = [&]
        {
            const auto rings = DrawsOf(radar->ring.texture);
            return rings.empty() ? -1.0f : rings[0].VertexFloat(2, 0) - rings[0].VertexFloat(0, 0);
        };
        AdvanceClock(900);
        Frame();
        AdvanceClock(1);
        Frame();
        EXPECT_NEAR(ringSide(), 32.0f, 0.1f) << start;
        const auto dots = DrawsOf(radar->dot.texture);
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_FLOAT_EQ(dots[0].VertexFloat(0, 0) + 0.5f, float(radar->x + 100 - 8));
        AdvanceClock(5000 - 902);
        Frame();
        EXPECT_EQ(radar->focuses.size(), 1u) << start;
        AdvanceClock(1);
        Frame();
        EXPECT_TRUE(radar->focuses.empty()) << start;
        EXPECT_TRUE(DrawsOf(radar->dot.texture).empty()) << start;
    }
}

// Members of the own party on this map at their radar pixels, the leader with its icon; the own
// arrow at the own pixel; the zone image over the whole square when there is one.
TEST_F(WarMiniMapTest, MembersAndTheOwnArrowAtTheirRadarPixels)
{
    Place(256.0f, 768.0f);
    own->Facing[0] = 0.0f;
    own->Facing[1] = 0.0f;
    own->Facing[2] = -1.0f;
    AddPartyMember(ThePlayerData->OwnId, 256.0f, 768.0f);
    AddPartyMember(9, 512.0f, 0.0f);       // z exactly 0: row 0
    AddPartyMember(10, 0.0f, 512.0f);      // x exactly 0: column 0
    AddPartyMember(11, 512.0f, 512.0f, 2); // another map
    ThePlayerData->PartyLeaderId = 10;
    Frame();
    const auto members = DrawsOf(radar->memberIcon.texture);
    const auto leaders = DrawsOf(radar->leaderIcon.texture);
    ASSERT_EQ(members.size(), 1u);
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_FLOAT_EQ(members[0].VertexFloat(0, 0) + 0.5f, float(radar->x) + 96.0f);
    EXPECT_FLOAT_EQ(members[0].VertexFloat(0, 4) + 0.5f, float(radar->y));
    EXPECT_FLOAT_EQ(leaders[0].VertexFloat(0, 0) + 0.5f, float(radar->x));
    EXPECT_FLOAT_EQ(leaders[0].VertexFloat(0, 4) + 0.5f, float(radar->y) + 96.0f);
    const auto arrows = DrawsOf(radar->arrow.texture);
    ASSERT_EQ(arrows.size(), 1u);
    // Facing -z: turned half a turn, the top-left corner (-8, -8) lands at (+8, +8).
    EXPECT_NEAR(arrows[0].VertexFloat(0, 0) + 0.5f, float(radar->x) + 48.0f + 8.0f, 1e-4);
    EXPECT_NEAR(arrows[0].VertexFloat(0, 4) + 0.5f, float(radar->y) + 48.0f + 8.0f, 1e-4);

    // Not in a party: nothing at all.
    ThePlayerData->InParty = 0;
    Frame();
    EXPECT_TRUE(Recorder()->Draws().empty());
}

} // namespace

namespace
{

// In the running interface the manager's frame shows the radar exactly while the player is in a
// party or a union party.
TEST_F(WarMiniMapTest, ManagerShowsTheRadarInAParty)
{
    radar.reset();
    uitest::ScopedWindowRows rows;
    CInterfaceMgr mgr;
    ASSERT_NE(uitest::Held<CWarMiniMap>(mgr.warMiniMap), nullptr);
    EXPECT_EQ(mgr.warMiniMap->visible, 0);
    struct Case
    {
        uint32_t party;
        uint8_t union_;
        int32_t shown;
    } cases[] = {{1, 0, 1}, {0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        ThePlayerData->InParty = c.party;
        ThePlayerData->InUnionParty = c.union_;
        mgr.Process();
        EXPECT_EQ(mgr.warMiniMap->visible, c.shown) << c.party << " " << int(c.union_);
    }
}

} // namespace
