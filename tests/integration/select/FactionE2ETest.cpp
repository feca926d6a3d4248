// The faction choice in the whole client against the test peer: a fresh account (faction byte 2)
// logs in, clicks a flag, chooses, confirms twice and reaches the character selection while the
// game server answers the choice and sends the five list entries again; the back button leads to
// the login screen over a new connection to the login server with a fresh key exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CScreenMachine.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/FactionImages.h"
#include "ui/login/CCountrySelect.h"
#include "ui/login/CLogin.h"

namespace
{

// The faction screen's right area at 1024 x 768.
constexpr int32_t kRightAreaX = 1024 - 1024 / 5 - 118, kAreaY = 768 / 2 - 324;

const char* const kSession = "00112233445566778899aabbccddeeff";

std::string LoginSession()
{
    return R"({"port": "login", "steps": [
        {"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"],
         "fields": {"account": "fresh", "password": "secret"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "admin": 255,
                                                          "session": ")" +
           std::string(kSession) + R"("}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "state": 0, "users": 10,
                                                                     "capacity": 100, "name": "First"}]}},
        {"do": "expect", "msg": "Server_Select", "skip": ["Conn_KeepAlive"], "fields": {"server_id": 1}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]})";
}

// The game server of a fresh account: no faction yet (2), five empty slots; `more` follows.
std::string GameSession(const std::string& more)
{
    return R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")" +
           std::string(kSession) + R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 2, "second": 0}})" +
           factione2e::EmptyEntries() + more + "]}";
}

// List entries the peer has sent so far.
size_t EntriesSent(const testkit::PeerLauncher& peer)
{
    const std::string log = peer.LogText();
    size_t count = 0;
    for (size_t at = log.find("\tChar_ListEntry\t"); at != std::string::npos;
         at = log.find("\tChar_ListEntry\t", at + 1))
        if (log.rfind("sent\t", at) == log.rfind('\n', at) + 1)
            ++count;
    return count;
}

class FactionE2E : public ::testing::Test
{
protected:
    void StartPeer(const std::string& sessions)
    {
        ASSERT_TRUE(peer.Start(R"({"timeout_ms": 30000, "sessions": [)" + sessions + "]}"))
            << peer.LastError();
    }
    // Account and password, Enter, the first server: the faction screen of a fresh account.
    static void LogIn(testkit::PreGameDriver& d)
    {
        createe2e::LogInToServer(d, "fresh");
        d.WaitUntil("faction screen", factione2e::OnFactionScreen);
    }
    void Finish(testkit::PreGameDriver& d)
    {
        d.End();
        EXPECT_TRUE(d.Run(2250)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
        EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    }

    testkit::PeerLauncher peer;
    int32_t listCount = 0;
};

TEST_F(FactionE2E, FreshAccountChoosesAFactionAndReachesTheSelection)
{
    StartPeer(LoginSession() + ", " + GameSession(factione2e::AnswerChoice(1, 1)));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    d.WaitUntil(
        "panels drawn", []
        { return testkit::PreGameDriver::Pixel(kRightAreaX + 5, kAreaY + 5) == mkdata::kFuryPanelColour; });
    factione2e::ChooseFaction(d, 1);
    d.WaitUntil("the selection screen", [] { return CurrentSelect() != nullptr; })
        .WaitUntil("the server's answer", [] { return ThePlayerData && ThePlayerData->FactionValue == 1; })
        .WaitUntil("the five entries again", [this] { return EntriesSent(peer) == 10; });
    Finish(d);
    const auto chosen = peer.Received("Char_SelectCountry");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].payload.size(), 3u);
    EXPECT_EQ(chosen[0].Field("faction"), "1");
}

TEST_F(FactionE2E, BackReachesAFreshKeyExchangeWithTheLoginServer)
{
    StartPeer(LoginSession() + ", " + GameSession(R"(, {"do": "expect_close"})") +
              R"(, {"port": "login", "steps": [{"do": "key_exchange", "kind": 0},
                  {"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"]},
                  {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 78}},
                  {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "name": "First"}]}},
                  {"do": "hold"}]})");
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    LogIn(d);
    factione2e::BackToLogin(d);
    d.WaitUntil("second key exchange", [this] { return peer.Received("Login_KeyExchange").size() == 2; })
        .Type("fresh")
        .PressTab([] { return CurrentLogin()->focus == 1; })
        .Type("secret")
        .PressEnter([] { return CurrentLogin()->showServerList != 0; })
        .WaitUntil("the new server list",
                   [] { return TheNetWork->UserId == 78 && TheNetWork->ServerCount > 0; })
        .Do("list count", [this] { listCount = TheNetWork->ServerCount; });
    Finish(d);
    // The new login's list replaces the one of the first login.
    EXPECT_EQ(listCount, 1);
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::LoginPort), 2);
}

} // namespace
