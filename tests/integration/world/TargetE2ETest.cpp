// Targets in the whole client against the test peer: a player in the sample zone clicks a character
// of the other faction (the selection, 0x0302, and half a second of the client's clock later its
// announcement, 0x0308), clicks it again (the automatic attack stops, 0x0212, the character runs
// into reach, reports its position and attacks, 0x0502), then clicks open ground and runs there
// under the marker. Before that it selects a character of its own faction and chooses trade, duel
// and party invitation from its context menu, and accepts that character's own invitation in the
// box, after which the party bars show the party the peer formed; led by the player, the party
// becomes a raid through the own bar's menu and the settings window, a member is moved in the
// overview, the war radar alerts the raid and the raid is left again. Afterwards it opens and closes the
// options window by its keys, and with feature 12 drags the game window by the title bar and quits there: the
// peer seats the character, the countdown box opens, the quick slots and the quit reach the peer, whose
// answer ends the client. The peer checks the order and form of every target message
// (tests/peer/target_checks.py), the menu's requests (menu_checks.py) and the walk's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CScreenMachine.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/profile/Profile.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/MenuSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/CPartyMiniBar.h"
#include "ui/hud/CUnionPartySet.h"
#include "ui/hud/CUnionPartyWhole.h"
#include "ui/hud/CWarMiniMap.h"
#include "world/CWorldMgr.h"

// A named namespace: the unity build puts this file beside the other world suites.
namespace targete2e
{

using createe2e::Join;

const char* const kTargetSession = "b1c2d3e4f5061728394a5b6c7d8e9fa0";
constexpr uint32_t kFriendId = 3201; // faction 0, as the player
constexpr uint32_t kRivalId = 3202;  // faction 1
// The friend's menu options (no party yet): invite, trade, duel.
constexpr int32_t kInviteOption = 0, kTradeOption = 5, kDuelOption = 6;
constexpr uint8_t kOptionsKey = 24; // O
// The others stand six units ahead along +x (the meadow is open up to the house at x 536); the
// ground point lies further on, to the side of the way.
constexpr float kAhead = 6.0f;
const Vec3 kGroundPoint(mkdata::SpawnX + 10.0f, mkdata::SpawnGroundHeight, mkdata::SpawnZ - 4.0f);

std::string At(float dx, float dz)
{
    return R"("x": )" + std::to_string(mkdata::SpawnX + dx) + R"(, "y": )" +
           std::to_string(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" +
           std::to_string(mkdata::SpawnZ + dz);
}

std::string TargetScript()
{
    const std::string login = createe2e::LoginSession("chooser", 81, kTargetSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 81, "session": ")",
                                   kTargetSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3101, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Chooser"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3101}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3101}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, )",
                                   At(0.0f, 0.0f), R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3101, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3101, )",
                                   At(0.0f, 0.0f), R"(}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3201, "entry": 1, "direction": 270, )",
                                   At(kAhead, 2.0f), R"(}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3202, "entry": 1, "direction": 270, )",
                                   At(kAhead, -1.0f), R"(}},
        {"do": "serve_world", "until": "Char_Quit", "char_id": 3101, "map_size": 1024, "max_speed": 10,
         "others": [
            {"char_id": 3201, "faction": 0, "race": 1, "class": 1, "sex": 1, "hair": 2, "face": 1, "height": 2,
             "name": "Friend"},
            {"char_id": 3202, "faction": 1, "race": 2, "class": 4, "sex": 0, "hair": 1, "face": 2, "height": 2,
             "name": "Rival"}],
         "announce_only_selected": true, "min_selections": 2, "min_announcements": 1, "min_attacks": 1, "min_stops": 1,
         "min_walks": 1, "min_motions": 1,
         "menu_requests": {"0x0A01": 3201, "0x2401": 3201, "0x0B02": 3201},
         "party": {"from": 3201, "invite_back": true, "values_every": 1,
            "stages": [{"after": 1, "msg": "Party_ChangeLeader", "fields": {"char_id": 3101}}], "members": [
            {"char_id": 3201, "name": "Friend", "level": 12, "vital0": 90, "vital0_max": 120, "map": 1,
             "buffs": [{"skill_id": 1, "level": 1, "remaining": 60000}]},
            {"char_id": 3203, "name": "Helper", "level": 9, "vital0": 60, "vital0_max": 60, "map": 1}]}},
        {"do": "send", "msg": "Char_Quit"},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 120000, "sessions": [)", login, ", ", game, "]}"});
}

