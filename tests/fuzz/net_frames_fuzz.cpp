// Server frames through the receive path: the input is a byte stream as the socket would deliver
// it, handed to TollanNet_Receive in pieces (sizes drawn from the first byte), once into a
// receiver that only notes calls and once into CNetWork with its player data. The cipher is off;
// a handler that keys it (the key exchange) is undone after each input.
#include <cstddef>
#include <cstdint>

#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/ScopedConnection.h"
#include "world/WorldMgrLife.h"

namespace
{

void Deliver(ITollanNet& receiver, uint8_t pieces, const uint8_t* data, size_t size)
{
    testkit::ScopedConnection connection;
    TollanNet_ResetForTest();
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
    TollanNet_ResetForTest();
    CipherReset();
}

// The interface's side of the receiver, doing nothing.
struct QuietShell : CNetWorkShell
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void PrintChat(const char*, int32_t) override {}
};
QuietShell Quiet;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t pieces = data[0];
    ++data;
    --size;
    {
        testkit::RecordingTollanNet noting;
        Deliver(noting, pieces, data, size);
    }
    NetWorkShell = &Quiet;
    CPlayerData player;
    CPlayerData* before = ThePlayerData;
    ThePlayerData = &player;
    CreateWorldMgr(); // the running program has its world from start to end
    {
        CNetWork net;
        Deliver(net, pieces, data, size);
    }
    DestroyWorldMgr();
    ThePlayerData = before;
    return 0;
}
