// The mailbox, its reading window and the mail account dialog through the interface manager's
// request rows: the list's order, expiry, rows and buttons, the answers the manager acts on, and
// the name the account dialog sends.
#include "engine/CInput.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

#include "gamedata/PackedTime.h"
#include "platform/sys/Clock.h"
#include "shell/UiRequest.h"
#include "tests/kit/ManualClock.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterAccountCreate.h"
#include "ui/social/CLetterView.h"

namespace
{
namespace mailboxtest
{

// Noon of 1 December 2026, UTC.
constexpr int64_t kNow = 1796126400;
// The mailbox's expected top-left corner; every click in these tests is an offset added to it, so
// the header, row and button positions below all move with these two values.
constexpr int32_t kX = 240, kY = 225;

// Each test runs with TZ forced to UTC and the wall clock fixed at kNow, so a letter dated with
// Date(age) always lies exactly age seconds before now. MailMode 5 makes OpenMailbox go to the
// mailbox rather than to the account question, as the server test's table shows.
class MailboxTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        uitest::RequestSwitchFixture::SetUp();
        // The previous TZ is kept so TearDown can restore it, or unset it if there was none;
        // otherwise the UTC setting would carry into later tests in the same process.
        if (const char* tz = std::getenv("TZ"))
            savedZone = tz, hadZone = true;
        // With UTC as the local zone, local dates equal UTC dates on any machine, and tzset makes
        // the C library's time conversions use the new value.
        setenv("TZ", "UTC0", 1);
        tzset();
        // A zero server offset and a server date of exactly kNow give every test the same starting
        // time state.
        ThePlayerData->ServerTimeOffset = 0;
        ThePlayerData->MailMode = 5;
        ThePlayerData->MailboxInfo.ServerDate = Date(0);
    }
    void TearDown() override
    {
        // The letters Add put in the list are cleared so none carry into the next test.
        ThePlayerData->ClearLetters();
        uitest::RequestSwitchFixture::TearDown();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The local date `secondsBefore` seconds before now.
    static SYSTEM_TIME Date(int64_t secondsBefore)
    {
        SYSTEM_TIME t = {};
        // The conversion uses the local zone, which SetUp fixed to UTC; for example, Date(3600) is
        // 11:00 on the same day as kNow's noon.
        TimeToSystemTime(kNow - secondsBefore, t);
        return t;
    }
    POSTBOX_POSTINFO& Add(uint32_t id, const char* text, const char* sender, uint32_t read,
                          int64_t age = 3600)
    {
        // Each letter's second id is ten times its first, so letter 7 is sent as letter_hi=70
        // letter_lo=7 in the marking test.
        auto* l = new POSTBOX_POSTINFO{};
        l->LetterId1 = id;
        l->LetterId2 = id * 10;
        // Writing with "%s" truncates to the field and never reads a '%' in the text as a format,
        // which the "hello 100%" letter relies on.
        std::snprintf(l->LetterText, sizeof l->LetterText, "%s", text);
        std::snprintf(l->SenderName, sizeof l->SenderName, "%s", sender);
        l->ReadFlag = read;
        // The default age of one hour keeps a letter well inside the 14-day expiry.
        l->SendDate = Date(age);
        ThePlayerData->Letters.Add(l);
        return *l;
    }
    std::string Order()
    {
        // Joins the first ids in list order, for example "2,4,1,3,5"; the sort tests compare this
        // string because a header click reorders the Letters list itself.
        std::string out;
        for (int32_t i = 0; i < ThePlayerData->Letters.GetCount(); ++i)
            out += (out.empty() ? "" : ",") + std::to_string(ThePlayerData->Letters.GetAt(i)->LetterId1);
        return out;
    }
    CLetter* Open()
    {
        PendingUiRequest = UiRequest::Mailbox;
        Frame();
        return uitest::NpcWindow<CLetter>(*mgr, NpcLetter);
    }
    // A click on a row's date column (the stand-in windows of the test's interface lie over its
    // left part).
    void ClickRow(int32_t row) { Click(kX + 300, kY + 59 + 30 * row + 10); }

    // Holds the wall clock at kNow for the fixture's lifetime; the expiry test moves it with Set,
    // which ages letters without changing their dates.
    platform::ScopedWallClock wall{kNow};
    std::string savedZone;
    bool hadZone = false;
};

TEST_F(MailboxTest, OpensUnreadFirstAndSortsByTheHeaders)
{
    Add(1, "banana", "zed", 1);
    Add(2, "Apple", "amy", 0);
    Add(3, "cherry", "Bob", 1);
    Add(4, "apple", "carl", 0);
    Add(5, "Banana", "amy", 1);
    CLetter* box = Open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->x, kX);
    EXPECT_EQ(box->y, kY);
    // Stable orders by the first character's code ("A" 65 < "B" 66 < "a" 97 < ...), as Python's
    // sorted() orders them.
    struct Step
    {
        const char* what;
        int32_t headerX;
        std::string order;
    } steps[] = {
        {"opened: unread first", -1, "2,4,1,3,5"},
        {"read state again: already so", 240 + 10, "2,4,1,3,5"},
        {"read state twice: read first", 240 + 10, "1,3,5,2,4"},
        {"text ascending", 70 + 10, "2,5,4,1,3"},
        {"text descending", 70 + 10, "3,1,4,5,2"},
        {"sender ascending", 410 + 10, "3,5,2,4,1"},
        {"sender descending", 410 + 10, "1,4,5,2,3"},
        {"text after sender starts ascending", 70 + 10, "2,5,4,1,3"},
    };
    // A headerX of -1 marks the opening state, with no click; headers are clicked 40 pixels below
    // the window's top.
    for (const Step& s : steps)
    {
        if (s.headerX >= 0)
            Click(kX + s.headerX, kY + 40);
        EXPECT_EQ(Order(), s.order) << s.what;
    }
}

