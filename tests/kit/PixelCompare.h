#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/CRenderer.h"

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

// A frame read back from the device, 0xAARRGGBB rows top-down; At gives the colour channels and
// an impossible colour off the frame.
struct FrameImage
{
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    uint32_t At(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h)
            return 0xDEADBEEF;
        return px[size_t(y) * w + size_t(x)] & 0x00FFFFFFu;
    }
};

// A pixel of the frame last drawn (0xAARRGGBB with alpha forced to 255), 0xDEADBEEF when there
// is none.
inline uint32_t BackBufferPixel(int32_t x, int32_t y)
{
    std::vector<uint32_t> pixels;
    uint32_t w = 0, h = 0;
    if (!TheRenderer.Device() || TheRenderer.Device()->ReadBackBuffer(pixels, w, h) != GFX_OK || x < 0 ||
        y < 0 || uint32_t(x) >= w || uint32_t(y) >= h)
        return 0xDEADBEEF;
    return pixels[size_t(y) * w + size_t(x)] | 0xFF000000u;
}

// One frame drawn by `draw` between the renderer's frame calls, read back from the device.
template <class Draw> FrameImage DrawFrame(Draw&& draw)
{
    FrameImage f;
    EXPECT_TRUE(TheRenderer.BeginFrame());
    draw();
    TheRenderer.Device()->ReadBackBuffer(f.px, f.w, f.h);
    TheRenderer.EndFrame();
    return f;
}

} // namespace testkit
