#pragma once

// One textured mesh of a static model: an indexed triangle list of 36-byte vertices.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class STexture;

class SModelMesh
{
public:
    // The texture on stage 0 (no texture when the mesh has none), then the triangle list.
    void Render() const;
    // Vertex format, stream 0 (stride 36), the index buffer and one indexed draw over the mesh.
    void DrawIndexed(GfxPrimitive type) const;

    GfxRef<GfxVertexBuffer> vertexBuffer;
    GfxRef<GfxIndexBuffer> indexBuffer;
    int32_t bufferVertexCount = 0;
    int32_t indexCount = 0; // 3 x triangles
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    STexture* texture = nullptr; // of the texture list, not owned
};
