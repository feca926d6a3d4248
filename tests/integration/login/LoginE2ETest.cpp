/*
 * Drives the whole client through the login screens against a scripted test peer: the account
 * login, the server list and choice, the error messages, the saved account id, the list order
 * file, and the two regional extra steps. Each test builds a JSON script of login-port steps with
 * Script and the step helpers, sometimes adds a second session, starts the peer with it, and then
 * queues waits, keys and clicks on a PreGameDriver. Nothing runs until Finish ends the queue and
 * runs it under a frame budget. The peer's received messages are checked only after that run.
 * Every screen point comes from Points, whose values hold only for a 1024 x 768 window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/CScreenMachine.h"
#include "engine/CTextInput.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/LoginImages.h"
#include "ui/login/CLogin.h"

namespace
{

// Screen points of the login window and the server list at 1024 x 768, from their layout
// formulas: window at (w / 2 - 111, h - h / 32 - 276) (50 lower with the on-screen keyboard), list
// at (w / 2 - 156, h - (h / 20 + 450)).
struct Points
{
    // Login window origin: at 1024 x 768 it is (401, 468), or (401, 518) when the on-screen
    // keyboard adds its 50 pixel shift.
    int32_t wx, wy;
    // Server list origin, always (356, 280) at this size, whatever the keyboard.
    int32_t sx = 1024 / 2 - 156, sy = 768 - (768 / 20 + 450);
    explicit Points(bool keyboard) : wx(1024 / 2 - 111), wy(768 - 768 / 32 - 276 + (keyboard ? 50 : 0)) {}
    int32_t AccountX() const { return wx + 100; }
    int32_t AccountY() const { return wy + 62; }
    int32_t PasswordX() const { return wx + 100; }
    int32_t PasswordY() const { return wy + 87; }
    int32_t RowX() const { return sx + 100; }
    // Rows are 22 pixels apart and start 78 below the list's top, and 9 more reaches the row's
    // middle: row 0 is at y 367 and row 1 at y 389.
    int32_t RowY(int32_t row) const { return sy + 22 * row + 78 + 9; }
    // The list's OK button point, (453, 689) at this size.
    int32_t ListOkX() const { return sx + 67 + 30; }
    int32_t ListOkY() const { return sy + 397 + 12; }
    // The site-on box point, (556, 604), or (556, 654) with the keyboard's shift.
    int32_t SiteOnX() const { return wx + 147 + 8; }
    int32_t SiteOnY() const { return wy + 128 + 8; }
};

// Shared by LoginAnswer and GameSession, so the game login the peer checks carries the same
// session that the login answer handed the client.
const char* const kSession = "00112233445566778899aabbccddeeff";

std::string LoginAnswer(int result)
{
    // User id 77 and this session must match what GameSession expects in its game_login step.
    return R"({"do": "send", "msg": "Login_Account", "fields": {"result": )" + std::to_string(result) +
           R"(, "user_id": 77, "admin": 255, "session": ")" + kSession + R"("}})";
}

std::string ExpectAccount(const std::string& account, const std::string& password)
{
    // Keep-alives the client sends while the peer waits are skipped instead of failing the expect.
    return R"({"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"], "fields": {"account": ")" +
           account + R"(", "password": ")" + password + R"("}})";
}

// The list the login server sends: one open server with id 1 unless the test gives its own.
std::string ServerList(const std::string& servers = R"({"id": 1, "state": 0, "users": 10, "capacity": 100,
                                                        "name": "First"})")
{
    // The servers text is pasted raw into the JSON array, so several comma-separated objects give
    // several servers, as the sort test does.
    return R"({"do": "send", "msg": "Server_List", "fields": {"servers": [)" + servers + "]}}";
}

std::string ExpectChoice(int serverId)
{
    return R"({"do": "expect", "msg": "Server_Select", "skip": ["Conn_KeepAlive"], "fields": {"server_id": )" +
           std::to_string(serverId) + R"(, "version": 302196224}})";
}

std::string ChoiceAnswer(int status, const std::string& address = "$addr")
{
    // The address defaults to "$addr"; the dead-address test passes its own address instead.
    return R"({"do": "send", "msg": "Server_Select", "fields": {"status": )" + std::to_string(status) +
           R"(, "address": ")" + address + R"("}})";
}

// The game server: the plain login checked field by field, the faction and five list entries.
std::string GameSession()
{
    // The game session mirrors LoginAnswer: user id 77 and kSession in the game login, then
    // faction 0.
    std::string s = R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")" +
                    std::string(kSession) + R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}})";
    // Entries for slots 0 to 4 carry only their slot number.
    for (int slot = 0; slot < 5; ++slot)
        s += R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" + std::to_string(slot) + "}}";
    return s + "]}";
}

std::string Script(const std::vector<std::string>& loginSteps, const std::string& more = "")
{
    std::string steps;
    for (const std::string& s : loginSteps)
        steps += (steps.empty() ? "" : ",\n") + s;
    // Steps are joined by ",\n" inside one login session, and more, if given, becomes a further
    // session: Script({a, b}) gives {"timeout_ms": 30000, "sessions": [{"port": "login", "steps":
    // [a,\nb]}]}.
    return R"({"timeout_ms": 30000, "sessions": [{"port": "login", "steps": [)" + steps + "]}" +
           (more.empty() ? "" : ", " + more) + "]}";
}

// The Enter of the login window reached the screen: a request is out or its answer is shown.
bool Sent()
{
    // Any one of these ends the wait: the login window is gone, the network is at login step 17,
    // the list is shown, or a message box is up.
    return !CurrentLogin() || (TheNetWork && TheNetWork->LoginStep == 17) || CurrentLogin()->showServerList ||
           CurrentLogin()->messageBox != nullptr;
}

bool OnServerList()
{
    // The list must be shown and must hold at least one server before its rows can be clicked.
    return CurrentLogin() && CurrentLogin()->showServerList && TheNetWork && TheNetWork->ServerCount > 0;
}

bool InSelection()
{
    // Both the selection screen and login step 2 are required.
    return CurrentSelect() != nullptr && TheNetWork && TheNetWork->LoginStep == 2;
}

// 0xA0A0A0 at alpha 0x7A over the list's background, each channel within 2.
bool NearBlend(uint32_t pixel)
{
    // The expected value per channel is the blend rounded to nearest with +127. For a background
    // channel of 0x40 it is (160 * 122 + 64 * 133 + 127) / 255 = 110, so 108 to 112 pass.
    const uint32_t a = 0x7A;
    // Only the three low bytes are compared; the top byte of the pixel is ignored.
    for (int shift : {0, 8, 16})
    {
        const int32_t dst = int32_t((mkdata::kServerListColour >> shift) & 0xFF);
        const int32_t want = (0xA0 * int32_t(a) + dst * int32_t(255 - a) + 127) / 255;
        const int32_t got = int32_t((pixel >> shift) & 0xFF);
        if (got < want - 2 || got > want + 2)
            return false;
    }
    return true;
}

bool ShownError(const std::string& text)
{
    // Looks through every error text recorded since SetUp cleared them.
    const auto& texts = ErrorMessageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class LoginE2E : public ::testing::Test
{
protected:
    // Clears the recorded error texts so that ShownError only sees messages from the running test.
    void SetUp() override { ClearErrorMessageTexts(); }

    void StartPeer(const std::string& script) { ASSERT_TRUE(peer.Start(script)) << peer.LastError(); }

    // Account and password typed on the real keyboard, Tab between them, Enter to send.
    static void TypeLogin(testkit::PreGameDriver& d, const std::string& account, const std::string& password)
    {
        // Tab counts only once focus is 1, the password field. Enter counts only once Sent holds,
        // so the next step never races the request.
        d.WaitUntil("login window", [] { return CurrentLogin() != nullptr && ScreenState == StateLogin; })
            .Type(account)
            .PressTab([] { return CurrentLogin()->focus == 1; })
            .Type(password)
            .PressEnter(Sent);
    }
    static void ChooseRow(testkit::PreGameDriver& d, const Points& p, int32_t row)
    {
        // The row click waits for a selection before OK is clicked; without one, OK would have
        // nothing to choose.
        d.WaitUntil("server list", OnServerList)
            .Click(p.RowX(), p.RowY(row), [] { return CurrentLogin()->selectServer.selectedIndex >= 0; })
            .Click(p.ListOkX(), p.ListOkY());
    }
    void Finish(testkit::PreGameDriver& d, uint64_t frames = 1500)
    {
        // End closes the queue. Run then draws at most frames frames, and on failure prints the
        // failed step, the driver's trace and the peer's log.
        d.End();
        EXPECT_TRUE(d.Run(frames)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
        EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    }

    testkit::PeerLauncher peer;
};

// The driver's deadline is a count of frames drawn: a script that waits for what never comes ends
// once the client drew that many, however long they took, and names the step it waited for.
TEST_F(LoginE2E, AScriptWaitingForWhatNeverComesEndsAfterItsFrames)
{
    // After the key exchange the peer holds and sends nothing more, so the wait can only end by
    // the frame budget.
    StartPeer(Script({R"({"do": "key_exchange", "kind": 0})", R"({"do": "hold"})"}));
    testkit::PreGameDriver d(peer.Address());
    d.WaitUntil("what never comes", [] { return false; });
    constexpr uint64_t kFrames = 60;
    EXPECT_FALSE(d.Run(kFrames));
    EXPECT_EQ(d.Failure(), "no end after 60 frames waiting for: what never comes") << d.Trace();
    // Together these allow 61 to 70 frames for a 60-frame budget.
    EXPECT_GT(d.FramesDrawn(), kFrames);
    EXPECT_LE(d.FramesDrawn(), kFrames + 10) << "the client ends within a few frames of the request";
}

TEST_F(LoginE2E, TypedLoginChoosesTheOpenServerAndReachesTheCharacterList)
{
    StartPeer(
        Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("alice", "secret"), LoginAnswer(0),
                ServerList(), ExpectChoice(1), ChoiceAnswer(0), R"({"do": "expect_close"})"},
               GameSession()));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    Points p(false);
    TypeLogin(d, "alice", "secret");
    d.WaitUntil("server list", OnServerList)
        .Click(p.RowX(), p.RowY(0), [] { return CurrentLogin()->selectServer.selectedIndex >= 0; })
        // The frame: the list's background and OK button at their places, the selection bar
        // blended over the first row (0x7A of 0xA0A0A0 over the background).
        .WaitUntil("list background", [p]
                   { return testkit::PreGameDriver::Pixel(p.sx + 5, p.sy + 5) == mkdata::kServerListColour; })
        .WaitUntil("OK button",
                   [p]
                   {
                       // A point 5 pixels inside the OK button must show one of the button's two
                       // row colours.
                       const uint32_t c = testkit::PreGameDriver::Pixel(p.sx + 67 + 5, p.sy + 397 + 5);
                       return c == mkdata::kOkButtonRows[0] || c == mkdata::kOkButtonRows[1];
                   })
        .WaitUntil("selection bar",
                   [p] { return NearBlend(testkit::PreGameDriver::Pixel(p.sx + 260, p.sy + 80)); })
        .Click(p.ListOkX(), p.ListOkY());
    d.WaitUntil("character selection", InSelection);
    Finish(d);
    ASSERT_EQ(peer.Received("Login_Account").size(), 1u);
    // The account login must arrive under opcode 0xA102; the region 1 test expects 0xA106 instead.
    EXPECT_EQ(peer.Received("Login_Account")[0].opcode, 0xA102);
    EXPECT_EQ(peer.Received("GameServer_Login").size(), 1u);
}

TEST_F(LoginE2E, WrongPasswordShowsItsMessageAndStays)
{
    StartPeer(Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("alice", "wrong"), LoginAnswer(2),
                      R"({"do": "hold"})"}));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    TypeLogin(d, "alice", "wrong");
    // Enter closes the result box, and with the peer holding, the client stays on the login
    // window.
    d.WaitUntil("result box", [] { return CurrentLogin()->messageBox != nullptr; })
        .PressEnter([] { return CurrentLogin()->messageBox == nullptr; });
    Finish(d);
    const std::string log = d.Log();
    // The client's log line for login answer 2 must carry this text.
    EXPECT_NE(log.find("login answer 2: " + std::string("The account is already logged in.")),
              std::string::npos)
        << log;
}

TEST_F(LoginE2E, RefusedChoiceShowsItsMessageAndKeepsTheList)
{
    StartPeer(
        Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("alice", "secret"), LoginAnswer(0),
                ServerList(), ExpectChoice(1), ChoiceAnswer(253), R"({"do": "hold"})"}));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    Points p(false);
    TypeLogin(d, "alice", "secret");
    ChooseRow(d, p, 0);
    d.WaitUntil("message 10073", [] { return ShownError("The server is not available."); })
        .WaitUntil("list again", OnServerList);
    Finish(d);
}

TEST_F(LoginE2E, LockedServerCannotBeEnteredAndNothingIsSent)
{
    StartPeer(
        Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("alice", "secret"), LoginAnswer(0),
                ServerList(R"({"id": 4, "state": 1, "users": 0, "capacity": 100, "name": "Locked"})"),
                R"({"do": "hold"})"}));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    Points p(false);
    TypeLogin(d, "alice", "secret");
    ChooseRow(d, p, 0);
    d.WaitUntil("message 10079", [] { return ShownError("The server cannot be entered now."); });
    Finish(d);
    EXPECT_TRUE(peer.Received("Server_Select").empty());
}

TEST_F(LoginE2E, DeadGameAddressGoesBackToTheLoginWindowWithAFreshKeyExchange)
{
    StartPeer(Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("alice", "secret"),
                      LoginAnswer(0), ServerList(), ExpectChoice(1), ChoiceAnswer(0, "127.255.255.254"),
                      R"({"do": "expect_close"})"},
                     R"({"port": "login", "steps": [{"do": "key_exchange", "kind": 0}, {"do": "hold"}]})"));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    Points p(false);
    TypeLogin(d, "alice", "secret");
    ChooseRow(d, p, 0);
    d.WaitUntil("message 10076", [] { return ShownError("The game server cannot be reached."); })
        .WaitUntil(
            "login window again",
            [] { return CurrentLogin() && !CurrentLogin()->showServerList && CurrentLogin()->focus == 1; })
        .WaitUntil("second key exchange", [this] { return peer.Received("Login_KeyExchange").size() == 2; });
    Finish(d);
    // One login connection for the first try and one for the return.
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::LoginPort), 2);
}

TEST_F(LoginE2E, SavedIdNeedsOnlyThePassword)
{
    StartPeer(Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("saved.id", "secret"),
                      LoginAnswer(0), R"({"do": "hold"})"}));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    // Set before Run, so the login window opens with the id already filled in and focus on the
    // password.
    d.SetConfig("INTERFACE", "LOGIN_ID_SAVE", "TRUE");
    d.SetConfig("LOGIN", "ID", "saved.id");
    d.WaitUntil("password focus",
                [] { return CurrentLogin() && ScreenState == StateLogin && CurrentLogin()->focus == 1; })
        .Type("secret")
        .PressEnter(Sent)
        .WaitUntil("server list shown", [] { return CurrentLogin()->showServerList != 0; });
    Finish(d);
}

TEST_F(LoginE2E, SortListOrderShowsTheSecondServerFirst)
{
    StartPeer(
        Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("alice", "secret"), LoginAnswer(0),
                ServerList(R"({"id": 1, "state": 0, "users": 1, "capacity": 100, "name": "One"},
                                    {"id": 2, "state": 0, "users": 1, "capacity": 100, "name": "Two"})"),
                ExpectChoice(2), ChoiceAnswer(0), R"({"do": "expect_close"})"},
               GameSession()));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    // "SORT=2,1" lists server 2 first, so row 0 is server 2, which ExpectChoice(2) checks.
    d.WriteFile("SORT_LIST.INI", "[LIST_SORT]\r\nSORT=2,1\r\n");
    Points p(false);
    TypeLogin(d, "alice", "secret");
    ChooseRow(d, p, 0);
    d.WaitUntil("character selection", InSelection);
    Finish(d);
}

// The on-screen keyboard's key that types c, found in its live (shuffled) key table.
const CSoftKey* KeyOf(uint8_t c)
{
    // Returns null when there is no login window, no keyboard, or no key that types c.
    if (!CurrentLogin() || !CurrentLogin()->keyboard)
        return nullptr;
    for (const auto& key : CurrentLogin()->keyboard->keys)
        if (key->value == c)
            return key.get();
    return nullptr;
}

// Clicks the on-screen key that types c (found when the step runs: the order is only known once
// the keyboard is built): the mouse over it until the key shows the hover, pressed until the key
// took the press, released until `done`.
void ClickSoftKey(testkit::PreGameDriver& d, uint8_t c, std::function<bool()> done)
{
    // Used only in step labels: "Enter" for the Enter key, otherwise the character itself.
    const std::string name = c == CSoftKey::kEnter ? std::string("Enter") : std::string(1, char(c));
    // Captures d by reference, so the driver must outlive its steps; each test runs them before d
    // leaves scope.
    auto moveOver = [&d, c]
    {
        const CSoftKey* key = KeyOf(c);
        const CSoftKeyboard& kb = *CurrentLogin()->keyboard;
        d.MoveMouseNow(kb.originX + key->x + key->width / 2, kb.originY + key->y + key->height / 2);
    };
    // A motion the keyboard's update did not see (a frame that polled the input elsewhere) is made
    // again now and then, at the key's place as it is then.
    auto polls = std::make_shared<int>(0);
    d.Do("over key " + name, moveOver,
         [c, moveOver, polls]
         {
             if (KeyOf(c)->hover != 0)
                 return true;
             if (++*polls % 50 == 0)
                 moveOver();
             return false;
         });
    d.Do(
        "press key " + name, [&d] { d.MouseButtonNow(true); }, [c] { return KeyOf(c)->pressed != 0; });
    d.Do(
        "release key " + name, [&d] { d.MouseButtonNow(false); }, std::move(done));
}

// Clicks the keys of text on the on-screen keyboard, each until the text input grew by its character.
void ClickKeys(testkit::PreGameDriver& d, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The wait compares the whole text input's length, so the field must start empty: "kim"
        // waits for lengths 1, 2 and 3.
        const size_t typed = i + 1;
        ClickSoftKey(d, uint8_t(text[i]),
                     [typed] { return TheTextInput && std::strlen(TheTextInput->GetText()) == typed; });
    }
}

TEST_F(LoginE2E, Region2CardStepOnTheOnScreenKeyboard)
{
    // Region 2 holds only for this test's scope.
    ScopedServiceRegion region(2);
    StartPeer(Script({R"({"do": "key_exchange", "kind": 0})", ExpectAccount("kim", "pass"), LoginAnswer(0),
                      R"({"do": "send", "msg": "Login_CardChallenge", "fields": {"text": "A1",
                          "cells": [12609, 12866]}})",
                      R"({"do": "expect", "msg": "Login_CardAnswer", "skip": ["Conn_KeepAlive"],
                          "fields": {"count": 2, "answers": "0c22"}})",
                      R"({"do": "send", "msg": "Login_CardAnswer", "fields": {"result": 1}})", ServerList(),
                      ExpectChoice(1), ChoiceAnswer(0), R"({"do": "expect_close"})"},
                     GameSession()));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    // The keyboard shifts the login window 50 lower, so the password click needs the keyboard
    // layout.
    Points p(true);
    d.WaitUntil("login window with keyboard",
                [] { return CurrentLogin() && ScreenState == StateLogin && CurrentLogin()->keyboard; });
    ClickKeys(d, "kim");
    d.Click(p.PasswordX(), p.PasswordY())
        .WaitUntil("password focus", [] { return CurrentLogin()->focus == 1; });
    ClickKeys(d, "pass");
    ClickSoftKey(d, CSoftKey::kEnter,
                 [] { return TheNetWork->SecurityStepPending != 0 && TheNetWork->CardCellCount == 2; });
    ClickKeys(d, "12");
    d.WaitUntil("cell 0", [] { return std::string(CurrentLogin()->cardInput[0]) == "12"; })
        .PressTab([] { return CurrentLogin()->cardCell == 1; });
    ClickKeys(d, "34");
    d.WaitUntil("cell 1", [] { return std::string(CurrentLogin()->cardInput[1]) == "34"; });
    ClickSoftKey(d, CSoftKey::kEnter, OnServerList);
    ChooseRow(d, p, 0);
    d.WaitUntil("character selection", InSelection);
    Finish(d);
    EXPECT_EQ(peer.Received("Login_CardAnswer").size(), 1u);
}

TEST_F(LoginE2E, Region1OneTimePasswordAfterTheSecondLoginForm)
{
    // Region 1 for this test; its account login is expected under 0xA106.
    ScopedServiceRegion region(1);
    StartPeer(Script({R"({"do": "key_exchange", "kind": 0})",
                      R"({"do": "expect", "msg": "0xA106", "skip": ["Conn_KeepAlive"],
                          "fields": {"account": "alice", "password": "secret"}})",
                      LoginAnswer(0), R"({"do": "send", "msg": "Login_OtpRequest"})",
                      R"({"do": "expect", "msg": "Login_OtpAnswer", "skip": ["Conn_KeepAlive"],
                          "fields": {"flag": 1, "otp": 4294967295}})",
                      R"({"do": "send", "msg": "Login_OtpAnswer", "fields": {"result": 1}})", ServerList(),
                      ExpectChoice(1), ChoiceAnswer(0), R"({"do": "expect_close"})"},
                     GameSession()));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    Points p(true);
    // The site-on box must be pressed before Enter. Enter then waits for the security step, and
    // the one-time password is typed on the real keyboard.
    d.WaitUntil("login window", [] { return CurrentLogin() != nullptr && ScreenState == StateLogin; })
        .Type("alice")
        .PressTab([] { return CurrentLogin()->focus == 1; })
        .Type("secret")
        .Click(p.SiteOnX(), p.SiteOnY(), [] { return CurrentLogin()->siteOnBox.pressState == 1; })
        .PressEnter([] { return TheNetWork->SecurityStepPending != 0; })
        .Type("4294967295")
        .PressEnter(OnServerList);
    ChooseRow(d, p, 0);
    d.WaitUntil("character selection", InSelection);
    Finish(d);
}

} // namespace
