/*
 * Renders a character portrait into an off-screen square render target and later draws it as a
 * screen quad. Create makes the texture, its surface and the pass. Render saves the device
 * transforms, sets the portrait camera from Preset and begins the pass, pausing any open frame
 * scene; the caller then draws the model. End closes the pass, resumes that scene, restores the
 * transforms and sets ready. Draw blends the texture over whatever stage 0 holds.
 */
#include "render/CFaceRender.h"

#include "render/CRenderer.h"

constinit CFaceRender TheFaceRender;

namespace
{

struct PortraitVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u0, v0, u1, v1;
};
// Nine 4-byte fields: position and rhw, the colour, then two texture-coordinate pairs, matching
// kPortraitFormat.
static_assert(sizeof(PortraitVertex) == 36);

constexpr uint32_t kPortraitFormat = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX2;
constexpr uint32_t kPortraitScreenFormat = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

struct FacePreset
{
    float eye[3];
    float target[2];
};

// clang-format off
constexpr FacePreset kRace0Job5[2]  = {{{-0.3f, 1.5f, -0.3f}, {0.01f, 1.55f}}, {{0.1f, 1.45f, -0.3f}, {0.05f, 1.5f}}};
constexpr FacePreset kRace0[2]      = {{{-0.3f, 1.55f, -0.35f}, {0.01f, 1.6f}}, {{-0.2f, 1.45f, -0.35f}, {0.11f, 1.5f}}};
constexpr FacePreset kRace1[2]      = {{{0.1f, 1.55f, -0.35f}, {0.01f, 1.6f}}, {{0.1f, 1.45f, -0.3f}, {0.01f, 1.5f}}};
constexpr FacePreset kRace2[2]      = {{{0.1f, 1.5f, -0.4f}, {0.01f, 1.55f}}, {{0.1f, 1.45f, -0.3f}, {0.01f, 1.5f}}};
constexpr FacePreset kRace3Job3[2]  = {{{0.1f, 1.75f, -0.4f}, {-0.09f, 1.8f}}, {{0.1f, 1.68f, -0.4f}, {0.01f, 1.73f}}};
constexpr FacePreset kRace3[2]      = {{{-0.04f, 1.8f, -0.48f}, {-0.04f, 1.9f}}, {{0.2f, 1.68f, -0.3f}, {0.1f, 1.73f}}};
constexpr FacePreset kNeutral       = {{0.1f, 1.45f, -0.3f}, {0.01f, 1.5f}};
// clang-format on

} // namespace

CFaceRender::~CFaceRender()
{
    Release();
}

void CFaceRender::Preset(uint8_t race, uint8_t job, uint8_t sex, GfxVector3& eye, GfxVector3& target)
{
    // A nonzero sex picks the second preset of a pair. Races above 3 take kNeutral for either sex,
    // and the target's depth is always 0.
    const int s = sex ? 1 : 0;
    const FacePreset* p = &kNeutral;
    if (race == 0)
        p = job == 5 ? &kRace0Job5[s] : &kRace0[s];
    else if (race == 1)
        p = &kRace1[s];
    else if (race == 2)
        p = &kRace2[s];
    else if (race == 3)
        p = job == 3 ? &kRace3Job3[s] : &kRace3[s];
    eye = GfxVector3(p->eye[0], p->eye[1], p->eye[2]);
    target = GfxVector3(p->target[0], p->target[1], 0.0f);
}

bool CFaceRender::Create()
{
    Release();
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return false;
    // A failure at any of the three steps releases whatever the earlier steps made.
    if (GfxFailed(d->CreateTexture(Size, Size, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT,
                                   texture.Out())) ||
        GfxFailed(texture->GetSurfaceLevel(0, surface.Out())) || GfxFailed(pass.Create(d, Size, Size, true)))
    {
        Release();
        return false;
    }
    return true;
}

void CFaceRender::Release()
{
    pass.Release();
    surface.Reset();
    texture.Reset();
    ready = 0;
    Active = false;
}

