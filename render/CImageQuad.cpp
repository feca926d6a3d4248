/*
 * Draws one loaded texture as a pre-transformed screen quad. Each Draw variant fills four vertices
 * through MakeScreenQuad and hands them to DrawQuad, which binds the texture and draws a
 * two-triangle fan. Load releases any earlier texture before loading. The two depth variants set
 * depth testing, alpha blending and texture-only stage states first. The others draw with whatever
 * states the caller left.
 */
#include "render/CImageQuad.h"

#include <cstdio>

#include "engine/SAFTexture.h"
#include "render/CRenderer.h"

void MakeScreenQuad(SCREEN_VERTEX v[4], float x, float y, float w, float h, float z, GfxColour colour,
                    float u0, float u1, float v0, float v1)
{
    // The half-pixel shift puts edges on pixel borders: x 10 with w 32 gives l 9.5 and r 41.5,
    // covering pixels 10 to 41.
    float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    // Corners run top-left, top-right, bottom-right, bottom-left, the fan order DrawQuad uses.
    v[0] = {l, t, z, 1.0f, colour, u0, v0};
    v[1] = {r, t, z, 1.0f, colour, u1, v0};
    v[2] = {r, b, z, 1.0f, colour, u1, v1};
    v[3] = {l, b, z, 1.0f, colour, u0, v1};
}

bool CImageQuad::Load(const char* folder, const char* file, float w, float h)
{
    Release();
    char path[260];
    // A null folder or file becomes an empty string; a path longer than 259 characters is cut
    // short by snprintf.
    std::snprintf(path, sizeof(path), "%s/%s", folder ? folder : "", file ? file : "");
    if (GfxFailed(SAFCreateTextureFromFileEx(TheRenderer.Device(), path, GFX_DEFAULT, GFX_DEFAULT, 1, 0,
                                             GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0,
                                             nullptr, nullptr, &texture)))
        return false;
    // If either value is non-zero both are taken, so (100, 0) gives width 100 and height 0.
    if (w != 0.0f || h != 0.0f)
    {
        width = w;
        height = h;
    }
    else
    {
        width = float(texture->Width());
        height = float(texture->Height());
    }
    return true;
}

void CImageQuad::Release()
{
    if (texture)
        texture->Release();
    texture = nullptr;
    if (second)
        second->Release();
    second = nullptr;
}

bool CImageQuad::DrawQuad(const SCREEN_VERTEX v[4])
{
    // Every draw variant ends here, which is how they all return false with no texture or device.
    if (!texture || !TheRenderer.Device())
        return false;
    TheRenderer.Device()->SetTexture(0, texture);
    TheRenderer.Device()->SetFVF(SCREEN_VERTEX_FVF);
    return GfxSucceeded(
        TheRenderer.Device()->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(SCREEN_VERTEX)));
}

bool CImageQuad::Draw(float x, float y)
{
    return DrawTinted(0xFFFFFFFF, x, y);
}

bool CImageQuad::DrawTinted(GfxColour colour, float x, float y)
{
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, x, y, width, height, 1.0f, colour, 0, 1, 0, 1);
    return DrawQuad(v);
}

bool CImageQuad::DrawPart(GfxColour colour, float x, float y, float w, float h, float uLeft, float uRight,
                          float vTop, float vBottom)
{
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, x, y, w, h, 1.0f, colour, uLeft, uRight, vTop, vBottom);
    return DrawQuad(v);
}

bool CImageQuad::DrawRectF(float x, float y, float w, float h)
{
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, x, y, w, h, 1.0f, 0xFFFFFFFF, 0, 1, 0, 1);
    return DrawQuad(v);
}

bool CImageQuad::DrawCorners(float x, float y, const float dx[4], const float dy[4])
{
    return DrawCornersColored(0xFFFFFFFF, x, y, dx, dy);
}

bool CImageQuad::DrawCornersColored(GfxColour colour, float x, float y, const float dx[4], const float dy[4])
{
    SCREEN_VERTEX v[4];
    // Only colour and texture coordinates are wanted from this call; the loop then overwrites each
    // position with x + dx and y + dy, shifted by the same half pixel.
    MakeScreenQuad(v, 0, 0, 0, 0, 1.0f, colour, 0, 1, 0, 1);
    for (int i = 0; i < 4; ++i)
    {
        v[i].x = x + dx[i] - 0.5f;
        v[i].y = y + dy[i] - 0.5f;
    }
    return DrawQuad(v);
}

void CImageQuad::SetDepthStates()
{
    // No device check here; both callers check before calling.
    GfxDevice* d = TheRenderer.Device();
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    // Less-or-equal lets a quad at the same depth as an earlier one still draw.
    d->SetRenderState(GFX_RS_ZFUNC, GFX_CMP_LESSEQUAL);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
}

bool CImageQuad::DrawDepth(float x, float y, float depth)
{
    if (!texture || !TheRenderer.Device())
        return false;
    SetDepthStates();
    SCREEN_VERTEX v[4];
    // The one depth value is given to all four corners.
    MakeScreenQuad(v, x, y, width, height, depth, 0xFFFFFFFF, 0, 1, 0, 1);
    return DrawQuad(v);
}

bool CImageQuad::DrawDepthPart(GfxColour colour, float x, float y, float depth, float w, float h, float uLeft,
                               float uRight, float vTop, float vBottom)
{
    if (!texture || !TheRenderer.Device())
        return false;
    SetDepthStates();
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, x, y, w, h, depth, colour, uLeft, uRight, vTop, vBottom);
    return DrawQuad(v);
}
