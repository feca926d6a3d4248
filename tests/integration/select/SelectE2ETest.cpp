// The character selection in the whole client against the test peer: an account with characters
// (a plain one, one with a cloak emblem, one the server wants renamed, a deleted one and an empty
// slot) deletes and restores, renames (refused, then accepted), sets 1280 x 720 in the options and
// starts into the world entry; an account the server moves to another game server starts after
// the move; an account without playable characters goes back to the faction choice and on to the
// login server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CScreenMachine.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/select/WorldEntrySteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CLogin.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/sheets/CSheetOption.h"

namespace
{

using selecte2e::ExpectSelect;
using selecte2e::WorldEntrySet;

// The session is spliced into both the login session's Login_Account answer and the game session's
// game_login check, so the two scripts always agree on it.
const char* const kSelectSession = "00112233445566778899aabbccddeeff";

// The login port's script. It runs the key exchange, waits for the client's Login_Account while
// skipping keep-alives, and answers with user 77 and the session. It then offers a single server,
// id 1, expects the client to pick that id, answers with status 0 and expects the client to close
// the connection.
std::string SelectLoginSession()
{
    // The raw string is closed before the session and reopened after it, so the constant lands
    // inside the quotes of the "session" field.
    return R"({"port": "login", "steps": [
        {"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"]},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "admin": 255,
                                                          "session": ")" +
           std::string(kSelectSession) + R"("}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "state": 0, "users": 10,
                                                                     "capacity": 100, "name": "First"}]}},
        {"do": "expect", "msg": "Server_Select", "skip": ["Conn_KeepAlive"], "fields": {"server_id": 1}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]})";
}

// Builds one Char_ListEntry send step with a leading comma, so entries can be appended straight
// after the previous step. For example, Entry(0, 900, "Hero") ends in "name": "Hero"}}. Any `more`
// text goes between the name's closing quote and the two closing braces, so it must begin with a
// comma.
std::string Entry(int slot, int id, const std::string& name, const std::string& more = "")
{
    return R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" + std::to_string(slot) +
           R"(, "char_id": )" + std::to_string(id) +
           R"(, "level": 12, "race": 0, "grow": 1, "class": 1, "map": 1,
           "str": 11, "dex": 12, "rec": 13, "int": 14, "wis": 15, "luc": 16, "hp": 300,
           "item_types": "0102000000000000", "name": ")" +
           name + "\"" + more + "}}";
}

// A slot step with nothing but its number. The first test expects such a slot to read back as
// occupied, with character id 0.
std::string EmptyEntry(int slot)
{
    return R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" + std::to_string(slot) + "}}";
}

// The five slots of an account with characters: a 75-byte entry, an 81-byte one with a cloak
// emblem, one to rename, a deleted one and an empty slot.
std::string FullAccount()
{
    // Slot ids run 900 to 903. The tests delete, restore and start slot 0 and rename slot 2. The
    // cloak emblem on slot 1 is checked through its first byte.
    return Entry(0, 900, "Hero") +
           Entry(1, 901, "Caped", R"(, "item_types": "0000000000000010", "emblem": "785634120100")") +
           Entry(2, 902, "OldName", R"(, "rename": 1)") + Entry(3, 903, "Ghost", R"(, "deleted": 1)") +
           EmptyEntry(4);
}

// The game server's opening: the plain login checked, faction 0, the slots; `more` follows.
std::string SelectGameSession(const std::string& slots, const std::string& more)
{
    // Game port script: the plain login with mode 3 for user 77, faction 0, then the slots, then
    // `more`. The whole array closes with "]}", so every piece of `slots` and `more` must start
    // with a comma.
    return R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")" +
           std::string(kSelectSession) + R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 3}})" +
           slots + more + "]}";
}

// True only once the selection screen exists, the shell is in StateSelect, the network object is
// up and slot 0 holds something. Every list in these tests starts with an occupied slot 0, so this
// also waits for the list to have arrived.
bool OnSelection()
{
    return CurrentSelect() != nullptr && ScreenState == StateSelect && TheNetWork &&
           TheNetWork->CharacterSlots[0].Occupied;
}

