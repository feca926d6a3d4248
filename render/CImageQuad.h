#pragma once

// The 2D image every window, button, icon and cursor draws with: one texture drawn as a
// screen-space quad, corners on pixel edges so that texels land on pixels.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

// Screen vertex: pre-transformed position, diffuse colour, one texture coordinate (28 bytes).
struct SCREEN_VERTEX
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SCREEN_VERTEX) == 28);
constexpr uint32_t SCREEN_VERTEX_FVF = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

class CImageQuad
{
public:
    CImageQuad() = default;
    ~CImageQuad() { Release(); }
    CImageQuad(const CImageQuad&) = delete;
    CImageQuad& operator=(const CImageQuad&) = delete;

    // Loads "folder/file" (one mip level, size rounded up to powers of two). The nominal size is
    // the given one when either is non-zero, else the texture's. False on failure (quad empty).
    bool Load(const char* folder, const char* file, float width, float height);
    void SetSize(float w, float h)
    {
        width = w;
        height = h;
    }
    // The draw calls do nothing and return false when no texture is loaded.
    bool Draw(float x, float y);
    bool DrawTinted(GfxColour colour, float x, float y);
    bool DrawPart(GfxColour colour, float x, float y, float w, float h, float uLeft, float uRight, float vTop,
                  float vBottom);
    bool DrawRectF(float x, float y, float w, float h);
    // Corner offsets in the order top-left, top-right, bottom-right, bottom-left.
    bool DrawCorners(float x, float y, const float dx[4], const float dy[4]);
    bool DrawCornersColored(GfxColour colour, float x, float y, const float dx[4], const float dy[4]);
    bool DrawDepth(float x, float y, float depth);
    bool DrawDepthPart(GfxColour colour, float x, float y, float depth, float w, float h, float uLeft,
                       float uRight, float vTop, float vBottom);
    void Release();

    GfxTexture* texture = nullptr;
    GfxResource* second = nullptr; // released with the texture, otherwise untouched
    float width = 0, height = 0;

private:
    bool DrawQuad(const SCREEN_VERTEX v[4]);
    void SetDepthStates();
};

// Fills four vertices of a quad at (x, y) of size (w, h).
void MakeScreenQuad(SCREEN_VERTEX v[4], float x, float y, float w, float h, float z, GfxColour colour,
                    float u0, float u1, float v0, float v1);
