#pragma once

// Server frames for the fuzz targets that feed the receive path: the input handed to
// TollanNet_Receive in pieces whose sizes follow from a seed byte, as the socket would deliver it.
// The cipher is off; a handler that keys it (the key exchange) is undone afterwards.
#include <cstddef>
#include <cstdint>

#include "net/Cipher.h"
#include "net/ITollanNet.h"
#include "net/TollanNet.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/ScopedConnection.h"

namespace fuzzkit
{

inline void DeliverFrames(ITollanNet& receiver, uint8_t pieces, const uint8_t* data, size_t size)
{
    testkit::ScopedConnection connection;
    testkit::ResetConnection();
    CipherReset();
    TollanNet_SetReceiver(&receiver);
    uint32_t state = pieces * 2654435761u + 1;
    size_t at = 0;
    while (at < size)
    {
        state = state * 1103515245u + 12345u;
        // Mostly small pieces, sometimes whole frames' worth, sometimes everything left.
        size_t piece = (state >> 16) % 8 == 0 ? size - at : 1 + (state >> 16) % 700;
        if (piece > size - at)
            piece = size - at;
        const int32_t taken = TollanNet_Receive(data + at, static_cast<int32_t>(piece));
        if (taken < 0)
            break; // framing error: the connection is gone
        at += static_cast<size_t>(taken);
        if (taken == 0)
            break;
    }
    TollanNet_SetReceiver(nullptr);
    testkit::ResetConnection();
    CipherReset();
}

} // namespace fuzzkit
