/*
 * Decodes a .3DO byte stream into vertices, 16-bit indices and key frames, and keeps the vertices
 * in memory beside managed device buffers. Decode only fills memory; CreateBuffers builds the
 * buffers, either from Load when a device exists or lazily from Draw. Animate turns a time into
 * the current key-frame time, and InterpolateFrame blends the two surrounding key frames into the
 * vertices and copies them into the vertex buffer. AddRef hands a read of path to usecount::Add,
 * and Release hands Free to usecount::Drop.
 */
#include "actors/models/C3DOMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/UseCount.h"

namespace
{

constexpr int32_t kMeshNameBytes = 260;
// Per vertex of a key frame: position and normal.
constexpr uint64_t kKeyVertexBytes = 24;

} // namespace

C3DOMesh::~C3DOMesh()
{
    Free();
}

int32_t C3DOMesh::SetPath(const char* folder, const char* name)
{
    // A null folder or name is taken as empty, and snprintf cuts the result to the 259 characters
    // the array holds.
    std::snprintf(path, sizeof(path), "%s/%s", folder ? folder : "", name ? name : "");
    return 1;
}

int32_t C3DOMesh::Load(const char* file)
{
    std::vector<uint8_t> bytes;
    if (SAFReadWholeFile(file, bytes, nullptr) != 0)
        return 0;
    if (!Decode(bytes.data(), bytes.size()))
        return 0;
    // Without a device, the decoded data is kept and Draw makes the buffers later; a failed buffer
    // frees everything so the mesh reads as empty.
    if (TheRenderer.Device() && !CreateBuffers())
    {
        Free();
        return 0;
    }
    return 1;
}

int32_t C3DOMesh::Decode(const uint8_t* data, size_t size)
{
    // Members are assigned only after every read succeeds, so a refused file leaves the mesh as
    // Free left it, not half filled.
    Free();
    SByteReader in(data, size);
    int32_t nameLength = 0;
    if (!in.I32(nameLength) || nameLength < 0 || nameLength > kMeshNameBytes || !in.Take(size_t(nameLength)))
        return 0;
    int32_t count = 0;
    if (!in.Count(count, sizeof(STATIC_VERTEX)))
        return 0;
    std::vector<STATIC_VERTEX> verts(count);
    for (STATIC_VERTEX& v : verts)
        if (!in.Floats(&v.x, 8))
            return 0;
    int32_t faces = 0;
    // Six bytes per face: three 16-bit indices.
    if (!in.Count(faces, 6))
        return 0;
    std::vector<uint16_t> idx(size_t(faces) * 3);
    for (uint16_t& i : idx)
        if (!in.U16(i) || i >= count)
            return 0;
    int32_t end = 0, keys = 0;
    if (!in.I32(end) || !in.Count(keys, 4 + uint64_t(count) * kKeyVertexBytes))
        return 0;
    std::vector<KEY_FRAME> read(keys);
    for (KEY_FRAME& k : read)
    {
        // Pre-sized so the reads below write straight into place.
        k.positions.assign(size_t(count) * 3, 0.0f);
        k.normals.assign(size_t(count) * 3, 0.0f);
        if (!in.I32(k.frame))
            return 0;
        for (int32_t v = 0; v < count; ++v)
            if (!in.Floats(&k.positions[size_t(v) * 3], 3) || !in.Floats(&k.normals[size_t(v) * 3], 3))
                return 0;
    }
    vertices = std::move(verts);
    vertexCount = count;
    indices = std::move(idx);
    faceCount = faces;
    indexCount = 3 * faces;
    endFrame = end;
    frames = std::move(read);
    frameCount = keys;
    time = 0.0f;
    return 1;
}

bool C3DOMesh::CreateBuffers()
{
    GfxDevice* device = TheRenderer.Device();
    if (!device || vertices.empty())
        return false;
    if (!vertexBuffer)
    {
        GfxRef<GfxVertexBuffer> vb;
        if (GfxFailed(device->CreateVertexBuffer(uint32_t(vertexCount) * sizeof(STATIC_VERTEX),
                                                 GFX_USAGE_WRITEONLY, kStaticMeshFvf, GFX_POOL_MANAGED,
                                                 vb.Out())))
            return false;
        vertexBuffer = std::move(vb);
        // Called after the move because UploadVertices writes through vertexBuffer.
        UploadVertices();
    }
    if (!indexBuffer && indexCount > 0)
    {
        GfxRef<GfxIndexBuffer> ib;
        void* p = nullptr;
        const uint32_t bytes = uint32_t(indexCount) * 2;
        // If Lock fails, ib is released at scope end and the vertex buffer made above is kept.
        if (GfxFailed(device->CreateIndexBuffer(bytes, GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16, GFX_POOL_MANAGED,
                                                ib.Out())) ||
            GfxFailed(ib->Lock(0, bytes, &p, 0)))
            return false;
        std::memcpy(p, indices.data(), bytes);
        ib->Unlock();
        indexBuffer = std::move(ib);
    }
    return true;
}

