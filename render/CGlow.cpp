/*
 * Makes the glow. Init reads the pixel program version, builds both programs, applies the level
 * and makes two half-size render targets. Capture shrinks the back buffer into captureTexture,
 * then either adds five shifted copies into glowTexture or produces the same sum in one kBlur
 * pass. DrawEffect adds glowTexture over the current target, stretched across the back buffer.
 * Render runs both steps in order. Composite only draws, using what the last Capture left. A
 * failed copy or failed target creation clears `enabled`.
 */
#include "render/CGlow.h"

#include <cstring>

#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"

constinit std::unique_ptr<CGlow> TheGlow;

namespace
{

// Matches the 28-byte ScreenVertex: pre-transformed position, diffuse colour and one texture
// coordinate.
constexpr uint32_t kGlowScreenFormat = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
// InRegionMap30 compares the player's map with this number.
constexpr int32_t kGlowEffectMap = 30;
// Blur sample offsets at half size, each doubled; the centre last.
constexpr float kGlowSampleOffsets[5][2] = {
    {-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}, {0.0f, 0.0f}};
// Each side copy moves two half-size pixels; for example, {-1, 0} gives dx = -2. This matches
// kBlur's shift list, which is in the same order.
constexpr float kGlowOffsetScale = 2.0f;

// "RenderScene": eight taps of g_MeshTexture around the coordinate, their sum over 6, alpha
// g_fAlpha. c0 = (MAP_WIDTH, MAP_HEIGHT, g_fAlpha, 0).
const char kRenderScene[] = "vec4 psMain() {\n"
                            "  vec2 t = vTex0.xy;\n"
                            "  vec2 px = vec2(1.0 / c[0].x, 1.0 / c[0].y);\n"
                            "  vec3 sum = vec3(0.0);\n"
                            "  for (int i = 0; i < 4; ++i) {\n"
                            "    float dv = float(2 * i - 3) * px.y;\n"
                            "    sum += texture(uTex0, t + vec2(-px.x, dv)).rgb;\n"
                            "    sum += texture(uTex0, t + vec2(3.0 * px.x, dv)).rgb;\n"
                            "  }\n"
                            "  return vec4(sum / 6.0, c[0].z);\n"
                            "}\n";

// The blur in one pass: the five weighted copies of the capture, each moved as the quads of the
// passes are (two texels left, right, down, up, none), added as the blender adds them: each
// copy's texel times its alpha in 8-bit steps, the sum held at white. A texel moved in from
// outside the capture adds nothing, as the moved quads leave those pixels alone.
// c0 = (side alpha, centre alpha) in 0..255.
const char kBlur[] =
    "vec4 psMain() {\n"
    "  ivec2 size = textureSize(uTex0, 0);\n"
    "  ivec2 p = ivec2(vTex0.xy * vec2(size));\n"
    "  const ivec2 shift[5] = ivec2[5](ivec2(-2, 0), ivec2(2, 0), ivec2(0, 2), ivec2(0, -2),\n"
    "                                  ivec2(0, 0));\n"
    "  vec3 sum = vec3(0.0);\n"
    "  for (int i = 0; i < 5; ++i) {\n"
    "    ivec2 q = p - shift[i];\n"
    "    if (all(greaterThanEqual(q, ivec2(0))) && all(lessThan(q, size))) {\n"
    "      vec3 t = floor(texelFetch(uTex0, q, 0).rgb * 255.0 + 0.5);\n"
    "      sum += floor(t * ((i < 4 ? c[0].x : c[0].y) / 255.0) + 0.5);\n"
    "    }\n"
    "  }\n"
    "  return vec4(min(sum, vec3(255.0)) / 255.0, 1.0);\n"
    "}\n";

// False when the world gives no position, so such frames add the copies instead of laying them
// over.
bool InRegionMap30()
{
    int32_t map = 0;
    float x, y, z;
    bool gm = false;
    return TheRenderer.settings.world->GetPlayerPosition(x, y, z, map, gm) && map == kGlowEffectMap;
}

} // namespace

// The same source that Init compiles into `effect`.
const char* CGlow::EffectProgram()
{
    return kRenderScene;
}

CGlow::~CGlow()
{
    Release();
}

// Strip order is bottom-left, top-left, bottom-right, top-right. The texture coordinates stay
// 0..1, so dx and dy move the whole image; w = 512 with dx = 0 spans x from -0.5 to 511.5.
CGlow::Quad CGlow::MakeQuad(float w, float h, float dx, float dy)
{
    const uint32_t white = 0xFFFFFFFFu;
    return Quad{{{-0.5f + dx, h - 0.5f + dy, 0.0f, 1.0f, white, 0.0f, 1.0f},
                 {-0.5f + dx, -0.5f + dy, 0.0f, 1.0f, white, 0.0f, 0.0f},
                 {w - 0.5f + dx, h - 0.5f + dy, 0.0f, 1.0f, white, 1.0f, 1.0f},
                 {w - 0.5f + dx, -0.5f + dy, 0.0f, 1.0f, white, 1.0f, 0.0f}}};
}

