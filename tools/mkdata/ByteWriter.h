#pragma once

// Little-endian fields appended to the bytes of a file being built; the writers share them so a
// unity batch of mkdata never sees two definitions of one helper.

#include <cstdint>
#include <cstring>
#include <string>

namespace mkdata
{

inline void PutU16(std::string& out, uint16_t v)
{
    out.push_back(char(v));
    out.push_back(char(v >> 8));
}

inline void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

inline void PutI32(std::string& out, int32_t v)
{
    PutU32(out, uint32_t(v));
}

inline void PutF32(std::string& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

} // namespace mkdata
