/*
 * Loads a skinned mesh from its file bytes and draws it in one of two ways: skinned on the CPU
 * into the renderer's shared dynamic vertex buffer, or, in the hardware variant, from its own
 * vertex buffer with a bone palette uploaded as vertex shader constants. Decode checks the whole
 * byte stream and replaces the mesh's data only when every check passes. AddRefEx and Release
 * count users and load or free through the path stored by SetPath. On the software path, Skin or
 * SkinToWorld must run right before Draw, because the shared buffer holds only the mesh skinned
 * last. Index and vertex buffers on the device are made on the first draw.
 */
#include "actors/models/C3DCMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "actors/models/CAnimation.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/UseCount.h"

namespace
{

// The FVF code given when the hardware variant's vertex buffer is created.
constexpr uint32_t kHardwareFvf = 0x112;

// One CPU-skinned output vertex: position, normal, texture coordinate. The static_assert ties it
// to kSkinnedVertexSize, which gives both the lock size and the stream stride.
struct SkinnedVertex
{
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(SkinnedVertex) == kSkinnedVertexSize);

// M = w A + (1 - w) B over all sixteen entries.
GfxMatrix Blend(const GfxMatrix& a, const GfxMatrix& b, float w)
{
    // Entry by entry, not a rotation blend; with w = 0.75 each entry takes 75% from a and 25% from
    // b.
    GfxMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = w * a[r][c] + (1.0f - w) * b[r][c];
    return m;
}

void PointBy(const GfxMatrix& m, float x, float y, float z, float& ox, float& oy, float& oz)
{
    // Row-vector convention: row 3 adds the translation. NormalBy leaves that row out, so normals
    // only turn.
    ox = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    oy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    oz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
}

void NormalBy(const GfxMatrix& m, float x, float y, float z, float& ox, float& oy, float& oz)
{
    ox = x * m[0][0] + y * m[1][0] + z * m[2][0];
    oy = x * m[0][1] + y * m[1][1] + z * m[2][1];
    oz = x * m[0][2] + y * m[1][2] + z * m[2][2];
}

void RaiseExtent(const GfxMatrix& viewProjection, const SkinnedVertex& v, float& maxX, float& maxY)
{
    const GfxVector4 p = Vec3Transform(GfxVector3(v.x, v.y, v.z), viewProjection);
    // A point with w = 0 is skipped. The extents are the largest absolute x/w and y/w seen.
    if (p.w == 0.0f)
        return;
    maxX = std::max(maxX, std::fabs(p.x / p.w));
    maxY = std::max(maxY, std::fabs(p.y / p.w));
}

} // namespace

C3DCMesh::~C3DCMesh()
{
    Free();
}

int32_t C3DCMesh::SetPath(const char* folder, const char* name)
{
    // A null folder or name becomes an empty part. A path longer than the field is cut by
    // snprintf.
    std::snprintf(path, sizeof(path), "%s/%s", folder ? folder : "", name ? name : "");
    return 1;
}

int32_t C3DCMesh::Load(const char* file)
{
    return ReadFile(file, false);
}

int32_t C3DCMesh::LoadHW(const char* file)
{
    return ReadFile(file, true);
}

