#pragma once

// A pre-transformed quad over a screen rectangle (the world manager's full-screen tint). Its
// vertices sit half a pixel up and left, so texels map onto pixels.

#include "engine/SBufferPair.h"

// x, y, z, rhw, diffuse (ARGB), u, v: 28 bytes, XYZRHW | DIFFUSE | TEX1.
struct ScreenQuadVertex
{
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(ScreenQuadVertex) == 28);
constexpr uint32_t kScreenQuadFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

class ScreenQuad
{
public:
    // Stores the rectangle and four further values (kept, not applied) and builds the buffer.
    void SetRect(float left, float top, float width, float height, float e0, float e1, float e2, float e3);
    // Moves the right edge to width - 0.5 and the bottom edge to height - 0.5.
    void SetSize(float newWidth, float newHeight);
    // The ARGB colour of all four vertices (white with alpha 0 until set).
    void SetColor(uint32_t colour);
    // A triangle strip; texture and render states are the caller's.
    void Draw();
    void DrawAs(GfxPrimitive type);

    SBufferPair buffer;
    float left = 0, top = 0, width = 0, height = 0;
    float extra[4] = {};

private:
    ScreenQuadVertex* Lock();
    void Unlock();
};
