#pragma once

// One part of a vertex-animated model: one index buffer and a complete vertex buffer per frame.

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxDevice.h"

class STexture;

class SAnimationMesh
{
public:
    // The texture on stage 0 when the part has one (otherwise stage 0 keeps what is set), then
    // the frame's triangle list. A frame outside 0..frameCount - 1 draws nothing.
    void Render(int32_t frame) const;

    STexture* texture = nullptr; // of the texture list, not owned
    int32_t frameCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    GfxRef<GfxIndexBuffer> indexBuffer;
    std::unique_ptr<GfxRef<GfxVertexBuffer>[]> frameBuffers;
};
