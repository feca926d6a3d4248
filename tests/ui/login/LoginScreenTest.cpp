// The login screen's logic on the recording backend: the saved id, the requests and their answers
// fed from the pump hook, the time-outs on the hand-driven clock, the server list's failure rows.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/login/PreGameScreenFixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/CTextInput.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/KeyCodes.h"
#include "platform/profile/Profile.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ErrorMessageAnswers.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SysMsgStub.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CLogin.h"

namespace
{

namespace win = platform::window;

class LoginScreenTest : public logintest::PreGameScreenFixture
{
protected:
    LoginScreenTest() : PreGameScreenFixture({.playerData = false, .appActive = true}) {}

    // Runs the hook on every pass of the screen's waits.
    static void OnPass(std::function<void()> hook) { testkit::SetPumpPassHook(std::move(hook)); }
    // Reads each payload's first two bytes as a little-endian 16-bit number and lists them in
    // decimal, skipping payloads shorter than two bytes. For example, bytes 02 A2 give 41474, the
    // decimal of 0xA202.
    static std::string Opcodes(const testkit::CapturingSender& sent)
    {
        std::string out;
        for (const std::string& p : sent.Payloads())
            if (p.size() >= 2)
                out += std::to_string(uint8_t(p[0]) | uint8_t(p[1]) << 8) + " ";
        return out;
    }

    // Texts for the system-message ids that Shown is asked about in these tests.
    testkit::SysMsgStub messages{{10019, "unreachable"}, {10021, "no answer"},        {10023, "logged in"},
                                 {10025, "failed"},      {10072, "no choice answer"}, {10073, "refused"},
                                 {10074, "full"},        {10075, "no room"},          {10079, "locked"},
                                 {10096, "version"}};
    testkit::ErrorMessageAnswers answers{true};
};

TEST_F(LoginScreenTest, SavedIdIsCutToTheInputLimitAndTheSwitchIsWrittenBack)
{
    struct Case
    {
        const char* save;
        const char* id;
        const char* kept;
        uint8_t focus;
        const char* written;
    };
    const Case cases[] = {
        {"TRUE", "abcdefghijklmnopqrstuvwxyz0123456789ABCD", "abcdefghijklmnopqrs", 1, "TRUE"},
        {"TRUE", "short", "short", 1, "TRUE"},
        {"true", "short", "", 0, "FALSE"},
        {"TRUE", "", "", 0, "TRUE"},
    };
    // Only the exact "TRUE" keeps the saved id, and a 40-character id is cut to its first 19. A
    // kept id puts the focus on field 1. "true" drops the id, leaves focus 0 and is written back
    // as "FALSE". An empty id also leaves focus 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.save) + " " + c.id);
        platform::profile::WriteString("INTERFACE", "LOGIN_ID_SAVE", c.save, ConfigIniPath);
        platform::profile::WriteString("LOGIN", "ID", c.id, ConfigIniPath);
        {
            CLogin login;
            EXPECT_STREQ(login.accountId, c.kept);
            EXPECT_EQ(login.focus, c.focus);
        }
        // Python's configparser reads the file back separately from the platform profile
        // functions.
        const std::string out = Python(R"(import configparser, sys
c = configparser.ConfigParser()
c.read(sys.argv[1])
print(c['INTERFACE']['LOGIN_ID_SAVE'])
)");
        EXPECT_EQ(out, std::string(c.written) + "\n");
    }
}

