#include "engine/GeometryBuilder.h"

#include "engine/SGraphic.h"
#include "engine/ScreenQuad.h"

namespace
{

// A write-only managed vertex buffer of count vertices, filled by fill under a discarding lock.
template <typename V, typename F>
bool CreateFilled(SBufferPair& buffer, int32_t count, uint32_t fvf, F&& fill)
{
    buffer.vertexBuffer.Reset();
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device || GfxFailed(device->CreateVertexBuffer(uint32_t(sizeof(V)) * uint32_t(count), GFX_USAGE_WRITEONLY,
                                                        fvf, GFX_POOL_MANAGED, buffer.vertexBuffer.Out())))
        return false;
    void* data = nullptr;
    if (GfxFailed(buffer.vertexBuffer->Lock(0, 0, &data, GFX_LOCK_DISCARD)))
        return false;
    fill(static_cast<V*>(data));
    buffer.vertexBuffer->Unlock();
    return true;
}

} // namespace

const GeometryBuilder& GetGeometryBuilder()
{
    static const GeometryBuilder builder;
    return builder;
}

bool GeometryBuilder::BuildBoxMesh(const Vec3 corners[8], ArrayPair& mesh) const
{
    if (!mesh.Alloc(8, 12))
        return false;
    for (int i = 0; i < 8; ++i)
        mesh.vertices[i] = corners[i];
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
    b.vertexCapacity = 4;
    const uint32_t white = 0x00FFFFFF;
    bool ok = CreateFilled<ScreenQuadVertex>(b, 4, kScreenQuadFvf, [&](ScreenQuadVertex* v) {
        v[0] = {x0, y1, 0.0f, 1.0f, white, 0.0f, 1.0f};
        v[1] = {x0, y0, 0.0f, 1.0f, white, 0.0f, 0.0f};
        v[2] = {x1, y1, 0.0f, 1.0f, white, 1.0f, 1.0f};
        v[3] = {x1, y0, 0.0f, 1.0f, white, 1.0f, 0.0f};
    });
    b.verticesUsed = 4;
    b.primitivesUsed = 2;
    return ok;
}

bool GeometryBuilder::BuildGroundQuad(float x0, float z0, float x1, float z1, float umax, float vmax,
                                      uint32_t colour, SBufferPair& buffer) const
{
    buffer.vertexCapacity = 6;
    bool ok = CreateFilled<GroundQuadVertex>(buffer, 6, kGroundQuadFvf, [&](GroundQuadVertex* v) {
        v[0] = {x0, 0.0f, z0, colour, 0.0f, 0.0f};
        v[1] = {x0, 0.0f, z1, colour, 0.0f, vmax};
        v[2] = {x1, 0.0f, z0, colour, umax, 0.0f};
        v[3] = {x1, 0.0f, z1, colour, umax, vmax};
        v[4] = v[0];
        v[5] = v[1];
    });
    buffer.verticesUsed = 6;
    buffer.primitivesUsed = 2;
    return ok;
}
