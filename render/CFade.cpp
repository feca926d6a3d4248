/*
 * Runs a screen fade by moving `level` between 0 and 1 and drawing it as the alpha of a black
 * full-screen quad. Start and Begin set direction and speed and put `level` at its starting end.
 * Step takes at most one window message and the clock, then calls Advance. Advance moves `level`
 * and returns 0 once it passes its end. Render draws the quad using the colour from Colour, and
 * does nothing when Begin found no device.
 */
#include "render/CFade.h"

#include "engine/CInput.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"

namespace
{

// Clamps to 0..1 and scales to a byte with rounding; 0.5 gives 127.5 + 0.5 = 128.
uint32_t FadeChannel(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

struct FadeQuadVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(FadeQuadVertex) == 28, "pre-transformed vertex is 28 bytes");

} // namespace

int32_t CFade::Start(int32_t newDirection, float newSpeed)
{
    const int32_t started = Begin(newDirection, newSpeed);
    AppTime = GameTimer(TimerAppTime);
    FrameElapsed = GameTimer(TimerElapsed);
    return started;
}

int32_t CFade::Begin(int32_t newDirection, float newSpeed)
{
    speed = newSpeed;
    direction = newDirection;
    m_hasDevice = TheRenderer.Device() != nullptr;
    // Direction 0 starts at 1 and falls (from black); any other value starts at 0 and rises (to
    // black). The colour is reset to black each time.
    level = direction == 0 ? 1.0f : 0.0f;
    red = green = blue = 0.0f;
    return m_hasDevice ? 1 : 0;
}

int32_t CFade::Step()
{
    AppTime = GameTimer(TimerAppTime);
    FrameElapsed = GameTimer(TimerElapsed);

    platform::window::WindowMessage m;
    // Only one message is taken per call, so a backlog drains over several steps; a Quit message
    // returns its wParam instead of stepping the fade.
    if (platform::window::PeekMessage(m, false))
    {
        platform::window::GetMessage(m);
        if (m.message == platform::window::WinMsg::Quit)
            return static_cast<int32_t>(m.wParam);
        platform::window::TranslateMessage(m);
        platform::window::DispatchMessage(m);
    }

    if (!Advance(FrameElapsed))
        return 0;
    TheInput->UpdateMouse();
    return 1;
}

int32_t CFade::Advance(float elapsed)
{
    if (direction != 0)
    {
        level += speed * elapsed;
        // The end is reported only when `level` goes past 1, so a step landing exactly on 1.0
        // still returns 1 and the next one ends it. For example, speed 2 and 0.1 s frames add 0.2
        // per step.
        if (level > 1.0f)
        {
            level = 1.0f;
            return 0;
        }
    }
    else
    {
        level -= speed * elapsed;
        if (level < 0.0f)
        {
            level = 0.0f;
            return 0;
        }
    }
    return 1;
}

uint32_t CFade::Colour() const
{
    // `level` is the alpha byte, so level 0.5 with black gives 0x80000000.
    return (FadeChannel(level) << 24) | (FadeChannel(red) << 16) | (FadeChannel(green) << 8) |
           FadeChannel(blue);
}

void CFade::Render()
{
    GfxDevice* device = TheRenderer.Device();
    if (!m_hasDevice || !device)
        return;
    float w = static_cast<float>(ScreenWidth);
    float h = static_cast<float>(ScreenHeight);
    uint32_t c = Colour();
    // The half-pixel shift puts the corners on pixel edges; the corners are in fan order,
    // clockwise from top-left.
    const FadeQuadVertex quad[4] = {
        {-0.5f, -0.5f, 1.0f, 1.0f, c, 0.0f, 0.0f},
        {w - 0.5f, -0.5f, 1.0f, 1.0f, c, 1.0f, 0.0f},
        {w - 0.5f, h - 0.5f, 1.0f, 1.0f, c, 1.0f, 1.0f},
        {-0.5f, h - 0.5f, 1.0f, 1.0f, c, 0.0f, 1.0f},
    };
    TheRenderer.Begin2D();
    device->SetTexture(0, nullptr);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    device->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | (1u << GFX_FVF_TEXCOUNT_SHIFT));
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, quad, sizeof(FadeQuadVertex));
    // Puts stage 0's colour arguments back to texture and diffuse for whatever draws next.
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
}