int32_t C3DCMesh::ReadFile(const char* file, bool hw)
{
    std::vector<uint8_t> bytes;
    // A nonzero result from the reader means failure, and then nothing is decoded.
    if (SAFReadWholeFile(file, bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size(), hw);
}

int32_t C3DCMesh::Decode(const uint8_t* data, size_t size, bool hw)
{
    // Free runs first and the members are set only at the end, so any failed check leaves the mesh
    // empty instead of half filled.
    Free();
    SByteReader in(data, size);
    int32_t nameLength = 0;
    if (!in.I32(nameLength) || nameLength < 0)
        return 0;
    // The name is not used: any length is passed over, as long as the bytes are there.
    if (!in.Take(static_cast<size_t>(nameLength)))
        return 0;
    int32_t bones = 0;
    // The second argument of each Count matches the bytes one item takes: 16 floats for an offset
    // matrix, one SKIN_VERTEX, and three 16-bit indices for a face.
    if (!in.Count(bones, 64))
        return 0;
    std::vector<GfxMatrix> offsets(bones);
    for (GfxMatrix& m : offsets)
        if (!in.Floats(&m[0][0], 16))
            return 0;
    int32_t count = 0;
    if (!in.Count(count, sizeof(SKIN_VERTEX)))
        return 0;
    // Only the software path limits the vertex count, since it skins every vertex on the CPU each
    // frame.
    if (!hw && count > kMaxSoftwareVertices)
        return 0;
    std::vector<SKIN_VERTEX> verts(count);
    if (count && !in.Bytes(verts.data(), verts.size() * sizeof(SKIN_VERTEX)))
        return 0;
    int32_t faces = 0;
    if (!in.Count(faces, 6))
        return 0;
    std::vector<uint16_t> idx(size_t(faces) * 3);
    for (uint16_t& i : idx)
        if (!in.U16(i) || i >= count)
            return 0;
    int32_t needed = 0;
    for (const SKIN_VERTEX& v : verts)
    {
        // needed is the highest bone referenced plus one. A mesh whose vertices use bones 0 and 5
        // needs 6.
        if (v.firstBone >= bones || v.secondBone >= bones)
            return 0;
        needed = std::max<int32_t>(needed, std::max(v.firstBone, v.secondBone) + 1);
    }
    if (hw)
    {
        // The palette: bone numbers in order of first use, firstBone before secondBone.
        int32_t slotOf[256];
        std::fill(std::begin(slotOf), std::end(slotOf), -1);
        for (SKIN_VERTEX& v : verts)
            for (uint8_t* b : {&v.firstBone, &v.secondBone})
            {
                if (slotOf[*b] < 0)
                {
                    slotOf[*b] = static_cast<int32_t>(palette.size());
                    palette.push_back(*b);
                }
                *b = static_cast<uint8_t>(slotOf[*b]);
            }
        paletteCount = static_cast<int32_t>(palette.size());
    }
    hardware = hw;
    boneCount = bones;
    boneOffsets = std::move(offsets);
    // One skin matrix per bone, filled by PrepareBones.
    m_skin.resize(boneOffsets.size());
    vertexCount = count;
    vertices = std::move(verts);
    faceCount = faces;
    indexCount = 3 * faces;
    indices = std::move(idx);
    m_bonesNeeded = needed;
    return 1;
}

bool C3DCMesh::CreateBuffers()
{
    GfxDevice* device = TheRenderer.Device();
    // Without indices nothing can be drawn, so the draw paths stop here.
    if (!device || indexCount == 0)
        return false;
    if (!indexBuffer)
    {
        GfxRef<GfxIndexBuffer> ib;
        void* p = nullptr;
        // Two bytes per 16-bit index.
        const uint32_t bytes = uint32_t(indexCount) * 2;
        if (GfxFailed(device->CreateIndexBuffer(bytes, GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16, GFX_POOL_MANAGED,
                                                ib.Out())) ||
            GfxFailed(ib->Lock(0, bytes, &p, 0)))
            return false;
        std::memcpy(p, indices.data(), bytes);
        ib->Unlock();
        // On a failed create or lock, the local reference is dropped and the next draw tries
        // again.
        indexBuffer = std::move(ib);
    }
    // Software meshes have no vertex buffer of their own; they draw from the renderer's shared
    // dynamic buffer.
    if (hardware && !vertexBuffer)
    {
        GfxRef<GfxVertexBuffer> vb;
        void* p = nullptr;
        const uint32_t bytes = uint32_t(vertexCount) * sizeof(SKIN_VERTEX);
        if (GfxFailed(device->CreateVertexBuffer(bytes, GFX_USAGE_WRITEONLY, kHardwareFvf, GFX_POOL_MANAGED,
                                                 vb.Out())) ||
            GfxFailed(vb->Lock(0, bytes, &p, 0)))
            return false;
        std::memcpy(p, vertices.data(), bytes);
        vb->Unlock();
        vertexBuffer = std::move(vb);
    }
    return true;
}

C3DCMesh* C3DCMesh::AddRef()
{
    // The hardware variant whenever the renderer's character programs can draw it.
    return AddRefEx(TheRenderer.VertexShaderAvailable() ? 0 : 1);
}

C3DCMesh* C3DCMesh::AddRefEx(int32_t software)
{
    // The loader given to usecount::Add reads the file at path in the chosen variant.
    usecount::Add(refs, [&] { ReadFile(path, software == 0); });
    return this;
}

uint32_t C3DCMesh::Release()
{
    // Free is handed to usecount::Drop, and the count it returns is passed back to the caller.
    return usecount::Drop(refs, [this] { Free(); });
}

void C3DCMesh::Free()
{
    // After Free, m_skinned is false, so Draw does nothing until the mesh is skinned again.
    vertexBuffer.Reset();
    indexBuffer.Reset();
    vertices.clear();
    vertices.shrink_to_fit();
    indices.clear();
    indices.shrink_to_fit();
    boneOffsets.clear();
    boneOffsets.shrink_to_fit();
    palette.clear();
    m_skin.clear();
    m_skin.shrink_to_fit();
    m_skinned = false;
}

bool C3DCMesh::PrepareBones(const CAnimation& animation)
{
    if (vertices.empty() || boneOffsets.empty() || animation.boneCount <= 0)
        return false;
    // A mesh whose vertices need more bones than the animation has is not skinned. The warning is
    // printed once per mesh.
    if (m_bonesNeeded > animation.boneCount)
    {
        if (!m_reportedBones)
            DefaultLogger.Print(TQLOG_WARN, "Mesh %s needs %d bones, its animation has %d: not drawn", path,
                                m_bonesNeeded, animation.boneCount);
        m_reportedBones = true;
        return false;
    }
    for (int32_t b = 0; b < m_bonesNeeded; ++b)
        m_skin[b] = MatrixMultiply(boneOffsets[b], animation.bones[b].pose);
    return true;
}

template <typename Out> void C3DCMesh::SkinVertices(const GfxMatrix* world, Out&& out)
{
    for (const SKIN_VERTEX& v : vertices)
    {
        // Each vertex uses a per-vertex blend of its two bone matrices, weighted by v.weight
        // toward the first bone.
        GfxMatrix m = Blend(m_skin[v.firstBone], m_skin[v.secondBone], v.weight);
        if (world)
            m = MatrixMultiply(m, *world);
        SkinnedVertex s;
        PointBy(m, v.x, v.y, v.z, s.x, s.y, s.z);
        NormalBy(m, v.nx, v.ny, v.nz, s.nx, s.ny, s.nz);
        s.u = v.u;
        s.v = v.v;
        out(s);
    }
}

void C3DCMesh::Skin(const CAnimation& animation)
{
    // Cleared first, so any early return below leaves Draw skipping the mesh.
    m_skinned = false;
    GfxVertexBuffer* target = TheRenderer.dynamicBufferLit;
    if (hardware || !target || !PrepareBones(animation))
        return;
    void* p = nullptr;
    // The discard lock drops the buffer's previous contents. Another mesh skinned before this one
    // is drawn would overwrite it.
    if (GfxFailed(target->Lock(0, uint32_t(vertexCount) * kSkinnedVertexSize, &p, GFX_LOCK_DISCARD)))
        return;
    SkinnedVertex* out = static_cast<SkinnedVertex*>(p);
    SkinVertices(nullptr, [&out](const SkinnedVertex& s) { *out++ = s; });
    target->Unlock();
    m_skinned = true;
}

void C3DCMesh::SkinToWorld(const CAnimation& animation, float& maxX, float& maxY,
                           const GfxMatrix& viewProjection, const GfxMatrix& world)
{
    // Same as Skin, but vertices go to world space and each one raises maxX and maxY.
    m_skinned = false;
    GfxVertexBuffer* target = TheRenderer.dynamicBufferLit;
    if (hardware || !target || !PrepareBones(animation))
        return;
    void* p = nullptr;
    if (GfxFailed(target->Lock(0, uint32_t(vertexCount) * kSkinnedVertexSize, &p, GFX_LOCK_DISCARD)))
        return;
    SkinnedVertex* out = static_cast<SkinnedVertex*>(p);
    SkinVertices(&world,
                 [&](const SkinnedVertex& s)
                 {
                     *out++ = s;
                     RaiseExtent(viewProjection, s, maxX, maxY);
                 });
    target->Unlock();
    m_skinned = true;
}

void C3DCMesh::MeasureSkinnedExtent(const CAnimation& animation, float& maxX, float& maxY,
                                    const GfxMatrix& viewProjection, const GfxMatrix& world)
{
    // Only measures; nothing is written, and m_skinned is untouched.
    if (hardware || !PrepareBones(animation))
        return;
    SkinVertices(&world, [&](const SkinnedVertex& s) { RaiseExtent(viewProjection, s, maxX, maxY); });
}

void C3DCMesh::Draw()
{
    GfxDevice* device = TheRenderer.Device();
    // Needs a prior successful Skin or SkinToWorld. CreateBuffers builds the index buffer on the
    // first draw.
    if (!device || !m_skinned || !CreateBuffers())
        return;
    device->SetIndices(indexBuffer.Get());
    device->SetStreamSource(0, TheRenderer.dynamicBufferLit, 0, kSkinnedVertexSize);
    device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, uint32_t(vertexCount), 0, uint32_t(faceCount));
}

