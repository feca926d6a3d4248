/*
 * Loads key-framed triangle meshes from effect-model bytes and animates them. LoadFromMemory
 * checks counts and indices, fills KeyFrames and uploads the faces into a managed 16-bit index
 * buffer; only a full success sets the counts. Each use then runs AdvanceFrame on the caller's
 * time, then Animate, which interpolates two key frames into the renderer's shared dynamic
 * coloured buffer, then Draw, which draws from that buffer. Every model shares the buffer, so Draw
 * must follow its own Animate with no other write between. AddRef and DecRef count the references
 * TheEffectModelList hands out.
 */
#include "render/CEffectModel.h"

#include <cmath>
#include <cstring>

#include "corelibs/tqcommon/tqLogger.h"
#include "render/EffectFileReader.h"
#include "render/EffectShared.h"

namespace
{
constexpr size_t kNameCapacity = 260;
constexpr uint64_t kFileVertexSize = 24; // x, y, z, unused, u, v
constexpr uint64_t kKeyVertexSize = 20;  // x, y, z, u, v
} // namespace

float EffectSpeedTypeRate(uint8_t speedType)
{
    // Several types share a rate: 0 and 10 give 15, while 5, 13 and 255 give 30; every unlisted
    // type gives 0, so AdvanceFrame adds nothing for it.
    switch (speedType)
    {
    case 0:
    case 10:
        return 15;
    case 1:
        return 18;
    case 2:
        return 21;
    case 3:
        return 24;
    case 4:
        return 27;
    case 5:
    case 13:
    case 255:
        return 30;
    case 6:
        return 34;
    case 7:
        return 38;
    case 8:
        return 42;
    case 9:
    case 16:
        return 45;
    case 11:
        return 20;
    case 12:
        return 25;
    case 14:
        return 35;
    case 15:
        return 40;
    default:
        return 0;
    }
}

CEffectModel::~CEffectModel()
{
    Free();
}

void CEffectModel::Free()
{
    if (IndexBuffer)
        IndexBuffer->Release();
    IndexBuffer = nullptr;
    KeyFrames.clear();
    KeyFrameCount = 0;
    VertexCount = FaceCount = IndexCount = 0;
    AniMax = 0;
}

bool CEffectModel::AddRef(const char* path)
{
    // The count saturates at 65535. Only the call that finds it at 0 loads, so a failed first load
    // still leaves a count of 1 and returns false for the cache to act on.
    uint16_t before = RefCount;
    if (RefCount < 0xFFFF)
        ++RefCount;
    if (before != 0)
        return true;
    return Load(path);
}

bool CEffectModel::DecRef()
{
    // A zero count reports none left instead of wrapping to 65535.
    if (RefCount == 0)
        return true;
    return --RefCount == 0;
}

bool CEffectModel::Load(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path || !ReadEffectFile(path, bytes))
        return false;
    return LoadFromMemory(bytes.data(), bytes.size(), path);
}

