// The community sheet in the whole client against the test peer: G opens it over the world on the
// guild page with the peer's members (the player their master); the friend tab shows the peer's
// friends, a name typed and added reaches the peer, whose answer lists the new friend; the party
// finder's refresh brings the peer's entries, and inviting one of them reaches the peer by name. A
// second run edits the guild notice as master, removes a member through the question box, writes a
// friend's memo, whispers to the friend from the friend page and blocks a typed name.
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
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/UiShell.h"
#include "ui/social/CSheetGuild.h"
#include "world/CWorldMgr.h"

// Named: the sibling tests of this folder share its batch and have their own helpers of these names.
namespace communitye2e
{

using createe2e::Join;

// The same token goes to the login session and to the game login step, so the peer's two sessions
// agree on it.
const char* const kCommunitySession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
// Passed with the G scancode and keycode to every PressKey that opens or closes the sheet, in both
// tests.
constexpr uint8_t kCommunityKey = 34; // G

// Both tests run this one script: a login session, then a game session that logs in, lists one
// filled slot and four empty ones, waits for the client to pick character 3501, enters the zone
// and then serves the world with these community lists. The peer keeps serving until the client
// sends Char_EnterPortal, which each test sends as its last step, and then holds.
std::string CommunityScript()
{
    // User 84 here matches the user_id of the game_login step below, so both sessions belong to
    // one player.
    const std::string login = createe2e::LoginSession("social", 84, kCommunitySession);
    // The raw strings are split so that kCommunitySession lands inside the session field of
    // game_login.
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
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3501, "x": 512.0, "y": 4.9, "z": 512.0,
            "value": 77}},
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
    // The login session comes before the game session in the array, the order in which the client
    // meets them.
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

// The counts match the script: three guild members and one friend. Waiting for both makes sure
// serve_world's lists have arrived before G opens the sheet. It returns false while the world
// manager, own character or player data is missing.
bool EnteredTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded && ThePlayerData &&
           ThePlayerData->GuildMembers.GetCount() == 3 && ThePlayerData->Friends.GetCount() == 1;
}

// The notice the sheet shows: the own guild's record, found by the guild the character entered with.
std::string OwnGuildNotice()
{
    // An empty string comes back when there is no own character, no player data or no ranking
    // record for the character's GuildId.
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    const GUILD_DATA2* guild =
        own && ThePlayerData ? ThePlayerData->GuildRanking.Lookup(own->GuildId) : nullptr;
    return guild ? std::string(guild->Text) : std::string();
}

// Looked up anew on each call, so every step's lambda sees the interface manager of that moment.
// It is null when there is no manager or when sheetGuild is not a CSheetGuild.
CSheetGuild* Sheet()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetGuild*>(mgr->sheetGuild.get()) : nullptr;
}

// A click at an offset from the sheet, its place taken when the step runs.
void ClickOnSheet(testkit::PreGameDriver& d, const std::string& what, int32_t ox, int32_t oy,
                  std::function<bool()> seen)
{
    // The target is the sheet's position plus the offset, read when the step runs and again in its
    // check. For example, 10,150 goes to the friend tab wherever the sheet was placed.
    d.Do(
        "over " + what, [&d, ox, oy] { d.MoveMouseNow(Sheet()->x + ox, Sheet()->y + oy); },
        [ox, oy] {
            return TheInput && TheInput->GetMouseX() == Sheet()->x + ox &&
                   TheInput->GetMouseY() == Sheet()->y + oy;
        });
    // The press counts as seen when the left state reads 1 or 3.
    d.Do(
        "press " + what, [&d] { d.MouseButtonNow(true); },
        [] { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); });
    // The release waits for the left state to go back to 0 before the caller's own condition is
    // polled.
    d.Do(
        "release " + what, [&d] { d.MouseButtonNow(false); },
        [] { return TheInput && TheInput->GetLeftState() == 0; });
    // Tabs and rows act on the press, buttons on the release.
    d.WaitUntil("after " + what, std::move(seen));
}

// Names are compared over at most 21 characters, and the first match ends the search. It is false
// when there is no player data.
bool HasFriend(const char* name)
{
    for (int i = 0; ThePlayerData && i < ThePlayerData->Friends.GetCount(); ++i)
        if (std::strncmp(ThePlayerData->Friends.GetAt(i)->Name, name, 21) == 0)
            return true;
    return false;
}

