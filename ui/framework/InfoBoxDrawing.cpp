// The small drawing helpers of the information boxes that windows share: solid rectangles, time
// bars, the cooldown sweep and the millisecond countdown.

#include "platform/sys/Clock.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "ui/framework/CInfoBox.h"

#include <algorithm>

namespace
{

constexpr GfxColour kSweepColour = 0xA0FF0000;

// Stage 0 takes colour and alpha from the vertices alone while `draw` runs.
template <class Draw> void WithVertexColour(Draw draw)
{
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return;
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    draw(*device);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
}

// The sweep over a cell of side 2 * half: the border walked from the top centre towards the left
// in eight segments of `half` steps; the first f steps are covered.
void DrawSweep(int32_t x, int32_t y, int32_t half, uint32_t total, uint32_t remaining)
{
    if (total == 0 || remaining == 0)
        return;
    const float f = float(double(remaining) / double(total) * double(8 * half));
    const float left = float(x), top = float(y), size = float(2 * half), h = float(half);
    const float cx = left + h, cy = top + h;
    // Start point and direction of each segment.
    const float starts[8][2] = {{cx, top},          {left, top},       {left, cy},
                                {left, top + size}, {cx, top + size},  {left + size, top + size},
                                {left + size, cy},  {left + size, top}};
    const float dirs[8][2] = {{-1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}};
    WithVertexColour(
        [&](GfxDevice& device)
        {
            device.SetFVF(SCREEN_VERTEX_FVF);
            for (int32_t s = 0; s < 8; ++s)
            {
                const float end = h * float(s + 1);
                const float covered = f > end ? h : f - h * float(s) + 1.0f;
                const float sx = starts[s][0], sy = starts[s][1];
                const float ex = sx + dirs[s][0] * covered, ey = sy + dirs[s][1] * covered;
                // Clockwise on the screen, as the interface's culling keeps it.
                const SCREEN_VERTEX v[3] = {{cx - 0.5f, cy - 0.5f, 0.0f, 1.0f, kSweepColour, 0, 0},
                                            {ex - 0.5f, ey - 0.5f, 0.0f, 1.0f, kSweepColour, 0, 0},
                                            {sx - 0.5f, sy - 0.5f, 0.0f, 1.0f, kSweepColour, 0, 0}};
                device.DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, v, sizeof(SCREEN_VERTEX));
                if (f <= end)
                    break;
            }
        });
}

} // namespace

void DrawColorBox(GfxColour colour, int32_t x, int32_t y, int32_t width, int32_t height)
{
    CImageQuad* bag = CInfoBox::BagImage();
    if (!bag || !bag->texture)
        return;
    WithVertexColour(
        [&](GfxDevice&)
        { bag->DrawPart(colour, float(x), float(y), float(width), float(height), 0.0f, 1.0f, 0.0f, 1.0f); });
}

void DrawIconTimeBar(GfxColour colour, int32_t x, int32_t y, uint32_t total, uint32_t remaining)
{
    if (total == 0 || remaining == 0)
        return;
    DrawColorBox(0xFF000000, x, y + 32, 32, 5);
    // The server's time left may exceed the table's duration: the bar stays under its icon.
    DrawColorBox(colour, x + 1, y + 33, int32_t(double(std::min(remaining, total)) / double(total) * 30.0),
                 3);
}

void DrawVerticalTimeBar(GfxColour colour, int32_t x, int32_t y, uint32_t total, uint32_t remaining)
{
    if (total == 0 || remaining == 0)
        return;
    DrawColorBox(0xFF000000, x, y, 5, 64);
    DrawColorBox(colour, x + 1, y + 1, 3, int32_t(double(std::min(remaining, total)) / double(total) * 62.0));
}

void DrawCooldownSweep32(GfxColour, int32_t x, int32_t y, uint32_t total, uint32_t remaining)
{
    DrawSweep(x, y, 16, total, remaining);
}

void DrawCooldownSweep16(GfxColour, int32_t x, int32_t y, uint32_t total, uint32_t remaining)
{
    DrawSweep(x, y, 8, total, remaining);
}

int32_t TickCountdown(uint32_t& remaining, uint32_t& lastTick)
{
    if (remaining == 0)
        return 0;
    const uint32_t now = platform::GetTickCount();
    // Unsigned difference: the tick count wraps past 2^32 without a jump.
    const uint32_t elapsed = now - lastTick;
    lastTick = now;
    if (elapsed >= remaining)
    {
        remaining = 0;
        return 1;
    }
    remaining -= elapsed;
    return 0;
}

int32_t TickCountdown(int32_t& remaining, int32_t& lastTick)
{
    uint32_t left = uint32_t(remaining), last = uint32_t(lastTick);
    const int32_t reached = TickCountdown(left, last);
    remaining = int32_t(left);
    lastTick = int32_t(last);
    return reached;
}
