/*
 * Draws floating hit numbers. Update moves the number up at 0.3 units a second and lowers Life and
 * Alpha by the frame time. Render draws an optional critical or miss label, then the decimal
 * digits centred on Position. Each glyph is a camera-facing quad cut from one shared sheet,
 * DigitSheet. LoadDigits must have run for the quads to show a texture.
 */
#include "actors/CHitRender.h"

#include <cstdio>

#include "engine/SAFTexture.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxStageModulate.h"
#include "platform/gfx/GfxTextureLoader.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"

namespace
{

constexpr float kRisePerSecond = 0.3f;
// Each digit cell is 13/256 of the sheet width, so digit d covers u from d*13/256 to (d+1)*13/256.
constexpr float kDigitCell = 13.0f / 256.0f;
// The critical label starts where a tenth digit cell would: 10*13/256 = 130/256.
constexpr float kCriticalU0 = 130.0f / 256.0f;
constexpr float kCriticalU1 = 208.0f / 256.0f;
constexpr float kMissU0 = 208.0f / 256.0f;
constexpr uint8_t kHiddenClass = 6;
constexpr uint8_t kFirstRestoredClass = 3;
constexpr uint32_t kHitVertexFormat = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

struct HitVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

GfxTexture* DigitSheet = nullptr;

uint32_t Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

} // namespace

bool CHitRender::Update()
{
    // The check comes before the decrement, so the frame that takes Life below zero still returns
    // true, and the next call returns false.
    if (Life < 0.0f)
        return false;
    const float dt = FrameElapsed;
    Life -= dt;
    Position[1] += kRisePerSecond * dt;
    Alpha -= dt;
    return true;
}

uint8_t CHitRender::AlphaByte() const
{
    // The negated test also maps a NaN Alpha to 0.
    if (!(Alpha > 0.0f))
        return 0;
    if (Alpha >= 1.0f)
        return 255;
    // Rounds to the nearest byte: Alpha 0.5 gives 0.5*255 + 0.5 = 128.
    return uint8_t(Alpha * 255.0f + 0.5f);
}

void CHitRender::Render()
{
    // Class 6 is never drawn, and nothing is drawn without a device.
    if (ColourClass == kHiddenClass || !TheRenderer.Device())
        return;
    if (ResultKind != 0)
    {
        DrawLabel();
        if (ResultKind > 1)
            return; // a miss shows no number
    }
    int32_t digits[5];
    int32_t n = 0;
    // Digits are collected least significant first: 305 gives {5, 0, 3} with n = 3. Value 0 still
    // yields one digit. A uint16_t has at most 5 digits, which matches the cap.
    uint32_t v = Value;
    do
    {
        digits[n++] = int32_t(v % 10);
        v /= 10;
    } while (v != 0 && n < 5);
    const float w = DigitHalfWidth;
    // Centres the row: for n = 3 and w = 0.3, digit 3 is drawn at -0.6, 0 at 0 and 5 at +0.6, each
    // 2w wide.
    float x = -float(n - 1) * w;
    for (int32_t i = n - 1; i >= 0; --i, x += 2.0f * w)
        DrawDigit(digits[i], x);
}

void CHitRender::DrawDigit(int32_t digit, float xOffset)
{
    const uint8_t a = AlphaByte();
    // Classes 3 and above are green; lower classes are off-white. Both take the fading alpha.
    const uint32_t colour = ColourClass >= kFirstRestoredClass ? Argb(a, 0, 255, 0) : Argb(a, 248, 247, 245);
    const float w = DigitHalfWidth;
    DrawQuad(xOffset - w, xOffset + w, float(digit) * kDigitCell, float(digit + 1) * kDigitCell, 0.0f,
             colour);
}

void CHitRender::DrawLabel()
{
    const uint32_t colour = Argb(AlphaByte(), 255, 255, 255);
    const float w = DigitHalfWidth;
    if (ResultKind == 1)
        DrawQuad(-kCriticalHalfWidth * w, kCriticalHalfWidth * w, kCriticalU0, kCriticalU1, kCriticalRaise,
                 colour);
    else
        DrawQuad(-kMissHalfWidth * w, kMissHalfWidth * w, kMissU0, 1.0f, 0.0f, colour);
}

void CHitRender::DrawQuad(float x0, float x1, float u0, float u1, float raise, uint32_t colour)
{
    GfxDevice* d = TheRenderer.Device();
    // The inverse view with its translation replaced by Position makes the quad face the camera
    // wherever it stands.
    GfxMatrix world = TheRenderer.inverseView;
    world[3][0] = Position[0];
    world[3][1] = Position[1] + raise;
    world[3][2] = Position[2];
    world[3][3] = 1.0f;
    TheRenderer.SetWorld(world);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    GfxStageModulate(*d, 0);
    d->SetTexture(0, DigitSheet);
    d->SetFVF(kHitVertexFormat);
    const float h = kCellHeight * DigitHalfWidth;
    // Strip order is top-left, top-right, bottom-left, bottom-right. With the default w = 0.3 the
    // top edge is at 2.375*0.3 = 0.7125.
    const HitVertex quad[4] = {
        {x0, h, 0.0f, colour, u0, 0.0f},
        {x1, h, 0.0f, colour, u1, 0.0f},
        {x0, 0.0f, 0.0f, colour, u0, 1.0f},
        {x1, 0.0f, 0.0f, colour, u1, 1.0f},
    };
    d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, quad, sizeof(HitVertex));
}

bool CHitRender::LoadDigits()
{
    // Releases any previous sheet first, so reloading never keeps two. Without a device, the sheet
    // stays null and false is returned.
    ReleaseDigits();
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return false;
    char path[260];
    std::snprintf(path, sizeof(path), "%s/%s", "data/interface", "count.TGA");
    return GfxSucceeded(SAFCreateTextureFromFileEx(d, path, GFX_DEFAULT_NONPOW2, GFX_DEFAULT_NONPOW2, 1, 0,
                                                   GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT,
                                                   GFX_DEFAULT, 0, nullptr, nullptr, &DigitSheet));
}

void CHitRender::ReleaseDigits()
{
    if (DigitSheet)
        DigitSheet->Release();
    DigitSheet = nullptr;
}

GfxTexture* CHitRender::Digits()
{
    return DigitSheet;
}