// Where the selection's buttons are, from the screen's own layout.
std::pair<int32_t, int32_t> SlotPoint(int32_t k)
{
    // Slot rows are 36 apart and move with the panel. For k = 3 the point is PanelY + 244 + 108 +
    // 12 = PanelY + 364, with x the same for every row.
    return {CCharacterSelect::PanelX() + 43 + 80, CCharacterSelect::PanelY() + 244 + 36 * k + 12};
}
// Offsets are taken from the panel's corner, so a point still lands on its button wherever the
// layout places the panel.
std::pair<int32_t, int32_t> ActionPoint(int32_t dx, int32_t dy)
{
    return {CCharacterSelect::PanelX() + dx, CCharacterSelect::PanelY() + dy};
}
// CornerX and CornerY are called on the class, not on a box. This one point therefore serves every
// box's first button: the delete confirmation, both rename steps and the OK of the options' box.
std::pair<int32_t, int32_t> BoxFirstButton()
{
    return {CMessageBox::CornerX() + 48 + 30, CMessageBox::CornerY() + 114 + 12};
}

// Each test starts its own peer with its own script. The peer lives in the fixture so that Finish
// can read its errors and log.
class SelectE2E : public ::testing::Test
{
protected:
    // Wraps the session objects in one script with a 40000 timeout_ms. On failure the peer's last
    // error is printed.
    void StartPeer(const std::string& sessions)
    {
        ASSERT_TRUE(peer.Start(R"({"timeout_ms": 40000, "sessions": [)" + sessions + "]}"))
            << peer.LastError();
    }
    // Logs in as "owner" through the shared create steps. It waits for the filled selection and
    // then lets the fade-in end, so the first click is not lost.
    static void LogIn(testkit::PreGameDriver& d)
    {
        createe2e::LogInToServer(d, "owner");
        d.WaitUntil("character selection", OnSelection);
        AfterFadeIn(d);
    }
    // The fade-in polls the input too (two polls a frame): clicks wait until it is over.
    static void AfterFadeIn(testkit::PreGameDriver& d) { d.Pause("fade-in", 2500); }
    // The point is recomputed each time it is used. The second lambda, that slot button's hover
    // flag, is the condition handed to ClickWhenSeen. k indexes slotButtons directly.
    static void ClickSlot(testkit::PreGameDriver& d, int32_t k)
    {
        factione2e::ClickWhenSeen(
            d, "slot " + std::to_string(k), [k] { return SlotPoint(k); },
            [k] { return CurrentSelect() && CurrentSelect()->slotButtons[size_t(k)].hover != 0; });
    }
    // Same as ClickSlot, but for an action button. `b` picks the button whose hover is watched,
    // and dx, dy give the point relative to the panel.
    static void ClickAction(testkit::PreGameDriver& d, const std::string& what,
                            CCharacterSelect::ActionButton b, int32_t dx, int32_t dy)
    {
        factione2e::ClickWhenSeen(
            d, what, [dx, dy] { return ActionPoint(dx, dy); },
            [b] { return CurrentSelect() && CurrentSelect()->actionButtons[size_t(b)].hover != 0; });
    }
    // The OK of the box that `box` names.
    static void ClickBoxOk(testkit::PreGameDriver& d, const std::string& what,
                           std::function<CMessageBox*()> box)
    {
        // Every box is clicked at the same point. `box` only decides which box's hover flag must
        // be set before the click counts.
        factione2e::ClickWhenSeen(
            d, what, [] { return BoxFirstButton(); },
            [box]
            {
                // The getters passed in dereference CurrentSelect() themselves, so they are only
                // called while the select screen exists.
                CMessageBox* b = CurrentSelect() ? box() : nullptr;
                return b && b->firstButton.hover != 0;
            });
    }
    // Queues the end of the script and runs every step queued so far with the limit 3000. A
    // failure prints the driver's failure, its trace and the peer's log. The peer must also have
    // seen no script errors.
    void Finish(testkit::PreGameDriver& d)
    {
        d.End();
        EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
        EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    }

    testkit::PeerLauncher peer;
};

