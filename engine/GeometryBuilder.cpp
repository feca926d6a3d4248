/*
 * Fills small vertex and index buffers through one shared stateless builder; the screen and ground
 * quads get their buffer from CreateLocked, which recreates a managed vertex buffer and returns it
 * locked.
 */
#include "engine/GeometryBuilder.h"

#include "engine/SGraphic.h"
#include "engine/ScreenQuad.h"

namespace
{

// A write-only managed vertex buffer of count vertices, locked whole with the discard flag for
// filling. Null when it cannot be made.
template <typename V> V* CreateLocked(SBufferPair& buffer, int32_t count, uint32_t fvf)
{
    // The old buffer is released first, so a failure leaves none or, when only the lock fails, one
    // created and unlocked.
    buffer.vertexBuffer.Reset();
    GfxDevice* device = SGraphic::GetInstance().device;
    const uint32_t size = uint32_t(sizeof(V)) * uint32_t(count);
    void* data = nullptr;
    if (!device ||
        GfxFailed(device->CreateVertexBuffer(size, GFX_USAGE_WRITEONLY, fvf, GFX_POOL_MANAGED,
                                             buffer.vertexBuffer.Out())) ||
        GfxFailed(buffer.vertexBuffer->Lock(0, 0, &data, GFX_LOCK_DISCARD)))
        return nullptr;
    return static_cast<V*>(data);
}

} // namespace

const GeometryBuilder& GetGeometryBuilder()
{
    // A function-local static, made once on first call.
    static const GeometryBuilder builder;
    return builder;
}

bool GeometryBuilder::BuildBoxMesh(const Vec3 corners[8], ArrayPair& mesh) const
{
    if (!mesh.Alloc(8, 12))
        return false;
    for (int i = 0; i < 8; ++i)
        mesh.vertices[i] = corners[i];
    // 36 indices, three per triangle of the box table.
    for (int i = 0; i < 36; ++i)
        mesh.indices[i] = kBoxTriangleIndices[i];
    mesh.vertexCount = 8;
    mesh.triangleCount = 12;
    mesh.indexCount = 36;
    return true;
}

bool GeometryBuilder::BuildScreenQuad(float x0, float y0, float x1, float y1, ScreenQuad& quad) const
{
    SBufferPair& b = quad.buffer;
    const uint32_t white = 0x00FFFFFF;
    // A quad already made is written over in place: the tint sets its rectangle every frame.
    void* data = nullptr;
    ScreenQuadVertex* v = nullptr;
    // Reused only at capacity 4 and locked without discard; otherwise a new buffer is made.
    if (b.vertexBuffer && b.vertexCapacity == 4 && !GfxFailed(b.vertexBuffer->Lock(0, 0, &data, 0)))
        v = static_cast<ScreenQuadVertex*>(data);
    else
        v = CreateLocked<ScreenQuadVertex>(b, 4, kScreenQuadFvf);
    b.vertexCapacity = 4;
    if (v)
    {
        // Texture coordinates follow the corners: (x0, y1) gets u 0, v 1 and (x1, y0) gets u 1, v
        // 0.
        v[0] = {x0, y1, 0.0f, 1.0f, white, 0.0f, 1.0f};
        v[1] = {x0, y0, 0.0f, 1.0f, white, 0.0f, 0.0f};
        v[2] = {x1, y1, 0.0f, 1.0f, white, 1.0f, 1.0f};
        v[3] = {x1, y0, 0.0f, 1.0f, white, 1.0f, 0.0f};
        b.vertexBuffer->Unlock();
    }
    // The counts are set even when nothing was filled; the return value tells.
    b.verticesUsed = 4;
    b.primitivesUsed = 2;
    return v != nullptr;
}

bool GeometryBuilder::BuildGroundQuad(float x0, float z0, float x1, float z1, float umax, float vmax,
                                      uint32_t colour, SBufferPair& buffer) const
{
    buffer.vertexCapacity = 6;
    // Always a new buffer, its capacity set before it is made.
    GroundQuadVertex* v = CreateLocked<GroundQuadVertex>(buffer, 6, kGroundQuadFvf);
    if (v)
    {
        v[0] = {x0, 0.0f, z0, colour, 0.0f, 0.0f};
        v[1] = {x0, 0.0f, z1, colour, 0.0f, vmax};
        v[2] = {x1, 0.0f, z0, colour, umax, 0.0f};
        v[3] = {x1, 0.0f, z1, colour, umax, vmax};
        v[4] = v[0];
        v[5] = v[1];
        buffer.vertexBuffer->Unlock();
    }
    buffer.verticesUsed = 6;
    buffer.primitivesUsed = 2;
    return v != nullptr;
}
