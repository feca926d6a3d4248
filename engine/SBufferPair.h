#pragma once

// A vertex buffer and a 16-bit index buffer with their capacities and fill counts: the buffer
// record of the screen quad, the water plane and the terrain renderer.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class SBufferPair
{
public:
    // Clears both buffers and the used counts; the capacities keep their values.
    SBufferPair() { ClearParamBlock(); }
    void ClearParamBlock()
    {
        vertexBuffer.Reset();
        indexBuffer.Reset();
        verticesUsed = 0;
        primitivesUsed = 0;
        indicesUsed = 0;
    }

    GfxRef<GfxVertexBuffer> vertexBuffer;
    GfxRef<GfxIndexBuffer> indexBuffer;
    int32_t vertexCapacity = 0;
    int32_t indexCapacity = 0;
    int32_t verticesUsed = 0;
    int32_t primitivesUsed = 0;
    int32_t indicesUsed = 0;
};
