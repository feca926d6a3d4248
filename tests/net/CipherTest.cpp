// The packet cipher and the key exchange against independent expectations computed in Python
// (/usr/bin/python3 with python3-cryptography, hashlib, hmac and pow); the snippets are noted with
// the constants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

using Bytes = std::vector<uint8_t>;

class CipherTest : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // The cipher's state is global, so it is reset both before and after each test: a failing test
    // that leaves keys, counters or modes set cannot change the next test's results.
    void SetUp() override { CipherReset(); }
    void TearDown() override { CipherReset(); }
};

// The key-exchange fixture:
//   secret  = bytes((i*7+3) & 0xFF for i in range(128)), byte 127 & 0x7F
//   modulus = bytes((i*13+0x35) & 0xFF for i in range(127)) + b'\xC7'
//   exponent 65537 (01 00 01, little-endian)
Bytes Secret()
{
    // Each byte follows the fixture formula, truncated to 8 bits by the cast (i = 37 gives 262,
    // stored as 6). Byte 127 then has its top bit cleared, so read as a little-endian number the
    // secret stays below the modulus, whose top byte is 0xC7.
    Bytes s(128);
    for (int i = 0; i < 128; ++i)
        s[i] = static_cast<uint8_t>(i * 7 + 3);
    s[127] &= 0x7F;
    return s;
}
Bytes Modulus()
{
    // Bytes 0 to 126 follow the formula modulo 256 (i = 20 gives 313, stored as 57). The fixed
    // nonzero top byte makes the little-endian number a full 128 bytes long.
    Bytes m(128);
    for (int i = 0; i < 127; ++i)
        m[i] = static_cast<uint8_t>(i * 13 + 0x35);
    m[127] = 0xC7;
    return m;
}
// 65537 as little-endian bytes; the exchange is told its length is 3.
const uint8_t Exponent[3] = {0x01, 0x00, 0x01};

// hmac.new(secret, modulus, hashlib.sha256).digest()
const uint8_t Material[32] = {0x86, 0x5F, 0xD4, 0x82, 0x80, 0x9C, 0x04, 0x38, 0x0C, 0x9A, 0x9B,
                              0x8F, 0x05, 0xEA, 0x1B, 0x7D, 0x11, 0xA7, 0xE6, 0x13, 0x02, 0x80,
                              0xF2, 0x77, 0xB1, 0x9C, 0x70, 0x05, 0xD8, 0x91, 0x87, 0x6D};

// Runs the exchange with the fixed secret, modulus and exponent, so its answer and keys are the
// same on every run. Without caller buffers, a local 128-byte answer and length are used.
// ASSERT_TRUE here returns only from this helper, not from the calling test.
void KeyExchange(uint32_t kind, uint8_t* answer = nullptr, uint32_t* answerLength = nullptr)
{
    uint8_t a[128];
    uint32_t n = 0;
    const Bytes secret = Secret(), modulus = Modulus();
    ASSERT_TRUE(CipherKeyExchangeWithSecret(kind, Exponent, 3, modulus.data(), 128, secret.data(),
                                            answer ? answer : a, answerLength ? answerLength : &n));
}

// Zeros go in, so the bytes that come back are the direction's stream itself, as the tests compare
// them with the computed streams. While a direction is disabled, the zeros come back unchanged.
Bytes Keystream(int32_t n, bool send = true)
{
    Bytes b(static_cast<size_t>(n), 0);
    if (send)
        CipherEncrypt(b.data(), n);
    else
        CipherDecrypt(b.data(), n);
    return b;
}

} // namespace

TEST_F(CipherTest, CounterIncrementsAsLittleEndian128BitNumber)
{
    // Bytes left out of an initialiser are zero. All sixteen 0xFF wrap to all zeros. Four 0xFF
    // bytes carry into byte 4. Twelve carry into byte 12. 0x41 becomes 0x42 with no carry.
    struct Case
    {
        uint8_t in[16];
        uint8_t out[16];
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0}},
        {{0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 1}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{0x41}, {0x42}},
    };
    for (auto& c : cases)
    {
        // The counter is incremented in place, so the case's input is what gets compared with its
        // output.
        CipherIncrementCounter(c.in);
        EXPECT_EQ(0, std::memcmp(c.in, c.out, 16));
    }
}