bool CEffectModel::LoadFromMemory(const uint8_t* data, size_t size, const char* path)
{
    Free();
    EffectFileReader r(data, size);
    uint32_t nameLength = r.U32();
    // A name longer than 260 bytes refuses the file; the name itself is only skipped.
    if (nameLength > kNameCapacity || !r.Skip(nameLength))
        return false;

    // More vertices than the shared buffer holds cannot be drawn: refuse the model.
    int32_t vertexCount = int32_t(r.Count(kFileVertexSize));
    if (r.Failed() || vertexCount < 0 || vertexCount > MaxVertices)
        return false;
    struct BaseVertex
    {
        float x, y, z, u, v;
    };
    std::vector<BaseVertex> vertices(static_cast<size_t>(vertexCount));
    // Radius is half the bounding-box diagonal: a box of 2 by 2 by 1 has diagonal 3 and Radius
    // 1.5.
    float lo[3] = {99999.0f, 99999.0f, 99999.0f}, hi[3] = {0, 0, 0};
    for (BaseVertex& b : vertices)
    {
        b.x = r.F32();
        b.y = r.F32();
        b.z = r.F32();
        r.U32();
        b.u = r.F32();
        b.v = r.F32();
        const float p[3] = {b.x, b.y, b.z};
        for (int a = 0; a < 3; ++a)
        {
            if (p[a] < lo[a])
                lo[a] = p[a];
            if (p[a] > hi[a])
                hi[a] = p[a];
        }
    }
    float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    Radius = std::sqrt(dx * dx + dy * dy + dz * dz) * 0.5f;

    // A face is three 16-bit indices, 6 bytes.
    int32_t faceCount = int32_t(r.Count(6));
    if (r.Failed() || faceCount < 0)
        return false;
    std::vector<uint16_t> indices(size_t(faceCount) * 3);
    for (uint16_t& i : indices)
    {
        i = r.U16();
        // An index past the vertices would draw from outside the model.
        if (i >= vertexCount)
            return false;
    }
    int32_t aniMax = r.I32();
    int32_t keyCount = r.I32();
    if (r.Failed())
        return false;
    // A key count outside 0 to 150 is logged, and the model falls back to its base vertices as the
    // only key, with AniMax 0.
    if (keyCount < 0 || keyCount > MaxKeyFrames)
    {
        DefaultLogger.PrintReport(TQLOG_WARN, "CEffectModel::Load", __FILE__, __LINE__,
                                  "AniMaxData Error [%s] %d, %d", path ? path : "", keyCount, keyCount);
        aniMax = 0;
        keyCount = 0;
    }
    std::vector<EffectKeyFrame> keys;
    if (keyCount > 0)
    {
        uint64_t keySize = 4 + kKeyVertexSize * uint64_t(vertexCount);
        // Each key is a 4-byte frame plus 20 bytes per vertex: 100 vertices and 10 keys need 20040
        // bytes left, checked before anything is resized.
        if (uint64_t(keyCount) * keySize > r.Left())
            return false;
        keys.resize(size_t(keyCount));
        for (EffectKeyFrame& k : keys)
        {
            k.frame = r.I32();
            k.positions.resize(size_t(vertexCount) * 3);
            k.u.resize(size_t(vertexCount));
            k.v.resize(size_t(vertexCount));
            for (int32_t i = 0; i < vertexCount; ++i)
            {
                k.positions[size_t(i) * 3] = r.F32();
                k.positions[size_t(i) * 3 + 1] = r.F32();
                k.positions[size_t(i) * 3 + 2] = r.F32();
                k.u[size_t(i)] = r.F32();
                k.v[size_t(i)] = r.F32();
            }
        }
        if (r.Failed())
            return false;
    }
    else
    {
        // With no keys in the file the base vertices become one key at frame 0, so a loaded model
        // always has at least one key.
        EffectKeyFrame k;
        for (const BaseVertex& b : vertices)
        {
            k.positions.insert(k.positions.end(), {b.x, b.y, b.z});
            k.u.push_back(b.u);
            k.v.push_back(b.v);
        }
        keys.push_back(std::move(k));
    }

    GfxDevice* device = TheRenderer.Device();
    if (!device || GfxFailed(device->CreateIndexBuffer(uint32_t(faceCount) * 6, GFX_USAGE_WRITEONLY,
                                                       GFX_FMT_INDEX16, GFX_POOL_MANAGED, &IndexBuffer)))
    {
        IndexBuffer = nullptr;
        return false;
    }
    if (faceCount > 0)
    {
        void* locked = nullptr;
        if (GfxFailed(IndexBuffer->Lock(0, 0, &locked, 0)) || !locked)
        {
            // Free releases the buffer created just above.
            Free();
            return false;
        }
        std::memcpy(locked, indices.data(), indices.size() * 2);
        IndexBuffer->Unlock();
    }
    // The model's fields change only here; each earlier refusal leaves the model as Free left it.
    VertexCount = vertexCount;
    FaceCount = faceCount;
    IndexCount = faceCount * 3;
    AniMax = aniMax;
    KeyFrames = std::move(keys);
    KeyFrameCount = int32_t(KeyFrames.size());
    return true;
}

void CEffectModel::AdvanceFrame(int32_t loop, float& time, uint8_t speedType) const
{
    // With a rate of 30 and a frame time of 0.02 the time grows by 0.6. Past AniMax it wraps to 0
    // when loop is nonzero and otherwise stays at AniMax.
    time += EffectFrameTime() * EffectSpeedTypeRate(speedType);
    if (time > float(AniMax))
        time = loop ? 0.0f : float(AniMax);
}