// Letter 3 is exactly 14 days old and still counts, while letters 2 and 4 are older and expired,
// leaving 1, 3 and 5. The rows skip expired letters, so row 2 is letter 5. One more second of
// clock expires letter 3, leaving 2.
TEST_F(MailboxTest, ExpiredLettersAreSkippedByTheRows)
{
    const int64_t fourteenDays = 14 * 86400;
    Add(1, "one", "a", 1);
    Add(2, "old", "a", 1, fourteenDays + 1);
    Add(3, "two", "a", 1, fourteenDays);
    Add(4, "older", "a", 1, fourteenDays + 3600);
    Add(5, "three", "a", 1);
    CLetter* box = Open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CLetter::CountUnexpired(), 3) << "the letter 14 days old to the second is still there";
    ClickRow(2);
    ASSERT_NE(box->viewWindow, nullptr);
    EXPECT_EQ(box->viewWindow->letterId1, 5u) << "row 2 is the third unexpired letter";
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "a read letter is not marked again";
    wall.Set(kNow + 1);
    EXPECT_EQ(CLetter::CountUnexpired(), 2);
}

// Only the change from unread to read sends a request: the first opening sends one with both ids
// and sets ReadFlag, and reopening the now-read letter sends nothing.
TEST_F(MailboxTest, OpeningAnUnreadLetterMarksItReadOnce)
{
    Add(7, "hello 100%", "mom", 0);
    CLetter* box = Open();
    ASSERT_NE(box, nullptr);
    ClickRow(0);
    ASSERT_NE(box->viewWindow, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Letter_1D12 letter_hi=70 letter_lo=7"});
    EXPECT_EQ(+ThePlayerData->Letters.GetAt(0)->ReadFlag, 1u);
    // The cancel key closes the reading window first, then the mailbox.
    EXPECT_EQ(box->CloseSubDialog(), 1);
    EXPECT_EQ(box->viewWindow, nullptr);
    EXPECT_EQ(box->CloseSubDialog(), 0);
    // The capture is emptied so the second check sees only what the reopening sends.
    sent.Clear();
    ClickRow(0);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// Row 3 lies below the only letter's row 0, so the click selects nothing.
TEST_F(MailboxTest, ARowBelowTheLettersOpensNothing)
{
    Add(1, "only", "a", 1);
    CLetter* box = Open();
    ASSERT_NE(box, nullptr);
    ClickRow(3);
    EXPECT_EQ(box->viewWindow, nullptr);
}

// The delete-all button is checked again each frame: Money 5 on a letter keeps it disabled, and
// after the money is cleared and a frame runs it is enabled.
TEST_F(MailboxTest, DeleteAllWaitsForTheAttachments)
{
    POSTBOX_POSTINFO& money = Add(1, "coins", "a", 1);
    money.Money = 5;
    CLetter* box = Open();
    ASSERT_NE(box, nullptr);
    Frame();
    EXPECT_FALSE(box->deleteAllButton.enabled) << "a letter still holds money";
    money.Money = 0;
    Frame();
    EXPECT_TRUE(box->deleteAllButton.enabled);
    Click(kX + 414 + 20, kY + 215 + 10);
    EXPECT_NE(box->messageBox, nullptr) << "the confirmation opens";
}

TEST_F(MailboxTest, TheCloseButtonEndsTheRequest)
{
    ASSERT_NE(Open(), nullptr);
    Click(kX + 474 + 6, kY + 3 + 6);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(mgr->Npc(NpcLetter), nullptr);
}

// The choice is made from MailMode: 5 asks for the mailbox and 6 for the account question. A
// pending mailbox request is left as it is, while any other pending request stays and text 806 is
// printed instead.
TEST_F(MailboxTest, TheServerOpensTheMailboxOrTheAccountQuestion)
{
    struct Case
    {
        const char* what;
        uint8_t mode;
        UiRequest pending, after;
        std::vector<std::string> printed;
    } cases[] = {
        {"an account: the mailbox", 5, UiRequest::None, UiRequest::Mailbox, {}},
        {"no account: the question", 6, UiRequest::None, UiRequest::MailAccountQuestion, {}},
        {"the mailbox already asked for", 5, UiRequest::Mailbox, UiRequest::Mailbox, {}},
        {"another request pending", 5, UiRequest::Shop, UiRequest::Shop, {"17:busy"}},
    };
    // Text 806 is given a known value so the busy case can compare the printed line exactly.
    SetSysMsgText(806, "busy");
    for (const Case& c : cases)
    {
        printed.clear();
        ThePlayerData->MailMode = c.mode;
        PendingUiRequest = c.pending;
        mgr->OpenMailbox();
        EXPECT_EQ(PendingUiRequest, c.after) << c.what;
        EXPECT_EQ(printed, c.printed) << c.what;
    }
    // Cleared so the fixture ends with no request left over from the last case.
    PendingUiRequest = UiRequest::None;
}

// Only single-byte capitals are lowered. In code page 949, the byte after a lead byte is a trail
// byte and is kept even when it has a capital's value (0x41, 0x5A), while the 'Z' after the pair
// still becomes 'z'. A lead byte at the very end is kept and the 'Q' before it is lowered.
TEST(MailAccountName, CapitalsOfSingleByteCharactersOnly)
{
    struct Case
    {
        int32_t codePage;
        std::string name, sent;
    } cases[] = {
        {1252, "MyBox", "mybox"},
        {1252, "\xC0Z", "\xC0z"},
        // 0xB0 0x41 is one character in code page 949: its trail byte stays a capital's byte.
        {949, "\xB0\x41Z", "\xB0\x41z"},
        {949, "AB\xC7\x5A", "ab\xC7\x5A"},
        {949, "Q\xB0", "q\xB0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLetterAccountCreate::LowerCaseName(c.name, c.codePage), c.sent) << c.name;
}

// Opening the dialog makes it active and turns text entry on. The click with no name typed opens a
// message box and sends nothing, and ending the request turns text entry off again on the next
// frame.
TEST_F(MailboxTest, TheAccountDialogOpensWithTheFocusAndRefusesAnEmptyName)
{
    PendingUiRequest = UiRequest::MailAccountCreate;
    Frame();
    auto* dialog = uitest::NpcWindow<CLetterAccountCreate>(*mgr, NpcLetterAccountCreate);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->active, 1);
    EXPECT_EQ(TheInput->textEntryActive, 1);
    Click(dialog->x + 68 + 20, dialog->y + 84 + 10);
    EXPECT_NE(dialog->messageBox, nullptr) << "message 7143";
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    PendingUiRequest = UiRequest::None;
    Frame();
    EXPECT_EQ(TheInput->textEntryActive, 0);
}

} // namespace mailboxtest
} // namespace
