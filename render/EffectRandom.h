#pragma once

// The random numbers of the effects: the run-time library's generator with the shell's formulas.
// Until the shell library publishes RandomInt and RandomFloat below the renderer these repeat
// their formulas; then they forward to the shell's.

#include <cstdint>
#include <cstdlib>

#include "platform/sys/CrtRand.h"

inline int32_t EffectRandomInt(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    int64_t n = std::llabs(int64_t(b) - int64_t(a)) + 1;
    return static_cast<int32_t>(a + platform::Rand() % n);
}

inline float EffectRandomFloat(float a, float b)
{
    if (a == b)
        return a;
    float r = static_cast<float>(platform::Rand() / 32767.0);
    float span = b > a ? b - a : a - b;
    return a + r * span;
}
