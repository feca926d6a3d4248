/*
 * Draws a timed additive flare over one slot. Render reads the flash's end tick from the shared
 * player data and passes the milliseconds left to Step, which turns them into an alpha. Once the
 * end passes, Render clears that shared state.
 */
#include "ui/services/CCraftFlash.h"

#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"

namespace
{

constexpr int32_t kFadeFrom = 200;
constexpr double kRiseTop = 250.0, kRate = 0.5;

} // namespace

void CCraftFlash::Load()
{
    image.Load("Data/Lensflare", "flare0.jpg", 256.0f, 256.0f);
}

void CCraftFlash::Reset()
{
    alpha = 0;
    phase = 0;
}

int32_t CCraftFlash::Step(int32_t remaining)
{
    // Rising phase gives 250 - r/2, so 300 ms left gives 100. Falling phase gives r/2, so 199 ms
    // left gives 99.5, which is cut to 99 or rounded to 100.
    const double a = phase ? remaining * kRate : kRiseTop - remaining * kRate;
    if (a < 0.0)
        alpha = 0;
    else
        alpha = rounding == Rounding::Nearest ? int32_t(a + 0.5) : int32_t(a);
    if (remaining <= kFadeFrom)
        phase = 1;
    return alpha;
}

void CCraftFlash::Render(int32_t slotX, int32_t slotY)
{
    CPlayerData* pd = ThePlayerData;
    if (!pd->CraftNpcState)
        return;
    const int32_t remaining = int32_t(pd->CraftNpcValue - platform::GetTickCount());
    if (remaining <= 0)
    {
        Reset();
        pd->CraftNpcState = 0;
        pd->CraftNpcValue = 0;
        return;
    }
    Step(remaining);
    image.SetSize(kSize, kSize);
    GfxDevice* device = TheRenderer.Device();
    if (device)
        device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
    image.DrawTinted(GfxColour(uint32_t(alpha) << 24 | 0xFFFFFFu), float(slotX - kInset),
                     float(slotY - kInset));
    if (device)
        device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
}