using worlde2e::InTheWorld;
using worlde2e::Own;

CCharacter* Rival()
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(kRivalId) : nullptr;
}

// The screen point of a place in the world, as the last frame projected it.
std::pair<int32_t, int32_t> OnScreen(const Vec3& at)
{
    GfxVector3 anchor{at.x, at.y, at.z}, screen{};
    TheRenderer.Project(&screen, &anchor);
    return {int32_t(screen.x), int32_t(screen.y)};
}

std::pair<int32_t, int32_t> FriendOnScreen()
{
    const CCharacter* c = TheWorldMgr->GetCharacter(kFriendId);
    return OnScreen(Vec3(c->Position[0], c->Position[1], c->Position[2]));
}

std::vector<testkit::PeerFrame> RivalAnnouncements(const testkit::PeerLauncher& peer)
{
    std::vector<testkit::PeerFrame> out;
    for (const testkit::PeerFrame& f : peer.Received("User_0308"))
        if (f.Int("char_id") == int64_t(kRivalId))
            out.push_back(f);
    return out;
}

std::pair<int32_t, int32_t> RivalOnScreen()
{
    const CCharacter* c = Rival();
    return OnScreen(Vec3(c->Position[0], c->Position[1], c->Position[2]));
}

bool MouseAt(std::pair<int32_t, int32_t> p)
{
    return TheInput && TheInput->GetMouseX() == p.first && TheInput->GetMouseY() == p.second;
}

// The party invitation box's OK, 0 0 while there is none.
std::pair<int32_t, int32_t> InvitationOk()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const CButton* ok =
        mgr && mgr->popup4 && !mgr->popup4->buttons.empty() ? mgr->popup4->buttons[0].get() : nullptr;
    return ok ? std::pair{ok->screenX + ok->hitWidth / 2, ok->screenY + ok->hitHeight / 2} : std::pair{0, 0};
}

// The party bars show the own party's rows.
int32_t PartyBarRows()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const auto* bars = mgr ? dynamic_cast<const CPartyMiniBar*>(mgr->partyMiniBar.get()) : nullptr;
    return bars && bars->visible ? bars->memberCount : 0;
}

// The raid windows as the manager holds them.
CUnionPartySet* RaidSettings()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CUnionPartySet*>(mgr->unionPartySet.get()) : nullptr;
}

CUnionPartyWhole* RaidOverview()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CUnionPartyWhole*>(mgr->unionPartyWhole.get()) : nullptr;
}

CWarMiniMap* Radar()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CWarMiniMap*>(mgr->warMiniMap.get()) : nullptr;
}

// Whether the group panel and the info box were shown by the last frame.
bool RaidPanelsShown()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr && mgr->unionPartyGroup && mgr->unionPartyGroup->visible && mgr->unionPartyInfo &&
           mgr->unionPartyInfo->visible;
}

// The middle of the own status bar, whose right click opens the own raid menu.
std::pair<int32_t, int32_t> OwnBar()
{
    const CWindow* bar = CurrentInterfaceMgr()->statusMiniBar.get();
    return {bar->x + 100, bar->y + 50};
}

// The middle of a cell of the raid overview.
std::pair<int32_t, int32_t> OverviewCell(int32_t slot)
{
    const CUnionPartyWhole* w = RaidOverview();
    return {w->x + CUnionPartyWhole::kCellWidth * (slot / 6) + CUnionPartyWhole::kCellWidth / 2,
            w->y + CUnionPartyWhole::kCellHeight * (slot % 6) + CUnionPartyWhole::kCellHeight / 2};
}