TEST_F(SelectE2E, DeletesAndRestoresWithReturn)
{
    // After the list, the peer wants a 6-byte Char_Delete for 900 and answers success. It then
    // wants a 6-byte Char_Restore for the same id, answers success and holds the connection.
    StartPeer(SelectLoginSession() + ", " + SelectGameSession(FullAccount(), R"(,
        {"do": "expect", "msg": "Char_Delete", "skip": ["Conn_KeepAlive"], "payload_size": 6,
         "fields": {"char_id": 900}},
        {"do": "send", "msg": "Char_Delete", "fields": {"result": 0, "char_id": 900}},
        {"do": "expect", "msg": "Char_Restore", "skip": ["Conn_KeepAlive"], "payload_size": 6,
         "fields": {"char_id": 900}},
        {"do": "send", "msg": "Char_Restore", "fields": {"result": 0, "char_id": 900}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    // Checks that the list was read field by field: the rename flag on slot 2, the deleted flag on
    // slot 3, and the emblem's first byte on slot 1. 0x78 is the first two hex digits of the
    // emblem Entry sends. The empty slot 4 must read as occupied with id 0.
    d.WaitUntil("the list's flags and the emblem",
                []
                {
                    const CHARACTER_SLOT* s = TheNetWork->CharacterSlots;
                    return s[2].RenameFlag == 1 && s[3].DeletedFlag == 1 && s[1].Extra[0] == 0x78 &&
                           s[4].Occupied == 1 && s[4].CharacterId == 0;
                });
    ClickSlot(d, 0);
    d.WaitUntil("slot 0 selected", [] { return CurrentSelect()->selectedSlot == 0; });
    // Waiting for type 1 makes sure the box is the delete confirmation before its OK is clicked.
    ClickAction(d, "delete", CCharacterSelect::ActionDelete, 29 + 40, 478 + 15);
    d.WaitUntil("delete confirmation",
                [] { return CurrentSelect()->messageBox && CurrentSelect()->messageBox->type == 1; });
    ClickBoxOk(d, "delete OK", [] { return CurrentSelect()->messageBox.get(); });
    // The success answer both sets the deleted flag and opens a message box. Enter closes that
    // box, and the next step waits until it is gone.
    d.WaitUntil("deleted",
                [] { return TheNetWork->CharacterSlots[0].DeletedFlag == 1 && CurrentSelect()->messageBox; })
        .PressEnter([] { return CurrentSelect()->messageBox == nullptr; });
    // Clicking the now-deleted slot opens the restore question instead of selecting it. Enter
    // answers it. The peer's success clears the flag and shows a box, which a second Enter closes.
    ClickSlot(d, 0);
    d.WaitUntil("restore question", [] { return CurrentSelect()->restoreBox != nullptr; })
        .PressEnter([] { return CurrentSelect()->restoreBox == nullptr; })
        .WaitUntil("restored", []
                   { return TheNetWork->CharacterSlots[0].DeletedFlag == 0 && CurrentSelect()->messageBox; })
        .PressEnter([] { return CurrentSelect()->messageBox == nullptr; });
    Finish(d);
}

TEST_F(SelectE2E, RenameRefusedThenAccepted)
{
    // Both requests are 27 bytes and carry id 902. The peer refuses "Taken" with result 2 and
    // accepts "Fresh" with result 1.
    StartPeer(SelectLoginSession() + ", " + SelectGameSession(FullAccount(), R"(,
        {"do": "expect", "msg": "Char_Rename", "skip": ["Conn_KeepAlive"], "payload_size": 27,
         "fields": {"char_id": 902, "name": "Taken"}},
        {"do": "send", "msg": "Char_Rename", "fields": {"result": 2}},
        {"do": "expect", "msg": "Char_Rename", "skip": ["Conn_KeepAlive"], "payload_size": 27,
         "fields": {"char_id": 902, "name": "Fresh"}},
        {"do": "send", "msg": "Char_Rename", "fields": {"result": 1}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    auto renameBox = [] { return CurrentSelect()->renameBox.get(); };
    // Only the first round clicks slot 2. In the second round the name entry is expected to be
    // active again on its own after the refusal's box has closed.
    for (const char* name : {"Taken", "Fresh"})
    {
        if (std::string(name) == "Taken")
            ClickSlot(d, 2);
        // The typed name must reach newName before the OK is clicked; otherwise the request could
        // carry a partial name.
        d.WaitUntil("name entry",
                    [] { return CurrentSelect()->renameBox && CurrentSelect()->nameEntryActive; })
            .Type(name)
            .WaitUntil("name copied", [name] { return std::string(CurrentSelect()->newName) == name; });
        ClickBoxOk(d, std::string("entry OK ") + name, renameBox);
        // The same box asks twice. renameConfirmStep 1 marks the second question, whose OK sends
        // Char_Rename.
        d.WaitUntil("confirmation", [] { return CurrentSelect()->renameConfirmStep == 1; });
        ClickBoxOk(d, std::string("confirm OK ") + name, renameBox);
        // Only the refused round shows a message box; the accepted one goes straight to the checks
        // below.
        if (std::string(name) == "Taken")
            d.WaitUntil("refusal shown", [] { return CurrentSelect()->messageBox != nullptr; })
                .PressEnter([] { return CurrentSelect()->messageBox == nullptr; });
    }
    // A rename counts as done only when the slot data, the slot button's caption and the closed
    // rename box all agree on "Fresh".
    d.WaitUntil("renamed",
                []
                {
                    const CHARACTER_SLOT& s = TheNetWork->CharacterSlots[2];
                    return s.RenameFlag == 0 && std::string(s.Name) == "Fresh" &&
                           std::string(CurrentSelect()->slotButtons[2].Caption()) == "Fresh" &&
                           CurrentSelect()->renameBox == nullptr;
                });
    Finish(d);
}

TEST_F(SelectE2E, OptionsSet1280x720AndStartEntersTheWorld)
{
    // Behind the list, the peer expects the selection of 900 and answers with the world-entry set.
    StartPeer(
        SelectLoginSession() + ", " +
        SelectGameSession(FullAccount(), ExpectSelect(900) + WorldEntrySet(900) + R"(, {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    // optionsShown has to reach 1 before the options window is looked up.
    ClickAction(d, "options", CCharacterSelect::ActionOptions, 136 + 40, 440 + 15);
    d.WaitUntil("options shown", [] { return CurrentSelect()->optionsShown == 1; });
    // The selection's options window is the sheets' one, made through the window-maker table.
    auto window = []
    {
        // Yields null while there is no options window or its window is not a CSheetOption. The
        // click lambdas below dereference it without a check, so they are only used after "options
        // shown".
        IOptionsWindow* options = CurrentSelect()->optionsWindow.get();
        return options ? dynamic_cast<CSheetOption*>(options->Window()) : nullptr;
    };
    factione2e::ClickWhenSeen(
        d, "graphics",
        [window] {
            return std::pair{window()->PanelX + 89 + 60, window()->PanelY + 17 + 10};
        },
        [window] { return window()->MenuButtons[0].hover != 0; });
    d.WaitUntil("graphics page", [window] { return window()->Page == CSheetOption::PageGraphics; });
    // The condition is always true, so the list is clicked as soon as the step runs, with no hover
    // to wait for.
    factione2e::ClickWhenSeen(
        d, "resolution list",
        [window] {
            return std::pair{window()->PanelX + 100, window()->PanelY + 90};
        },
        [] { return true; });
    d.WaitUntil("list open", [window] { return window()->ResolutionListOpen; });
    // Rows are 15 apart starting at PanelY + 105; the + 7 aims inside the row. If
    // FindResolutionEntry(6) returned 3, the point would be PanelY + 105 + 45 + 7 = PanelY + 157.
    factione2e::ClickWhenSeen(
        d, "1280 x 720",
        [window] {
            return std::pair{window()->PanelX + 100,
                             window()->PanelY + 105 + 15 * FindResolutionEntry(6) + 7};
        },
        [] { return true; });
    // Working is the set being edited. Resolution 6 there means the entry was picked, but nothing
    // is applied until the page's OK.
    d.WaitUntil("1280 x 720 chosen", [window] { return window() && window()->Working.Resolution == 6; });
    factione2e::ClickWhenSeen(
        d, "graphics OK",
        [window]
        {
            const CButton& ok = window()->PageButtons[0];
            return std::pair{window()->PanelX + ok.offsetX + 30, window()->PanelY + ok.offsetY + 12};
        },
        [window] { return window()->PageButtons[0].hover != 0; });
    // A window is never wider than the desktop (the offscreen display is 1024 wide): the frame has
    // the new height and as much of the new width as the desktop holds.
    d.WaitUntil("frame of 1280 x 720",
                []
                {
                    std::vector<uint32_t> pixels;
                    uint32_t w = 0, h = 0;
                    // A back buffer that cannot be read never satisfies the wait, so a device
                    // failure shows up as a timeout here. ScreenLayout must also have taken code
                    // 6.
                    const uint32_t desktop =
                        uint32_t(platform::window::GetSystemMetrics(platform::window::MetricScreenWidth));
                    return ScreenLayout == 6 && TheRenderer.Device() &&
                           TheRenderer.Device()->ReadBackBuffer(pixels, w, h) == GFX_OK &&
                           w == std::min(1280u, desktop) && h == 720;
                });
    // Slot 0 has to be selected before start, or there is no character to send.
    ClickSlot(d, 0);
    d.WaitUntil("slot 0 selected", [] { return CurrentSelect()->selectedSlot == 0; });
    ClickAction(d, "start", CCharacterSelect::ActionStart, 62 + 60, 527 + 20);
    // OwnId 900 ties the world entry to the selected slot, not just to any character.
    d.WaitUntil("world entry with the zone",
                [] {
                    return ScreenState == StateWorldEntry && TheNetWork->ZoneReceived == 1 &&
                           ThePlayerData->OwnId == 900;
                });
    Finish(d);
    // The file is read after the run. The keys are only searched as substrings anywhere in the
    // file, so their section is not checked.
    const std::string ini = d.ReadFile("CONFIG.INI");
    EXPECT_NE(ini.find("SIZE_X=1280"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SIZE_Y=720"), std::string::npos) << ini;
}

TEST_F(SelectE2E, MoveAccountStartsAfterTheMove)
{
    // The first game session expects the selection, orders the move and waits for the close. The
    // second session checks the same login again, sends the world-entry set for 900 and holds.
    StartPeer(SelectLoginSession() + ", " + SelectGameSession(FullAccount(), ExpectSelect(900) + R"(,
        {"do": "server_move"}, {"do": "expect_close"})") +
              R"(, {"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")" +
              std::string(kSelectSession) + "\"}}" + WorldEntrySet(900) + R"(, {"do": "hold"}]})");
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    ClickSlot(d, 0);
    d.WaitUntil("slot 0 selected", [] { return CurrentSelect()->selectedSlot == 0; });
    ClickAction(d, "start", CCharacterSelect::ActionStart, 62 + 60, 527 + 20);
    d.WaitUntil("world entry after the move",
                [] { return ScreenState == StateWorldEntry && TheNetWork->ZoneReceived == 1; });
    Finish(d);
    // One connection per game session: the client must reconnect and log in again after the move,
    // not reuse the first connection.
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::GamePort), 2);
    EXPECT_EQ(peer.Received("GameServer_Login").size(), 2u);
}

TEST_F(SelectE2E, LastCharacterDeletedGoesBackToTheFactionChoiceAndTheLoginServer)
{
    // A single character, so deleting it leaves no playable slot.
    const std::string slots =
        Entry(0, 900, "Solo") + EmptyEntry(1) + EmptyEntry(2) + EmptyEntry(3) + EmptyEntry(4);
    // Here the delete request's size is not checked. After the answer the peer expects the game
    // connection to close, then serves a second login connection that only exchanges keys and
    // holds.
    StartPeer(SelectLoginSession() + ", " + SelectGameSession(slots, R"(,
        {"do": "expect", "msg": "Char_Delete", "skip": ["Conn_KeepAlive"], "fields": {"char_id": 900}},
        {"do": "send", "msg": "Char_Delete", "fields": {"result": 0, "char_id": 900}},
        {"do": "expect_close"})") +
              R"(, {"port": "login", "steps": [{"do": "key_exchange", "kind": 0}, {"do": "hold"}]})");
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    ClickSlot(d, 0);
    d.WaitUntil("slot 0 selected", [] { return CurrentSelect()->selectedSlot == 0; });
    ClickAction(d, "delete", CCharacterSelect::ActionDelete, 29 + 40, 478 + 15);
    d.WaitUntil("delete confirmation", [] { return CurrentSelect()->messageBox != nullptr; });
    ClickBoxOk(d, "delete OK", [] { return CurrentSelect()->messageBox.get(); });
    // The first Enter closes the deleted box and must bring up backBox. The second Enter answers
    // it and must reach the faction choice.
    d.WaitUntil("deleted box",
                [] { return TheNetWork->CharacterSlots[0].DeletedFlag == 1 && CurrentSelect()->messageBox; })
        .PressEnter([] { return CurrentSelect() && CurrentSelect()->backBox != nullptr; })
        .PressEnter([] { return ScreenState == StateFaction; });
    factione2e::BackToLogin(d);
    // Captures the fixture to read the peer. The count reaches 2 only when the client has started
    // a second key exchange after the first login.
    d.WaitUntil("second key exchange", [this] { return peer.Received("Login_KeyExchange").size() == 2; });
    Finish(d);
}

} // namespace