TEST_F(CipherTest, AesStreamMatchesAesOfIncrementingCounters)
{
    // ctr_stream(key=bytes(range(16)), counter=FE FF*7 00*8, 48): AES-ECB of the counter, counter + 1 ...
    // with the counter as a 128-bit little-endian number (the carry runs into byte 8).
    const uint8_t expected[48] = {0xD6, 0x67, 0x14, 0x06, 0x64, 0xAD, 0x53, 0x21, 0x03, 0x5D, 0xED, 0x70,
                                  0x4B, 0x53, 0x60, 0x4A, 0x25, 0xD4, 0xE9, 0x48, 0xBD, 0x5E, 0x12, 0x96,
                                  0xAF, 0xC0, 0xBF, 0x87, 0x09, 0x5A, 0x72, 0x48, 0x5F, 0x2C, 0x80, 0xD3,
                                  0x52, 0xD3, 0xE8, 0xFC, 0xB4, 0xAE, 0xA4, 0x38, 0x18, 0x8D, 0x77, 0xC8};
    // Bytes 0 to 15 are the key (0 to 15); bytes 16 to 31 are the starting counter FE, seven FF,
    // eight 00.
    uint8_t material[32];
    for (int i = 0; i < 16; ++i)
        material[i] = static_cast<uint8_t>(i);
    material[16] = 0xFE;
    for (int i = 17; i < 24; ++i)
        material[i] = 0xFF;
    for (int i = 24; i < 32; ++i)
        material[i] = 0;
    CipherInstallKey(material);
    // Odd splits: the position carries over between calls.
    Bytes ks;
    // The parts add up to 48 and cross the block boundaries at 16 and 32 mid-call, so the position
    // within a block must carry between calls.
    for (int32_t part : {5, 20, 1, 15, 7})
    {
        Bytes b = Keystream(part);
        ks.insert(ks.end(), b.begin(), b.end());
    }
    EXPECT_EQ(ks, Bytes(expected, expected + 48));
    // A zero-length call returns nothing and leaves the stream where it was.
    EXPECT_EQ(Keystream(0), Bytes{});

    // The receive direction runs its own copy of the same stream.
    EXPECT_EQ(Keystream(48, false), Bytes(expected, expected + 48));
    // 48 bytes end exactly on a block boundary, so the send position is back at 0.
    const CipherState s = CipherGetState();
    EXPECT_EQ(s.sendPosition, 0);
    // Low 64 bits: block 1 uses …FE, block 2 all FF, and block 3 wraps them to 0 with byte 8
    // becoming 1. The next counter is one more: byte 0 = 1, byte 8 = 1.
    const uint8_t next[16] = {0x01, 0, 0, 0, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(0, std::memcmp(s.sendCounter, next, 16));
}

TEST_F(CipherTest, SplitCallsEqualOneCall)
{
    // Installing the same material again restarts both streams. The split parts, 5 + 20 + 4096 +
    // 3, cover the same 4124 bytes as the single call.
    CipherInstallKey(Material);
    Bytes whole = Keystream(25 + 4096 + 3);
    CipherInstallKey(Material);
    Bytes parts;
    for (int32_t part : {5, 20, 4096, 3})
    {
        Bytes b = Keystream(part);
        parts.insert(parts.end(), b.begin(), b.end());
    }
    EXPECT_EQ(whole, parts);
}

TEST_F(CipherTest, GeneratorStreamSkipsTheSetUpBlock)
{
    // gen_blocks(states = bytes(range(32)) as 8 little-endian uint32, 3)[16:48]: the first block is
    // produced at set-up and never used.
    const uint8_t expected[32] = {0xE4, 0x37, 0x9A, 0x15, 0x79, 0x7C, 0x2E, 0x5A, 0x0D, 0x41, 0xC3,
                                  0x1E, 0xA1, 0x05, 0x57, 0x63, 0x45, 0x06, 0xAA, 0x01, 0x7D, 0x0F,
                                  0xE1, 0x0A, 0xB4, 0x18, 0x19, 0x14, 0xEC, 0x21, 0x50, 0x1D};
    // Each word packs bytes 4i to 4i+3 little-endian; for example states[1] = 0x07060504. This
    // matches bytes(range(32)) read as eight words.
    uint32_t states[8];
    for (int i = 0; i < 8; ++i)
        states[i] = static_cast<uint32_t>(i * 4) | (static_cast<uint32_t>(i * 4 + 1) << 8) |
                    (static_cast<uint32_t>(i * 4 + 2) << 16) | (static_cast<uint32_t>(i * 4 + 3) << 24);
    uint8_t block[16];
    // This block is discarded, just as the snippet's [16:48] drops the first 16 bytes.
    CipherGeneratorBlock(states, block); // set-up block
    Bytes got;
    for (int k = 0; k < 2; ++k)
    {
        CipherGeneratorBlock(states, block);
        got.insert(got.end(), block, block + 16);
    }
    EXPECT_EQ(got, Bytes(expected, expected + 32));
}

TEST_F(CipherTest, XorTableMatchesChainedSha256)
{
    // t = sha256(seed); while len(t) < 4096: t += sha256(t[-16:]), seed = bytes(range(16))
    const uint8_t at10[10] = {0x84, 0x84, 0x1A, 0x28, 0xF0, 0xFD, 0x43, 0xC6, 0x98, 0x50};
    const uint8_t at4080[16] = {0x33, 0xB4, 0xE7, 0x84, 0xD2, 0x3E, 0xC5, 0x37,
                                0x68, 0xA9, 0x95, 0x08, 0x72, 0xD2, 0xA2, 0x56};
    uint8_t seed[16];
    for (int i = 0; i < 16; ++i)
        seed[i] = static_cast<uint8_t>(i);
    CipherInstallKey(Material);
    // With mode 2 and seed 0 to 15, the table is filled from chained SHA-256 to 4096 bytes.
    CipherSetXorTable(2, seed);
    EXPECT_EQ(0, std::memcmp(CipherXorTable() + 10, at10, 10));
    EXPECT_EQ(0, std::memcmp(CipherXorTable() + 4080, at4080, 16));

    // Table mode with receive mode 2: an L-byte payload uses table bytes L .. 2L-1, no running state.
    EXPECT_EQ(CipherSwitchRecvMode(), 2);
    // For L = 10 the bytes at table offsets 10 to 19 come back, and a repeat gives the same bytes.
    Bytes ten = Keystream(10, false);
    EXPECT_EQ(ten, Bytes(at10, at10 + 10));
    EXPECT_EQ(Keystream(10, false), ten);
    // L = 2048 reads offsets 2048 to 4095, so table offset 4080 lands at payload byte 2032.
    Bytes full = Keystream(2048, false);
    EXPECT_EQ(0, std::memcmp(full.data() + 2032, at4080, 16));
    // Longer than 2048 bytes would run past the table: refused, bytes untouched.
    Bytes tooLong(2049, 0x5A);
    EXPECT_FALSE(CipherDecrypt(tooLong.data(), 2049));
    EXPECT_EQ(tooLong, Bytes(2049, 0x5A));
    // The send direction never uses the table.
    CipherEnable();
    EXPECT_NE(Keystream(10), ten);
}

TEST_F(CipherTest, ReceiveModesAfterSwitchAndRestore)
{
    uint8_t seed[16] = {};
    struct Case
    {
        uint32_t mode;
        bool plainAfterSwitch;
        bool tableAfterSwitch;
        bool recvAfterRestore;
    } cases[] = {{0, true, false, false}, {1, true, false, true}, {2, false, true, true},
                 {3, false, false, true}, {4, true, true, true},  {255, true, true, true}};
    // Each case starts from a full reset with the same material and an all-zero seed, so only the
    // mode differs.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CipherReset();
        CipherInstallKey(Material);
        CipherSetXorTable(c.mode, seed);
        EXPECT_EQ(CipherGetState().recvEnabled, c.mode != 0); // mode 0 turns receiving plain at once
        CipherSwitchRecvMode();
        const CipherState s = CipherGetState();
        EXPECT_EQ(s.tableMode, c.tableAfterSwitch);
        Bytes b(16, 0);
        EXPECT_TRUE(CipherDecrypt(b.data(), 16));
        // Zeros that stay zeros mean the receive direction passed the bytes through in plain.
        EXPECT_EQ(b == Bytes(16, 0), c.plainAfterSwitch);
        EXPECT_EQ(CipherRestoreRecvMode(), c.recvAfterRestore);
        // Whatever the mode, restoring always ends table mode.
        EXPECT_FALSE(CipherGetState().tableMode);
    }
}

