#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testkit
{

// Every colour channel of a 0xAARRGGBB pixel within `tolerance` of the wanted one (alpha ignored).
inline bool ColourNear(uint32_t got, uint32_t want, int tolerance = 2)
{
    for (int shift : {0, 8, 16})
    {
        const int g = int((got >> shift) & 0xFF), w = int((want >> shift) & 0xFF);
        if (std::abs(g - w) > tolerance)
            return false;
    }
    return true;
}

// The colour channels as six upper-case hex digits, so a failed comparison reads as a colour.
inline std::string RgbHex(uint32_t c)
{
    char s[16];
    std::snprintf(s, sizeof s, "%06X", c & 0xFFFFFFu);
    return s;
}

} // namespace testkit