TEST_F(LoginScreenTest, AccountLoginAnswers)
{
    struct Case
    {
        int32_t code;
        int32_t result;
        bool box;
        int32_t list;
    };
    // Answer code 0 opens the server list and returns 1; codes 2 and 4 return 0 with a message box
    // and no list.
    const Case cases[] = {{0, 1, false, 1}, {2, 0, true, 0}, {4, 0, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        testkit::CapturingSender sent;
        CLogin login;
        std::strcpy(login.accountId, "alice");
        std::strcpy(login.password, "secret");
        static const uint8_t session[16] = {};
        // The hook answers only at LoginStep 17, so passes at other steps leave the wait alone.
        OnPass(
            [code = c.code]
            {
                if (TheNetWork->LoginStep == 17)
                    TheNetWork->OnLogin_Account(uint32_t(code), 77, 255, session);
            });
        EXPECT_EQ(login.SendLogin(), c.result);
        EXPECT_EQ(login.messageBox != nullptr, c.box);
        EXPECT_EQ(login.showServerList, c.list);
        ASSERT_EQ(sent.Payloads().size(), 1u);
        const std::string p = sent.Payloads()[0];
        // The payload starts with the literal's two bytes, followed by the account id up to its
        // terminating zero.
        EXPECT_EQ(p.substr(0, 2), std::string("\x02\xA1", 2));
        EXPECT_EQ(std::string(p.c_str() + 2), "alice");
    }
    // Nothing is sent without a password.
    testkit::CapturingSender sent;
    CLogin login;
    std::strcpy(login.accountId, "alice");
    EXPECT_EQ(login.SendLogin(), 0);
    EXPECT_TRUE(sent.Payloads().empty());
}

TEST_F(LoginScreenTest, EveryWaitGivesUpAtItsLimit)
{
    CLogin login;
    std::strcpy(login.accountId, "alice");
    std::strcpy(login.password, "secret");
    // The login answer: 30 s pass without it, and the clock is never waited out for real.
    OnPass([this] { AdvanceClock(30001); });
    // One pass moves the clock 30001 ms, past the 30 s limit, so SendLogin returns 0 and message
    // 10021 shows.
    EXPECT_EQ(login.SendLogin(), 0);
    EXPECT_TRUE(Shown(10021));
    ClearErrorMessageTexts();

    // A step answer waits 40 s: 30 s are not enough, 40 s and one more are.
    uint32_t waited = 0;
    // Passes stop advancing once the box shows. 41 passes of 1 s run before it, so the wait ends
    // only after more than 40 s.
    OnPass(
        [this, &waited]
        {
            if (ErrorMessageShowing())
                return;
            AdvanceClock(1000);
            waited += 1000;
        });
    login.WaitSecondStepResult();
    EXPECT_TRUE(Shown(10021));
    EXPECT_EQ(waited, 41000u);
    EXPECT_EQ(TheNetWork->LoginStep, 17);
}

TEST_F(LoginScreenTest, ServerListFailureRows)
{
    SERVER_INFO open{};
    open.ServerId = 3;
    std::strcpy(open.Name, "Open");
    SERVER_INFO locked = open;
    locked.State = 1;
    struct Case
    {
        SERVER_INFO entry;
        int32_t answer; // -1 none (time-out)
        int32_t message;
        bool sent;
    };
    const Case cases[] = {
        {locked, 0, 10079, false}, {open, -1, 10072, true},  {open, 252, 10096, true},
        {open, 253, 10073, true},  {open, 254, 10074, true}, {open, 255, 10075, true},
    };
    // A locked server (State 1) shows 10079 and sends nothing. An open one sends one request: no
    // answer gives 10072, and answers 252 to 255 give 10096, 10073, 10074 and 10075.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ClearErrorMessageTexts();
        testkit::CapturingSender sent;
        CSelectServer list;
        TheNetWork->ServerList = new SERVER_INFO[1]{c.entry};
        TheNetWork->ServerCount = 1;
        list.Update();
        list.SelectRow(0);
        EXPECT_EQ(list.selectedIndex, 0);
        OnPass(
            [this, answer = c.answer]
            {
                // The hook acts only once the list is waiting at LoginStep 240.
                if (TheNetWork->LoginStep != 240)
                    return;
                if (answer < 0)
                    AdvanceClock(30001);
                else
                    TheNetWork->OnServer_Select(uint32_t(answer), 0);
            });
        // Return is pressed and polled before Update, so this Update sees it and confirms the
        // selected row.
        Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        TheInput->UpdateMouse();
        EXPECT_EQ(list.Update(), 0);
        Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        TheInput->UpdateMouse();
        EXPECT_TRUE(Shown(c.message));
        EXPECT_EQ(Opcodes(sent), c.sent ? std::to_string(0xA202) + " " : std::string());
        // The hook is cleared and the list freed, so the next case starts from an empty server
        // list.
        OnPass({});
        delete[] TheNetWork->ServerList;
        TheNetWork->ServerList = nullptr;
        TheNetWork->ServerCount = 0;
    }
}