TEST_F(CipherTest, KeyExchangeAnswerAndAesStreams)
{
    // ans = pow(int.from_bytes(secret,'little'), 65537, int.from_bytes(modulus,'little'))
    const uint8_t answerStart[8] = {0x2E, 0xE0, 0x96, 0x3E, 0x69, 0xF0, 0x4B, 0xDE};
    const uint8_t answerEnd[8] = {0x80, 0x21, 0xAA, 0xA9, 0x86, 0x08, 0xAA, 0xA7};
    // ctr_stream(material[:16], material[16:], 20)
    const uint8_t first20[20] = {0x7A, 0x67, 0x40, 0x10, 0x40, 0xFC, 0x4E, 0xF5, 0xDF, 0xA2,
                                 0x6D, 0x56, 0x6B, 0x5A, 0x4E, 0x55, 0xB0, 0x8A, 0x31, 0x8B};
    // sha256(material[16:32]).digest()[:16]
    const uint8_t rekeyCounter[16] = {0x91, 0x8F, 0xDF, 0xCA, 0xD1, 0x86, 0x10, 0xB6,
                                      0x7E, 0x2C, 0x0E, 0x7A, 0xD3, 0xF3, 0xAB, 0x1D};
    // sha256(bytes(16)).digest()[:16]
    const uint8_t zeroRekeyCounter[16] = {0x37, 0x47, 0x08, 0xFF, 0xF7, 0x71, 0x9D, 0xD5,
                                          0x97, 0x9E, 0xC8, 0x75, 0xD5, 0x6C, 0xD2, 0x28};
    uint8_t answer[128];
    uint32_t answerLength = 0;
    // Kind 0 gives AES counter streams, as the expected stream constants below are computed.
    KeyExchange(0, answer, &answerLength);
    EXPECT_EQ(answerLength, 128u);
    EXPECT_EQ(0, std::memcmp(answer, answerStart, 8));
    EXPECT_EQ(0, std::memcmp(answer + 120, answerEnd, 8));

    // Nothing is enabled by the exchange: the answer travels in plain.
    CipherState s = CipherGetState();
    EXPECT_FALSE(s.sendEnabled);
    EXPECT_FALSE(s.recvEnabled);
    // The send counter and the saved material both start at material bytes 16 to 31.
    EXPECT_EQ(0, std::memcmp(s.sendCounter, Material + 16, 16));
    EXPECT_EQ(0, std::memcmp(s.savedMaterial, Material + 16, 16));
    EXPECT_EQ(Keystream(20), Bytes(20, 0));
    CipherEnable();
    EXPECT_EQ(Keystream(20), Bytes(first20, first20 + 20));
    EXPECT_EQ(Keystream(20, false), Bytes(first20, first20 + 20));

    // Each rekey hashes the saved 16 bytes into both counters and then clears the saved material.
    // A second rekey therefore hashes 16 zero bytes, giving zeroRekeyCounter.
    CipherRekey();
    s = CipherGetState();
    EXPECT_EQ(0, std::memcmp(s.sendCounter, rekeyCounter, 16));
    EXPECT_EQ(0, std::memcmp(s.recvCounter, rekeyCounter, 16));
    EXPECT_EQ(s.sendPosition, 0);
    EXPECT_EQ(Bytes(s.savedMaterial, s.savedMaterial + 32), Bytes(32, 0));
    CipherRekey();
    EXPECT_EQ(0, std::memcmp(CipherGetState().sendCounter, zeroRekeyCounter, 16));
}