int32_t CEffectModel::FindKeyFrame(float time) const
{
    // With keys at frames 0, 10 and 20: time 9 stops at k 1 because 10 > 7, then steps back to 0
    // because 10 > 9; time 11 stops at 1 and keeps it; time 25 runs to the last index, 2.
    int32_t k = 0;
    // The search looks two frames ahead before stepping back one.
    while (k < KeyFrameCount - 1 && !(float(KeyFrames[size_t(k)].frame) > time - 2.0f))
        ++k;
    if (k > 0 && float(KeyFrames[size_t(k)].frame) > time)
        --k;
    return k;
}

void CEffectModel::BuildVertices(float time, const float colour[4], float scale, EffectVertex* out)
{
    if (KeyFrameCount == 0)
        return;
    int32_t k = FindKeyFrame(time);
    const EffectKeyFrame& a = KeyFrames[size_t(k)];
    const EffectKeyFrame* b = nullptr;
    float t = 0.0f;
    // Interpolation needs a following key and a time before the last key's frame; otherwise key k
    // is used as is. With a at frame 10, b at 20 and time 15, t is 0.5.
    if (KeyFrameCount > 1 && time < float(KeyFrames.back().frame) && k + 1 < KeyFrameCount)
    {
        b = &KeyFrames[size_t(k) + 1];
        // Two keys with one frame number interpolate nothing (no division by zero); the span is
        // taken in floats, so frame numbers far apart cannot overflow.
        float span = float(b->frame) - float(a.frame);
        if (span != 0.0f)
            t = (time - float(a.frame)) / span;
    }
    uint32_t c = EffectColour(colour);
    for (int32_t i = 0; i < VertexCount; ++i)
    {
        size_t p = size_t(i) * 3;
        EffectVertex& v = out[i];
        if (b)
        {
            v.x = (a.positions[p] + (b->positions[p] - a.positions[p]) * t) * scale;
            v.y = (a.positions[p + 1] + (b->positions[p + 1] - a.positions[p + 1]) * t) * scale;
            v.z = (a.positions[p + 2] + (b->positions[p + 2] - a.positions[p + 2]) * t) * scale;
            v.u = a.u[size_t(i)] + (b->u[size_t(i)] - a.u[size_t(i)]) * t;
            v.v = a.v[size_t(i)] + (b->v[size_t(i)] - a.v[size_t(i)]) * t;
        }
        else
        {
            v.x = a.positions[p] * scale;
            v.y = a.positions[p + 1] * scale;
            v.z = a.positions[p + 2] * scale;
            v.u = a.u[size_t(i)];
            v.v = a.v[size_t(i)];
        }
        v.colour = c;
        // Anchor is rewritten for each vertex, so afterwards it holds the last vertex's scaled
        // position; with no vertices it is left unchanged.
        Anchor[0] = v.x;
        Anchor[1] = v.y;
        Anchor[2] = v.z;
    }
}

void CEffectModel::Animate(const float& time, const float colour[4], float scale)
{
    GfxVertexBuffer* buffer = TheRenderer.dynamicBufferColoured;
    if (!buffer || VertexCount <= 0)
        return;
    void* locked = nullptr;
    // Discard locks only the bytes of this model's vertices, the span Draw later reads from vertex
    // 0.
    if (GfxFailed(buffer->Lock(0, uint32_t(VertexCount) * sizeof(EffectVertex), &locked, GFX_LOCK_DISCARD)) ||
        !locked)
        return;
    BuildVertices(time, colour, scale, static_cast<EffectVertex*>(locked));
    buffer->Unlock();
}

void CEffectModel::Draw()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !IndexBuffer || VertexCount <= 0 || FaceCount <= 0)
        return;
    // Texture and blend factors stay the caller's. This turns culling off, keeps depth testing
    // without depth writes, and takes colour and alpha as vertex colour times texture.
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    TheRenderer.EnableZ(true);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TEXTURE);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetIndices(IndexBuffer);
    d->SetFVF(EffectVertexFvf);
    d->SetStreamSource(0, TheRenderer.dynamicBufferColoured, 0, sizeof(EffectVertex));
    d->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, uint32_t(VertexCount), 0, uint32_t(FaceCount));
}
