#pragma once

// The shell fixture on a real connection to the test peer: the network layer's frames go to the
// peer, the game loop's waits advance the fixture's clock and poll the socket.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/NetSenders.h"
#include "platform/net/NetSocket.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/kit/PeerLauncher.h"

// The start every script of these suites shares: the login server takes the account and the
// choice of server 1 (session block 01..10), the game server logs the client in, sends the faction
// and takes the choice of character 900. A script goes on with the game session's next steps.
constexpr const char* kPeerScriptStart = R"({"sessions": [{"port": "login", "steps": [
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

class PeerShellFixture : public ShellFixture
{
protected:
    // Call from SetUp after the data is in place. With `realConnect` the game loop's connections
    // (the server move) go to the network layer; without it the fixture's recording connect stays.
    void StartNetwork(bool realConnect)
    {
        TollanNet_SetSendTap(nullptr, nullptr); // the frames go to the peer
        TollanNet_ResetForTest();
        CipherReset();
        ASSERT_FALSE(TollanNet_Init(nullptr, nullptr));
        TollanNet_SetReceiver(TheNetWork);
        CipherDisable();
        if (realConnect)
            LoopServices.connect = [](const char* address, uint16_t port)
            { return TollanNet_Connect(address, port); };
        LoopServices.waitPass = [this]
        {
            clock.Advance(10);
            NetPollEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        };
    }
    void TearDown() override
    {
        TollanNet_Close();
        TollanNet_SetReceiver(nullptr);
        TollanNet_ResetForTest();
        ShellFixture::TearDown();
    }
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 8000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end && !condition() && !TheNetWork->QuitRequested)
        {
            NetPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    std::string Failure() const { return peer.FailureText(); }

    testkit::PeerLauncher peer;
};