void CGlow::Init()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    GfxCaps caps;
    d->GetCaps(&caps);
    // 0x200 is pixel program version 2.0; below that both programs are skipped and levels 3 and 4
    // fall back in SetLevel.
    effectAvailable = caps.pixelShaderVersion >= 0x200 ? 1 : 0;
    // Programs are only made when absent, so a second Init keeps them. A failed creation leaves
    // the reference null, which EffectPass and Capture test.
    if (effectAvailable && !effect)
        d->CreatePixelShader(kRenderScene, effect.Out());
    if (effectAvailable && !blur)
        d->CreatePixelShader(kBlur, blur.Out());
    enabled = 1;
    // Must follow the setting of effectAvailable, because SetLevel reads it.
    SetLevel(GlowLevel);
    if (!CreateTargets())
    {
        enabled = 0;
        return;
    }
    // Covers the full back buffer, so DrawEffect stretches the half-size glow by 2.
    screenQuad = MakeQuad(float(d->BackBufferWidth()), float(d->BackBufferHeight()), 0.0f, 0.0f);
    // Placeholder only; Capture rebuilds blurQuad at the half size before each draw.
    blurQuad = MakeQuad(512.0f, 512.0f, 0.0f, 0.0f);
}

bool CGlow::CreateTargets()
{
    GfxDevice* d = TheRenderer.Device();
    // Dropping the old targets first lets a repeat call, such as one after a device reset, rebuild
    // them from scratch.
    glowSurface.Reset();
    glowTexture.Reset();
    captureSurface.Reset();
    captureTexture.Reset();
    if (!d)
        return false;
    linearStretch = 1;
    // Truncates: 1024 x 768 gives 512 x 384, and a width of 801 gives 400.
    halfWidth = uint32_t(float(d->BackBufferWidth()) / 2.0f);
    halfHeight = uint32_t(float(d->BackBufferHeight()) / 2.0f);
    // The capture texture is made first; its failure returns before the glow texture is tried.
    for (auto* target : {&captureTexture, &glowTexture})
        if (GfxFailed(d->CreateTexture(halfWidth, halfHeight, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8,
                                       GFX_POOL_DEFAULT, target->Out())))
            return false;
    return GfxSucceeded(captureTexture->GetSurfaceLevel(0, captureSurface.Out())) &&
           GfxSucceeded(glowTexture->GetSurfaceLevel(0, glowSurface.Out()));
}

void CGlow::SetLevel(int32_t newLevel)
{
    // clang-format off
    struct Alphas { uint32_t side, centre, composite; float effect; };
    // Columns are side alpha, centre alpha and composite alpha (0..255), then the effect pass
    // alpha.
    static constexpr Alphas kLevels[5] = {{0, 0, 0, 0.0f}, {22, 17, 25, 0.0f}, {44, 35, 50, 0.0f},
                                          {26, 21, 30, 0.15f}, {33, 26, 37, 0.2f}};
    // clang-format on
    levelSet = 1;
    level = newLevel;
    // Only 1..4 let DrawEffect draw. Any other value takes level 0's zeros but is still stored in
    // `level`.
    levelActive = newLevel >= 1 && newLevel <= 4;
    const Alphas a = newLevel >= 0 && newLevel <= 4 ? kLevels[newLevel] : kLevels[0];
    sideAlpha = a.side;
    centreAlpha = a.centre;
    compositeAlpha = a.composite;
    effectAlpha = a.effect;
    // Without the pass, the strong levels blur and add as level 2 does.
    if (newLevel >= 3 && newLevel <= 4 && !effectAvailable)
    {
        sideAlpha = kLevels[2].side;
        centreAlpha = kLevels[2].centre;
        compositeAlpha = kLevels[2].composite;
    }
}

bool CGlow::EffectPass() const
{
    // The 0.1 threshold shuts out levels 0 to 2 (effect alpha 0) and admits 3 (0.15) and 4 (0.2).
    return effect && effectAvailable && effectAlpha > 0.1f && FeatureDefined(Feature::GlowEffect);
}

void CGlow::SetEffectFloat(const char* name, float value)
{
    // Unknown names are ignored. Slots 0..2 become c0's x, y and z, which kRenderScene reads; slot
    // 3 stays 0.
    if (std::strcmp(name, "MAP_WIDTH") == 0)
        m_effectConstants[0] = value;
    else if (std::strcmp(name, "MAP_HEIGHT") == 0)
        m_effectConstants[1] = value;
    else if (std::strcmp(name, "g_fAlpha") == 0)
        m_effectConstants[2] = value;
}

