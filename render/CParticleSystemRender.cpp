// Drawing of a particle system: every active particle as a quad oriented by the billboard mode
// or as a copy of the system's effect model, tinted with the particle's colour, with the texture
// of the current texture frame of the effect list the system came from.

#include <cmath>
#include <vector>

#include "platform/gfx/GfxMath.h"
#include "render/CEffectData.h"
#include "render/CEffectModel.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/EffectShared.h"

namespace
{
// Shade mode values: flat while particles are drawn, Gouraud restored after each draw routine.
constexpr uint32_t kShadeFlat = 1;
constexpr uint32_t kShadeGouraud = 2;

// Axis 1 is X and 2 is Y; any other value, including 3, is Z. This serves both AngleAxis and
// SpinAxis.
GfxMatrix AxisRotation(int32_t axis, float angle)
{
    if (axis == 1)
        return MatrixRotationX(angle);
    if (axis == 2)
        return MatrixRotationY(angle);
    return MatrixRotationZ(angle);
}

// Both draw routines share these states: colour and alpha come from texture times vertex colour,
// depth is tested but not written, and there is no lighting. Each routine puts shading, depth
// writes and (for models) lighting back afterwards.
void SetParticleStates(GfxDevice* d)
{
    UseTextureTimesDiffuse(*d);
    d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_SHADEMODE, kShadeFlat);
}
} // namespace

void CParticleSystem::SetTextureAndBlend()
{
    // MakeBillboard stores its result as the renderer's world matrix, and RenderBillboards later
    // reads that matrix, which is how the system's placement reaches its particles.
    TheRenderer.MakeBillboard(GfxVector3(Position[0], Position[1], Position[2]),
                              GfxVector3(Direction[0], Direction[1], Direction[2]),
                              GfxVector3(Up[0], Up[1], Up[2]));
    SetFrameTextureAndBlend();
}

void CParticleSystem::SetFrameTextureAndBlend()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    // An empty frame list draws untextured. A valid row loads its effect list on first use. A row
    // at or past the table's end leaves the current texture untouched, while any negative row
    // clears it.
    if (Frames.empty())
        d->SetTexture(0, nullptr);
    else if (Row >= 0 && Row < EffectTableRows)
    {
        CEffectData& list = EffectTable[Row];
        if (!list.Loaded)
            list.Load();
        GfxTexture* texture = nullptr;
        // CurFrame can run past the list (Update keeps counting when the list is empty), and an
        // index out of range draws untextured.
        if (CurFrame < Frames.size())
        {
            int32_t i = Frames[CurFrame];
            if (i >= 0 && i < list.TextureCount && list.Textures[size_t(i)])
                texture = list.Textures[size_t(i)]->texture;
        }
        d->SetTexture(0, texture);
    }
    else if (Row < 0)
        d->SetTexture(0, nullptr);
    // The stored blend factors are one lower than the device values, so the default SrcBlend 4 is
    // sent as 5 and DestBlend 1 as 2.
    d->SetRenderState(GFX_RS_SRCBLEND, uint32_t(SrcBlend + 1));
    d->SetRenderState(GFX_RS_DESTBLEND, uint32_t(DestBlend + 1));
}

void CParticleSystem::Render()
{
    // Drawn is set even when there is no device to draw on.
    Drawn = 1;
    if (!TheRenderer.Device())
        return;
    SetTextureAndBlend();
    // A model that emits is drawn as billboards; only a model that is not the emitter is drawn
    // once per particle.
    if (!Model || ModelIsEmitter)
        RenderBillboards();
    else
        RenderModels();
}

void CParticleSystem::RenderWithMatrix(const GfxMatrix& matrix)
{
    // Unlike Render, this sets no Drawn flag and always draws quads, with the positions taken
    // through the given matrix instead of the renderer's world.
    if (!TheRenderer.Device())
        return;
    SetTextureAndBlend();
    RenderBillboardsThrough(matrix);
}

void CParticleSystem::RenderBillboards()
{
    RenderBillboardsThrough(TheRenderer.world);
}