TEST_F(CipherTest, KeyExchangeWithGeneratorStreams)
{
    // gen_blocks(material as 8 uint32, 2)[16:32]
    const uint8_t first16[16] = {0x01, 0x26, 0xCB, 0x33, 0xDE, 0x32, 0xA7, 0x2D,
                                 0x05, 0x71, 0x20, 0x05, 0x55, 0x7C, 0xE5, 0x03};
    // saved = material[16:32] + material[0:16]; states = saved[16:32] + sha256(saved[:16])[:16]
    const uint8_t afterRekey16[16] = {0xC2, 0x24, 0xF5, 0x52, 0x12, 0x1E, 0x3D, 0x6A,
                                      0x05, 0x71, 0x20, 0x05, 0x55, 0x7C, 0xE5, 0x03};
    // With kind 1, the saved material is material 16..31 followed by 0..15, and the streams come
    // from the generator.
    KeyExchange(1);
    CipherState s = CipherGetState();
    EXPECT_EQ(s.streamKind, 1);
    EXPECT_EQ(0, std::memcmp(s.savedMaterial, Material + 16, 16));
    EXPECT_EQ(0, std::memcmp(s.savedMaterial + 16, Material, 16));
    CipherEnable();
    EXPECT_EQ(Keystream(16), Bytes(first16, first16 + 16));
    EXPECT_EQ(Keystream(16, false), Bytes(first16, first16 + 16));
    CipherRekey();
    EXPECT_EQ(Keystream(16), Bytes(afterRekey16, afterRekey16 + 16));

    // A server move installs AES keys, but the generator kind stays and its stream continues.
    const CipherState beforeMove = CipherGetState();
    // Installing AES material here leaves streamKind at 1 and the generator states unchanged.
    CipherInstallKey(Material);
    const CipherState afterMove = CipherGetState();
    EXPECT_EQ(afterMove.streamKind, 1);
    EXPECT_EQ(0, std::memcmp(beforeMove.sendStates, afterMove.sendStates, sizeof afterMove.sendStates));
}

