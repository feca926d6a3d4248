/*
 * Draws a flat, square water grid through a shader effect whose texture coordinates are jittered
 * per vertex and scrolled over time. Create checks the device for shader model 2, seeds random
 * phases, loads the effect from its file once and fills an index and a vertex buffer. Render draws
 * nothing until the device, the effect and both buffers exist, then runs each effect pass, and
 * each pass advances the scroll offsets by the elapsed time. Release drops the effect and the
 * buffers; the lost and reset device calls reach only the effect.
 */
#include "world/CBumpWater.h"

#include <cmath>
#include <cstring>

#include "platform/sys/CrtRand.h"
#include "platform/sys/FileSystem.h"
#include "render/CRenderer.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace bumpwater
{

constexpr uint32_t kGridFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
constexpr uint32_t kShaderModel2 = 0x200;
// Three position floats, one colour word and two texture floats make 12 + 4 + 8 = 24 bytes, the
// stride the draw call and the vertex format expect.
static_assert(sizeof(CBumpWater::Vertex) == 24);

bool OnBorder(int32_t row, int32_t column)
{
    return row == 0 || column == 0 || row == CBumpWater::Cells || column == CBumpWater::Cells;
}

} // namespace bumpwater

bool CBumpWater::Create()
{
    // Old buffers go first so a repeated Create rebuilds them; the effect is kept.
    ReleaseBuffers();
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return false;
    GfxCaps caps;
    device->GetCaps(&caps);
    if (caps.vertexShaderVersion < bumpwater::kShaderModel2 ||
        caps.pixelShaderVersion < bumpwater::kShaderModel2)
        return false;
    for (int32_t i = 0; i < VertexCount; ++i)
    {
        // Phases run from 0 to 9999 radians; only their cosine is used, in GridVertex.
        PhaseU[i] = float(platform::Rand() % 10000);
        PhaseV[i] = float(platform::Rand() % 10000);
    }
    platform::FileStat stat;
    // Made only when none exists yet and the file is a regular file; a failed load leaves Effect
    // null and Create false, though the buffers are still filled.
    if (!Effect && platform::Stat(EffectFile, &stat) && !stat.isDirectory)
    {
        auto effect = std::make_unique<CWaterEffect>();
        if (effect->Create(*device))
            Effect = std::move(effect);
    }
    if (!FillIndices(*device) || !FillVertices(*device))
    {
        ReleaseBuffers();
        return false;
    }
    return Effect != nullptr;
}

bool CBumpWater::FillIndices(GfxDevice& device)
{
    if (GfxFailed(device.CreateIndexBuffer(IndexCount * sizeof(uint16_t), GFX_USAGE_WRITEONLY,
                                           GFX_FMT_INDEX16, GFX_POOL_MANAGED, IndexBuffer.Out())))
        return false;
    void* data = nullptr;
    if (GfxFailed(IndexBuffer->Lock(0, 0, &data, 0)))
        return false;
    auto* indices = static_cast<uint16_t*>(data);
    // Two triangles per cell: (k, k+1, k+GridSide) and (k+GridSide+1, k+GridSide, k+1); indices
    // are 16-bit, so every vertex number must stay below 65536.
    for (int32_t r = 0; r < Cells; ++r)
        for (int32_t c = 0; c < Cells; ++c)
        {
            const auto k = uint16_t(GridSide * r + c);
            const uint16_t cell[6] = {k,
                                      uint16_t(k + 1),
                                      uint16_t(k + GridSide),
                                      uint16_t(k + GridSide + 1),
                                      uint16_t(k + GridSide),
                                      uint16_t(k + 1)};
            std::memcpy(indices, cell, sizeof(cell));
            indices += 6;
        }
    IndexBuffer->Unlock();
    return true;
}

CBumpWater::Vertex CBumpWater::GridVertex(int32_t row, int32_t column) const
{
    const int32_t i = row * GridSide + column;
    const bool border = bumpwater::OnBorder(row, column);
    // Inner vertices shift their texture coordinates by at most 1/62 (about 0.016); border
    // vertices keep exact ones, so column 0 gives u = 0 and column Cells gives u = 1.
    const float du = border ? 0.0f : std::cos(PhaseU[i]) / 62.0f;
    const float dv = border ? 0.0f : std::cos(PhaseV[i]) / 62.0f;
    return Vertex{CellSize * float(column),
                  0.0f,
                  CellSize * float(row),
                  0xFFFFFFFFu,
                  float(column) / float(Cells) + du,
                  float(row) / float(Cells) + dv};
}

bool CBumpWater::FillVertices(GfxDevice& device)
{
    if (GfxFailed(device.CreateVertexBuffer(VertexCount * sizeof(Vertex), GFX_USAGE_WRITEONLY,
                                            bumpwater::kGridFvf, GFX_POOL_MANAGED, VertexBuffer.Out())))
        return false;
    void* data = nullptr;
    if (GfxFailed(VertexBuffer->Lock(0, 0, &data, 0)))
        return false;
    auto* vertices = static_cast<Vertex*>(data);
    for (int32_t r = 0; r < GridSide; ++r)
        for (int32_t c = 0; c < GridSide; ++c)
            vertices[r * GridSide + c] = GridVertex(r, c);
    VertexBuffer->Unlock();
    return true;
}

bool CBumpWater::SetVector(const char* name, const GfxVector4& value)
{
    return Effect && Effect->SetVector(name, value);
}

bool CBumpWater::SetMatrix(const char* name, const GfxMatrix& value)
{
    return Effect && Effect->SetMatrix(name, value);
}

bool CBumpWater::SetTexture(const char* name, GfxTexture* texture)
{
    return Effect && Effect->SetTexture(name, texture);
}

void CBumpWater::DrawPass(float elapsed, GfxDevice& d)
{
    // The offsets grow once per pass, so an effect with two passes scrolls twice as far per frame.
    OffsetU += elapsed * OffsetRate;
    OffsetV += elapsed * OffsetRate;
    Effect->SetFloat("g_fuOffset", OffsetU);
    Effect->SetFloat("g_fvOffset", OffsetV);
    Effect->CommitChanges();
    // Colour is diffuse times texture, alpha is diffuse times the current alpha, and the result is
    // blended over what is already drawn by source alpha.
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_CURRENT);
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d.SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d.SetFVF(bumpwater::kGridFvf);
    d.SetStreamSource(0, VertexBuffer.Get(), 0, sizeof(Vertex));
    d.SetIndices(IndexBuffer.Get());
    d.DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, VertexCount, 0, TriangleCount);
}

void CBumpWater::Render(float elapsed)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !Effect || !VertexBuffer || !IndexBuffer)
        return;
    // Fog is on only while the water draws; culling is off, so the flat sheet shows from either
    // side.
    d->SetRenderState(GFX_RS_FOGENABLE, 1);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    Effect->SetTechnique(CWaterEffect::Technique);
    const uint32_t passes = Effect->Begin();
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        Effect->BeginPass(pass);
        DrawPass(elapsed, *d);
        Effect->EndPass();
    }
    Effect->End();
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
}

void CBumpWater::ReleaseBuffers()
{
    VertexBuffer.Reset();
    IndexBuffer.Reset();
}

void CBumpWater::Release()
{
    // Unlike ReleaseBuffers, the effect goes too, so the next Create reads its file again.
    Effect.reset();
    ReleaseBuffers();
}

void CBumpWater::OnLostDevice()
{
    // Only the effect is told; the buffers are in the managed pool.
    if (Effect)
        Effect->OnLostDevice();
}

void CBumpWater::OnResetDevice()
{
    if (Effect)
        Effect->OnResetDevice();
}
