/*
 * Computes the standard CRC-32 over strings, buffers and files, all through Update. Update carries
 * the uncomplemented register, so callers can feed data in pieces. For inputs of 64 bytes or more,
 * Update sends the 16-byte-aligned bulk through a carry-less-multiply folding path when the CPU
 * offers it, and everything else through the sixteen slice tables; both paths continue the same
 * register. The public functions start the register at 0xFFFFFFFF and complement the result.
 */
#include "corelibs/tqcommon/tqCrc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TQ_CRC_FOLDING 1
#endif

#include "corelibs/tqcommon/tqFile.h"

namespace
{

// Sixteen tables: table 0 is the standard byte table of the polynomial; table k advances a byte
// k further, so sixteen bytes are folded in per step (slicing by 16).
using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables MakeTables()
{
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 16; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = MakeTables();

inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t UpdateTables(uint32_t reg, const uint8_t* p, size_t length)
{
    const auto& t = kTables;
    while (length >= 16)
    {
        // The register is XORed into the first four bytes only. Those bytes are farthest from the
        // end of the block, so they go through the tables that advance the most (15 down to 12),
        // while the block's last byte uses table 0.
        uint32_t a = LoadLE32(p) ^ reg;
        uint32_t b = LoadLE32(p + 4);
        uint32_t c = LoadLE32(p + 8);
        uint32_t d = LoadLE32(p + 12);
        reg = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        length -= 16;
    }
    // Fewer than 16 bytes remain here and go one at a time; for example, 70 bytes take four
    // 16-byte steps and then six single-byte steps.
    while (length--)
        reg = (reg >> 8) ^ t[0][(reg ^ *p++) & 0xFF];
    return reg;
}

#ifdef TQ_CRC_FOLDING
#define TQ_LOAD(q) _mm_loadu_si128(reinterpret_cast<const __m128i*>(q))
#define TQ_FOLD(x, k)                                                                                        \
    _mm_xor_si128(_mm_clmulepi64_si128((x), (k), 0x00), _mm_clmulepi64_si128((x), (k), 0x11))

// Carry-less multiplication folding of the same CRC: four 128-bit lanes folded over 64 bytes at a
// time, then into one lane, then a Barrett reduction to 32 bits. Constants are the powers of x
// modulo the polynomial for the reflected CRC-32. length >= 64 and a multiple of 16.
__attribute__((target("pclmul,sse2"))) uint32_t UpdateFolding(uint32_t reg, const uint8_t* p, size_t length)
{
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x1f7011641LL, 0x1db710641LL);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    // XORing the running register into the low 32 bits of the first lane equals XORing it into the
    // first four input bytes.
    __m128i x1 = _mm_xor_si128(TQ_LOAD(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x2 = TQ_LOAD(p + 16);
    __m128i x3 = TQ_LOAD(p + 32);
    __m128i x4 = TQ_LOAD(p + 48);
    p += 64;
    length -= 64;
    while (length >= 64)
    {
        // k1k2 moves each lane 64 bytes ahead, onto the next group of four blocks; k3k4 below
        // moves a lane 16 bytes ahead.
        x1 = _mm_xor_si128(TQ_FOLD(x1, k1k2), TQ_LOAD(p));
        x2 = _mm_xor_si128(TQ_FOLD(x2, k1k2), TQ_LOAD(p + 16));
        x3 = _mm_xor_si128(TQ_FOLD(x3, k1k2), TQ_LOAD(p + 32));
        x4 = _mm_xor_si128(TQ_FOLD(x4, k1k2), TQ_LOAD(p + 48));
        p += 64;
        length -= 64;
    }
    // The four lanes are merged into one by folding 16 bytes ahead each time, and any remaining
    // 16-byte blocks are folded in the same way.
    x1 = _mm_xor_si128(TQ_FOLD(x1, k3k4), x2);
    x1 = _mm_xor_si128(TQ_FOLD(x1, k3k4), x3);
    x1 = _mm_xor_si128(TQ_FOLD(x1, k3k4), x4);
    while (length >= 16)
    {
        x1 = _mm_xor_si128(TQ_FOLD(x1, k3k4), TQ_LOAD(p));
        p += 16;
        length -= 16;
    }
    // 128 -> 64 bits.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(k3k4, x1, 0x01), _mm_srli_si128(x1, 8));
    // 64 -> 32 bits.
    __m128i x2r = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), x2r);
    // Barrett reduction.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool HasFolding()
{
    // The CPU check runs only once; its result is kept in the function-local static.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}
#endif

} // namespace

uint32_t tqCrc32::Update(uint32_t reg, const void* buffer, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
#ifdef TQ_CRC_FOLDING
    if (length >= 64 && HasFolding())
    {
        // Only the largest multiple of 16 goes through folding. For example, 100 bytes: 96 are
        // folded and 4 are left for the tables. The 64-byte minimum above is what UpdateFolding
        // needs for its four initial lanes.
        size_t folded = length & ~size_t(15);
        reg = UpdateFolding(reg, p, folded);
        p += folded;
        length -= folded;
    }
#endif
    return UpdateTables(reg, p, length);
}

uint32_t tqCrc32::StringCrc32(const char* text)
{
    // A null string gives 0, the same value as the CRC of an empty string.
    if (!text)
        return 0;
    return ~Update(0xFFFFFFFFu, text, std::strlen(text));
}

uint32_t tqCrc32::BufferCrc32(const void* buffer, uint32_t length)
{
    if (!buffer)
        return 0;
    return ~Update(0xFFFFFFFFu, buffer, length);
}

uint32_t tqCrc32::FileCrc32(const std::string& path)
{
    tqFile file;
    if (!file.Open(path, TQ_FILE_READ | TQ_FILE_BINARY))
        return 0;
    uint32_t reg = 0xFFFFFFFFu;
    uint8_t block[4096];
    uint32_t got;
    // The loop ends at the first Read that returns no bytes.
    while ((got = file.Read(block, sizeof(block))) > 0)
        reg = Update(reg, block, got);
    file.Close();
    return ~reg;
}

uint32_t tqCrc32::FileCrc32Assembly(const std::string& path, uint32_t* out)
{
    uint32_t reg = 0xFFFFFFFFu;
    // out is set before the open, so it holds the initial register even when the file fails to
    // open.
    if (out)
        *out = reg;
    tqFile file;
    if (!file.Open(path, TQ_FILE_READ | TQ_FILE_BINARY))
        return 0;
    uint8_t block[4096];
    uint32_t got;
    while ((got = file.Read(block, sizeof(block))) > 0)
    {
        reg = Update(reg, block, got);
        if (out)
            *out = reg;
    }
    file.Close();
    if (out)
        *out = ~reg;
    return ~reg;
}
