#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Server values kept in signed 32-bit fields: an unsigned value above the signed range stays at its
// top, and a signed change is added in 64 bits and kept inside the range instead of overflowing.
inline int32_t ClampToInt(uint32_t v)
{
    return int32_t(std::min<uint32_t>(v, uint32_t(std::numeric_limits<int32_t>::max())));
}

inline void AddClamped(int32_t& value, int32_t change)
{
    value = int32_t(std::clamp<int64_t>(int64_t(value) + change, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
}