// A right click at `at()` opens a menu of commands; row `row`, which must be `command`, is clicked.
// Ends when the menu has closed.
template <class Point>
void ChooseCommand(testkit::PreGameDriver& d, const std::string& what, Point at, size_t row, int32_t command)
{
    const std::string name = what + " " + std::to_string(command);
    d.Do(
        "over " + name, [&d, at] { d.MoveMouseNow(at().first, at().second); },
        [at] { return MouseAt(at()); });
    d.Do(
        "right press for " + name,
        [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, at().first, at().second); },
        [row, command]
        {
            const CContextMenu* m = menue2e::Menu();
            return m && m->listMode && m->list.size() > row && m->list[row] == command;
        });
    d.Do(
        "right release for " + name,
        [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, at().first, at().second); },
        [] { return TheInput && TheInput->GetRightState() == CInput::Idle; });
    d.Do(
        "over the row of " + name,
        [&d, row]
        {
            const CContextMenu* m = menue2e::Menu();
            d.MoveMouseNow(m->x + 40, m->y + 17 + CContextMenu::kRowHeight * int32_t(row));
        },
        [row] { return menue2e::Menu() && menue2e::Menu()->hovered == int32_t(row); });
    d.Do(
        "press " + name, [&d] { d.MouseButtonNow(true); },
        [] { return TheInput && TheInput->GetLeftState() == CInput::Held; });
    d.Do(
        "release " + name, [&d] { d.MouseButtonNow(false); }, [] { return menue2e::Menu() == nullptr; });
}

float FlatDistance(const CCharacter& a, const CCharacter& b)
{
    const float dx = a.Position[0] - b.Position[0], dz = a.Position[2] - b.Position[2];
    return std::sqrt(dx * dx + dz * dz);
}

