// The community sheet in the whole client against the test peer: G opens it over the world on the
// guild page with the peer's members (the player their master); the friend tab shows the peer's
// friends, a name typed and added reaches the peer, whose answer lists the new friend; the party
// finder's refresh brings the peer's entries, and inviting one of them reaches the peer by name.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/UiShell.h"
#include "ui/social/CSheetGuild.h"
#include "world/CWorldMgr.h"

// Named: the sibling tests of this folder share its batch and have their own helpers of these names.
namespace communitye2e
{

using createe2e::Join;

const char* const kCommunitySession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
constexpr uint8_t kCommunityKey = 34; // G

std::string CommunityScript()
{
    const std::string login = createe2e::LoginSession("social", 84, kCommunitySession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 84, "session": ")",
                                   kCommunitySession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3501, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Social"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3501}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3501}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "exp_level": 0, "exp_next": 1000,
            "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3501, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3501, "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3501,
         "community": {"own_name": "Social",
            "friends": [{"char_id": 2001, "name": "Friend", "state": 1, "memo": "met on the road"}],
            "blocked": [{"char_id": 2003, "name": "Pest"}],
            "finder": [{"level": 9, "class": 2, "name": "Lumen"}, {"level": 14, "class": 1, "name": "Archer"}],
            "guild": {"guild_id": 77, "name": "Wardens", "master": "Social", "notice": "Meet at noon",
                      "members": [{"char_id": 3501, "rank": 1, "level": 10, "name": "Social"},
                                  {"char_id": 2001, "rank": 2, "level": 12, "name": "Friend"},
                                  {"char_id": 2105, "rank": 3, "level": 10, "name": "Cape Middle"}]},
            "ranked": 1}},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

bool EnteredTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded && ThePlayerData &&
           ThePlayerData->GuildMembers.GetCount() == 3 && ThePlayerData->Friends.GetCount() == 1;
}

CSheetGuild* Sheet()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetGuild*>(mgr->sheetGuild.get()) : nullptr;
}

// A click at an offset from the sheet, its place taken when the step runs.
void ClickOnSheet(testkit::PreGameDriver& d, const std::string& what, int32_t ox, int32_t oy,
                  std::function<bool()> seen)
{
    d.Do(
        "over " + what, [&d, ox, oy] { d.MoveMouseNow(Sheet()->x + ox, Sheet()->y + oy); },
        [ox, oy] {
            return TheInput && TheInput->GetMouseX() == Sheet()->x + ox &&
                   TheInput->GetMouseY() == Sheet()->y + oy;
        });
    d.Do(
        "press " + what, [&d] { d.MouseButtonNow(true); },
        [] { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); });
    d.Do(
        "release " + what, [&d] { d.MouseButtonNow(false); },
        [] { return TheInput && TheInput->GetLeftState() == 0; });
    // Tabs and rows act on the press, buttons on the release.
    d.WaitUntil("after " + what, std::move(seen));
}

bool HasFriend(const char* name)
{
    for (int i = 0; ThePlayerData && i < ThePlayerData->Friends.GetCount(); ++i)
        if (std::strncmp(ThePlayerData->Friends.GetAt(i)->Name, name, 21) == 0)
            return true;
    return false;
}

TEST(CommunityE2E, TheSheetShowsThePeersListsAddsAFriendAndInvitesAPartyFinderEntry)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(CommunityScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder images;
    mkdata::WriteCommunityImages(images);
    worlde2e::InstallFiles(d, images);
    worlde2e::StartFirstCharacter(d, "social");
    d.WaitUntil("in the world with the lists", EnteredTheWorld)
        .Pause("the arrival faded in", 1500)
        .PressKey(SDL_SCANCODE_G, SDLK_g, kCommunityKey, [] { return Sheet() && Sheet()->visible; })
        .WaitUntil("the guild page, the player its master",
                   [] { return Sheet()->page == CSheetGuild::PageGuild && ThePlayerData->GuildRank == 1; });
    ClickOnSheet(d, "the friend tab", 10, 150, [] { return Sheet()->page == CSheetGuild::PageFriends; });
    ClickOnSheet(d, "the name field", 100, 55, [] { return Sheet()->nameEntryActive == 1; });
    d.Type("Newpal").PressEnter(
        [] { return Sheet()->nameEntryActive == 0 && std::string(Sheet()->nameText) == "Newpal"; });
    ClickOnSheet(d, "the add button", 237 + 20, 46 + 8, [] { return Sheet()->nameText[0] == '\0'; });
    d.WaitUntil("the peer's answer lists the new friend", [] { return HasFriend("Newpal"); });
    ClickOnSheet(d, "the party finder tab", 10, 280,
                 [] { return Sheet()->page == CSheetGuild::PagePartyFinder; });
    ClickOnSheet(d, "the refresh button", 184 + 30, 46 + 8, [] { return true; });
    d.WaitUntil("the peer's entries listed", [] { return ThePlayerData->PartyFinder.GetCount() == 2; });
    ClickOnSheet(d, "the first entry", 150, 112 + 5, [] { return Sheet()->selectedFinderName[0] != '\0'; });
    ClickOnSheet(d, "the invite button", 145 + 20, 466 + 10,
                 [] { return Sheet()->selectedFinderName[0] == '\0'; });
    d.PressKey(SDL_SCANCODE_G, SDLK_g, kCommunityKey, [] { return !Sheet()->visible; })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(90000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    const auto adds = peer.Received("Friend_Add");
    ASSERT_EQ(adds.size(), 1u) << peer.LogText();
    EXPECT_EQ(adds[0].Field("name"), "Newpal");
    const auto invites = peer.Received("Party_RequestByName");
    ASSERT_EQ(invites.size(), 1u) << peer.LogText();
    EXPECT_TRUE(invites[0].Field("name") == "Lumen" || invites[0].Field("name") == "Archer")
        << invites[0].Field("name");
    EXPECT_EQ(peer.Received("PartyFinder_Request").size(), 1u);
}

} // namespace communitye2e
