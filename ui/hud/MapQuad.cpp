/*
 * Draws one screen quad through two texture stages: the mask texture on stage 0 and a
 * caller-supplied zone texture on stage 1. Create loads the mask and makes a four-vertex buffer.
 * Each Draw refills that buffer, sets stage 1's operations, draws, and then returns stage 1 and
 * the vertex format to their plain settings. Call Create before Draw, because Draw does nothing
 * while the buffer is null. Release frees both resources and is also run by Create and by the
 * destructor.
 */
#include "ui/hud/MapQuad.h"

#include "engine/SAFTexture.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"

bool MapQuad::Create(const char* maskPath)
{
    // Running Release first lets Create be called again without leaking the previous texture and
    // buffer.
    Release();
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return false;
    if (GfxFailed(SAFCreateTextureFromFileEx(device, maskPath, GFX_DEFAULT, GFX_DEFAULT, 1, 0,
                                             GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0,
                                             nullptr, nullptr, &mask)))
    {
        // Cleared so that Release and Draw see no texture after a failed load.
        mask = nullptr;
        return false;
    }
    if (GfxFailed(device->CreateVertexBuffer(4 * sizeof(Vertex), GFX_USAGE_WRITEONLY, kFvf, GFX_POOL_MANAGED,
                                             &buffer)))
    {
        buffer = nullptr;
        // Drops the mask loaded above, so Create ends with both resources or with neither.
        Release();
        return false;
    }
    return true;
}

// Each pointer is nulled after release, so a second call is harmless, such as the destructor's
// after an explicit Release.
void MapQuad::Release()
{
    if (buffer)
        buffer->Release();
    buffer = nullptr;
    if (mask)
        mask->Release();
    mask = nullptr;
}

void MapQuad::Draw(GfxColour colour, float x, float y, float w, float h, float left, float right, float top,
                   float bottom, GfxTexture* zoneImage)
{
    GfxDevice* device = TheRenderer.Device();
    if (!buffer || !device)
        return;
    // Stage 1 takes its colour from the zone texture alone. Its alpha is the previous stage's
    // result multiplied by the zone texture's alpha.
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_TEXTURE);
    device->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    device->SetTextureStageState(1, GFX_TSS_ALPHAARG1, GFX_TA_CURRENT);
    device->SetTextureStageState(1, GFX_TSS_ALPHAARG2, GFX_TA_TEXTURE);

    void* locked = nullptr;
    // A discard lock lets the whole buffer be replaced on each call; a failed lock skips the draw.
    if (GfxFailed(buffer->Lock(0, 4 * sizeof(Vertex), &locked, GFX_LOCK_DISCARD)) || !locked)
        return;
    // The half-pixel shift lines texel centres up with pixel centres for pre-transformed vertices.
    // For example, x = 10 and w = 100 give l = 9.5 and r = 109.5.
    const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    // Corners run in fan order: top-left, top-right, bottom-right, bottom-left. The first
    // coordinate pair always spans the whole mask; the second uses the caller's rectangle.
    const Vertex quad[4] = {
        {l, t, 1.0f, 1.0f, colour, 0.0f, 0.0f, left, top},
        {r, t, 1.0f, 1.0f, colour, 1.0f, 0.0f, right, top},
        {r, b, 1.0f, 1.0f, colour, 1.0f, 1.0f, right, bottom},
        {l, b, 1.0f, 1.0f, colour, 0.0f, 1.0f, left, bottom},
    };
    auto* out = static_cast<Vertex*>(locked);
    for (int i = 0; i < 4; ++i)
        out[i] = quad[i];
    buffer->Unlock();

    device->SetTexture(0, mask);
    if (zoneImage)
    {
        device->SetTexture(1, zoneImage);
        // The centre's v is negative: the image repeats so that -v reads 1 - v.
        device->SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
        device->SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    }
    else
    {
        device->SetTexture(1, nullptr);
        // This changes COLORARG1 to the texture factor. Stays so until the next Draw sets it back
        // to the texture near its start.
        device->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TFACTOR);
        device->SetRenderState(GFX_RS_TEXTUREFACTOR, 0xFF000000);
    }
    device->SetFVF(kFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    // Two triangles from the four fan vertices.
    device->DrawPrimitive(GFX_PT_TRIANGLEFAN, 0, 2);
    // Restored only after the draw, so that later screen draws use one stage and the usual vertex
    // format.
    device->SetTexture(1, nullptr);
    device->SetFVF(SCREEN_VERTEX_FVF);
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    device->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
}
