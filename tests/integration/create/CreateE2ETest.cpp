// The character creation of the whole client, run in the test's own process by the pre-game
// driver (tests/kit/PreGameDriver.h) against the Python test peer: from the selection of an account
// with empty slots into the creation, the choices clicked and the name typed, OK, the request
// checked byte by byte by the peer and its answers; one row per answer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "actors/CCharacter.h"
#include "app/ScreenObjects.h"
#include "net/handlers/CNetWork.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CLogin.h"

namespace
{

using namespace createe2e;

const char* const kSession = "00112233445566778899aabbccddeeff";

// Screen points at 1024 x 768 from the layout formulas: the login window and the server list.
constexpr int32_t kLoginX = 1024 / 2 - 111, kLoginY = 768 - 768 / 32 - 276;
constexpr int32_t kListX = 1024 / 2 - 156, kListY = 768 - (768 / 20 + 450);

std::string LoginSteps()
{
    return Join({R"({"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"], "fields": {"account": "alice"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "admin": 255, "session": ")",
                 kSession, R"("}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "state": 0, "users": 10,
            "capacity": 100, "name": "First"}]}},
        {"do": "expect", "msg": "Server_Select", "skip": ["Conn_KeepAlive"], "fields": {"server_id": 1}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"})"});
}

// The game server: the faction with modes up to 3, five empty slots, then the creation steps.
std::string Script(std::string_view creationSteps, std::string_view answer = "")
{
    std::ostringstream game;
    game << R"({"timeout_ms": 60000, "sessions": [{"port": "login", "steps": [)" << LoginSteps() << "]}, "
         << R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")"
         << kSession << R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 3}})";
    for (int slot = 0; slot < 5; ++slot)
        game << R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" << slot << "}}";
    game << creationSteps << answer << "]}]}";
    return game.str();
}

class CreateE2E : public ::testing::Test
{
protected:
    void SetUp() override { ClearErrorMessageTexts(); }

    void StartPeer(const std::string& script) { ASSERT_TRUE(peer.Start(script)) << peer.LastError(); }

    // Login, server, selection, the create button, the creation screen with its opening box closed.
    static void ToCreation(testkit::PreGameDriver& d)
    {
        d.WaitUntil("login window", [] { return LoginScreen != nullptr && ScreenState == StateLogin; })
            .Type("alice")
            .PressTab([] { return LoginScreen->focus == 1; })
            .Type("secret")
            .PressEnter()
            .WaitUntil("server list", []
                       { return LoginScreen && LoginScreen->showServerList && TheNetWork->ServerCount > 0; })
            .Click(kListX + 100, kListY + 78 + 9, [] { return LoginScreen->selectServer.selectedIndex >= 0; })
            .Click(kListX + 67 + 30, kListY + 397 + 12)
            .WaitUntil("selection", InSelection);
        OpenCreation(d);
    }
    void Finish(testkit::PreGameDriver& d, int timeoutMs = 90000)
    {
        d.End();
        EXPECT_TRUE(d.Run(timeoutMs)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
        EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    }

    testkit::PeerLauncher peer;
};

TEST_F(CreateE2E, NewCharacterTakesTheEmptySlot)
{
    StartPeer(Script(ExpectRequest(), R"(,
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 2001, "level": 1, "race": 1,
            "class": 3, "sex": 1, "hair": 2, "height": 2, "name": "Zorg"}},
        {"do": "send", "msg": "Char_Create", "fields": {"result": 0}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return ScreenState == StateSelect; })
        .WaitUntil(
            "caption",
            [] { return InSelection() && std::string(SelectScreen->slotButtons[0].Caption()) == "Zorg"; });
    Finish(d);
    EXPECT_EQ(peer.Received("Char_Create").size(), 1u);
}

TEST_F(CreateE2E, TakenNameShowsItsMessage)
{
    StartPeer(Script(ExpectRequest(), R"(, {"do": "send", "msg": "Char_Create", "fields": {"result": 1}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CreateScreen && CreateScreen->messageBox != nullptr; })
        .WaitUntil("message 5046", [] { return BoxText() == "Thenameisalreadyinuse."; });
    Finish(d);
}

TEST_F(CreateE2E, FullSlotShowsItsMessage)
{
    StartPeer(Script(ExpectRequest(), R"(, {"do": "send", "msg": "Char_Create", "fields": {"result": 2}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CreateScreen && CreateScreen->messageBox != nullptr; })
        .WaitUntil("message 5500", [] { return BoxText() == "Nocharactercanbemadeinthisslot."; });
    Finish(d);
}

TEST_F(CreateE2E, NameWithForbiddenCharactersIsNotSent)
{
    StartPeer(Script(R"(, {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zo#g");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CreateScreen && CreateScreen->messageBox != nullptr; })
        .WaitUntil("message 5040", [] { return BoxText() == "Thenamecontainscharactersthatarenotallowed."; });
    Finish(d);
    EXPECT_TRUE(peer.Received("Char_Create").empty());
}

TEST_F(CreateE2E, CancelGoesBackWithoutWaiting)
{
    StartPeer(Script(R"(, {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    d.Click(kCancel.x, kCancel.y)
        .WaitUntil("kCancel", [] { return ScreenState == StateSelect; })
        .WaitUntil("selection", [] { return SelectScreen != nullptr && CreateScreen == nullptr; });
    Finish(d);
    EXPECT_TRUE(peer.Received("Char_Create").empty());
}

} // namespace