void CFaceRender::Render(uint8_t race, uint8_t job, uint8_t sex)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    Active = true;
    // The portrait's camera goes on the device only; End puts the frame's transforms back.
    d->GetTransform(GFX_TS_WORLD, &m_savedWorld);
    d->GetTransform(GFX_TS_VIEW, &m_savedView);
    d->GetTransform(GFX_TS_PROJECTION, &m_savedProjection);
    // A 45-degree field of view (pi/4 radians) with aspect 1 suits the square target.
    d->SetTransform(GFX_TS_PROJECTION, MatrixPerspectiveFovLH(0.7853982f, 1.0f, 0.1f, 400.0f));
    GfxVector3 eye, target;
    Preset(race, job, sex, eye, target);
    d->SetTransform(GFX_TS_VIEW, MatrixLookAtLH(eye, target, GfxVector3(0.0f, 1.0f, 0.0f)));
    d->SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    const bool inScene = d->InScene();
    // Scenes cannot nest, so the frame's scene ends here for the pass to begin its own; the flag
    // tells End to reopen it.
    m_resumeScene = inScene;
    if (inScene)
        d->EndScene();
    if (surface && GfxSucceeded(pass.BeginScene(surface.Get())))
    {
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
        d->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
        d->SetRenderState(GFX_RS_ZENABLE, 1);
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHAREF, 0x50);
        d->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
        const float pass0[4] = {1.0f, 0.0f, 0.0f, 765.01f};
        const float scale[4] = {1.0f, 1.0f, 1.0f, 20.0f};
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        d->SetVertexShaderConstantF(0, pass0, 1);
        d->SetVertexShaderConstantF(9, scale, 1);
        d->SetVertexShaderConstantF(7, white, 1);
    }
    else if (inScene)
    {
        d->BeginScene(); // the model then draws into the frame's scene unseen by the portrait
        // The scene is already reopened, so End must not begin it again.
        m_resumeScene = false;
    }
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    // End puts mip filtering back to linear.
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
}

void CFaceRender::End()
{
    GfxDevice* d = TheRenderer.Device();
    Active = false;
    if (!d)
        return;
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
    // The pass is ended only when it began; a failed BeginScene leaves nothing to close.
    if (pass.InPass())
    {
        pass.EndScene();
        // The frame's scene goes on where the portrait interrupted one.
        if (m_resumeScene)
            d->BeginScene();
    }
    m_resumeScene = false;
    d->SetTransform(GFX_TS_WORLD, m_savedWorld);
    d->SetTransform(GFX_TS_VIEW, m_savedView);
    d->SetTransform(GFX_TS_PROJECTION, m_savedProjection);
    ready = 1;
}

void CFaceRender::Draw(float x, float y, float width, float height)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    // Pretransformed vertices are moved half a pixel so pixel centres land on texel centres; both
    // coordinate sets span 0 to 1 over the quad.
    const float l = x - 0.5f, t = y - 0.5f, r = x + width - 0.5f, b = y + height - 0.5f;
    const PortraitVertex quad[4] = {{l, t, 1.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f, 0.0f},
                                    {r, t, 1.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f, 1.0f, 0.0f},
                                    {r, b, 1.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 1.0f},
                                    {l, b, 1.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f, 0.0f, 1.0f}};
    // Stage 0 passes the alpha of its own bound texture. Stage 1 takes its colour from the
    // portrait through coordinate set 1 and multiplies the portrait's alpha by stage 0's.
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTexture(1, texture.Get());
    d->SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(1, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(1, GFX_TSS_ALPHAARG2, GFX_TA_CURRENT);
    d->SetFVF(kPortraitFormat);
    d->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, quad, sizeof(PortraitVertex));
    // Stage 1 is unbound and disabled, and stage 0 alpha returns to texture times diffuse, so
    // later draws start from one texture stage again.
    d->SetTexture(1, nullptr);
    d->SetFVF(kPortraitScreenFormat);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
}
