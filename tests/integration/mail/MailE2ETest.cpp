// The mailbox in the whole client against the test peer's mailbox. A player without a mailbox is
// asked to create one and names it. With a mailbox, the server opens it a few seconds into the
// world, the letters show sorted with the expired one gone, the player opens the
// unread letter that holds an item and money, takes both, closes the reading window, writes a
// letter with three of the potions and 700 gold, which the peer checks and accepts, answers the
// other letter, deletes the emptied one, deletes all that is left and closes the mailbox; the peer
// decodes each request.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterAccountCreate.h"
#include "ui/social/CLetterView.h"
#include "ui/social/CLetterWrite.h"
#include "world/CWorldMgr.h"

namespace maile2e
{

using namespace servicee2e;

using createe2e::Join;

// Both the login session and the game session log in with this one token, so the peer can tie the
// two connections to the same player.
const char* const kMailSession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
// The player starts with kMoney, the unread letter carries kLetterMoney, and the written letter
// sends kSentMoney, so the expected gold after sending is 500 + 1500 - 700 = 1300.
constexpr uint32_t kMoney = 500, kLetterMoney = 1500, kSentMoney = 700;
constexpr uint8_t kSentPotions = 3;
// 14 December 2026, 09:30:00 on the server's clock; the letters are sent before it.
constexpr uint32_t kServerTime = 1797035904;
// Packs a stamp into one word: year minus 2000 in bits 26 and up (years 2000 to 2063 fit), month
// in bits 22 to 25, day in 17 to 21, hour in 12 to 16, minute in 6 to 11, the low six bits left
// zero. For example, month 12 gives 12 << 22 = 50331648. kServerTime has the same layout.
constexpr uint32_t Packed(int y, int mo, int d, int h, int mi)
{
    // No field is masked, so a month above 15 or a minute above 63 spills into the next field
    // instead of failing.
    return uint32_t(y - 2000) << 26 | uint32_t(mo) << 22 | uint32_t(d) << 17 | uint32_t(h) << 12 |
           uint32_t(mi) << 6;
}

std::string Num(float v)
{
    // std::to_string prints a float with six decimals, for example "0.900000", which the peer's
    // script reads as a plain JSON number.
    return std::to_string(v);
}

std::string Letters()
{
    // Builds one letter object. letter_hi is always id + 100, so the peer's checks expect 102 for
    // letter 2 and 101 for letter 1. `more` is pasted in raw and must start with a comma.
    const auto letter =
        [](int id, const char* sender, const char* text, uint32_t sent, int read, const std::string& more)
    {
        // Sender and text go into the JSON unescaped, so they must hold no quote or backslash.
        return R"({"letter_lo": )" + std::to_string(id) + R"(, "letter_hi": )" + std::to_string(id + 100) +
               R"(, "text1": "Post", "sender": ")" + sender + R"(", "text": ")" + text + R"(", "sent": )" +
               std::to_string(sent) + R"(, "read": )" + std::to_string(read) + more + "}";
    };
    // Three letters: ann's read letter, bob's unread letter holding five potions (type 26) and
    // kLetterMoney, and a read letter sent the month before, which the first test expects to count
    // as expired.
    return "[" + letter(1, "ann", "Welcome, 100% sure", Packed(2026, 12, 13, 18, 5), 1, "") + ", " +
           letter(2, "bob", "Potions and gold", Packed(2026, 12, 12, 21, 3), 0,
                  R"(, "item_type": 26, "item_type_id": 1, "item_count": 5, "money": 1500)") +
           ", " + letter(3, "old", "From last month", Packed(2026, 11, 20, 9, 0), 1, "") + "]";
}

// The session of a player in the sample zone whose mailbox the peer serves with `mail`, holding
// `inventory`.
std::string MailScript(const std::string& mail, const std::string& inventory = "[]")
{
    // The player stands 0.9 above the sample zone's ground at its spawn point. The same position
    // goes into both Char_Details and Zone_CharEnter.
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    // A bare fragment of fields with no braces, so it can be spliced inside the larger objects
    // below.
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    // The login port's session for account "reader", user 83. The game session below logs in with
    // the same user id and token.
    const std::string login = createe2e::LoginSession("reader", 83, kMailSession);
    // The game session lists five character slots with only slot 0 filled, waits for the client to
    // pick character 3005, sends its money, inventory and zone, and then serves the world with no
    // end. It passes `mail` to the peer's mailbox and the same `inventory` to both the character
    // and the world service.
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kMailSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3005, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Reader"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3005}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3005}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 500, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3005, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3005, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3005, "items": {"inventory": )",
                                   inventory, R"(}, "mail": )", mail, R"(}]})"});
    // The whole script fails after 60000 ms. The login session comes before the game session,
    // matching the order the client connects in.
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CLetter* Mailbox()
{
    // Returns null both when there is no interface manager and when the letter window is closed or
    // is not a CLetter. The waits below treat null as "mailbox not open".
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CLetter*>(mgr->Npc(NpcLetter)) : nullptr;
}

