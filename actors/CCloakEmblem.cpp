/*
 * Draws a cape's guild emblem as up to three tinted texture layers over a nine-vertex patch. Each
 * frame Draw copies the nine points the cape wrote into a dynamic vertex buffer in patch order and
 * draws every present layer. Layer textures come from TheEmblemList by their stored numbers and
 * are held as counted references. One index buffer, made on first need, serves every emblem until
 * ReleaseSharedIndexBuffer drops it, and Draw does nothing before Apply has run.
 */
#include "actors/CCloakEmblem.h"

#include <cstring>
#include <iterator>

#include "actors/CEmblemList.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"

namespace
{

constexpr uint32_t kPatchFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
// Three floats, one colour and two floats: 12 + 4 + 8 = 24 bytes, checked by the static_assert
// below.
constexpr uint32_t kPatchStride = 24;

// Shared by every emblem; empty until the first successful MakeSharedIndices and again after
// ReleaseSharedIndexBuffer.
GfxRef<GfxIndexBuffer> SharedIndices;

struct PatchVertex
{
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(PatchVertex) == kPatchStride);

// The point (of the emblem's nine) and texture coordinates of each patch vertex, row by row.
struct PatchCorner
{
    int32_t point;
    float u, v;
};
// Slots run left to right, top to bottom; slot 4, the middle of the patch, takes point 8, the
// centre, with texture coordinates (0.5, 0.5).
constexpr PatchCorner kPatch[9] = {{0, 0.0f, 0.0f}, {6, 0.5f, 0.0f}, {1, 1.0f, 0.0f},
                                   {4, 0.0f, 0.5f}, {8, 0.5f, 0.5f}, {5, 1.0f, 0.5f},
                                   {2, 0.0f, 1.0f}, {7, 0.5f, 1.0f}, {3, 1.0f, 1.0f}};

bool MakeSharedIndices()
{
    // Made once; a failed creation or lock leaves the buffer empty, so a later call tries again.
    if (SharedIndices)
        return true;
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return false;
    GfxRef<GfxIndexBuffer> ib;
    void* p = nullptr;
    const uint32_t bytes = sizeof CCloakEmblem::PatchIndices;
    if (GfxFailed(device->CreateIndexBuffer(bytes, GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16, GFX_POOL_MANAGED,
                                            ib.Out())) ||
        GfxFailed(ib->Lock(0, bytes, &p, 0)))
        return false;
    std::memcpy(p, CCloakEmblem::PatchIndices, bytes);
    ib->Unlock();
    SharedIndices = std::move(ib);
    return true;
}

} // namespace

// Eight triangles over the row-major 3 x 3 slots, two per quarter; the first, 0, 4, 3, is
// top-left, centre, middle-left.
const uint16_t CCloakEmblem::PatchIndices[24] = {0, 4, 3, 0, 1, 4, 1, 5, 4, 1, 2, 5,
                                                 3, 7, 6, 3, 4, 7, 4, 8, 7, 4, 5, 8};

CCloakEmblem& CCloakEmblem::Init()
{
    applied = 0;
    backLayer = frontLayer = emblemLayer = nullptr;
    backColour = frontColour = emblemColour = 0xFFFFFFFFu;
    emblemIndex = backIndex = frontIndex = 0;
    return *this;
}

void CCloakEmblem::SetLayer(int32_t kind, uint8_t& stored, uint8_t number, CTexture*& layer)
{
    // The old texture's reference is dropped before any new one is taken, and number 0 leaves the
    // layer empty.
    stored = number;
    if (layer)
        layer->Release();
    layer = nullptr;
    if (number == 0)
        return;
    // Each list is bounded by its own count: a background list shorter than the front list is
    // never read past its end.
    if (CTexture* texture = TheEmblemList.Get(kind, number))
        layer = texture->AddRef();
    else
        stored = 0;
}

void CCloakEmblem::SetBackLayer(uint8_t number)
{
    SetLayer(CEmblemList::Back, backIndex, number, backLayer);
}

void CCloakEmblem::SetFrontLayer(uint8_t number)
{
    SetLayer(CEmblemList::Front, frontIndex, number, frontLayer);
}

void CCloakEmblem::SetEmblemLayer(uint8_t number)
{
    SetLayer(CEmblemList::Emblem, emblemIndex, number, emblemLayer);
}

void CCloakEmblem::Apply()
{
    SetFrontLayer(frontIndex);
    SetBackLayer(backIndex);
    SetEmblemLayer(emblemIndex);
    MakeSharedIndices();
    applied = 1;
}

void CCloakEmblem::ReleaseTextures()
{
    for (CTexture** layer : {&backLayer, &frontLayer, &emblemLayer})
    {
        if (*layer)
            (*layer)->Release();
        *layer = nullptr;
    }
}

void CCloakEmblem::Draw()
{
    GfxDevice* d = TheRenderer.Device();
    GfxVertexBuffer* buffer = TheRenderer.dynamicBufferColoured;
    // Nothing is drawn until Apply has run, or while the device, the coloured dynamic buffer or
    // the shared indices are missing.
    if (!d || !buffer || !applied || !MakeSharedIndices())
        return;
    void* p = nullptr;
    if (GfxFailed(buffer->Lock(0, 9 * kPatchStride, &p, GFX_LOCK_DISCARD)))
        return;
    PatchVertex* out = static_cast<PatchVertex*>(p);
    for (const PatchCorner& corner : kPatch)
    {
        // Diffuse is white: the colour comes only from the texture factor set per layer below.
        const float* at = points[corner.point];
        *out++ = {at[0], at[1], at[2], 0xFFFFFFFFu, corner.u, corner.v};
    }
    buffer->Unlock();
    d->SetIndices(SharedIndices.Get());
    d->SetStreamSource(0, buffer, 0, kPatchStride);
    // The layers tint through the texture factor; what later draws rely on comes back afterwards
    // (a window's images drawn after a figure in its cape would take the symbol's colour).
    const uint32_t kept = d->GetFVF();
    const uint32_t keptFactor = d->GetRenderState(GFX_RS_TEXTUREFACTOR);
    const GfxStageState tinting[] = {GFX_TSS_COLOROP, GFX_TSS_COLORARG1, GFX_TSS_COLORARG2};
    uint32_t keptStage[std::size(tinting)];
    for (size_t i = 0; i < std::size(tinting); ++i)
        keptStage[i] = d->GetTextureStageState(0, tinting[i]);
    d->SetFVF(kPatchFvf);
    // Colour = texture x texture factor, so each layer is its texture tinted by its own colour.
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_TFACTOR);
    const struct
    {
        CTexture* texture;
        uint32_t colour;
    } layers[3] = {{backLayer, backColour}, {frontLayer, frontColour}, {emblemLayer, emblemColour}};
    for (const auto& layer : layers)
    {
        if (!layer.texture)
            continue;
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, layer.colour);
        d->SetTexture(0, layer.texture->texture);
        // Nine vertices, eight triangles; the background is drawn first, so the front shape and
        // the symbol cover it.
        d->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, 9, 0, 8);
    }
    // Only the three stage states, the texture factor and the FVF are put back.
    for (size_t i = 0; i < std::size(tinting); ++i)
        d->SetTextureStageState(0, tinting[i], keptStage[i]);
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, keptFactor);
    d->SetFVF(kept);
}

void CCloakEmblem::ReleaseSharedIndexBuffer()
{
    SharedIndices.Reset();
}

GfxIndexBuffer* CCloakEmblem::SharedIndexBuffer()
{
    return SharedIndices.Get();
}