void CGlow::Capture()
{
    GfxDevice* d = TheRenderer.Device();
    // Nothing happens before Init has applied a level.
    if (!d || !enabled || !levelSet)
        return;
    GfxRef<GfxSurface> back;
    if (GfxFailed(d->GetBackBuffer(back.Out())))
    {
        enabled = 0;
        return;
    }
    // The linear filter is tried first and point filtering only if that fails. If both fail, or
    // the back buffer can't be had, the glow stays off until `enabled` is set again.
    bool copied =
        linearStretch && GfxSucceeded(d->StretchRect(back.Get(), captureSurface.Get(), GFX_TEXF_LINEAR));
    if (!copied && GfxFailed(d->StretchRect(back.Get(), captureSurface.Get(), GFX_TEXF_POINT)))
    {
        enabled = 0;
        return;
    }

    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    GfxRef<GfxSurface> target;
    // Held so the frame's own target can be restored after drawing into glowSurface.
    d->GetRenderTarget(0, target.Out());
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    const bool effectMap = effectAlpha > 0.1f && FeatureDefined(Feature::GlowEffect) && InRegionMap30();
    // On map 30 with an effect-strength level, each copy is laid over the previous ones instead of
    // added. That is why the one-pass blur, which models only adding, is skipped there.
    d->SetRenderState(GFX_RS_DESTBLEND, effectMap ? GFX_BLEND_INVSRCALPHA : GFX_BLEND_ONE);
    d->SetRenderTarget(0, glowSurface.Get());
    // Cleared to opaque black so the added copies start from zero.
    d->Clear(GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->SetTexture(0, captureTexture.Get());
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    // Alpha comes from the texture factor, set per copy as alpha << 24 | white; side alpha 22
    // gives 0x16FFFFFF.
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    d->SetFVF(kGlowScreenFormat);
    if (blur && !effectMap)
        BlurInOnePass(*d);
    else
        for (int i = 0; i < 5; ++i)
        {
            const uint32_t alpha = i < 4 ? sideAlpha : centreAlpha;
            d->SetRenderState(GFX_RS_TEXTUREFACTOR, alpha << 24 | 0xFFFFFFu);
            // Copy i = 0 is drawn 2 pixels left, i = 2 two pixels down, and i = 4, the centre,
            // unmoved.
            blurQuad =
                MakeQuad(float(halfWidth), float(halfHeight), kGlowSampleOffsets[i][0] * kGlowOffsetScale,
                         kGlowSampleOffsets[i][1] * kGlowOffsetScale);
            d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, blurQuad.data(), sizeof(ScreenVertex));
        }
    // Restored only when the current target could be fetched.
    if (target)
        d->SetRenderTarget(0, target.Get());
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    // What draws next (the interface) finds plain texturing on stage 0 again.
    UseTextureTimesDiffuse(*d);
}

void CGlow::BlurInOnePass(GfxDevice& d)
{
    // c0 carries the alphas as 0..255 values, which kBlur scales by 1/255 per texel, as the
    // blender's 8-bit steps do.
    const float constants[4] = {float(sideAlpha), float(centreAlpha), 0.0f, 0.0f};
    d.SetPixelShaderConstantF(0, constants, 1);
    d.SetPixelShader(blur.Get());
    // Blending is off so the program's sum replaces the cleared black instead of adding to it.
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    // Unmoved: the shifts happen inside the program through texelFetch.
    blurQuad = MakeQuad(float(halfWidth), float(halfHeight), 0.0f, 0.0f);
    d.DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, blurQuad.data(), sizeof(ScreenVertex));
    d.SetPixelShader(nullptr);
    // The states the passes leave: blending on, the centre's alpha as the factor.
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(GFX_RS_TEXTUREFACTOR, centreAlpha << 24 | 0xFFFFFFu);
}

void CGlow::DrawEffect()
{
    GfxDevice* d = TheRenderer.Device();
    // Levels outside 1..4 draw nothing.
    if (!d || !levelActive)
        return;
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    // SRCCOLOR with destination ONE adds the glow scaled by its own colour, so dark texels add
    // almost nothing.
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCCOLOR);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    // The composite alpha goes into the factor that the alpha stage multiplies by the white
    // diffuse.
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, compositeAlpha << 24 | 0xFFFFFFu);
    d->SetTexture(0, glowTexture.Get());
    d->SetFVF(kGlowScreenFormat);
    if (EffectPass())
    {
        // Integer division: a width of 1024 gives 341, so kRenderScene's texel step is 1/341 of
        // the coordinate range.
        SetEffectFloat("MAP_WIDTH", float(d->BackBufferWidth() / 3));
        SetEffectFloat("MAP_HEIGHT", float(d->BackBufferHeight() / 3));
        SetEffectFloat("g_fAlpha", effectAlpha);
        d->SetPixelShaderConstantF(0, m_effectConstants, 1);
        d->SetPixelShader(effect.Get());
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, screenQuad.data(), sizeof(ScreenVertex));
        d->SetPixelShader(nullptr);
    }
    else
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, screenQuad.data(), sizeof(ScreenVertex));
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    UseTextureTimesDiffuse(*d);
}

void CGlow::Composite()
{
    // ScreenState 3 and 4 skip the draw.
    if (enabled && levelSet && ScreenState != 3 && ScreenState != 4)
        DrawEffect();
}

void CGlow::Render()
{
    Capture();
    // Capture may clear `enabled`, so this check keeps that frame from drawing the glow.
    if (enabled)
        DrawEffect();
}

void CGlow::Release()
{
    // Drops the targets and both programs; Init builds them all again.
    glowSurface.Reset();
    glowTexture.Reset();
    captureSurface.Reset();
    captureTexture.Reset();
    effect.Reset();
    blur.Reset();
}