// The frame as shown, written as a TGA into the folder MAIL_E2E_SHOTS names (for a look by eye).
void KeepShot(const char* name)
{
    // Without MAIL_E2E_SHOTS, or before a device exists, nothing is written, so the shots never
    // affect the outcome.
    const char* folder = std::getenv("MAIL_E2E_SHOTS");
    if (!folder || !TheRenderer.Device())
        return;
    mkdata::Image image;
    // Reads the back buffer as it stands when the step runs, which is the last frame drawn.
    TheRenderer.Device()->ReadBackBuffer(image.argb, image.width, image.height);
    const std::string tga = mkdata::EncodeTga32(image);
    // If the file cannot be opened, the shot is dropped without an error.
    if (FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb"))
    {
        std::fwrite(tga.data(), 1, tga.size(), f);
        std::fclose(f);
    }
}

// Looks through every slot of every bag for potions (type 26) in exactly `count`. The default 5 is
// the count bob's letter carries, and 2 is what remains after three are sent.
bool HoldsPotions(uint8_t count = 5)
{
    for (const auto& bag : ThePlayerData->Bags)
        for (const ITEM_DATA& s : bag)
            if (s.Type == 26 && s.Count == count)
                return true;
    return false;
}

CLetterAccountCreate* AccountDialog()
{
    // Null until the server's answer to "yes" brings up the account dialog, and null again once
    // the dialog closes.
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CLetterAccountCreate*>(mgr->Npc(NpcLetterAccountCreate)) : nullptr;
}

CLetterWrite* Writer()
{
    // Null whenever the mailbox is closed or has no writing window. The waits for "closed after
    // send" rely on this.
    return Mailbox() ? Mailbox()->writeWindow.get() : nullptr;
}

CSheetItem* Inventory()
{
    // The inventory sheet, looked up again on each call because it may be created or replaced
    // while the test runs.
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

// The middle of a cell of the inventory's bag grid.
Point SheetCell(int32_t slot)
{
    // The grid has 6 columns at a 39 pixel pitch, starting 15 across and 283 down from the sheet,
    // and each cell's middle lies 16 further in. For example, slot 7 is column 1, row 1: (x + 70,
    // y + 338).
    return {Inventory()->x + 15 + 39 * (slot % 6) + 16, Inventory()->y + 283 + 39 * (slot / 6) + 16};
}

Point ButtonMiddle(const CButton& b)
{
    // Uses the hit area rather than the image, so the click lands where the button takes input.
    return {b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
}

// A new letter to "ann": the text typed into its fields, three of the five potions taken from the
// letter dropped on the item slot (the count dialog's down arrow twice), 700 gold in the money
// dialog, then sent.
void WriteALetter(testkit::PreGameDriver& d)
{
    // Each Pause before a click lets the buttons finish fading in, so the click is not sent to a
    // window still appearing.
    d.Pause("the mailbox's buttons faded in", 400);
    ClickAt(d, "write", [] { return ButtonMiddle(Mailbox()->writeButton); });
    d.WaitUntil("the writing window by the inventory",
                [] { return Writer() && Inventory() && Inventory()->visible; })
        .Pause("its buttons faded in", 400);
    // The field's text only counts once the field reports itself active, so typing waits for that
    // and not just for the click.
    ClickAt(d, "the recipient field", [] { return Point{Writer()->x + 200, Writer()->y + 70}; });
    d.WaitUntil("the recipient field active", [] { return Writer()->fields[0].active == 1; }).Type("ann");
    ClickAt(d, "the text field", [] { return Point{Writer()->x + 200, Writer()->y + 94}; });
    // Checking that "ann" is still in the recipient field also shows that clicking the second
    // field did not clear the first.
    d.WaitUntil("the recipient kept, the text field active", []
                { return std::string(Writer()->fields[0].text) == "ann" && Writer()->fields[1].active == 1; })
        .Type("Three for you");
    // The potions taken from bob's letter are expected in the grid's first cell. The peer later
    // checks bag 1, slot 0.
    const int32_t cell = 0;
    // A drag made of four steps: move over the cell with the button up, press and wait for the
    // pick, move over the item slot, release. Each step acts at once, then waits for its own
    // condition before the next step starts.
    d.Do(
         "over the potions", [&d] { d.MoveMouseNow(SheetCell(cell).first, SheetCell(cell).second); },
         [] { return LeftIs(0) && TheInput->GetMouseX() == SheetCell(cell).first; })
        .Do(
            "pick them", [&d] { d.MouseButtonNow(true); }, [] { return Inventory()->PickedSlot == cell; })
        .Do(
            "over the letter's item slot", [&d] { d.MoveMouseNow(Writer()->x + 63, Writer()->y + 95); },
            [] { return TheInput->GetMouseX() == Writer()->x + 63; })
        .Do(
            "drop them", [&d] { d.MouseButtonNow(false); },
            [] { return Writer()->ItemAttached() && Writer()->countDialog != nullptr && LeftIs(0); })
        .Pause("the count dialog faded in", 400);
    // The count dialog opens at the full five. Two clicks on the down arrow give 5 → 4 → 3, which
    // the next wait confirms.
    for (const char* step : {"down to 4", "down to 3"})
        ClickAt(d, step, [] { return ButtonMiddle(Writer()->countDialog->downButton); });
    d.WaitUntil("three in the dialog", [] { return Writer()->countDialog->count == kSentPotions; });
    ClickAt(d, "the count's OK", [] { return ButtonMiddle(Writer()->countDialog->okButton); });
    d.WaitUntil("three attached",
                [] { return !Writer()->countDialog && Writer()->attachedCount == kSentPotions; });
    // The money box opens a dialog with its own entry. The typed digits go into that entry, not
    // into the letter's fields.
    ClickAt(d, "the money box", [] { return Point{Writer()->x + 250, Writer()->y + 119}; });
    d.WaitUntil("the money dialog", [] { return Writer()->moneyDialog != nullptr; })
        .Type("700")
        .WaitUntil("700 in the entry", [] { return std::string(Writer()->moneyDialog->entry) == "700"; });
    // Clicking beside the entry ends editing. The OK click waits for editing == 0 so that it is
    // not taken as part of the typing.
    ClickAt(d, "beside the entry",
            [] {
                return Point{Writer()->moneyDialog->x + 180, Writer()->moneyDialog->y + 40};
            });
    d.WaitUntil("editing ended", [] { return Writer()->moneyDialog->editing == 0; })
        .Pause("the money dialog's buttons faded in", 300);
    ClickAt(d, "the money's OK", [] { return ButtonMiddle(Writer()->moneyDialog->okButton); });
    // The dialog must be gone and the letter must hold 700 before the shot and the send.
    d.WaitUntil("700 on the letter", [] { return !Writer()->moneyDialog && Writer()->money == kSentMoney; })
        .Pause("the letter shown", 300)
        .Do(
            "a look at the letter written", [] { KeepShot("writing.tga"); }, [] { return true; });
    // After the send, the gold drops to 1300 only when the peer accepts the letter, and two of the
    // five potions stay in the bags.
    ClickAt(d, "send", [] { return ButtonMiddle(Writer()->sendButton); });
    d.WaitUntil("the writing window closed", [] { return Writer() == nullptr; })
        .WaitUntil("the peer took the gold",
                   [] { return ThePlayerData->Money == kMoney + kLetterMoney - kSentMoney; })
        .WaitUntil("two potions left", [] { return HoldsPotions(5 - kSentPotions); })
        .Pause("the mailbox after sending", 300)
        .Do(
            "a look at the mailbox after sending", [] { KeepShot("sent.tga"); }, [] { return true; });
}

// The row's letter opened in the reading window.
void OpenRow(testkit::PreGameDriver& d, const std::string& what, int32_t row)
{
    // List rows are 30 pixels apart, starting 69 below the mailbox's top. Row 1 is clicked at y +
    // 99.
    ClickAt(d, what, [row] { return Point{Mailbox()->x + 300, Mailbox()->y + 69 + 30 * row}; });
    d.WaitUntil(what + ": the reading window", [] { return Mailbox()->viewWindow != nullptr; })
        .Pause(what + ": its buttons faded in", 400);
}

// The confirmation box's first button, once it has faded in.
void Confirm(testkit::PreGameDriver& d, const std::string& what, std::function<CMessageBox*()> box)
{
    // `box` is called again on every poll, because the confirmation only appears after the
    // preceding click has been handled.
    d.WaitUntil(what + ": the confirmation", [box] { return box() != nullptr; })
        .Pause(what + ": the confirmation faded in", 400);
    ClickAt(d, what + ": yes", [box] { return ButtonMiddle(box()->firstButton); });
}

// The read letter from ann answered unchanged ("re:" to ann), the emptied letter deleted, then
// every letter left deleted at once.
void ReplyDeleteAndEmpty(testkit::PreGameDriver& d)
{
    // After the sort, row 0 holds bob's letter (read and emptied earlier), and row 1 holds ann's
    // letter.
    OpenRow(d, "ann's letter", 1);
    // In the reading window the second button answers the letter. The writing window replaces it,
    // with the sender already in the recipient field.
    ClickAt(d, "reply", [] { return ButtonMiddle(Mailbox()->viewWindow->secondButton); });
    d.WaitUntil("the reply in the writing window",
                []
                {
                    return Writer() && Writer()->mode == CLetterWrite::Reply && !Mailbox()->viewWindow &&
                           std::string(Writer()->fields[0].text) == "ann";
                })
        .Pause("the reply's buttons faded in", 400);
    // The reply is sent unchanged. The peer expects its text to be exactly "re:".
    ClickAt(d, "send the reply", [] { return ButtonMiddle(Writer()->sendButton); });
    d.WaitUntil("the reply sent", [] { return Writer() == nullptr; });
    OpenRow(d, "the emptied letter", 0);
    ClickAt(d, "delete", [] { return ButtonMiddle(Mailbox()->viewWindow->deleteButton); });
    // The confirmation belongs to the reading window, so the lookup gives null once that window is
    // closed.
    Confirm(d, "delete", [] { return Mailbox()->viewWindow ? Mailbox()->viewWindow->box.get() : nullptr; });
    // Letters still counts the expired letter, so deleting one of three leaves 2.
    d.WaitUntil("the letter gone and its window closed",
                [] { return ThePlayerData->Letters.GetCount() == 2 && Mailbox()->viewWindow == nullptr; })
        .Pause("the delete-all button enabled and faded in", 400);
    // Delete-all uses the mailbox's own message box, not the reading window's. Afterwards no
    // letter is left, the expired one included.
    ClickAt(d, "delete all", [] { return ButtonMiddle(Mailbox()->deleteAllButton); });
    Confirm(d, "delete all", [] { return Mailbox()->messageBox.get(); });
    d.WaitUntil("the mailbox empty", [] { return ThePlayerData->Letters.GetCount() == 0; })
        .Pause("the empty mailbox shown", 300)
        .Do(
            "a look at the empty mailbox", [] { KeepShot("empty.tga"); }, [] { return true; });
}

TEST(MailE2E, TheServerOpensTheMailboxAndALetterIsReadAndEmptied)
{
    // open_after makes the peer open the mailbox on its own after the player enters the world. The
    // two accounts are the names the peer accepts as recipients.
    testkit::PeerLauncher peer;
    ASSERT_TRUE(
        peer.Start(MailScript(Join({R"({"account": "reader", "open_after": 4, "money": 500,
        "accounts": ["ann", "bob"], "server_time": )",
                                    std::to_string(kServerTime), R"(, "letters": )", Letters(), "}"}))))
        << peer.LastError();
    // A fixed 1024 x 768 window, so the pixel offsets used for clicks hold.
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder interfaceImages;
    mkdata::WriteInterfaceImages(interfaceImages);
    worlde2e::InstallFiles(d, interfaceImages);
    // Turns off the item tutorial so that it does not open over the inventory during the drag.
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "reader");
    d.WaitUntil("in the world", worlde2e::InTheWorld)
        .WaitUntil("the mailbox opened by the server", [] { return Mailbox() != nullptr; })
        .WaitUntil("two letters listed, the month-old one gone",
                   [] { return ThePlayerData->Letters.GetCount() == 3 && CLetter::CountUnexpired() == 2; })
        .Pause("the mailbox shown", 600)
        .Do(
            "a look at the list", [] { KeepShot("mailbox.tga"); }, [] { return true; });
    // Clicks the first row at the list's top.
    ClickAt(d, "the unread letter (first after the sort)",
            [] {
                return Point{Mailbox()->x + 300, Mailbox()->y + 69};
            });
    d.WaitUntil("the reading window", [] { return Mailbox()->viewWindow != nullptr; })
        .WaitUntil("marked read", [] { return ThePlayerData->Letters.GetAt(0)->ReadFlag == 1; })
        .Pause("the letter shown", 600)
        .Do(
            "a look at the letter", [] { KeepShot("letter.tga"); }, [] { return true; });
    // Clicks inside the button's top left part rather than at its middle.
    ClickAt(d, "take",
            []
            {
                const CButton& b = Mailbox()->viewWindow->firstButton;
                return Point{b.screenX + 20, b.screenY + 10};
            });
    // 500 + 1500 = 2000 gold. The letter must also show no money and no item, and its delete
    // button must be enabled, before it can be deleted later.
    d.WaitUntil("the gold taken", [] { return ThePlayerData->Money == kMoney + kLetterMoney; })
        .WaitUntil("the potions taken", [] { return HoldsPotions(); })
        .WaitUntil("the letter emptied",
                   []
                   {
                       const POSTBOX_POSTINFO* l = ThePlayerData->Letters.GetAt(0);
                       return l->Money == 0 && l->ItemCount == 0 &&
                              Mailbox()->viewWindow->deleteButton.enabled;
                   });
    ClickAt(d, "the reading window's close",
            []
            {
                const CButton& b = Mailbox()->viewWindow->closeButton;
                return Point{b.screenX + 5, b.screenY + 5};
            });
    d.WaitUntil("the reading window closed", [] { return Mailbox()->viewWindow == nullptr; });
    WriteALetter(d);
    ReplyDeleteAndEmpty(d);
    ClickAt(d, "the mailbox's close",
            []
            {
                const CButton& b = Mailbox()->closeButton;
                return Point{b.screenX + 5, b.screenY + 5};
            });
    d.WaitUntil("the mailbox closed",
                [] { return Mailbox() == nullptr && PendingUiRequest == UiRequest::None; })
        .End();
    // The driver gets 3000 steps or ticks to run the whole chain. On failure, the driver's trace
    // and the peer's log are printed.
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    // Each request must reach the peer exactly once: the read, the take, the delete and the reply
    // all name their letter by its lo and hi pair.
    const auto reads = peer.Received("Letter_1D12");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Int("letter_lo"), 2);
    EXPECT_EQ(reads[0].Int("letter_hi"), 102);
    const auto takes = peer.Received("Letter_1D14");
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].Int("letter_lo"), 2);
    const auto replies = peer.Received("Letter_Write1D0A");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].Int("letter_lo"), 1);
    EXPECT_EQ(replies[0].Int("letter_hi"), 101);
    EXPECT_EQ(replies[0].Field("to"), "ann");
    EXPECT_EQ(replies[0].Field("text"), "re:");
    const auto deletes = peer.Received("Letter_1D18");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].Int("letter_lo"), 2);
    EXPECT_EQ(peer.Received("Letter_DeleteAll").size(), 1u);
    // The written letter names the bag and slot its potions came from, along with the count and
    // money chosen in the dialogs.
    const auto letters = peer.Received("Letter_Write");
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].Field("to"), "ann");
    EXPECT_EQ(letters[0].Field("text"), "Three for you");
    EXPECT_EQ(letters[0].Int("attached"), kSentPotions);
    EXPECT_EQ(letters[0].Int("money"), kSentMoney);
    EXPECT_EQ(letters[0].Int("bag"), 1);
    EXPECT_EQ(letters[0].Int("slot"), 0);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// Without a mailbox the server's opening asks whether to create one (29); the first button opens
