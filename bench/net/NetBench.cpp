// The receive path and the cipher stream under load.
//
// BM_ReceiveFrames: a recorded stream of payloads (AES counter mode) reassembled from 8192-byte reads,
// deciphered and dispatched to a receiver. Target: 2,000,000 frames per second. Mix 0: 32-byte
// payloads, half party requests by name, half unhandled; mix 1: in-game server messages (movement,
// attacks, monster moves, chat, vitals, characters appearing, skills, party member vitals) with
// their real body sizes, each through its unpacker.
// BM_CipherBulk: the AES counter stream over 8 KiB payloads, to compare with
// `openssl speed -evp aes-128-ctr` (its 8192-byte column). Target: a third of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/CConnection.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

struct CountingReceiver : testkit::NullTollanNet
{
    void OnParty_RequestByName(const char* name) override { names += name[0] != 0; }
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override
    {
        uint8_t body[32];
        reader.Read(body, std::min<int32_t>(reader.BytesLeft(), int32_t(sizeof body)));
        unhandled += opcode != 0;
    }
    void PacketError(PacketReader* reader) override { packets += reader == nullptr; }
    uint64_t names = 0;
    uint64_t unhandled = 0;
    uint64_t packets = 0;
};

// One in-game server message: opcode and body size.
struct GameMessage
{
    uint16_t opcode;
    int body;
};
const GameMessage GameMix[] = {
    {0x0501, 19}, // Char_Move
    {0x0502, 15}, // Attack_User
    {0x0603, 13}, // Mob_Move
    {0x1101, 21}, // Chat_Normal with 16 bytes of text
    {0x0505, 16}, // Char_VitalsChange
    {0x0405, 62}, // World_CharAppear
    {0x0511, 18}, // Skill_Use
    {0x0C02, 7},  // PartyMember_Vital
};

const uint8_t Material[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void BM_ReceiveFrames(benchmark::State& state)
{
    CreateConnection();
    constexpr int Frames = 4096;
    constexpr int PayloadSize = 32;
    CipherReset();
    testkit::ResetConnection();
    CipherInstallKey(Material);
    std::vector<uint8_t> stream;
    for (int i = 0; i < Frames; ++i)
    {
        uint16_t opcode;
        int payloadSize;
        if (state.range(0) == 0)
        {
            // Half party requests by name (a 21-byte text field read), half unhandled packets.
            opcode = (i & 1) ? 0x0B09 : 0x1C05;
            payloadSize = PayloadSize;
        }
        else
        {
            const GameMessage& m = GameMix[i % (sizeof GameMix / sizeof GameMix[0])];
            opcode = m.opcode;
            payloadSize = m.body + 2;
        }
        std::vector<uint8_t> frame(static_cast<size_t>(payloadSize) + 2);
        frame[0] = static_cast<uint8_t>(payloadSize + 2);
        frame[1] = 0;
        frame[2] = static_cast<uint8_t>(opcode);
        frame[3] = static_cast<uint8_t>(opcode >> 8);
        for (size_t k = 4; k < frame.size(); ++k)
            frame[k] = static_cast<uint8_t>('a' + (i + k) % 26);
        if (opcode == 0x1101)
            frame[8] = 16; // the text length
        CipherEncrypt(frame.data() + 2, payloadSize);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    CountingReceiver receiver;
    TollanNet_SetReceiver(&receiver);
    for (auto _ : state)
    {
        CipherInstallKey(Material); // the receive stream back to the start of the recording
        for (size_t at = 0; at < stream.size();)
        {
            const size_t chunk = std::min<size_t>(8192, stream.size() - at);
            at += static_cast<size_t>(TollanNet_Receive(stream.data() + at, static_cast<int32_t>(chunk)));
        }
    }
    TollanNet_SetReceiver(nullptr);
    if (receiver.packets != static_cast<uint64_t>(state.iterations()) * Frames)
        state.SkipWithError("frames lost");
    state.SetItemsProcessed(state.iterations() * Frames);
    DestroyConnection();
}
BENCHMARK(BM_ReceiveFrames)->Arg(0)->Arg(1);

void BM_CipherBulk(benchmark::State& state)
{
    CreateConnection();
    CipherReset();
    CipherInstallKey(Material);
    std::vector<uint8_t> payload(8192, 0x5A);
    for (auto _ : state)
    {
        CipherEncrypt(payload.data(), static_cast<int32_t>(payload.size()));
        benchmark::DoNotOptimize(payload.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
    DestroyConnection();
}
BENCHMARK(BM_CipherBulk);

} // namespace

BENCHMARK_MAIN();
