#pragma once

// The shell fixture on a real connection to the test peer: the network layer's frames go to the
// peer, the game loop's waits advance the fixture's clock and poll the socket.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/NetSenders.h"
#include "platform/net/NetSocket.h"
#include "tests/app/loop/LoopFixture.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/PeerGameEntry.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedConnection.h"

class PeerShellFixture : public LoopFixture
{
protected:
    // Call from SetUp after the data is in place. Every connection from here on is a real socket
    // to the peer (the loop fixture's fake connect stops).
    void StartNetwork()
    {
        testkit::SetSendTap(nullptr, nullptr); // the frames go to the peer
        testkit::ResetConnection();
        CipherReset();
        ASSERT_FALSE(TollanNet_Init(nullptr, nullptr));
        TollanNet_SetReceiver(TheNetWork);
        CipherDisable();
        fakeConnect.Stop();
        sleeps.Set(
            [this](uint32_t ms)
            {
                clock.Advance(ms < 10 ? 10 : ms);
                NetPollEvents();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            });
    }
    void TearDown() override
    {
        TollanNet_Close();
        TollanNet_SetReceiver(nullptr);
        testkit::ResetConnection();
        LoopFixture::TearDown();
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
    // The login and server-list screens' part, played here: the zone of character 900 is in.
    ::testing::AssertionResult EnterGame()
    {
        return testkit::EnterGameThroughPeer(peer, [this](const std::function<bool()>& done)
                                             { return PumpUntil(done); });
    }

    testkit::PeerLauncher peer;
};
