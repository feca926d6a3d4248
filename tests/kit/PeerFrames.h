#pragma once

// Server messages written by the peer's own layouts (PeerCodec, tests/peer/messages.py) and handed
// to a receiver through the real receive path, one frame each, with the cipher off. Header only:
// the kit library itself does not link the network layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/ITollanNet.h"
#include "net/TollanNet.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/ScopedConnection.h"

namespace testkit
{

// Payloads (opcode included) handed to `receiver` one frame each.
inline void DeliverPayloads(ITollanNet& receiver, const std::vector<std::string>& payloads)
{
    testkit::ResetConnection();
    CipherReset();
    TollanNet_SetReceiver(&receiver);
    for (const std::string& p : payloads)
    {
        std::string frame{char((p.size() + 2) & 0xFF), char((p.size() + 2) >> 8)};
        frame += p;
        EXPECT_EQ(TollanNet_Receive(frame.data(), int32_t(frame.size())), int32_t(frame.size()));
    }
    TollanNet_SetReceiver(nullptr);
    testkit::ResetConnection();
}

// Every message of the JSON list (the peer's script notation), encoded by the peer, delivered to
// `receiver`; a message the peer refuses fails the test.
inline void DeliverPeerMessages(ITollanNet& receiver, const std::string& json)
{
    std::string error;
    const std::vector<std::string> payloads = PeerCodec::Encode("server", json, &error);
    ASSERT_FALSE(payloads.empty()) << error;
    DeliverPayloads(receiver, payloads);
}

} // namespace testkit
