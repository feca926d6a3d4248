/*
 * Draws the sun's lens flare over the frame. Render reads the device's view and projection, and
 * PlaceSun projects a fixed sky point to the screen and derives an intensity from the fade. Each
 * entry of kFlares then becomes one quad, placed by SetQuad, tinted by SetColor and drawn
 * additively in clip space. Fade starts at 0 and scales every colour, so UpdateFade must run for
 * the flare to show.
 */
#include "world/CLensflare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"

namespace
{

// t is the position on the line from the sun (0) to the screen centre (1), size is the quad's
// half-width in clip units, and r, g, b are the tint before intensity.
struct FlareStep
{
    float t;
    int32_t texture;
    float size;
    float r, g, b;
};

// Textures 2, 3 and 6 are loaded with the others but no flare uses them.
constexpr FlareStep kFlares[7] = {
    {0.0f, 4, 0.6f, 0.7f, 0.4f, 0.4f},     {0.0f, 0, 0.25f, 1.0f, 1.0f, 1.0f},
    {0.0f, 1, 0.2f, 0.3f, 0.1f, 0.0f},     {0.4f, 5, 0.2f, 0.07f, 0.07f, 0.1f},
    {0.32f, 5, 0.05f, 0.07f, 0.07f, 0.1f}, {0.46f, 5, 0.1f, 0.07f, 0.07f, 0.1f},
    {0.8f, 5, 0.06f, 0.3f, 0.2f, 0.13f},
};

constexpr uint32_t kFlareFvf = 0x142; // position, diffuse, one texture pair
constexpr float kFlareDepth = 0.8f;
constexpr float kSunFollow = 0.015f;
constexpr uint32_t kShadeFlat = 1;
constexpr uint32_t kShadeGouraud = 2;

uint32_t ColourByte(float v)
{
    // Example: 0.7 becomes 178 (178.5 truncated); values outside 0..1 are clamped first.
    return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

} // namespace

CLensflare::CLensflare()
{
    constexpr float kUv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int32_t i = 0; i < 4; ++i)
        FlareQuad[i] = {0.0f, 0.0f, kFlareDepth, 0xFFFFFFFF, kUv[i][0], kUv[i][1]};
}

bool CLensflare::LoadTextures()
{
    for (int32_t i = 0; i < TextureCount; ++i)
    {
        // A slot whose earlier load failed holds an object without a texture and is loaded again.
        // Loading stops at the first failure and leaves later slots as they were.
        if (Textures[i] && Textures[i]->texture)
            continue;
        char path[64];
        std::snprintf(path, sizeof(path), "Data/Lensflare/flare%d.jpg", int(i));
        Textures[i] = std::make_unique<CTexture>();
        if (!Textures[i]->Load(path))
            return false;
    }
    return true;
}

void CLensflare::ReleaseTextures()
{
    for (auto& texture : Textures)
        texture.reset();
}

void CLensflare::UpdateFade(int32_t visible)
{
    // Going from hidden to full strength takes 0.25 s.
    const float step = 4.0f * FrameElapsed;
    Fade = visible ? std::min(Fade + step, 1.0f) : std::max(Fade - step, 0.0f);
}

bool CLensflare::PlaceSun(const GfxMatrix& view, const GfxMatrix& projection, float& intensity)
{
    // The sun keeps its place on the sky as the camera moves: no sideways translation, and only a
    // trace of the height.
    GfxMatrix sunView = view;
    sunView[3][0] = 0.0f;
    sunView[3][2] = 0.0f;
    sunView[3][1] *= kSunFollow;
    const GfxVector3 sun(SunPosition[0], SunPosition[1], SunPosition[2]);
    if (Vec3TransformCoord(sun, sunView).z < 0.5f)
        return false;
    const GfxVector3 screen = Vec3TransformCoord(sun, MatrixMultiply(sunView, projection));
    // The screen position is stored before the bounds test, even when the function then returns
    // false.
    SunScreen[0] = screen.x;
    SunScreen[1] = screen.y;
    if (std::fabs(screen.x) > 1.2f || std::fabs(screen.y) > 1.2f)
        return false;
    intensity = Fade;
    for (float c : {screen.x, screen.y})
        intensity -= 5.0f * std::max(std::fabs(c) - 1.0f, 0.0f);
    return intensity >= 0.0f;
}

void CLensflare::SetQuad(float x, float y, float size)
{
    // The half-height is the half-width times 1.5707964 over the aspect ratio: size 0.2 at aspect
    // 4/3 gives 0.2356. Corners go left-bottom, left-top, right-bottom, right-top, the order the
    // two-triangle strip needs.
    const float h = size * 1.5707964f / AspectRatio;
    const float corners[4][2] = {{x - size, y - h}, {x - size, y + h}, {x + size, y - h}, {x + size, y + h}};
    for (int32_t i = 0; i < 4; ++i)
    {
        FlareQuad[i].x = corners[i][0];
        FlareQuad[i].y = corners[i][1];
        FlareQuad[i].z = kFlareDepth;
    }
}

void CLensflare::SetColor(float r, float g, float b, float a)
{
    const uint32_t colour = ColourByte(a) << 24 | ColourByte(r) << 16 | ColourByte(g) << 8 | ColourByte(b);
    for (FLARE_VERTEX& v : FlareQuad)
        v.colour = colour;
}

void CLensflare::DrawFlare(float t, int32_t index, float size, float r, float g, float b, float intensity)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || index < 0 || index >= TextureCount)
        return;
    // Example: t 0.4 with the sun at (0.5, 0.2) puts the quad's centre at (0.3, 0.12).
    SetQuad(SunScreen[0] * (1.0f - t), SunScreen[1] * (1.0f - t), size);
    SetColor(r * intensity, g * intensity, b * intensity, 1.0f);
    d->SetTexture(0, Textures[index] ? Textures[index]->texture : nullptr);
    d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, FlareQuad, sizeof(FLARE_VERTEX));
}

void CLensflare::Render()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    GfxMatrix view(1.0f), projection(1.0f);
    d->GetTransform(GFX_TS_VIEW, &view);
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    float intensity = 0.0f;
    if (!PlaceSun(view, projection, intensity))
        return;

    const GfxMatrix identity(1.0f);
    d->SetTransform(GFX_TS_VIEW, identity);
    d->SetTransform(GFX_TS_PROJECTION, identity);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_BLENDOP, GFX_BLENDOP_ADD);
    // One-to-one additive blending with depth test and writes off: dark texels add nothing, and
    // flares draw over all scene geometry.
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
    d->SetRenderState(GFX_RS_SHADEMODE, kShadeFlat);
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetFVF(kFlareFvf);
    for (const FlareStep& f : kFlares)
        DrawFlare(f.t, f.texture, f.size, f.r, f.g, f.b, intensity);

    // Only view, projection, shade mode and depth are restored; view and projection come from the
    // renderer's copies, not from the values read from the device.
    d->SetTransform(GFX_TS_VIEW, TheRenderer.view);
    d->SetTransform(GFX_TS_PROJECTION, TheRenderer.projection);
    d->SetRenderState(GFX_RS_SHADEMODE, kShadeGouraud);
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
}
