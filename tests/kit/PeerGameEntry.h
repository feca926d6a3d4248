#pragma once

// The way into a game session that the game-loop suites share, as one step: the client's side of
// the login and server-list screens, played on the network layer against the test peer, up to the
// zone of the chosen character. The peer's script starts with kPeerEntryScriptStart and goes on
// with the game session's next steps:
//
//     ASSERT_TRUE(peer.Start(std::string(testkit::kPeerEntryScriptStart) + R"( ...more steps... ]}]})"));
//     ASSERT_TRUE(testkit::EnterGameThroughPeer(peer, [this](auto done) { return PumpUntil(done); }));
//
// Header only: a suite that includes it links net_handlers (app_lib brings it).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "tests/kit/PeerLauncher.h"

namespace testkit
{

// The start of the peer's script: the login server takes the account and the choice of server 1
// (session block 01..10), the game server logs the client in, sends the faction and takes the
// choice of character 900.
inline constexpr const char* kPeerEntryScriptStart = R"({"sessions": [{"port": "login", "steps": [
        {"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account"},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77,
                                                          "session": "0102030405060708090a0b0c0d0e0f10"}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1}]}},
        {"do": "expect", "msg": "Server_Select"},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]},
      {"port": "game", "steps": [
        {"do": "game_login", "mode": 3},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "expect", "msg": "Char_Select", "fields": {"char_id": 900}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 900}},
)";

// Pumps the client's network until the condition holds; false when it did not within the
// suite's bound.
using PumpUntilFn = std::function<bool(const std::function<bool()>&)>;

// Logs in at the peer's login server, chooses server 1, goes over to the game server at the
// address the login server sent, logs in there with the session block and chooses character 900;
// done when its zone has arrived. The client's network object (TheNetWork) and the network layer
// are set up.
inline ::testing::AssertionResult EnterGameThroughPeer(const PeerLauncher& peer, const PumpUntilFn& pumpUntil)
{
    auto failed = [&peer](const char* step) {
        return ::testing::AssertionFailure() << "entering the game: " << step << "\n" << peer.FailureText();
    };
    if (TollanNet_Connect(peer.Address().c_str(), PeerLauncher::LoginPort) != TollanNet_ConnectOk)
        return failed("no connection to the login server");
    if (!pumpUntil([] { return TheNetWork->LoginStep == 1; }))
        return failed("no key exchange");
    TheNetWork->SendLogin(0);
    TheNetWork->LoginStep = 17;
    if (!pumpUntil([] { return TheNetWork->ServerCount == 1; }))
        return failed("no server list");
    TheNetWork->LoginStep = 240;
    SendServer_Select(1);
    if (!pumpUntil([] { return TheNetWork->LoginStep == 0; }))
        return failed("no answer to the server choice");
    TollanNet_Close();
    CipherRekey();
    const uint8_t* a = TheNetWork->GameServerAddress;
    const std::string address = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." +
                                std::to_string(a[2]) + "." + std::to_string(a[3]);
    if (TollanNet_Connect(address.c_str(), PeerLauncher::GamePort) != TollanNet_ConnectOk)
        return failed("no connection to the game server");
    CipherDisable();
    SendGameServer_Login(TheNetWork->UserId, TheNetWork->SessionBlock);
    CipherEnable();
    if (!pumpUntil([] { return TheNetWork->LoginStep == 2; }))
        return failed("no game server login");
    SendChar_Select(900);
    if (!pumpUntil([] { return TheNetWork->ZoneReceived && TheNetWork->UserId == 900; }))
        return failed("no zone of character 900");
    return ::testing::AssertionSuccess();
}

} // namespace testkit