void CParticleSystem::BuildQuad(const CParticle& p, EffectVertex out[4]) const
{
    // Corners go top-left, top-right, bottom-left, bottom-right at half the size, so a size of 2
    // puts them at plus or minus 1. The mirrored coordinates span -1..1 and 0..2 and rely on the
    // mirror addressing set while drawing.
    float h = p.Size * 0.5f;
    uint32_t colour = EffectColour(p.Colour);
    static const float kCorner[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    static const float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    static const float kUvMirror[4][2] = {{-1, 0}, {1, 0}, {-1, 2}, {1, 2}};
    const float(*uv)[2] = MirrorTexture ? kUvMirror : kUv;
    float c = 1.0f, s = 0.0f;
    if (SpinOn)
    {
        c = std::cos(p.Spin);
        s = std::sin(p.Spin);
    }
    for (int i = 0; i < 4; ++i)
    {
        float x = kCorner[i][0] * h, y = kCorner[i][1] * h, z = 0.0f;
        // Spin turns the flat quad about X (1), Y (2) or Z (3); any other axis value leaves it
        // unspun, although the sine and cosine are still computed.
        if (SpinOn)
        {
            float x0 = x, y0 = y, z0 = z;
            if (SpinAxis == 1)
            {
                y = c * y0 + s * z0;
                z = c * z0 - s * y0;
            }
            else if (SpinAxis == 2)
            {
                x = c * x0 - s * z0;
                z = c * z0 + s * x0;
            }
            else if (SpinAxis == 3)
            {
                x = c * x0 + s * y0;
                y = c * y0 - s * x0;
            }
        }
        out[i] = EffectVertex{x, y, z, colour, uv[i][0], uv[i][1]};
    }
}

GfxMatrix CParticleSystem::QuadMatrix(const CParticle& p, const GfxMatrix& world) const
{
    GfxVector3 at(p.Position[0], p.Position[1], p.Position[2]);
    // In the orbit modes the velocity is an offset drawn on top of the position, because
    // UpdateParticle does not move those particles.
    if (MotionType != 0)
        at += GfxVector3(p.Velocity[0], p.Velocity[1], p.Velocity[2]);
    GfxMatrix m;
    // Mode 1 and 2 use the renderer's two sprite rotations and mode 3 uses its world matrix. Every
    // other mode uses the inverse view, which makes the quad face the camera.
    switch (BillboardMode)
    {
    case 1:
        m = TheRenderer.spriteRotationA;
        break;
    case 2:
        m = TheRenderer.spriteRotationB;
        break;
    case 3:
        m = TheRenderer.world;
        break;
    default:
        m = TheRenderer.inverseView;
        break;
    }
    // The orientation's own translation is replaced by the particle position taken through the
    // given world transform.
    GfxVector4 w = Vec3Transform(at, world);
    m[3][0] = w.x;
    m[3][1] = w.y;
    m[3][2] = w.z;
    if (p.Angle != 0.0f)
        m = MatrixMultiply(AxisRotation(AngleAxis, p.Angle), m);
    return m;
}

void CParticleSystem::RenderBillboardsThrough(const GfxMatrix& world)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || Active.empty())
        return;
    SetParticleStates(d);
    d->SetFVF(EffectVertexFvf);
    if (MirrorTexture)
    {
        d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_MIRROR);
        d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_MIRROR);
    }
    // The quads of the system, drawn as one triangle list in particle order (the pixels and their
    // order are those of one strip per particle; the corners are placed here instead of by the
    // device's world transform).
    std::vector<EffectVertex> batch;
    // Each particle adds six vertices, two triangles, so N particles draw 2N triangles in one
    // call.
    batch.reserve(Active.size() * 6);
    for (const CParticle* p : Active)
    {
        EffectVertex q[4];
        BuildQuad(*p, q);
        GfxMatrix m = QuadMatrix(*p, world);
        for (EffectVertex& v : q)
        {
            GfxVector4 t = Vec3Transform(GfxVector3(v.x, v.y, v.z), m);
            v.x = t.x;
            v.y = t.y;
            v.z = t.z;
        }
        // The strip 0 1 2 3 as two triangles of the same winding.
        batch.insert(batch.end(), {q[0], q[1], q[2], q[2], q[1], q[3]});
    }
    // The corners are already in world space, so the device world is identity for the draw and is
    // then set back to the renderer's world.
    d->SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    d->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, uint32_t(batch.size() / 3), batch.data(), sizeof(EffectVertex));
    d->SetTransform(GFX_TS_WORLD, TheRenderer.world);
    // Mirror addressing is set back to wrap, the state SetInitialStates makes.
    if (MirrorTexture)
    {
        d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
        d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    }
    d->SetRenderState(GFX_RS_SHADEMODE, kShadeGouraud);
    TheRenderer.EnableZ(true);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
}

void CParticleSystem::RenderModels()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || Active.empty() || !Model)
        return;
    SetParticleStates(d);
    for (const CParticle* p : Active)
    {
        // Each copy gets its own world transform; spin is applied here as a rotation of the whole
        // model instead of the quad corners.
        GfxMatrix m = QuadMatrix(*p, TheRenderer.world);
        if (SpinOn)
            m = MatrixMultiply(AxisRotation(SpinAxis, p->Spin), m);
        d->SetTransform(GFX_TS_WORLD, m);
        // The model is posed at the particle's own model time, tinted with its colour and scaled
        // by its size.
        Model->Animate(p->ModelTime, p->Colour, p->Size);
        Model->Draw();
    }
    // Afterwards the world is left at identity, not at the matrix that was current before, and
    // lighting is turned back on.
    TheRenderer.SetWorldIdentity();
    d->SetRenderState(GFX_RS_SHADEMODE, kShadeGouraud);
    TheRenderer.EnableZ(true);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_LIGHTING, 1);
}