void C3DOMesh::UploadVertices()
{
    void* p = nullptr;
    const uint32_t bytes = uint32_t(vertexCount) * sizeof(STATIC_VERTEX);
    // An empty mesh or a missing buffer leaves nothing to copy.
    if (!vertexBuffer || bytes == 0 || GfxFailed(vertexBuffer->Lock(0, bytes, &p, 0)))
        return;
    std::memcpy(p, vertices.data(), bytes);
    vertexBuffer->Unlock();
}

C3DOMesh* C3DOMesh::AddRef()
{
    usecount::Add(refs, [this] { Load(path); });
    return this;
}

uint32_t C3DOMesh::Release()
{
    return usecount::Drop(refs, [this] { Free(); });
}

void C3DOMesh::Free()
{
    vertexBuffer.Reset();
    indexBuffer.Reset();
    vertices.clear();
    vertices.shrink_to_fit();
    indices.clear();
    indices.shrink_to_fit();
    frames.clear();
    frames.shrink_to_fit();
    vertexCount = faceCount = indexCount = frameCount = endFrame = 0;
    time = 0.0f;
}

void C3DOMesh::Draw()
{
    GfxDevice* device = TheRenderer.Device();
    // CreateBuffers runs on every draw but only builds what is missing, which gives meshes decoded
    // without a device their buffers on first draw.
    if (!device || faceCount == 0 || !CreateBuffers() || !indexBuffer)
        return;
    device->SetIndices(indexBuffer.Get());
    device->SetStreamSource(0, vertexBuffer.Get(), 0, sizeof(STATIC_VERTEX));
    device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, uint32_t(vertexCount), 0, uint32_t(faceCount));
}

int32_t C3DOMesh::Animate(float t)
{
    if (frames.empty())
        return 0;
    // Only a time strictly past endFrame wraps: with endFrame 30, t 30 plays frame 30, while t 31
    // sets time 0 and returns 1.
    const bool wrapped = t > float(endFrame);
    time = wrapped ? 0.0f : t;
    InterpolateFrame();
    return wrapped ? 1 : 0;
}

int32_t C3DOMesh::FindFrame() const
{
    // The first frame below the last that lies past time - 2, one back when it lies past time.
    const int32_t last = int32_t(frames.size()) - 1;
    // Example with frames at 0, 10 and 20 and time 15: no frame before the last exceeds 13, so b
    // starts at 2, then steps back to 1, since 20 is past 15. At time 9, frame 10 exceeds 7, so b
    // is 1, then 0.
    int32_t b = last;
    for (int32_t i = 0; i < last; ++i)
        if (float(frames[i].frame) > time - 2.0f)
        {
            b = i;
            break;
        }
    if (float(frames[b].frame) > time && b > 0)
        --b;
    return b;
}

void C3DOMesh::InterpolateFrame()
{
    if (vertices.empty() || frames.empty())
        return;
    const int32_t b = FindFrame();
    const KEY_FRAME& k0 = frames[b];
    // A single key frame holds at every time (there is no next frame to move towards).
    const bool hold = frames.size() == 1 || float(frames.back().frame) <= time;
    // At or past the last key frame k0 is that frame, and holding keeps frames[b + 1] from running
    // off the end.
    const KEY_FRAME& k1 = hold ? k0 : frames[b + 1];
    const float span = float(k1.frame) - float(k0.frame);
    // Two key frames at the same time hold the first of them.
    const float f = hold || span == 0.0f ? 0.0f : (time - float(k0.frame)) / span;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        const float* p0 = &k0.positions[v * 3];
        const float* p1 = &k1.positions[v * 3];
        const float* n0 = &k0.normals[v * 3];
        const float* n1 = &k1.normals[v * 3];
        STATIC_VERTEX& out = vertices[v];
        out.x = p0[0] + f * (p1[0] - p0[0]);
        out.y = p0[1] + f * (p1[1] - p0[1]);
        out.z = p0[2] + f * (p1[2] - p0[2]);
        out.nx = n0[0] + f * (n1[0] - n0[0]);
        out.ny = n0[1] + f * (n1[1] - n0[1]);
        out.nz = n0[2] + f * (n1[2] - n0[2]);
    }
    // Keeps the device buffer in step with the blended vertices; a mesh without a buffer only
    // updates memory.
    UploadVertices();
}

void C3DOMesh::GetScreenExtent(float& maxX, float& maxY, const GfxMatrix& viewProjection,
                               const GfxMatrix& world) const
{
    for (const STATIC_VERTEX& v : vertices)
    {
        const GfxVector3 placed = Vec3TransformCoord(GfxVector3(v.x, v.y, v.z), world);
        const GfxVector4 p = Vec3Transform(placed, viewProjection);
        // A point with w of zero has no projected position and is skipped rather than divided by.
        if (p.w == 0.0f)
            continue;
        maxX = std::max(maxX, std::fabs(p.x / p.w));
        maxY = std::max(maxY, std::fabs(p.y / p.w));
    }
}