TEST_F(LoginScreenTest, ReplacedListForgetsTheSelection)
{
    CSelectServer list;
    SERVER_INFO entry{};
    TheNetWork->ServerList = new SERVER_INFO[2]{entry, entry};
    TheNetWork->ServerCount = 2;
    list.Update();
    list.SelectRow(1);
    EXPECT_EQ(list.selectedIndex, 1);
    delete[] TheNetWork->ServerList;
    TheNetWork->ServerList = new SERVER_INFO[1]{entry};
    TheNetWork->ServerCount = 1;
    // The count went from 2 to 1, so the old selection and the highlight are both reset to -1.
    list.Update();
    EXPECT_EQ(list.selectedIndex, -1);
    EXPECT_EQ(list.highlightedRow, -1);
    delete[] TheNetWork->ServerList;
    TheNetWork->ServerList = nullptr;
    TheNetWork->ServerCount = 0;
}

TEST_F(LoginScreenTest, TabInACardStepWithoutCellsStaysOnCellZero)
{
    ScopedServiceRegion region(2);
    CLogin login;
    TheNetWork->SecurityStepPending = 1;
    TheNetWork->CardCellCount = 0;
    login.focus = 2;
    Key(SDL_SCANCODE_TAB, SDLK_TAB, true);
    // With no cells, Tab leaves cardCell at 0 instead of moving it.
    EXPECT_EQ(login.Update(), 2);
    EXPECT_EQ(login.cardCell, 0);
    Key(SDL_SCANCODE_TAB, SDLK_TAB, false);
    login.Update();

    // With three cells Tab wraps from the last to the first.
    TheNetWork->CardCellCount = 3;
    login.cardCell = 2;
    Key(SDL_SCANCODE_TAB, SDLK_TAB, true);
    login.Update();
    EXPECT_EQ(login.cardCell, 0);
    Key(SDL_SCANCODE_TAB, SDLK_TAB, false);
    login.Update();
    // The step flag lives in the global network object, so it is reset before the next test.
    TheNetWork->SecurityStepPending = 0;
}

TEST_F(LoginScreenTest, OneTimePasswordIsSentOnlyAsA32BitNumber)
{
    ScopedServiceRegion region(1);
    struct Case
    {
        const char* typed;
        bool sent;
        uint32_t value;
    };
    const Case cases[] = {
        {"4294967295", true, 4294967295u}, {"0123", true, 123}, {"4294967296", false, 0}, {"12a", false, 0}};
    // The typed text must be all digits and fit in 32 bits: 4294967295 is the largest value sent
    // and a leading zero is allowed. 4294967296 overflows and "12a" has a letter, so neither is
    // sent, and text that is not sent is cleared from otpText.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        testkit::CapturingSender sent;
        CLogin login;
        TheNetWork->SecurityStepPending = 1;
        TheTextInput->SetTextF("%s", c.typed);
        OnPass(
            []
            {
                // The hook answers the request only at LoginStep 17.
                if (TheNetWork->LoginStep == 17)
                    TheNetWork->OnLogin_OtpAnswer(1, 0);
            });
        Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        login.Update();
        Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        TheInput->UpdateMouse(); // a frame sees the release before the next case presses again
        OnPass({});
        if (c.sent)
        {
            ASSERT_EQ(sent.Payloads().size(), 1u);
            const std::string p = sent.Payloads()[0];
            // Seven bytes: the literal's three bytes, then the number's four bytes copied as they
            // are stored in memory.
            ASSERT_EQ(p.size(), 7u);
            EXPECT_EQ(p.substr(0, 3), std::string("\x08\xA1\x01", 3));
            uint32_t v = 0;
            std::memcpy(&v, p.data() + 3, 4);
            EXPECT_EQ(v, c.value);
        }
        else
        {
            EXPECT_TRUE(sent.Payloads().empty());
            EXPECT_STREQ(login.otpText, "");
        }
        TheNetWork->SecurityStepPending = 0;
    }
}

} // namespace