TEST(TargetE2E, SelectAnnounceAttackAndWalkToTheGround)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(TargetScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    worlde2e::InstallSampleZone(d);
    // A player who has seen the first tutorials: they would take the first clicks in the world.
    d.SetConfig("TUTORIAL", "MOUSE", "FALSE");
    d.SetConfig("TUTORIAL", "MOVE", "FALSE");
    worlde2e::StartFirstCharacter(d, "chooser");
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    // Each frame lasts 100 ms of the client's clock: the announcement's half second is five frames.
    d.FixFrames(100);
    // Turned toward the others: the client asks for their looks once they are in view.
    d.Do("facing the others",
         []
         {
             CCharacter* own = Own();
             for (float* v : {own->Facing, own->ServerFacing})
             {
                 v[0] = 1.0f;
                 v[1] = 0.0f;
                 v[2] = 0.0f;
             }
             TheWorldMgr->SetCameraBehindPlayer(true);
         });
    d.WaitUntil("the others dressed",
                []
                {
                    const CCharacter* rival = Rival();
                    const CCharacter* friendly = TheWorldMgr->GetCharacter(kFriendId);
                    return rival && rival->Loaded && rival->Faction == 1 && friendly && friendly->Loaded;
                });
    d.Pause("the camera settles", 300);

    // The friend ahead: a click selects it and right clicks open its menu, from which trade, duel
    // and party invitation reach the peer with its id.
    factione2e::ClickWhenSeen(
        d, "the friend", FriendOnScreen, [] { return MouseAt(FriendOnScreen()); },
        [] { return Own()->SelectedTarget == kFriendId; });
    for (int32_t option : {kTradeOption, kDuelOption, kInviteOption})
        menue2e::ChooseFromMenu(d, "the friend", FriendOnScreen, option);
    // The friend answers with an invitation of its own: the box's OK joins its party (0x0B03 answer
    // 0), and the party bars show the friend, its companion and the player.
    d.WaitUntil("the friend's invitation",
                [] { return PendingUiRequest == UiRequest::PartyInvitation && InvitationOk().first != 0; });
    factione2e::ClickWhenSeen(d, "the invitation's OK", InvitationOk,
                              []
                              {
                                  CInterfaceMgr* mgr = CurrentInterfaceMgr();
                                  return mgr && mgr->popup4 && mgr->popup4->buttons[0]->hover != 0;
                              });
    d.WaitUntil(
        "the party in the bars",
        [] { return PendingUiRequest == UiRequest::None && ThePlayerData->InParty && PartyBarRows() == 3; });
    // The peer hands the lead to the player, whose own status bar then offers a raid (6500): the
    // settings window opens, division 2 is ticked and OK founds the raid (0x0B0E). The peer puts
    // the three in slots 0 to 2 with the player leading; its answer shows the group panel and the
    // info box beside the overview the OK asked for.
    d.WaitUntil("the player leads", [] { return ThePlayerData->PartyLeaderId == ThePlayerData->OwnId; });
    ChooseCommand(d, "the own bar", OwnBar, 0, 6500);
    d.WaitUntil("the raid settings shown",
                [] { return ThePlayerData->UnionUiState == 1 && RaidSettings() && RaidSettings()->visible; });
    factione2e::ClickWhenSeen(
        d, "division 2",
        []
        {
            const CUnionPartySet* w = RaidSettings();
            return std::pair{w->x + 142 + 8, w->y + 311 + 8};
        },
        [] { return RaidSettings()->checks[CUnionPartySet::CheckDivision2].hover != 0; });
    d.WaitUntil("division 2 ticked", [] { return RaidSettings()->controls.divisionBoxes[1] == 1; });
    factione2e::ClickWhenSeen(
        d, "the settings' OK",
        []
        {
            const CUnionPartySet* w = RaidSettings();
            return std::pair{w->x + 380 + 32, w->y + 402 + 12};
        },
        [] { return RaidSettings()->okButton.hover != 0; });
    d.WaitUntil("the raid shown",
                []
                {
                    const CPlayerData& pd = *ThePlayerData;
                    return pd.InUnionParty && pd.UnionRole == 0 && pd.UnionGroup == 0 && !pd.InParty &&
                           pd.UnionPartyMembers.GetCount() == 3 && pd.UnionDivType == 2 &&
                           PartyBarRows() == 0 && pd.UnionUiState == 0 && RaidOverview()->visible &&
                           RaidPanelsShown();
                });
    // In the overview the companion (slot 1) is marked from its menu (6506), and a click on slot 7
    // (the second group) moves it there (0x0B12, answered by the peer).
    ChooseCommand(
        d, "the companion's cell", [] { return OverviewCell(1); }, 0, 6506);
    factione2e::ClickWhenSeen(
        d, "slot 7", [] { return OverviewCell(7); }, [] { return MouseAt(OverviewCell(7)); });
    d.WaitUntil("the companion moved",
                []
                {
                    const PARTY_DATA* moved = ThePlayerData->UnionPartyMembers.Lookup(7);
                    return moved && moved->CharId == 3203 && !ThePlayerData->UnionPartyMembers.Lookup(1);
                });
    // The leader's right click on the war radar (below the overview) alerts the raid (0x0B1C); the
    // peer relays it and the radar rings there.
    auto radarPoint = std::make_shared<std::pair<int32_t, int32_t>>(0, 0);
    d.Do(
        "over the radar",
        [&d, radarPoint]
        {
            const CWarMiniMap* r = Radar();
            *radarPoint = {r->x + 40, r->y + CWarMiniMap::kSide - 30};
            d.MoveMouseNow(radarPoint->first, radarPoint->second);
        },
        [radarPoint] { return radarPoint->first != 0 && MouseAt(*radarPoint); });
    d.Do(
        "right click on the radar",
        [radarPoint]
        { testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, radarPoint->first, radarPoint->second); },
        [&peer] { return !peer.Received("Party_MapAlarm").empty(); });
    d.Do(
        "right release on the radar",
        [radarPoint]
        { testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, radarPoint->first, radarPoint->second); },
        [] { return !Radar()->focuses.empty(); });
    auto ring = std::make_shared<std::pair<int32_t, int32_t>>(-1, -1);
    d.Do("the ring", [ring] { *ring = {Radar()->focuses[0].x, Radar()->focuses[0].y}; });
    // Leaving from the own bar's raid menu (6501, 0x0B0D): the peer's answer ends the raid, the
    // windows close, and CONFIG.INI keeps the overview shown.
    ChooseCommand(d, "the own bar", OwnBar, 0, 6501);
    d.WaitUntil("the raid left",
                []
                {
                    const CPlayerData& pd = *ThePlayerData;
                    return !pd.InUnionParty && pd.UnionPartyMembers.GetCount() == 0 &&
                           !RaidOverview()->visible && !RaidPanelsShown() && !RaidSettings()->visible;
                });
    // The companion chosen in the overview is out of view: the client let the server know (0x030A).
    auto clearedBefore = std::make_shared<size_t>(0);
    d.Do("before the rival", [&peer, clearedBefore] { *clearedBefore = peer.Received("User_030A").size(); });

    // The first click selects the rival and tells the server (0x0302); the announcement follows
    // once the selection has held for half a second of the client's clock.
    auto selectedAt = std::make_shared<uint32_t>(0);
    factione2e::ClickWhenSeen(
        d, "the rival", RivalOnScreen, [] { return MouseAt(RivalOnScreen()); },
        [selectedAt]
        {
            if (Own()->SelectedTarget != kRivalId)
                return false;
            *selectedAt = testkit::PreGameDriver::Now();
            return true;
        });
    auto announcedAt = std::make_shared<uint32_t>(0);
    d.WaitUntil("the rival announced",
                [&peer, announcedAt]
                {
                    if (RivalAnnouncements(peer).empty())
                        return false;
                    *announcedAt = testkit::PreGameDriver::Now();
                    return true;
                });
    auto modeAfterFirst = std::make_shared<int32_t>(-1);
    d.Do("after the first click", [modeAfterFirst] { *modeAfterFirst = TheWorldMgr->Control.ActionMode; });

    // The second click on the same character: run into reach, report, attack.
    factione2e::ClickWhenSeen(
        d, "the rival again", RivalOnScreen, [] { return MouseAt(RivalOnScreen()); },
        [] { return TheWorldMgr->Control.ActionMode == ActionApproachCharacter; });
    d.WaitUntil("the attack sent", [&peer] { return !peer.Received("Attack_User").empty(); });
    auto reach = std::make_shared<float>(0.0f);
    d.Do("in reach", [reach] { *reach = FlatDistance(*Own(), *Rival()); });

    // Open ground beside the way: the character runs there and the marker stands on the spot.
    factione2e::ClickWhenSeen(
        d, "the ground", [] { return OnScreen(kGroundPoint); },
        [] { return MouseAt(OnScreen(kGroundPoint)); },
        [] { return TheWorldMgr->Control.ActionMode == ActionWalkToPoint; });
    auto marker = std::make_shared<bool>(false);
    d.WaitUntil("marker up",
                [marker]
                {
                    *marker = TheWorldMgr->GroundMarkerVisible != 0;
                    return *marker;
                });
    d.WaitUntil("arrived", [] { return TheWorldMgr->Control.ActionMode == ActionNone; });
    auto arrived = std::make_shared<Vec3>(0.0f);
    auto markerAt = std::make_shared<Vec3>(0.0f);
    d.Do("after the walk",
         [arrived, markerAt]
         {
             const CCharacter* own = Own();
             *arrived = Vec3(own->Position[0], own->Position[1], own->Position[2]);
             if (const CParticleSystem* s = TheWorldMgr->GroundMarker[0])
                 *markerAt = Vec3(s->Position[0], s->Position[1], s->Position[2]);
         });

    // The options key opens the options window, Escape closes it.
    d.PressKey(SDL_SCANCODE_O, SDLK_o, kOptionsKey);
    d.WaitUntil("options shown", menue2e::OptionsShown);
    d.PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::Escape);
    d.WaitUntil("options closed", [] { return !menue2e::OptionsShown(); });

    // Windowed with feature 12: the bar drags the window and quits through the peer's seat; the
    // peer answers the quit and the client ends.
    auto windowLeft = std::make_shared<std::pair<int32_t, int32_t>>(0, 0);
    menue2e::DragAndCloseByTheTitleBar(d, windowLeft);
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();

    // Each click selects (the friend first, then the rival twice, the second time while nothing
    // runs yet); the rival is announced once, since the selected target stays the same.
    const auto selections = peer.Received("User_Target");
    ASSERT_EQ(selections.size(), 3u) << peer.LogText();
    EXPECT_EQ(selections[0].Int("char_id"), int64_t(kFriendId));
    EXPECT_EQ(selections[1].Int("char_id"), int64_t(kRivalId));
    EXPECT_EQ(selections[2].Int("char_id"), int64_t(kRivalId));
    EXPECT_EQ(RivalAnnouncements(peer).size(), 1u) << peer.LogText();
    // The menu's requests (the peer checked each one's id), the drag and the quit.
    for (const char* request : {"Trade_Request", "Duel_Request", "Party_Request"})
        EXPECT_EQ(peer.Received(request).size(), 1u) << request;
    // The invitation's answer: joined, by the player (the peer checked the id).
    const auto answers = peer.Received("Party_Answer");
    ASSERT_EQ(answers.size(), 1u) << peer.LogText();
    EXPECT_EQ(answers[0].Int("answer"), 0);
    // The raid: founded with division 2 and no auto-join, the move from slot 1 to 7, the radar's
    // alert at the clicked point (the leader's kind 0), and the leave.
    const auto founded = peer.Received("UnionParty_Create");
    ASSERT_EQ(founded.size(), 1u) << peer.LogText();
    EXPECT_EQ(founded[0].Int("value1"), 0);
    EXPECT_EQ(founded[0].Int("value2"), 2);
    const auto moves = peer.Received("UnionParty_ChangeGroup");
    ASSERT_EQ(moves.size(), 1u) << peer.LogText();
    EXPECT_EQ(moves[0].Int("member"), 1);
    EXPECT_EQ(moves[0].Int("group"), 7);
    const auto alarms = peer.Received("Party_MapAlarm");
    ASSERT_EQ(alarms.size(), 1u) << peer.LogText();
    EXPECT_EQ(alarms[0].Int("x"), 40);
    EXPECT_EQ(alarms[0].Int("y"), CWarMiniMap::kSide - 30);
    EXPECT_EQ(alarms[0].Int("map"), 0);
    EXPECT_EQ(*ring, std::pair(40, CWarMiniMap::kSide - 30))
        << "the relayed alert rings where it was clicked";
    EXPECT_EQ(peer.Received("UnionParty_Leave").size(), 1u);
    EXPECT_EQ(platform::profile::GetString("UNIONPARTY", "UNION_WINODW_VISIBLE", "", d.ConfigPath()), "TRUE")
        << "the overview the settings showed is kept shown";
    EXPECT_EQ(windowLeft->second - windowLeft->first, 40) << "the window follows the bar's drag";
    const auto motions = peer.Received("Char_Motion");
    ASSERT_FALSE(motions.empty());
    EXPECT_EQ(motions.back().Int("motion"), 1) << "close seats the character first";
    // Seated, the quick slots are saved and then the quit is asked for, once.
    EXPECT_EQ(peer.Received("Char_Quit").size(), 1u);
    const auto frames = peer.Received();
    auto first = [&frames](const char* name, size_t from)
    {
        for (size_t i = from; i < frames.size(); ++i)
            if (frames[i].name == name)
                return i;
        return frames.size();
    };
    size_t sit = frames.size();
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].name == "Char_Motion")
            sit = i;
    EXPECT_LT(first("Char_QuickSlots", sit), first("Char_Quit", sit))
        << "the slots saved between the sit and the quit";
    EXPECT_EQ(peer.Received("User_030A").size(), *clearedBefore) << "the ground click keeps the target";
    EXPECT_GE(*announcedAt - *selectedAt, 500u) << "announced only after half a second";
    EXPECT_EQ(*modeAfterFirst, int32_t(ActionNone)) << "the first click only selects";
    // A new attack target first stops the automatic attack (0x0212).
    const auto all = peer.Received();
    const auto stop =
        std::find_if(all.begin(), all.end(), [](const testkit::PeerFrame& f) { return f.opcode == 0x0212; });
    const auto attack =
        std::find_if(all.begin(), all.end(), [](const testkit::PeerFrame& f) { return f.opcode == 0x0502; });
    EXPECT_LT(stop, attack) << "0x0212 before the attack";
    const auto attacks = peer.Received("Attack_User");
    ASSERT_EQ(attacks.size(), 1u) << "one attack while standing in reach";
    EXPECT_EQ(attacks[0].Int("char_id"), int64_t(kRivalId));
    // Without a weapon the reach is 1.0 (straight-line distance within reach + 0.3).
    EXPECT_LE(*reach, 1.3f);
    EXPECT_TRUE(*marker);
    EXPECT_NEAR(arrived->x, kGroundPoint.x, 0.1f);
    EXPECT_NEAR(arrived->z, kGroundPoint.z, 0.1f);
    EXPECT_NEAR(markerAt->x, kGroundPoint.x, 0.1f) << "the marker stands where the walk ends";
    EXPECT_NEAR(markerAt->z, kGroundPoint.z, 0.1f);
}

} // namespace targete2e
