#pragma once

// Small helpers every effect routine shares: the frame time, the colour conversion and the
// random numbers of the effects.

#include <cstdint>

#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/ShellUtil.h"

// Seconds of the last frame, as the frame timer published it.
inline float EffectFrameTime()
{
    return FrameElapsed;
}

// A colour real to a byte: 255 at or above 1, 0 at or below 0 (and for NaN), else the value
// x 255 + 0.5 truncated.
inline uint32_t EffectColourByte(float v)
{
    if (v >= 1.0f)
        return 255;
    if (!(v > 0.0f))
        return 0;
    return uint32_t(v * 255.0f + 0.5f);
}

// Four reals (red, green, blue, alpha) as alpha<<24 | red<<16 | green<<8 | blue.
inline uint32_t EffectColour(const float c[4])
{
    return (EffectColourByte(c[3]) << 24) | (EffectColourByte(c[0]) << 16) | (EffectColourByte(c[1]) << 8) |
           EffectColourByte(c[2]);
}

// The vertex of every effect quad and model: position, diffuse colour, one texture coordinate set.
struct EffectVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(EffectVertex) == 24);
constexpr uint32_t EffectVertexFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