TEST_F(CipherTest, ShortAnswerKeepsTheFieldZeroPadded)
{
    // modulus of 124 bytes: bytes((i*29+0x11) & 0xFF for i in range(123)) + b'\x9B'
    const uint8_t answerStart[8] = {0x4D, 0x2F, 0x95, 0x2F, 0x10, 0x75, 0xDD, 0xAD};
    Bytes modulus(124);
    for (int i = 0; i < 123; ++i)
        modulus[i] = static_cast<uint8_t>(i * 29 + 0x11);
    modulus[123] = 0x9B;
    const Bytes secret = Secret();
    uint8_t answer[128];
    // The answer buffer is prefilled with 0xEE, so the four zeros after 124 bytes must have been
    // written by the exchange.
    std::memset(answer, 0xEE, sizeof answer);
    uint32_t answerLength = 0;
    ASSERT_TRUE(CipherKeyExchangeWithSecret(0, Exponent, 3, modulus.data(), 124, secret.data(), answer,
                                            &answerLength));
    EXPECT_EQ(answerLength, 124u);
    EXPECT_EQ(0, std::memcmp(answer, answerStart, 8));
    EXPECT_EQ(Bytes(answer + 124, answer + 128), Bytes(4, 0));
}

TEST_F(CipherTest, UnusableKeyOffersAreRefused)
{
    const Bytes modulus = Modulus();
    const Bytes zero(128, 0);
    // Each refused call differs from a usable offer in one part: a 65-byte exponent, a 129-byte
    // modulus, an all-zero modulus, or a zero-length modulus.
    uint8_t exponent[65] = {1};
    uint8_t answer[128];
    uint32_t answerLength = 0;
    EXPECT_FALSE(CipherKeyExchange(0, exponent, 65, modulus.data(), 128, answer, &answerLength));
    Bytes longModulus(129, 1);
    EXPECT_FALSE(CipherKeyExchange(0, exponent, 3, longModulus.data(), 129, answer, &answerLength));
    EXPECT_FALSE(CipherKeyExchange(0, exponent, 3, zero.data(), 128, answer, &answerLength));
    EXPECT_FALSE(CipherKeyExchange(0, exponent, 3, zero.data(), 0, answer, &answerLength));
    // Nothing was changed by a refusal.
    const CipherState s = CipherGetState();
    // After the refusals, the saved material still holds the zeros CipherReset left.
    EXPECT_EQ(Bytes(s.savedMaterial, s.savedMaterial + 32), Bytes(32, 0));

    // A usable offer with a fresh secret: two exchanges never give the same answer.
    uint8_t first[128], second[128];
    uint32_t n1 = 0, n2 = 0;
    // CipherKeyExchange draws its own secret on each call, unlike the WithSecret form, so the two
    // answers differ.
    ASSERT_TRUE(CipherKeyExchange(0, Exponent, 3, modulus.data(), 128, first, &n1));
    ASSERT_TRUE(CipherKeyExchange(0, Exponent, 3, modulus.data(), 128, second, &n2));
    EXPECT_NE(0, std::memcmp(first, second, 128));
}

TEST_F(CipherTest, CloseKeepsOrDropsTheCipherState)
{
    KeyExchange(0);
    CipherEnable();
    // Disabling turns off sending, receiving and table mode, so the send stream returns its zeros
    // unchanged.
    CipherDisable();
    const CipherState s = CipherGetState();
    EXPECT_FALSE(s.sendEnabled || s.recvEnabled || s.tableMode);
    EXPECT_EQ(Keystream(8), Bytes(8, 0));
}