void C3DCMesh::DrawHW()
{
    GfxDevice* device = TheRenderer.Device();
    if (!device || !hardware || !CreateBuffers())
        return;
    device->SetIndices(indexBuffer.Get());
    // Hardware meshes stream their own buffer with the full SKIN_VERTEX stride and the
    // palette-remapped bone numbers.
    device->SetStreamSource(0, vertexBuffer.Get(), 0, sizeof(SKIN_VERTEX));
    device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, uint32_t(vertexCount), 0, uint32_t(faceCount));
}

void C3DCMesh::SetPaletteConstants(const CAnimation& animation, GfxDevice* device) const
{
    if (!device)
        return;
    // Palette slot k takes three registers starting at kPaletteFirstRegister + 3k, so slot 2
    // starts 6 registers in. Each upload is the transposed offset-times-pose matrix. Bones outside
    // the animation are skipped, and their registers keep whatever they held before.
    for (int32_t k = 0; k < paletteCount; ++k)
    {
        const uint8_t bone = palette[k];
        if (bone >= animation.boneCount || bone >= boneCount)
            continue;
        const GfxMatrix t = MatrixTranspose(MatrixMultiply(boneOffsets[bone], animation.bones[bone].pose));
        device->SetVertexShaderConstantF(kPaletteFirstRegister + 3 * uint32_t(k), &t[0][0], 3);
    }
}