// Against the script, this run opens the sheet, adds a friend, refreshes the party finder and
// invites one of its entries.
TEST(CommunityE2E, TheSheetShowsThePeersListsAddsAFriendAndInvitesAPartyFinderEntry)
{
    // If the peer does not start, the test stops here and shows the launcher's error.
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(CommunityScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    // The zone, the community images and the first character's start all go in before the driver
    // runs.
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder images;
    mkdata::WriteCommunityImages(images);
    worlde2e::InstallFiles(d, images);
    worlde2e::StartFirstCharacter(d, "social");
    // The 1500 ms pause lets the arrival's fade end before G is pressed. The player's rank of 1
    // comes from member 3501 in the script's guild.
    d.WaitUntil("in the world with the lists", EnteredTheWorld)
        .Pause("the arrival faded in", 1500)
        .PressKey(SDL_SCANCODE_G, SDLK_g, kCommunityKey, [] { return Sheet() && Sheet()->visible; })
        .WaitUntil("the guild page, the player its master",
                   [] { return Sheet()->page == CSheetGuild::PageGuild && ThePlayerData->GuildRank == 1; });
    ClickOnSheet(d, "the friend tab", 10, 150, [] { return Sheet()->page == CSheetGuild::PageFriends; });
    // A click on the name field turns its entry on, so the typed letters reach nameText.
    ClickOnSheet(d, "the name field", 100, 55, [] { return Sheet()->nameEntryActive == 1; });
    // Enter ends the entry but keeps the typed name in nameText, ready for the add button.
    d.Type("Newpal").PressEnter(
        [] { return Sheet()->nameEntryActive == 0 && std::string(Sheet()->nameText) == "Newpal"; });
    // The field being cleared is the sign that the add button took the name.
    ClickOnSheet(d, "the add button", 237 + 20, 46 + 8, [] { return Sheet()->nameText[0] == '\0'; });
    // HasFriend only turns true once the peer's answer has put Newpal into the player's friend
    // list.
    d.WaitUntil("the peer's answer lists the new friend", [] { return HasFriend("Newpal"); });
    ClickOnSheet(d, "the party finder tab", 10, 280,
                 [] { return Sheet()->page == CSheetGuild::PagePartyFinder; });
    // The check is always true, because the refresh only shows in the peer's answer, which the
    // next wait checks.
    ClickOnSheet(d, "the refresh button", 184 + 30, 46 + 8, [] { return true; });
    // Two entries, as in the script's finder list.
    d.WaitUntil("the peer's entries listed", [] { return ThePlayerData->PartyFinder.GetCount() == 2; });
    // A click on the first row fills selectedFinderName.
    ClickOnSheet(d, "the first entry", 150, 112 + 5, [] { return Sheet()->selectedFinderName[0] != '\0'; });
    // The invite button empties the selection again once it has used the name.
    ClickOnSheet(d, "the invite button", 145 + 20, 466 + 10,
                 [] { return Sheet()->selectedFinderName[0] == '\0'; });
    // G closes the sheet, then Char_EnterPortal ends serve_world. The step is done only when the
    // peer has logged that message.
    d.PressKey(SDL_SCANCODE_G, SDLK_g, kCommunityKey, [] { return !Sheet()->visible; })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    // On failure, the driver's failure and trace come first, then the peer's log.
    EXPECT_TRUE(d.Run(2250)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    // Exactly one Friend_Add, carrying the typed name.
    const auto adds = peer.Received("Friend_Add");
    ASSERT_EQ(adds.size(), 1u) << peer.LogText();
    EXPECT_EQ(adds[0].Field("name"), "Newpal");
    const auto invites = peer.Received("Party_RequestByName");
    ASSERT_EQ(invites.size(), 1u) << peer.LogText();
    // Either of the script's two finder names is accepted as the invited one.
    EXPECT_TRUE(invites[0].Field("name") == "Lumen" || invites[0].Field("name") == "Archer")
        << invites[0].Field("name");
    // The single refresh click brought exactly one PartyFinder_Request.
    EXPECT_EQ(peer.Received("PartyFinder_Request").size(), 1u);
}

// The row of a guild member on the guild page (no scrolling), -1 when it is not listed.
int32_t MemberRow(uint32_t charId)
{
    // The index in GuildMembers is used as the row. For 2105, the third member in the script, the
    // row is 2 until the list changes.
    for (int i = 0; ThePlayerData && i < ThePlayerData->GuildMembers.GetCount(); ++i)
        if (const GUILDUSER_DATA* m = ThePlayerData->GuildMembers.GetAt(i); m && m->CharId == charId)
            return i;
    return -1;
}

std::string FriendMemo(uint32_t charId)
{
    const FRIEND_DATA* f = ThePlayerData ? ThePlayerData->FindFriend(charId) : nullptr;
    return f ? std::string(f->Memo, strnlen(f->Memo, sizeof f->Memo)) : "<none>";
}

// This works like HasFriend, but over the block list.
bool HasBlocked(const char* name)
{
    for (int i = 0; ThePlayerData && i < ThePlayerData->BlockList.GetCount(); ++i)
        if (std::strncmp(ThePlayerData->BlockList.GetAt(i)->Name, name, 21) == 0)
            return true;
    return false;
}

// This run edits the notice, removes a member, writes a memo, whispers and blocks, all against the
// same script.
TEST(CommunityE2E, NoticeMemberRemovalMemoWhisperAndBlock)
{
    // 2105 is "Cape Middle" in the script's guild. 2001 is "Friend", who is both a guild member
    // and the only friend.
    constexpr uint32_t kRemoved = 2105, kFriend = 2001;
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(CommunityScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder images;
    mkdata::WriteCommunityImages(images);
    worlde2e::InstallFiles(d, images);
    worlde2e::StartFirstCharacter(d, "social");
    // The wait also needs the script's notice, "Meet at noon", because the next step checks that
    // the entry starts with it.
    d.WaitUntil("in the world with the lists", EnteredTheWorld)
        .Pause("the arrival faded in", 1500)
        .PressKey(SDL_SCANCODE_G, SDLK_g, kCommunityKey, [] { return Sheet() && Sheet()->visible; })
        .WaitUntil("the guild page, the player its master, the guild's notice known",
                   []
                   {
                       return Sheet()->page == CSheetGuild::PageGuild && ThePlayerData->GuildRank == 1 &&
                              OwnGuildNotice() == "Meet at noon";
                   });

    // The notice: the master's entry, sent by OK; the server's answer replaces the shown notice.
    ClickOnSheet(d, "the notice button", 249 + 20, 466 + 10,
                 []
                 {
                     // The box is open only when the text entry is active and already holds the
                     // current notice.
                     return Sheet()->noticeBoxOpen == 1 && TheInput->textEntryActive == 1 && TheTextInput &&
                            std::string(TheTextInput->GetText()) == "Meet at noon";
                 });
    // The entry starts with the current notice; the master rubs it out and writes the new one.
    d.Do(
        "rub out the current notice", [] { testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true); },
        []
        {
            // Each poll releases the key, and while text remains it presses again and returns
            // false. So one character goes per poll until the entry is empty.
            testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false);
            if (TheTextInput && TheTextInput->GetText()[0])
            {
                testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
                return false;
            }
            return true;
        });
    // Typing starts only after the entry is empty, so the new notice replaces the old one rather
    // than adding to it.
    d.Type("Meet at dusk");
    // The box must close and the entry must end, or later clicks and keys would still go to it.
    ClickOnSheet(d, "the notice's OK", 160 + 45 + 20, 140 + 115 + 10,
                 [] { return Sheet()->noticeBoxOpen == 0 && TheInput->textEntryActive == 0; });
    // The peer receiving the notice comes first. The shown notice changes only with the peer's
    // answer.
    d.WaitUntil("the peer has the notice", [&peer] { return !peer.Received("Guild_Notice").empty(); })
        .WaitUntil("the answered notice shown", [] { return OwnGuildNotice() == "Meet at dusk"; });

    // A member removed through the question box.
    d.Do(
        "over the member's row",
        [&d]
        {
            // The row's y is kRowTop plus kRowHeight times the member's index, plus 10. With 2105
            // at index 2, that is kRowTop + 2·kRowHeight + 10 from the sheet's top.
            d.MoveMouseNow(Sheet()->x + 150, Sheet()->y + CSheetGuild::kRowTop +
                                                 CSheetGuild::kRowHeight * MemberRow(kRemoved) + 10);
        },
        [] { return MemberRow(kRemoved) >= 0 && TheInput->GetMouseX() == Sheet()->x + 150; });
    // The row selects on the press, so the check looks at guildSelection right away.
    d.Do(
         "press the member's row", [&d] { d.MouseButtonNow(true); },
         [] { return Sheet()->guildSelection[0] == kRemoved; })
        .Do(
            "release the member's row", [&d] { d.MouseButtonNow(false); },
            [] { return TheInput->GetLeftState() == 0; });
    // The remove button opens the question box instead of sending at once.
    ClickOnSheet(d, "the remove button", 175 + 20, 466 + 10,
                 [] { return Sheet()->memberRemovalBox != nullptr; });
    // The OK point is taken from the message box's corner, so it follows wherever the box was
    // placed.
    d.Do(
         "over the box's OK",
         [&d] { d.MoveMouseNow(CMessageBox::CornerX() + 78, CMessageBox::CornerY() + 126); },
         [] { return TheInput->GetMouseX() == CMessageBox::CornerX() + 78; })
        .Do(
            "press the box's OK", [&d] { d.MouseButtonNow(true); },
            [] { return TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3; })
        .Do(
            "release the box's OK", [&d] { d.MouseButtonNow(false); },
            [] { return Sheet()->memberRemovalBox == nullptr; })
        .WaitUntil("the peer's answer removes the member",
                   [] { return MemberRow(kRemoved) < 0 && ThePlayerData->GuildMembers.GetCount() == 2; });

    // The friend's memo, opened on its icon and sent by Enter; the peer's echo keeps it.
    ClickOnSheet(d, "the friend tab", 10, 150, [] { return Sheet()->page == CSheetGuild::PageFriends; });
    // The only friend sits on the first row, so the icon's y is kRowTop + 6.
    ClickOnSheet(d, "the friend's memo icon", 262, CSheetGuild::kRowTop + 6,
                 [] { return Sheet()->memoEntryActive == 1 && Sheet()->selectedFriend == kFriend; });
    // Enter ends the memo entry, and that is what sends the memo.
    d.Type("owes me a sword").PressEnter([] { return Sheet()->memoEntryActive == 0; });
    d.WaitUntil("the peer's answer keeps the memo", [] { return FriendMemo(kFriend) == "owes me a sword"; });

    // A whisper from the friend page: the chat's input opens on the friend's name.
    ClickOnSheet(
        d, "the whisper button", 48 + 20, 466 + 10,
        [] { return TheInput->chatInputOpen != 0 && std::string(TheTextInput->GetText()) == "! Friend "; });
    // The whisper text is pushed after the "! Friend " prefix that the whisper button wrote.
    d.Do(
         "type the whisper", [] { testkit::PushText("see you at noon"); },
         [] { return std::string(TheTextInput->GetText()) == "! Friend see you at noon"; })
        .PressEnter([] { return TheInput->chatInputOpen == 0; });
    // Char_Whisper must reach the peer before the block tab is opened.
    d.WaitUntil("the peer has the whisper", [&peer] { return !peer.Received("Chat_Whisper").empty(); });

    // A typed name blocked; the peer's answer lists it.
    ClickOnSheet(d, "the block tab", 10, 210, [] { return Sheet()->page == CSheetGuild::PageBlock; });
    // The block page uses the same name field and offsets as the friend page.
    ClickOnSheet(d, "the name field", 100, 55, [] { return Sheet()->nameEntryActive == 1; });
    d.Type("Spammer").PressEnter(
        [] { return Sheet()->nameEntryActive == 0 && std::string(Sheet()->nameText) == "Spammer"; });
    // As with adding a friend, the field being cleared shows the name was taken.
    ClickOnSheet(d, "the block button", 237 + 20, 46 + 8, [] { return Sheet()->nameText[0] == '\0'; });
    // HasBlocked only turns true once the peer's answer has listed the blocked name.
    d.WaitUntil("the peer's answer lists the blocked name", [] { return HasBlocked("Spammer"); });
    // The run ends as the first one does, by closing the sheet and sending Char_EnterPortal.
    d.PressKey(SDL_SCANCODE_G, SDLK_g, kCommunityKey, [] { return !Sheet()->visible; })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    // This run is given 3000 where the first gives 2250.
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    // Exactly one notice reached the peer, and it carries the new text.
    const auto notices = peer.Received("Guild_Notice");
    ASSERT_EQ(notices.size(), 1u) << peer.LogText();
    EXPECT_EQ(notices[0].Field("notice"), "Meet at dusk");
    // The removal carries the member's character id as decimal text.
    const auto removals = peer.Received("Guild_0D0A");
    ASSERT_EQ(removals.size(), 1u) << peer.LogText();
    EXPECT_EQ(removals[0].Field("member"), std::to_string(kRemoved));
    // The memo names the friend by character id.
    const auto memos = peer.Received("Friend_Memo");
    ASSERT_EQ(memos.size(), 1u) << peer.LogText();
    EXPECT_EQ(memos[0].Field("friend_id"), std::to_string(kFriend));
    // The whisper is addressed to the friend's name.
    const auto whispers = peer.Received("Chat_Whisper");
    ASSERT_EQ(whispers.size(), 1u) << peer.LogText();
    EXPECT_EQ(whispers[0].Field("to"), "Friend");
    // Exactly one block request, with the typed name.
    const auto blocks = peer.Received("Block_Add");
    ASSERT_EQ(blocks.size(), 1u) << peer.LogText();
    EXPECT_EQ(blocks[0].Field("name"), "Spammer");
}

} // namespace communitye2e
