/*
 * Runs the wavering-screen effect in three steps. Reset gives each grid vertex random phases.
 * Update moves strength toward or away from 1 according to fadingIn, and while the effect is
 * visible it rebuilds the grid's vertices and triangle indices. Render draws the glow's captured
 * frame through that grid, with an opacity taken from strength. Render reads only the arrays that
 * Update last filled, so a frame needs Update before Render to show current motion.
 */
#include "render/CScreenDistortion.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/CrtRand.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"

constinit CScreenDistortion TheScreenDistortion;

namespace
{

constexpr float kDistortionFade = 0.3f;
// Below this strength, Update leaves the grid as it was and Render draws nothing.
constexpr float kDistortionVisible = 0.005f;
// Added to each phase on every Update call, not scaled by elapsed, so the wobble speed follows the
// call rate.
constexpr float kDistortionPhaseStep = 0.04f;
constexpr uint32_t kDistortionFormat = GFX_FVF_XYZRHW | GFX_FVF_TEX1;

} // namespace

void CScreenDistortion::Reset()
{
    strength = 0.0f;
    for (int i = 0; i < Rows; ++i)
        for (int j = 0; j < Columns; ++j)
        {
            // Phases are whole numbers from 0 to 9999 fed to cos, so neighbouring vertices start
            // at unrelated points of the wave.
            phaseU[i][j] = float(platform::Rand() % 10000);
            phaseV[i][j] = float(platform::Rand() % 10000);
        }
    fadingIn = 0;
}

void CScreenDistortion::Update(float elapsed)
{
    strength += fadingIn ? elapsed * kDistortionFade : -elapsed * kDistortionFade;
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (strength < kDistortionVisible)
        return;
    const float w = float(ScreenWidth), h = float(ScreenHeight);
    for (int i = 0; i < Rows; ++i)
        for (int j = 0; j < Columns; ++j)
        {
            // Border vertices get no offset, so the picture's edges stay put. Inner ones shift u
            // by up to 1/108 and v by up to 1/80 of the texture.
            const bool border = i == 0 || i == Rows - 1 || j == 0 || j == Columns - 1;
            const float du = border ? 0.0f : std::cos(phaseU[i][j]) / 108.0f;
            const float dv = border ? 0.0f : std::cos(phaseV[i][j]) / 80.0f;
            const float fj = float(j) / float(Columns - 1), fi = float(i) / float(Rows - 1);
            // Positions are pretransformed pixels spread evenly. For example, column 13 of 27 at a
            // width of 1040 lands at 13/26 * 1040 = 520.
            vertices[size_t(i * Columns + j)] = {fj * w, fi * h, 0.5f, 1.0f, fj + du, fi + dv};
            phaseU[i][j] += kDistortionPhaseStep;
            phaseV[i][j] += kDistortionPhaseStep;
        }
    size_t n = 0;
    for (int i = 0; i < Rows - 1; ++i)
        for (int j = 0; j < Columns - 1; ++j)
        {
            // Each cell becomes two triangles, (k, k+1, k+Columns) and (k+Columns+1, k+Columns,
            // k+1). The largest index is 539, which fits in 16 bits.
            const uint16_t k = uint16_t(i * Columns + j);
            for (uint16_t index : {k, uint16_t(k + 1), uint16_t(k + Columns), uint16_t(k + Columns + 1),
                                   uint16_t(k + Columns), uint16_t(k + 1)})
                indices[n++] = index;
        }
}

void CScreenDistortion::Render(float elapsed, GfxDevice* device)
{
    (void)elapsed;
    if (strength < kDistortionVisible || !device)
        return;
    // The capture runs at glow level 2, and the caller's level is put back afterwards. Without a
    // glow texture, the previous source texture stays.
    if (CGlow* glow = TheGlow.get())
    {
        const int32_t level = glow->level;
        glow->SetLevel(2);
        glow->Capture();
        glow->SetLevel(level);
        if (glow->glowTexture)
            sourceTexture = glow->glowTexture.Get();
    }
    device->SetFVF(kDistortionFormat);
    device->SetTexture(0, sourceTexture);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    device->SetRenderState(GFX_RS_ALPHAREF, 3);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    // Alpha comes from the factor's top byte (strength 0.5 gives 127), and colour comes from the
    // texture alone.
    device->SetRenderState(GFX_RS_TEXTUREFACTOR, uint32_t(strength * 255.0f) << 24 | 0xFFFFFFu);
    device->DrawIndexedPrimitiveUP(GFX_PT_TRIANGLELIST, 0, VertexCount, TriangleCount, indices.data(),
                                   GFX_FMT_INDEX16, vertices.data(), sizeof(Vertex));
    // Restores the texture-times-diffuse stage setup that later draws expect.
    UseTextureTimesDiffuse(*device);
}
