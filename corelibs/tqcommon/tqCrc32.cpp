#include "corelibs/tqcommon/tqCrc32.h"

#include <array>
#include <cstring>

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

} // namespace

uint32_t tqCrc32::Update(uint32_t reg, const void* buffer, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    const auto& t = kTables;
    while (length >= 16)
    {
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
    while (length--)
        reg = (reg >> 8) ^ t[0][(reg ^ *p++) & 0xFF];
    return reg;
}

uint32_t tqCrc32::StringCrc32(const char* text)
{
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
    while ((got = file.Read(block, sizeof(block))) > 0)
        reg = Update(reg, block, got);
    file.Close();
    return ~reg;
}

uint32_t tqCrc32::FileCrc32Assembly(const std::string& path, uint32_t* out)
{
    uint32_t reg = 0xFFFFFFFFu;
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
