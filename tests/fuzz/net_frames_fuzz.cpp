// Server frames through the receive path: the input is a byte stream as the socket would deliver
// it, handed to TollanNet_Receive in pieces (sizes drawn from the first byte), once into a
// receiver that only notes calls and once into CNetWork with its player data. The cipher is off;
// a handler that keys it (the key exchange) is undone after each input.
#include <cstddef>
#include <cstdint>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "tests/fuzz/FrameDelivery.h"
#include "tests/kit/NetReceiverStub.h"
#include "world/WorldMgrLife.h"

namespace
{

// The interface's side of the receiver, doing nothing.
struct QuietShell : INetWorkInterface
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
        fuzzkit::DeliverFrames(noting, pieces, data, size);
    }
    NetWorkInterface = &Quiet;
    CPlayerData player;
    CPlayerData* before = ThePlayerData;
    ThePlayerData = &player;
    CreateWorldMgr(); // the running program has its world from start to end
    {
        CNetWork net;
        fuzzkit::DeliverFrames(net, pieces, data, size);
    }
    DestroyWorldMgr();
    ThePlayerData = before;
    return 0;
}
