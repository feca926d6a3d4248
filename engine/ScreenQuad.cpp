/*
 * Keeps a four-vertex pre-transformed quad. SetRect stores the rectangle and has the geometry
 * builder fill buffer. SetSize and SetColor lock that buffer and rewrite vertex fields, and DrawAs
 * draws the stored primitive count. Lock returns null without a buffer, so edits made before
 * SetRect do nothing.
 */
#include "engine/ScreenQuad.h"

#include "engine/GeometryBuilder.h"
#include "engine/SGraphic.h"

void ScreenQuad::SetRect(float l, float t, float w, float h, float e0, float e1, float e2, float e3)
{
    left = l;
    top = t;
    width = w;
    height = h;
    extra[0] = e0;
    extra[1] = e1;
    extra[2] = e2;
    extra[3] = e3;
    // The half-pixel shift: left 0 with width 640 puts x at -0.5 and 639.5.
    GetGeometryBuilder().BuildScreenQuad(left - 0.5f, top - 0.5f, left + width - 0.5f, top + height - 0.5f,
                                         *this);
}

ScreenQuadVertex* ScreenQuad::Lock()
{
    void* data = nullptr;
    if (!buffer.vertexBuffer || GfxFailed(buffer.vertexBuffer->Lock(0, 0, &data, 0)))
        return nullptr;
    return static_cast<ScreenQuadVertex*>(data);
}

void ScreenQuad::Unlock()
{
    // Called only after Lock returned vertices, so the buffer exists.
    buffer.vertexBuffer->Unlock();
}

void ScreenQuad::SetSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
    ScreenQuadVertex* v = Lock();
    if (!v)
        return;
    // Vertices 2 and 3 carry the right edge and 0 and 2 the bottom edge. The new edges ignore left
    // and top.
    v[2].x = v[3].x = width - 0.5f;
    v[0].y = v[2].y = height - 0.5f;
    Unlock();
}

void ScreenQuad::SetColor(uint32_t colour)
{
    ScreenQuadVertex* v = Lock();
    if (!v)
        return;
    for (int i = 0; i < 4; ++i)
        v[i].diffuse = colour;
    Unlock();
}

void ScreenQuad::Draw()
{
    DrawAs(GFX_PT_TRIANGLESTRIP);
}

void ScreenQuad::DrawAs(GfxPrimitive type)
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device || !buffer.vertexBuffer)
        return;
    device->SetFVF(kScreenQuadFvf);
    device->SetStreamSource(0, buffer.vertexBuffer.Get(), 0, sizeof(ScreenQuadVertex));
    device->DrawPrimitive(type, 0, static_cast<uint32_t>(buffer.primitivesUsed));
}