// the account dialog (28) with the focus in its field; the name typed in capitals goes out in small
// letters with the place of the item used for it, which the peer's answer empties.
TEST(MailE2E, WithoutAMailboxOneIsCreatedUnderTheTypedName)
{
    // A single item of type 99 at bag 1, slot 2, which the peer is expected to use up once the
    // mailbox is created.
    const std::string deed = R"([{"bag": 1, "slot": 2, "type": 99, "type_id": 1, "count": 1}])";
    testkit::PeerLauncher peer;
    // The mail setup has no account, so when the server opens the mailbox it asks the player to
    // create one instead.
    ASSERT_TRUE(peer.Start(MailScript(R"({"open_after": 4})", deed))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder interfaceImages;
    mkdata::WriteInterfaceImages(interfaceImages);
    worlde2e::InstallFiles(d, interfaceImages);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "reader");
    // The item's use is the inventory's own run: here its place is simply remembered as the use
    // would remember it.
    d.WaitUntil("in the world", worlde2e::InTheWorld)
        .Do(
            "the item used",
            []
            {
                // Sets the pending place directly. The step's condition only checks that the item
                // is really at that place.
                ThePlayerData->PendingItemBag = 1;
                ThePlayerData->PendingItemSlot = 2;
            },
            [] { return ThePlayerData->Bags[1][2].Type == 99; })
        .WaitUntil("the question",
                   [] {
                       // The question box and the pending request must both be up before "yes" is
                       // clicked.
                       return Mgr()->mailAccountBox != nullptr &&
                              PendingUiRequest == UiRequest::MailAccountQuestion;
                   })
        .Pause("the question faded in", 600)
        .Do(
            "a look at the question", [] { KeepShot("question.tga"); }, [] { return true; });
    ClickAt(d, "yes", [] { return ButtonMiddle(Mgr()->mailAccountBox->firstButton); });
    // The name can only be typed once the dialog is active and text entry is on.
    d.WaitUntil("the account dialog with the focus", []
                { return AccountDialog() && AccountDialog()->active == 1 && TheInput->textEntryActive == 1; })
        .Pause("the dialog faded in", 600)
        .Type("MyBox")
        .Pause("the name shown", 300)
        .Do(
            "a look at the name", [] { KeepShot("account.tga"); }, [] { return true; });
    ClickAt(d, "OK", [] { return ButtonMiddle(AccountDialog()->okButton); });
    // MailMode 5 and an empty bag 1, slot 2 both come from the peer's answer.
    d.WaitUntil("the dialog closed", [] { return !AccountDialog() && PendingUiRequest == UiRequest::None; })
        .WaitUntil("the mailbox made, the item used up",
                   [] { return ThePlayerData->MailMode == 5 && ThePlayerData->Bags[1][2].Type == 0; })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto created = peer.Received("Letter_1D04");
    ASSERT_EQ(created.size(), 1u);
    // "MyBox" goes out as "mybox", together with the bag and slot of the item used.
    EXPECT_EQ(created[0].Field("name"), "mybox");
    EXPECT_EQ(created[0].Int("bag"), 1);
    EXPECT_EQ(created[0].Int("slot"), 2);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// Payment on delivery: the player pays the first letter's price, returns the second letter to its
// sender and sends a payment-on-delivery letter of its own (three potions for a price of 900, more
// than the player holds); the peer checks each request and its answers show in the client.
TEST(MailE2E, PaymentOnDeliveryLettersArePaidReturnedAndSent)
{
    // Each bill is kind 3 with a payment flag. Its money is the price to pay, and it carries two
    // potions.
    const auto payment = [](int id, const char* sender, uint32_t price)
    {
        return R"({"letter_lo": )" + std::to_string(id) + R"(, "letter_hi": )" + std::to_string(id + 100) +
               R"(, "text1": "Bill", "sender": ")" + sender +
               R"(", "text": "Pay on delivery", "kind": 3, "payment": 1, "money": )" + std::to_string(price) +
               R"(, "item_type": 26, "item_type_id": 1, "item_count": 2, "sent": )" +
               std::to_string(Packed(2026, 12, 13, 10, 0)) + R"(, "read": 0})";
    };
    const std::string mail = R"({"account": "reader", "open_after": 4, "money": 500, "accounts": ["bob"],
        "server_time": )" + std::to_string(kServerTime) +
                             R"(, "letters": [)" + payment(11, "cara", 200) + ", " + payment(12, "dan", 300) +
                             "]}";
    // Three potions at bag 1, slot 0, all of which are attached to the player's own bill.
    const std::string potions = R"([{"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 3}])";
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(MailScript(mail, potions))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder interfaceImages;
    mkdata::WriteInterfaceImages(interfaceImages);
    worlde2e::InstallFiles(d, interfaceImages);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "reader");
    d.WaitUntil("in the world", worlde2e::InTheWorld)
        .WaitUntil("the two letters listed",
                   [] { return Mailbox() && ThePlayerData->Letters.GetCount() == 2; })
        .Pause("the mailbox shown", 600);
    OpenRow(d, "cara's letter", 0);
    d.WaitUntil("pay and return offered", []
                { return Mailbox()->viewWindow->kind == 3 && Mailbox()->viewWindow->secondButton.enabled; });
    ClickAt(d, "pay", [] { return ButtonMiddle(Mailbox()->viewWindow->firstButton); });
    // Paying cara's price of 200 leaves 500 - 200 = 300.
    d.WaitUntil("the price paid", [] { return ThePlayerData->Money == 300; });
    ClickAt(d, "close the letter", [] { return ButtonMiddle(Mailbox()->viewWindow->closeButton); });
    d.WaitUntil("the reading window closed", [] { return Mailbox()->viewWindow == nullptr; });
    OpenRow(d, "dan's letter", 1);
    ClickAt(d, "return", [] { return ButtonMiddle(Mailbox()->viewWindow->secondButton); });
    // Returning dan's letter removes it from the list and closes the reading window, leaving one
    // letter.
    d.WaitUntil("the letter returned and its window closed",
                [] { return ThePlayerData->Letters.GetCount() == 1 && Mailbox()->viewWindow == nullptr; })
        .Pause("the payment button faded in", 400);
    ClickAt(d, "payment on delivery", [] { return ButtonMiddle(Mailbox()->paymentButton); });
    d.WaitUntil("the payment letter by the inventory",
                [] { return Writer() && Writer()->mode == CLetterWrite::Payment && Inventory()->visible; })
        .Pause("its buttons faded in", 400);
    ClickAt(d, "the recipient field", [] { return Point{Writer()->x + 200, Writer()->y + 70}; });
    d.WaitUntil("the recipient field active", [] { return Writer()->fields[0].active == 1; }).Type("bob");
    ClickAt(d, "the text field", [] { return Point{Writer()->x + 200, Writer()->y + 94}; });
    d.WaitUntil("the text field active", [] { return Writer()->fields[1].active == 1; }).Type("Pay me");
    d.Do(
         "over the potions", [&d] { d.MoveMouseNow(SheetCell(0).first, SheetCell(0).second); },
         [] { return LeftIs(0) && TheInput->GetMouseX() == SheetCell(0).first; })
        .Do(
            "pick them", [&d] { d.MouseButtonNow(true); }, [] { return Inventory()->PickedSlot == 0; })
        .Do(
            "over the letter's item slot", [&d] { d.MoveMouseNow(Writer()->x + 63, Writer()->y + 95); },
            [] { return TheInput->GetMouseX() == Writer()->x + 63; })
        .Do(
            "drop them", [&d] { d.MouseButtonNow(false); },
            [] { return Writer()->countDialog != nullptr && LeftIs(0); })
        .Pause("the count dialog faded in", 400);
    // The count dialog starts at the full count, so OK alone attaches all three.
    ClickAt(d, "all three", [] { return ButtonMiddle(Writer()->countDialog->okButton); });
    d.WaitUntil("three attached", [] { return !Writer()->countDialog && Writer()->attachedCount == 3; });
    ClickAt(d, "the price box", [] { return Point{Writer()->x + 250, Writer()->y + 119}; });
    d.WaitUntil("the money dialog", [] { return Writer()->moneyDialog != nullptr; })
        .Type("900")
        .WaitUntil("900 in the entry", [] { return std::string(Writer()->moneyDialog->entry) == "900"; });
    ClickAt(d, "beside the entry",
            [] {
                return Point{Writer()->moneyDialog->x + 180, Writer()->moneyDialog->y + 40};
            });
    d.WaitUntil("editing ended", [] { return Writer()->moneyDialog->editing == 0; })
        .Pause("the money dialog's buttons faded in", 300);
    ClickAt(d, "the price's OK", [] { return ButtonMiddle(Writer()->moneyDialog->okButton); });
    // A price of 900, above the 300 the player holds, is still taken into the letter.
    d.WaitUntil("a price above the own money taken", [] { return Writer()->money == 900; })
        .Pause("the payment letter shown", 300)
        .Do(
            "a look at the payment letter", [] { KeepShot("payment.tga"); }, [] { return true; });
    ClickAt(d, "send", [] { return ButtonMiddle(Writer()->sendButton); });
    // Sending empties bag 1, slot 0. The price is not charged to the sender, so the money stays at
    // 300.
    d.WaitUntil("the payment letter sent, the potions gone",
                [] { return Writer() == nullptr && ThePlayerData->Bags[1][0].Type == 0; })
        .WaitUntil("the money kept", [] { return ThePlayerData->Money == 300; })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    // The pay and return requests each name their letter by id, and the bill goes out as
    // Letter_Write1D0C with its recipient, text, count and price.
    const auto paid = peer.Received("Letter_1D0E");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].Int("letter_lo"), 11);
    const auto returned = peer.Received("Letter_1D10");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].Int("letter_lo"), 12);
    const auto sent = peer.Received("Letter_Write1D0C");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Field("to"), "bob");
    EXPECT_EQ(sent[0].Field("text"), "Pay me");
    EXPECT_EQ(sent[0].Int("attached"), 3);
    EXPECT_EQ(sent[0].Int("money"), 900);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace maile2e
