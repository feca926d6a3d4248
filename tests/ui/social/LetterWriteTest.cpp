// The letter writing window opened from the mailbox: its send checks and requests, the money it
// takes, the item dropped from the inventory (with the count dialog for a stack), dragged out and
// back, and detached when the item moves.
#include "engine/CInput.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "gamedata/PackedTime.h"
#include "shell/UiRequest.h"
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterView.h"
#include "ui/social/CLetterWrite.h"

namespace
{
namespace letterwritetest
{

// The mailbox opens at (kMailboxX, kMailboxY), and OpenWriter then moves it to kShiftedX; the
// writing window is expected at kShiftedX + 60, kMailboxY + 35.
constexpr int32_t kMailboxX = 240, kMailboxY = 225, kShiftedX = 370;
// Sample items: a potion stack and the sealed token (type 101, id 6) that may not be mailed.
constexpr uint8_t kStackable = 31, kSealed = 101;

class LetterWriteTest : public uitest::RequestSwitchFixture
{
protected:
    // The sample item table is parsed so that item types 31 and 101 are known. The account name
    // "wanderer" is the own mailbox the send checks refuse. Bag 1 slot 3 holds a stack of five
    // potions, bag 1 slot 4 holds the sealed token, and bag 2 slot 0 holds a single potion.
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        ThePlayerData->MailMode = 5;
        std::snprintf(ThePlayerData->MailAccountName, sizeof ThePlayerData->MailAccountName, "wanderer");
        ThePlayerData->Money = 500;
        Put(1, 3, kStackable, 1, 5);
        Put(1, 4, kSealed, 6, 1);
        Put(2, 0, kStackable, 1, 1);
    }
    // The letters are dropped and the pending request is cleared, and one frame runs with nothing
    // pending before the base fixture tears down.
    void TearDown() override
    {
        ThePlayerData->ClearLetters();
        PendingUiRequest = UiRequest::None;
        Frame();
        RequestSwitchFixture::TearDown();
    }
    void Put(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count)
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    // Returns null while the mailbox is closed; Writer is null when either window is missing.
    CLetter* Mailbox() const { return uitest::NpcWindow<CLetter>(*mgr, NpcLetter); }
    CLetterWrite* Writer() const { return Mailbox() ? Mailbox()->writeWindow.get() : nullptr; }
    CSheetItemStandIn& Sheet() { return *uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // A press and a release on a button, an idle frame after; the button is given the frames it
    // takes to fade in first.
    void Press(const CButton& b)
    {
        // The button is aimed 10 pixels inside its corner.
        const int32_t bx = b.screenX + 10, by = b.screenY + 10;
        for (int32_t i = 0; i < 10; ++i)
        {
            MoveMouse(bx, by);
            Frame();
        }
        Click(bx, by);
    }
    // The mailbox opened and its write (or payment) button pressed.
    CLetterWrite* OpenWriter(bool payment = false)
    {
        MoveMouse(2, 2);
        PendingUiRequest = UiRequest::Mailbox;
        Frame();
        // Returns null when the mailbox request did not open it.
        if (!Mailbox())
            return nullptr;
        // Right of the stand-in sheets that lie hidden over the screen's left part and take its
        // presses.
        Mailbox()->x = kShiftedX;
        Frame();
        Press(payment ? Mailbox()->paymentButton : Mailbox()->writeButton);
        // The log of sent requests is cleared after opening, so the checks see only what the
        // window sends from then on.
        sent.Clear();
        return Writer();
    }
    // The item slot lies at (60, 95) from the writing window's corner.
    int32_t SlotX() const { return Writer()->x + 60; }
    int32_t SlotY() const { return Writer()->y + 95; }
    // The inventory's pick carried from the sheet onto the letter's item slot and released there.
    void Drop(uint8_t bag, uint8_t slot)
    {
        // The inventory's pick is set directly: bag, slot and page 0. It is pressed on the sheet,
        // then pressed and released over the slot, one frame for each step.
        Sheet().dragBag = bag;
        Sheet().dragSlot = slot;
        Sheet().pageFlag = 0;
        Mouse(Sheet().x + 250, Sheet().y + 300, true);
        Frame();
        Mouse(SlotX(), SlotY(), true);
        Frame();
        Mouse(SlotX(), SlotY(), false);
        Frame();
    }
    // The attached item pressed on its slot and released at (x, y).
    void DragOut(int32_t x, int32_t y)
    {
        MoveMouse(SlotX(), SlotY());
        Mouse(SlotX(), SlotY(), true);
        Frame();
        Mouse(x, y, true);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    // Joins the runs of the window's message box into one string; with no box it is empty.
    static std::string Told(const CLetterWrite& w)
    {
        std::string text;
        if (w.box)
            for (const CStaticText::Run& run : w.box->text.runs)
                text += run.text;
        return text;
    }
    // snprintf cuts the text to the field's buffer and always terminates it.
    static void SetField(CLetterWrite& w, int32_t field, const char* text)
    {
        std::snprintf(w.fields[field].text, sizeof w.fields[field].text, "%s", text);
    }
};

// The checks run in order: recipient (7149), then text (7150), then the own mailbox (7162, exact
// name only). For a payment, an item is checked first (7183) and then a price (7180). A send
// returns 11, a refusal returns 0, and a refused letter sends nothing.
TEST_F(LetterWriteTest, SendChecksInOrder)
{
    // The letter is handed to the player's letter list, which TearDown clears; a reply made with
    // index 0 answers it, sending LetterId2 70 as letter_hi and LetterId1 7 as letter_lo.
    auto* answered = new POSTBOX_POSTINFO{};
    answered->LetterId1 = 7;
    answered->LetterId2 = 70;
    std::snprintf(answered->SenderName, sizeof answered->SenderName, "ann");
    ThePlayerData->Letters.Add(answered);
    const std::string twentyFive = "abcdefghijklmnopqrstuvwxy";
    struct Case
    {
        const char* what;
        int32_t mode;
        std::string to, text;
        int32_t count;
        uint32_t money;
        int32_t result;
        int32_t told;
        std::vector<std::string> sent;
    } cases[] = {
        {"no recipient", 0, "", "hi", 0, 0, 0, 7149, {}},
        {"no text", 0, "bob", "", 0, 0, 0, 7150, {}},
        {"no recipient and no text: the recipient first", 0, "", "", 0, 0, 0, 7149, {}},
        {"the own mailbox", 0, "wanderer", "hi", 0, 0, 0, 7162, {}},
        {"a prefix of the own mailbox is someone else",
         0,
         "wander",
         "hi",
         0,
         0,
         11,
         0,
         {"Letter_Write attached=0 bag=0 money=0 slot=0 text=hi to=wander"}},
        {"an item and money",
         0,
         "bob",
         "take these",
         3,
         400,
         11,
         0,
         {"Letter_Write attached=3 bag=1 money=400 slot=3 text=take these to=bob"}},
        {"a recipient of 25 bytes is sent cut to 20",
         0,
         twentyFive,
         "hi",
         0,
         0,
         11,
         0,
         {"Letter_Write attached=0 bag=0 money=0 slot=0 text=hi to=abcdefghijklmnopqrst"}},
        {"a reply names the answered letter",
         1,
         "ann",
         "re:",
         0,
         0,
         11,
         0,
         {"Letter_Write1D0A attached=0 bag=0 letter_hi=70 letter_lo=7 money=0 slot=0 text=re: to=ann"}},
        {"payment without an item or a price", 2, "bob", "pay", 0, 0, 0, 7183, {}},
        {"payment without an item", 2, "bob", "pay", 0, 900, 0, 7183, {}},
        {"payment without a price", 2, "bob", "pay", 2, 0, 0, 7180, {}},
        {"payment with both",
         2,
         "bob",
         "pay",
         2,
         900,
         11,
         0,
         {"Letter_Write1D0C attached=2 bag=1 money=900 slot=3 text=pay to=bob"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.Clear();
        // The last argument is the answered letter's index for a reply (0) and -1 otherwise.
        CLetterWrite w(c.mode, kMailboxX, kMailboxY, c.mode == CLetterWrite::Reply ? 0 : -1);
        SetField(w, 0, c.to.c_str());
        SetField(w, 1, c.text.c_str());
        // The attachment is set directly to bag 1 slot 3 with the case's count.
        if (c.count > 0)
            w.attachedBag = 1, w.attachedSlot = 3, w.attachedCount = c.count;
        w.money = c.money;
        EXPECT_EQ(w.Send(), c.result);
        EXPECT_EQ(Told(w), c.told ? GetMsg(c.told) : "");
        EXPECT_EQ(Sent(), c.sent);
    }
}

// Nineteen bytes plus a two-byte character make 21, so the character is dropped whole, leaving 19.
// Eighteen bytes, a character and "b" cut to exactly 20. Eleven two-byte characters (22 bytes)
// keep ten.
TEST(LetterRecipient, CutToTwentyBytesOnACharacterBoundary)
{
    struct Case
    {
        int32_t codePage;
        std::string typed, sent;
    } cases[] = {
        {1252, "short", "short"},
        {1252, std::string(20, 'a'), std::string(20, 'a')},
        {1252, std::string(21, 'a'), std::string(20, 'a')},
        // Code page 949: a double-byte character over bytes 20 and 21 stays out whole.
        {949, std::string(19, 'a') + "\xB0\xA1", std::string(19, 'a')},
        {949, std::string(18, 'a') + "\xB0\xA1" + "b", std::string(18, 'a') + "\xB0\xA1"},
        {949, "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1",
         "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLetterWrite::CutRecipient(c.typed.c_str(), c.codePage), c.sent) << c.typed;
}

// New letters and replies keep an amount up to the player's own money; anything above keeps 0 and
// shows 303. A payment's price ignores the player's money but is capped at 4,000,000,000, and
// anything above it keeps 0 and shows 7155, even for a player holding 4294967295.
TEST_F(LetterWriteTest, MoneyIsCheckedAgainstTheOwnMoneyAndTheCap)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        uint32_t own, amount, kept;
        int32_t told;
    } cases[] = {
        {"all the own money", 0, 500, 500, 500, 0},
        {"one more than the own money", 0, 500, 501, 0, 303},
        {"a reply too", 1, 0, 1, 0, 303},
        {"a price above the own money", 2, 500, 90000, 90000, 0},
        {"a price of 4,000,000,000", 2, 500, 4000000000u, 4000000000u, 0},
        {"a price of 4,000,000,001", 2, 500, 4000000001u, 0, 7155},
        {"rich, above the cap", 0, 4294967295u, 4000000001u, 0, 7155},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ThePlayerData->Money = c.own;
        CLetterWrite w(c.mode, kMailboxX, kMailboxY, -1);
        w.TakeMoney(c.amount);
        EXPECT_EQ(w.money, c.kept);
        EXPECT_EQ(Told(w), c.told ? GetMsg(c.told) : "");
    }
}

// The window opens 60 to the right of and 35 below the shifted mailbox.
TEST_F(LetterWriteTest, TheMailboxButtonsOpenTheWindowByTheInventory)
{
    CLetterWrite* w = OpenWriter();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mode, CLetterWrite::NewLetter);
    EXPECT_EQ(w->x, kShiftedX + 60);
    EXPECT_EQ(w->y, kMailboxY + 35);
    EXPECT_EQ(Sheet().visible, 1) << "the inventory comes forward to give the item";
    // The cancel key closes the writing window before the mailbox.
    EXPECT_EQ(Mailbox()->CloseSubDialog(), 1);
    EXPECT_EQ(Writer(), nullptr);
    Press(Mailbox()->paymentButton);
    ASSERT_NE(Writer(), nullptr);
    EXPECT_EQ(Writer()->mode, CLetterWrite::Payment);
    Press(Writer()->cancelButton);
    EXPECT_EQ(Writer(), nullptr) << "cancel closes it";
    ASSERT_NE(Mailbox(), nullptr);
}

TEST_F(LetterWriteTest, AReplyFromTheReadingWindow)
{
    auto* letter = new POSTBOX_POSTINFO{};
    letter->LetterId1 = 3;
    letter->LetterId2 = 30;
    letter->ReadFlag = 1;
    std::snprintf(letter->SenderName, sizeof letter->SenderName, "carl");
    std::snprintf(letter->LetterText, sizeof letter->LetterText, "hello");
    letter->SendDate = CurrentLocalTime();
    ThePlayerData->Letters.Add(letter);
    MoveMouse(2, 2);
    PendingUiRequest = UiRequest::Mailbox;
    Frame();
    ASSERT_NE(Mailbox(), nullptr);
    // The mailbox stays at kMailboxX here, and this click lands on its first letter row, which
    // opens the reading window.
    Click(kMailboxX + 300, kMailboxY + 69);
    ASSERT_NE(Mailbox()->viewWindow, nullptr);
    // The reading window's second button starts a reply: it closes the reading window and fills in
    // the sender and "re:" along with the letter's two ids.
    Press(Mailbox()->viewWindow->secondButton);
    EXPECT_EQ(Mailbox()->viewWindow, nullptr) << "the reading window makes room";
    ASSERT_NE(Writer(), nullptr);
    EXPECT_EQ(Writer()->mode, CLetterWrite::Reply);
    EXPECT_EQ(std::string(Writer()->fields[0].text), "carl");
    EXPECT_EQ(std::string(Writer()->fields[1].text), "re:");
    EXPECT_EQ(Writer()->answeredId1, 3u);
    EXPECT_EQ(Writer()->answeredId2, 30u);
    sent.Clear();
    Press(Writer()->sendButton);
    EXPECT_EQ(
        Sent(),
        std::vector<std::string>{
            "Letter_Write1D0A attached=0 bag=0 letter_hi=30 letter_lo=3 money=0 slot=0 text=re: to=carl"})
        << "a reply sent unchanged";
    EXPECT_EQ(Writer(), nullptr) << "a sent letter closes its window";
}

TEST_F(LetterWriteTest, AnItemDroppedOnTheSlot)
{
    ASSERT_NE(OpenWriter(), nullptr);
    Drop(2, 0);
    // A single item is attached at once with a count of 1, and the sheet's pick slot is reset to
    // 255.
    EXPECT_TRUE(Writer()->ItemAttached());
    EXPECT_EQ(Writer()->attachedCount, 1);
    EXPECT_EQ(Writer()->countDialog, nullptr) << "a single item asks no count";
    EXPECT_EQ(Sheet().dragSlot, 255) << "the pick was taken";

    printed.clear();
    // The sealed token is refused with message 443 of type 17, and the earlier attachment from bag
    // 2 stays.
    Drop(1, 4);
    EXPECT_EQ(Writer()->attachedBag, 2) << "the sealed token is refused, the attachment stays";
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "17:" + std::string(GetMsg(443)));

    // A stack of five opens the count dialog with a maximum of 5; cancelling it still attaches bag
    // 1 slot 3 with a count of one.
    Drop(1, 3);
    ASSERT_NE(Writer()->countDialog, nullptr) << "a stack of five asks";
    EXPECT_EQ(Writer()->countDialog->maxCount, 5);
    EXPECT_EQ(Writer()->attachedCount, 1);
    Press(Writer()->countDialog->cancelButton);
    EXPECT_EQ(Writer()->countDialog, nullptr);
    EXPECT_EQ(Writer()->attachedBag, 1);
    EXPECT_EQ(Writer()->attachedSlot, 3);
    EXPECT_EQ(Writer()->attachedCount, 1) << "cancelled: one of the stack";
}

TEST_F(LetterWriteTest, TheAttachedItemDraggedOutAndBack)
{
    ASSERT_NE(OpenWriter(), nullptr);
    Drop(2, 0);
    ASSERT_TRUE(Writer()->ItemAttached());
    // Released 5 pixels inside the slot, the item stays attached and the held state is cleared.
    DragOut(SlotX() + 5, SlotY() + 5);
    EXPECT_TRUE(Writer()->ItemAttached()) << "released back on the slot";
    EXPECT_EQ(Writer()->held, 0);
    // Released at (100, 100), away from the slot, the item is detached and its count drops to 0.
    DragOut(100, 100);
    EXPECT_FALSE(Writer()->ItemAttached()) << "released over the world";
    EXPECT_EQ(Writer()->attachedCount, 0);
}

TEST_F(LetterWriteTest, AConfirmedMoveOfTheItemDetachesIt)
{
    ASSERT_NE(OpenWriter(), nullptr);
    struct Case
    {
        const char* what;
        // Bytes 1–2 and 3–4 of the notice are bag and slot pairs; the item is detached when either
        // pair matches the attached bag 2 slot 0. The notice is handled within two frames, and
        // byte 0 is zeroed afterwards.
        uint8_t notice[5];
        bool attached;
    } cases[] = {
        {"another item moved", {1, 3, 5, 3, 6}, true},
        {"the item moved away", {1, 2, 0, 3, 7}, false},
        {"an item moved onto its place", {1, 3, 7, 2, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Writer()->attachedBag = 2, Writer()->attachedSlot = 0, Writer()->attachedCount = 1;
        std::copy(std::begin(c.notice), std::end(c.notice), ThePlayerData->CraftLock);
        Frame();
        Frame();
        EXPECT_EQ(Writer()->ItemAttached(), c.attached);
        EXPECT_EQ(ThePlayerData->CraftLock[0], 0) << "the notice is used up";
        sent.Clear();
        SetField(*Writer(), 0, "bob");
        SetField(*Writer(), 1, "hi");
        // Sending shows whether the attachment survived, because the request names it as
        // "attached=1 bag=2"; the send also closes the window, so it is reopened for the next
        // case.
        Press(Writer()->sendButton);
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].find("attached=1 bag=2") != std::string::npos, c.attached) << Sent()[0];
        Press(Mailbox()->writeButton);
        ASSERT_NE(Writer(), nullptr);
    }
}

// A click gives a field the focus with its own text; a click elsewhere or Enter commits what was
// typed into it; the cancel key while a field has the focus closes the window.
TEST_F(LetterWriteTest, FieldsTakeTheFocusByAClickAndCommitTheTypedText)
{
    // The window lives in an inner scope, so it is destroyed before the final check that the text
    // entry was given back.
    CreateTextInput();
    {
        CLetterWrite w(CLetterWrite::NewLetter, kMailboxX, kMailboxY, -1);
        // One frame with the button pressed, then two with it released.
        const auto click = [this, &w](int32_t px, int32_t py)
        {
            Mouse(px, py, true);
            w.Process(nullptr);
            Mouse(px, py, false);
            w.Process(nullptr);
            Mouse(px, py, false);
            w.Process(nullptr);
        };
        // The key goes down, the window runs one frame and returns its result, and then the key
        // goes up.
        const auto key = [this, &w](SDL_Scancode sc)
        {
            testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), true);
            MoveMouse(mouseX, mouseY);
            const int32_t r = w.Process(nullptr);
            testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), false);
            MoveMouse(mouseX, mouseY);
            return r;
        };
        EXPECT_EQ(w.fields[0].maxLength, 20) << "a mailbox name's length";
        EXPECT_EQ(w.fields[1].maxLength, 256);
        // Clicking at y + 70 focuses the recipient field, and clicking at y + 94 moves the focus
        // to the text field, committing "bob" to the recipient.
        click(w.x + 200, w.y + 70);
        EXPECT_EQ(w.fields[0].active, 1);
        EXPECT_EQ(TheInput->textEntryActive, 1);
        TheTextInput->SetTextF("%s", "bob");
        click(w.x + 200, w.y + 94);
        EXPECT_EQ(std::string(w.fields[0].text), "bob");
        EXPECT_EQ(w.fields[0].active, 0);
        EXPECT_EQ(w.fields[1].active, 1);
        EXPECT_EQ(std::string(TheTextInput->GetText()), "") << "the text field starts from its own text";
        TheTextInput->SetTextF("%s", "hello");
        // Enter returns 1, commits "hello" and ends text entry.
        EXPECT_EQ(key(SDL_SCANCODE_RETURN), 1);
        EXPECT_EQ(std::string(w.fields[1].text), "hello");
        EXPECT_EQ(w.fields[1].active, 0);
        EXPECT_EQ(TheInput->textEntryActive, 0);
        // With no field focused, Escape returns 0; once a field is focused again (with "bob"
        // reloaded into the text input), Escape returns 3.
        EXPECT_EQ(key(SDL_SCANCODE_ESCAPE), 0) << "no field has the focus";
        click(w.x + 200, w.y + 70);
        EXPECT_EQ(std::string(TheTextInput->GetText()), "bob");
        EXPECT_EQ(key(SDL_SCANCODE_ESCAPE), 3);
    }
    EXPECT_EQ(TheInput->textEntryActive, 0) << "the window gives the text entry back";
    DestroyTextInput();
}

} // namespace letterwritetest
} // namespace
