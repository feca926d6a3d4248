#pragma once

// One frame of the web shop viewer alone on OpenGL: the back buffer cleared to black, the viewer
// drawn in a 2D scene, the frame read back (0xAARRGGBB, top row first).

#include <cstdint>
#include <vector>

#include "render/CRenderer.h"
#include "ui/trade/CWebPageViewer.h"

namespace webviewertest
{

inline void DrawViewer(CWebPageViewer& viewer, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    TheRenderer.Device()->BeginScene();
    TheRenderer.Begin2D();
    viewer.Render();
    TheRenderer.Device()->EndScene();
    uint32_t w = 0, h = 0;
    pixels.clear();
    TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
    width = int32_t(w);
    height = int32_t(h);
}

} // namespace webviewertest
