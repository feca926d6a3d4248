/*
 * One per-byte step serves both the zero-terminated and the counted form.
 */
#include "engine/HashName.h"

namespace
{

inline uint32_t Step(uint32_t h, char ch)
{
    // Bytes 128..255 count as -128..-1 (the name bytes are hashed as signed chars).
    int32_t c = static_cast<int8_t>(ch);
    if (c >= 'A' && c <= 'Z')
        c += 32;
    // Example: "a" and "A" both hash to 5381 * 33 + 97 = 177670.
    return h * 33u + static_cast<uint32_t>(c);
}

} // namespace

int32_t HashName(const char* name)
{
    uint32_t h = 5381;
    if (name)
        for (const char* p = name; *p; ++p)
            h = Step(h, *p);
    return static_cast<int32_t>(h);
}

int32_t HashNameN(const char* name, size_t n)
{
    uint32_t h = 5381;
    // Stops only at n, not at a zero byte; a null name gives the seed 5381.
    for (size_t i = 0; name && i < n; ++i)
        h = Step(h, name[i]);
    return static_cast<int32_t>(h);
}
