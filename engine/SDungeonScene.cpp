/*
 * Loads an indoor scene file into an octree of SDungeonNode and answers rendering, ray and sphere
 * queries over it. Parse reads the scene box, the texture names, the light-map count and the
 * recursive node records through an SByteReader that stays failed after its first error. Each mesh
 * gets managed device buffers, and a node whose file stores no collision mesh gets one built from
 * its mesh positions. Rendering culls subtrees against a frustum and skips texture changes already
 * in place. Ray queries prune by padded hit bounds or subtree boxes before testing collision
 * triangles; sphere collision prunes by subtree boxes.
 */
#include "engine/SDungeonScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/PlainName.h"
#include "engine/SAReport.h"
#include "engine/SGraphic.h"
#include "engine/SIntersect.h"
#include "engine/SModelFile.h"
#include "engine/STexture.h"
#include "engine/SceneMath.h"

namespace
{

const char* const kFunction = "SDungeonScene::Load";
const char* const kSource = "SDungeonScene";
// Each texture name fills a fixed 256-byte field and must be zero-terminated within it.
constexpr size_t kNameField = 256;
// A mesh record takes at least its light-map index and vertex count.
constexpr uint64_t kMeshRecordMin = 8;
// A node record takes at least its fixed floats, group count, collision flag and child flags.
constexpr uint64_t kNodeRecordMin = 12 + 24 + 24 + 4 + 4 + 32;

// Locks the whole buffer (offset and size 0) and copies size bytes into it. It returns false when
// the lock fails, leaving the buffer unfilled.
template <typename B> bool Fill(B* buffer, const uint8_t* bytes, size_t size)
{
    void* data = nullptr;
    if (GfxFailed(buffer->Lock(0, 0, &data, 0)))
        return false;
    std::memcpy(data, bytes, size);
    buffer->Unlock();
    return true;
}

// True when the infinite line through the ray meets the box: the mesh tests count hits on both
// sides of the origin, so the pre-test must too.
bool LineMeetsBox(const Ray& ray, const Box& box)
{
    // Slab test over all three axes. lo and hi hold the line-parameter interval common to the
    // slabs, and they start unbounded so that negative parameters count as well.
    float lo = -INFINITY, hi = INFINITY;
    for (int a = 0; a < 3; ++a)
    {
        const float o = ray.origin[a], d = ray.direction[a];
        // A line parallel to this axis either lies inside the slab or misses the box outright.
        if (std::fabs(d) < 1e-12f)
        {
            if (o < box.min[a] || o > box.max[a])
                return false;
            continue;
        }
        // For example, origin x 0, direction 2 and a box from 4 to 6 give t1 2 and t2 3.
        float t1 = (box.min[a] - o) / d, t2 = (box.max[a] - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi)
            return false;
    }
    return true;
}

void Grow(Box& box, const Box& other)
{
    box.min = glm::min(box.min, other.min);
    box.max = glm::max(box.max, other.max);
}

bool SphereTouchesBox(const Vec3& c, float r, const Box& box)
{
    // The sphere is tested as its bounding cube on each axis, so a sphere near a box corner can
    // pass without touching the box.
    return c.x + r >= box.min.x && c.x - r <= box.max.x && c.y + r >= box.min.y && c.y - r <= box.max.y &&
           c.z + r >= box.min.z && c.z - r <= box.max.z;
}

// The nearest hit of the ray over the mesh's triangles in front of the origin.
float NearestAhead(const Ray& ray, const ArrayPair& mesh)
{
    float best = kNoHitDistance;
    // The condition i + 2 < indexCount ignores a trailing partial triangle.
    for (int32_t i = 0; i + 2 < mesh.indexCount; i += 3)
    {
        const Vec3& a = mesh.vertices[mesh.indices[i]];
        const Vec3& b = mesh.vertices[mesh.indices[i + 1]];
        const Vec3& c = mesh.vertices[mesh.indices[i + 2]];
        float t = 0, u = 0, v = 0;
        if (!RayTriangleIntersect(ray, a, b, c, t, u, v) || t >= best)
            continue;
        // The hit parameter is recomputed from the triangle's plane, and only hits at or ahead of
        // the origin (parameter at least 0) can lower best.
        const Vec3 n = Cross(b - a, c - a);
        if (Dot(a - ray.origin, n) / Dot(ray.direction, n) >= 0.0f)
            best = t;
    }
    return best;
}

} // namespace

// The root always exists: Release resets its contents rather than the pointer, so the queries
// never test it for null.
SDungeonScene::SDungeonScene() : root(std::make_unique<SDungeonNode>()) {}

SDungeonScene::~SDungeonScene() = default;

bool SDungeonScene::Load(const char* folder, const char* fileName)
{
    // Any previous scene is dropped before the file is read.
    Release();
    std::vector<uint8_t> bytes;
    std::string path;
    if (!smodelfile::ReadWhole(folder, fileName, kFunction, kSource, bytes, path))
        return false;
    SByteReader in(bytes.data(), bytes.size());
    return Parse(in, folder, fileName, path);
}

bool SDungeonScene::LoadFromMemory(const uint8_t* data, size_t size, const char* folder, const char* fileName)
{
    Release();
    SByteReader in(data, size);
    // When loading from memory, the file name stands in as the path in reports.
    return Parse(in, folder, fileName, fileName ? fileName : "");
}

bool SDungeonScene::Parse(SByteReader& in, const char* folder, const char* fileName, const std::string& path)
{
    // For example, a fileName "crypt001" of length 8 passes and later gives the base name "crypt".
    // Length 3 would leave an empty base name.
    const size_t length = fileName ? std::strlen(fileName) : 0;
    // The light maps are named after the scene without its last three characters.
    if (length < 3 || length >= sizeof(name) || !IsPlainName(fileName))
    {
        smodelfile::ReportMalformed(kFunction, kSource, path, "scene name unusable");
        return false;
    }
    // A failed box read returns false without a report.
    if (!smodelfile::ReadBox(in, box))
        return false;
    MakeBoxCorners(boxCorners, box.min, box.max);
    const Sphere sphere = BoxBoundingSphere(box);
    boundingCentre = sphere.centre;
    boundingRadius = sphere.radius;

    int32_t n = 0;
    // An entry size of 256 refuses counts that the bytes left cannot hold; with 1000 bytes left,
    // at most 3 names are allowed.
    if (!in.Count(n, kNameField))
    {
        smodelfile::ReportMalformed(kFunction, kSource, path, "texture count");
        Release();
        return false;
    }
    textureCount = n;
    // One spare slot is allocated, so a zero count still yields an array. Every slot starts null.
    textures = std::make_unique<STexture*[]>(static_cast<size_t>(n) + 1);
    for (int32_t i = 0; i < n; ++i)
    {
        const uint8_t* field = in.Take(kNameField);
        // memchr looks for the terminator within the 256 bytes, and a null field means the data
        // ran out.
        const void* end = field ? std::memchr(field, 0, kNameField) : nullptr;
        if (!end)
        {
            smodelfile::ReportMalformed(kFunction, kSource, path, "texture name not terminated");
            Release();
            return false;
        }
        // A null entry makes DrawGroups draw that group with stage 0 cleared.
        textures[i] = smodelfile::TakeTexture(reinterpret_cast<const char*>(field), kFunction, kSource);
    }
    int32_t lightMaps = 0;
    if (!in.I32(lightMaps) || lightMaps < 0 || lightMaps > 4096)
    {
        smodelfile::ReportMalformed(kFunction, kSource, path, "light map count");
        Release();
        return false;
    }
    // The earlier check length < sizeof(name) makes the copy fit with its terminator. Both names
    // are set only after the header has passed.
    std::memcpy(name, fileName, length + 1);
    std::memcpy(baseName, fileName, length - 3);
    baseName[length - 3] = 0;
    lightMapCount = lightMaps;
    // The light maps are loaded from folder before any node is read.
    if (lightMapCount > 0)
        LoadLightMaps(folder);

    uint32_t octree = 0;
    if (!in.U32(octree))
        return false;
    // A zero octree flag still counts as a successful load, giving a scene with no geometry.
    if (!octree)
        return true;
    if (!ReadNode(in, *root, 0))
    {
        smodelfile::ReportMalformed(kFunction, kSource, path, "malformed scene file");
        Release();
        return false;
    }
    return true;
}

void SDungeonScene::LoadLightMaps(const char* folder)
{
    // The texture size setting is switched to -1 for the light maps and then restored, so textures
    // loaded later keep the caller's setting.
    lightMaps = std::make_unique<STexture[]>(static_cast<size_t>(lightMapCount));
    const int32_t saved = GetTextureSize();
    SetTextureSize(-1);
    for (int32_t i = 0; i < lightMapCount; ++i)
    {
        char file[600];
        // For base name "crypt" and i 0, the name is "crypt\crypt_L0.dds". Load results are not
        // checked.
        std::snprintf(file, sizeof(file), "%s\\%s_L%d.%s", baseName, baseName, i, "dds");
        lightMaps[i].Load(folder, file);
    }
    SetTextureSize(saved);
}

bool SDungeonScene::ReadNode(SByteReader& in, SDungeonNode& node, int32_t depth)
{
    // Caps the recursion on nested node records; reaching the cap marks the reader failed.
    if (depth >= kDungeonMaxDepth)
        return in.Fail();
    if (!in.Floats(node.unused, 3) || !smodelfile::ReadBox(in, node.subtreeBox) ||
        !smodelfile::ReadBox(in, node.ownBox))
        return false;
    MakeBoxCorners(node.subtreeCorners, node.subtreeBox.min, node.subtreeBox.max);
    MakeBoxCorners(node.ownCorners, node.ownBox.min, node.ownBox.max);
    node.ownSphere = BoxBoundingSphere(node.ownBox);

    // built collects the node's mesh positions and indices in case the file stores no collision
    // mesh.
    ArrayPair built;
    bool tooLarge = false;
    if (!ReadGroups(in, node, built, tooLarge))
        return false;
    uint32_t stored = 0;
    // A nonzero flag means a collision mesh follows in the file.
    if (!in.U32(stored) || (stored && !smodelfile::ReadCollisionMesh(in, node.collision)))
        return false;
    // This must come after the stored mesh is read, because BuildCollision uses built only when
    // nothing was stored.
    BuildCollision(node, built, tooLarge);
    totalTriangles += node.triangles;
    totalVertices += node.vertices;

    // The node's own collision positions seed hitBounds, and each child's bounds are merged in
    // below.
    if (node.groupCount > 0 && node.HasCollision())
        for (int32_t i = 0; i < node.collision.vertexCount; ++i)
            Grow(node.hitBounds, Box{node.collision.vertices[i], node.collision.vertices[i]});
    for (auto& child : node.children)
    {
        uint32_t present = 0;
        if (!in.U32(present))
            return false;
        if (!present)
            continue;
        // Fails before allocating when fewer bytes remain than the smallest possible node record.
        if (in.Left() < kNodeRecordMin)
            return in.Fail();
        child = std::make_unique<SDungeonNode>();
        if (!ReadNode(in, *child, depth + 1))
            return false;
        Grow(node.hitBounds, child->hitBounds);
    }
    // min <= max holds only when at least one position was added.
    if (node.hitBounds.min.x <= node.hitBounds.max.x)
    {
        const Vec3 size = node.hitBounds.max - node.hitBounds.min;
        // glm::length(size) is at least every component, so the pad is 0.01 + 0.001 * length on
        // every axis. A size of (3, 4, 0) gives 0.015 on each side.
        const Vec3 pad = Vec3(0.01f) + 0.001f * glm::max(size, Vec3(glm::length(size)));
        node.hitBounds.min -= pad;
        node.hitBounds.max += pad;
    }
    return true;
}

bool SDungeonScene::ReadGroups(SByteReader& in, SDungeonNode& node, ArrayPair& built, bool& tooLarge)
{
    int32_t g = 0;
    // Each group needs at least 8 bytes: its texture index and its mesh count.
    if (!in.Count(g, 8))
        return false;
    node.groupCount = g;
    node.groups = std::make_unique<SDungeonMeshGroup[]>(static_cast<size_t>(g));
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    // Without a device the meshes are still parsed and counted but get no buffers, and Draw then
    // skips them.
    GfxDevice* device = SGraphic::GetInstance().device;
    for (int32_t gi = 0; gi < g; ++gi)
    {
        SDungeonMeshGroup& group = node.groups[gi];
        int32_t m = 0;
        if (!in.I32(group.texture) || !in.Count(m, kMeshRecordMin))
            return false;
        group.meshes = std::make_unique<SDungeonMesh[]>(static_cast<size_t>(m));
        group.meshCount = m;
        for (int32_t mi = 0; mi < m; ++mi)
        {
            SDungeonMesh& mesh = group.meshes[mi];
            int32_t v = 0, t = 0;
            if (!in.I32(mesh.lightMap) || !in.I32(v))
                return false;
            // A mesh with no vertices has no further data: it keeps zero counts and no buffers.
            if (v <= 0)
                continue;
            // Checked before Take, so v * 44 cannot exceed the bytes left.
            if (uint64_t(v) > in.Left() / kDungeonVertexSize)
                return in.Fail();
            const uint8_t* vertexBytes = in.Take(size_t(v) * kDungeonVertexSize);
            // Each triangle is three 16-bit indices, 6 bytes in all.
            if (!in.Count(t, 6))
                return false;
            const uint8_t* indexBytes = t > 0 ? in.Take(size_t(t) * 6) : nullptr;
            const size_t base = positions.size();
            for (int32_t i = 0; i < v; ++i)
            {
                float p[3];
                std::memcpy(p, vertexBytes + size_t(i) * kDungeonVertexSize, sizeof(p));
                positions.emplace_back(p[0], p[1], p[2]);
            }
            for (int32_t i = 0; i < 3 * t; ++i)
            {
                // A little-endian index that must stay below this mesh's own vertex count. It is
                // then offset into the node-wide list, so index 5 of a mesh following 100
                // positions becomes 105.
                const uint32_t index = indexBytes[2 * i] | uint32_t(indexBytes[2 * i + 1]) << 8;
                if (index >= uint32_t(v))
                    return in.Fail();
                indices.push_back(uint32_t(base) + index);
            }
            mesh.vertexCount = mesh.bufferVertexCount = v;
            mesh.triangleCount = t;
            mesh.indexCount = 3 * t;
            node.vertices += v;
            node.triangles += t;
            // A failed creation leaves the buffer empty, so Draw skips the mesh; nothing is
            // reported.
            if (device && GfxSucceeded(device->CreateVertexBuffer(uint32_t(v) * kDungeonVertexSize,
                                                                  GFX_USAGE_WRITEONLY, kDungeonVertexFvf,
                                                                  GFX_POOL_MANAGED, mesh.vertexBuffer.Out())))
                Fill(mesh.vertexBuffer.Get(), vertexBytes, size_t(v) * kDungeonVertexSize);
            if (device && t > 0 &&
                GfxSucceeded(device->CreateIndexBuffer(uint32_t(t) * 6, GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16,
                                                       GFX_POOL_MANAGED, mesh.indexBuffer.Out())))
                Fill(mesh.indexBuffer.Get(), indexBytes, size_t(t) * 6);
        }
    }
    // 16-bit indices cannot address more positions than this.
    tooLarge = positions.size() > 65536;
    // With no positions, or too many, built stays empty; BuildCollision reports the too-large
    // case.
    if (tooLarge || positions.empty())
        return true;
    if (!built.Alloc(int32_t(positions.size()), int32_t(indices.size() / 3)))
        return false;
    std::copy(positions.begin(), positions.end(), built.vertices.get());
    for (size_t i = 0; i < indices.size(); ++i)
        built.indices[i] = uint16_t(indices[i]);
    built.vertexCount = int32_t(positions.size());
    built.indexCount = int32_t(indices.size());
    built.triangleCount = built.indexCount / 3;
    return true;
}

void SDungeonScene::BuildCollision(SDungeonNode& node, ArrayPair& built, bool tooLarge)
{
    // A collision mesh read from the file takes precedence, and nodes without groups get none.
    if (node.collision.vertexCount != 0 || node.groupCount <= 0)
        return;
    if (tooLarge)
    {
        SAReport(kFunction, kSource, __LINE__,
                 "%s: a node's meshes exceed 65536 positions, no collision mesh", name);
        return;
    }
    node.collision = std::move(built);
}

void SDungeonScene::Release()
{
    textures.reset();
    textureCount = 0;
    lightMaps.reset();
    lightMapCount = 0;
    // The old contents are destroyed, then a fresh node restores every field default while the
    // root pointer stays.
    root->Release();
    *root = SDungeonNode();
    // -1 forces the next DrawGroups to set both stages again.
    currentTexture = currentLightMap = -1;
    totalTriangles = totalVertices = 0;
    renderedTriangles = renderedVertices = 0;
    name[0] = baseName[0] = 0;
    box = Box();
    // The corners follow the default box, so RayTest sees the cleared extent.
    MakeBoxCorners(boxCorners, box.min, box.max);
    boundingCentre = Vec3(0);
    boundingRadius = 0;
}

void SDungeonScene::BeginRender() const
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device)
        return;
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    // Blending is off; texels whose alpha is below 8 fail the alpha test and are discarded.
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    device->SetRenderState(GFX_RS_ALPHAREF, 8);
    device->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
    device->LightEnable(0, false);
    // Stage 0 multiplies the base texture by the vertex diffuse, and stage 1 multiplies the light
    // map onto that. Alpha comes from the base texture only.
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    device->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    for (uint32_t s = 0; s < 2; ++s)
    {
        device->SetSamplerState(s, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
        device->SetSamplerState(s, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
        device->SetSamplerState(s, GFX_SAMP_MIPFILTER, GFX_TEXF_POINT);
    }
    // The light maps clamp at their edges; EndRender restores wrapping on stage 1.
    device->SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    device->SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
}

void SDungeonScene::EndRender() const
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device)
        return;
    device->SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    device->SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
}

void SDungeonScene::Render(const Frustum& frustum)
{
    // The cached indices are reset each frame, since other drawing may have changed the stages.
    currentTexture = currentLightMap = -1;
    renderedTriangles = renderedVertices = 0;
    RenderNode(*root, frustum, nullptr, false);
}

void SDungeonScene::RenderTransformed(const Frustum& frustum, const GfxMatrix& m)
{
    currentTexture = currentLightMap = -1;
    renderedTriangles = renderedVertices = 0;
    RenderNode(*root, frustum, &m, false);
}

void SDungeonScene::RenderNode(SDungeonNode& node, const Frustum& frustum, const GfxMatrix* m, bool accept)
{
    Vec3 corners[8];
    if (!accept)
    {
        CopyBoxCorners(corners, node.subtreeCorners);
        if (m)
            for (Vec3& c : corners)
                c = TransformCoord(c, *m);
        // A result of 0 skips the subtree. A result of 1 accepts it whole, so descendants skip
        // their subtree tests. Any other result tests each child.
        const int where = frustum.ClassifyCorners(corners);
        if (where == 0)
            return;
        accept = where == 1;
    }
    // Children are drawn before the node's own meshes.
    for (auto& child : node.children)
        if (child)
            RenderNode(*child, frustum, m, accept);
    // The node's own meshes are culled by its own box, even inside an accepted subtree.
    CopyBoxCorners(corners, node.ownCorners);
    if (m)
        for (Vec3& c : corners)
            c = TransformCoord(c, *m);
    if (frustum.ClassifyCorners(corners) == 0)
        return;
    DrawGroups(node);
    renderedTriangles += node.triangles;
    renderedVertices += node.vertices;
}

void SDungeonScene::DrawGroups(const SDungeonNode& node)
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device)
        return;
    for (int32_t g = 0; g < node.groupCount; ++g)
    {
        const SDungeonMeshGroup& group = node.groups[g];
        STexture* texture = (textures && group.texture >= 0 && group.texture < textureCount)
                                ? textures[group.texture]
                                : nullptr;
        if (!texture)
            device->SetTexture(0, nullptr);
        else if (group.texture != currentTexture)
        {
            texture->SetToStage(0);
            currentTexture = group.texture;
        }
        for (int32_t i = 0; i < group.meshCount; ++i)
        {
            const SDungeonMesh& mesh = group.meshes[i];
            // With light maps, stage 1 changes only when the index changes, and an out-of-range
            // index clears it. Without light maps, stage 1 is cleared for every mesh.
            if (lightMapCount > 0)
            {
                if (mesh.lightMap != currentLightMap)
                {
                    if (mesh.lightMap >= 0 && mesh.lightMap < lightMapCount)
                        lightMaps[mesh.lightMap].SetToStage(1);
                    else
                        device->SetTexture(1, nullptr);
                    currentLightMap = mesh.lightMap;
                }
            }
            else
                device->SetTexture(1, nullptr);
            mesh.Draw();
        }
    }
}

float SDungeonScene::GetHeight(float x, float z)
{
    // The probe starts at height 200. GetHeight(5, 7) casts down from (5, 200, 7), and a floor 190
    // below the probe gives 10.
    return GetHeightAt(Vec3(x, 200.0f, z));
}

float SDungeonScene::GetHeightAt(const Vec3& point)
{
    // The mesh tests also report hits behind the origin, which would turn a floor above the probe
    // into a floor as far below it; the height probe counts only the floors beneath.
    float distance = kNoHitDistance;
    RayNearest(*root, Ray{point, Vec3(0, -1, 0)}, distance, true);
    // Returns 0 when nothing lies beneath the probe.
    return distance < kNoHitDistance ? point.y - distance : 0.0f;
}

bool SDungeonScene::RayHit(const Ray& ray, Vec3& hit, float& distance)
{
    distance = kNoHitDistance;
    RayNearest(*root, ray, distance, false);
    if (distance >= kNoHitDistance)
        return false;
    // The distance is in units of the ray direction, so the hit point lies at origin + direction *
    // distance.
    hit = ray.origin + ray.direction * distance;
    return true;
}

void SDungeonScene::RayNearest(const SDungeonNode& node, const Ray& ray, float& distance,
                               bool aheadOnly) const
{
    // Padded bounds of every position below: a line missing them meets no triangle here.
    if (!LineMeetsBox(ray, node.hitBounds))
        return;
    if (node.groupCount > 0 && node.HasCollision())
    {
        float t = 0;
        if (!aheadOnly)
        {
            if (RayMeshDistance(ray, node.collision, t) && t < distance)
                distance = t;
        }
        else
            distance = std::min(distance, NearestAhead(ray, node.collision));
    }
    for (const auto& child : node.children)
        if (child)
            RayNearest(*child, ray, distance, aheadOnly);
}

bool SDungeonScene::RayTest(const Ray& ray)
{
    // Tests the whole-scene box first, then the subtree boxes. It stops at the first hit and gives
    // no distance.
    return RayBoxIntersect(ray, boxCorners) && RayTestNode(*root, ray);
}

bool SDungeonScene::RayTestNode(const SDungeonNode& node, const Ray& ray) const
{
    if (!RayBoxIntersect(ray, node.subtreeCorners))
        return false;
    if (node.groupCount > 0 && node.HasCollision() && RayHitsMesh(ray, node.collision))
        return true;
    for (const auto& child : node.children)
        if (child && RayTestNode(*child, ray))
            return true;
    return false;
}

bool SDungeonScene::RayPick(const Segment& segment, float& distance, Vec3& hit, float)
{
    distance = kNoHitDistance;
    // The query is the segment's bounding box; subtrees whose boxes are disjoint from it are
    // skipped.
    const Box query{glm::min(segment.start, segment.end), glm::max(segment.start, segment.end)};
    PickNode(*root, query, segment, distance, hit);
    return distance < kHitFound;
}

void SDungeonScene::PickNode(const SDungeonNode& node, const Box& query, const Segment& segment,
                             float& distance, Vec3& hit) const
{
    const Box& b = node.subtreeBox;
    if (b.min.x > query.max.x || b.max.x < query.min.x || b.min.y > query.max.y || b.max.y < query.min.y ||
        b.min.z > query.max.z || b.max.z < query.min.z)
        return;
    for (const auto& child : node.children)
        if (child)
            PickNode(*child, query, segment, distance, hit);
    if (node.groupCount <= 0 || !node.HasCollision())
        return;
    // The segment's line must also cross the subtree box before any triangle is tested.
    if (!RayBoxIntersect(Ray{segment.start, segment.end - segment.start}, node.subtreeCorners))
        return;
    SegmentMeshNearest(segment, node.collision, distance, hit);
}

void SDungeonScene::CollideSphere(CollisionPacket& packet)
{
    CollideNode(*root, packet.position, packet, GfxMatrix(1.0f));
}

void SDungeonScene::CollideSphereTransformed(CollisionPacket& packet, const GfxMatrix& m)
{
    // The sphere position is taken into scene space by the inverse of m for the box tests, and m
    // itself is passed on to the sweep.
    CollideNode(*root, TransformCoord(packet.position, InverseAffine(m)), packet, m);
}

void SDungeonScene::CollideNode(const SDungeonNode& node, const Vec3& local, CollisionPacket& packet,
                                const GfxMatrix& m) const
{
    // A fixed radius of 1 around the local position decides which subtrees are visited.
    if (!SphereTouchesBox(local, 1.0f, node.subtreeBox))
        return;
    for (const auto& child : node.children)
        if (child)
            CollideNode(*child, local, packet, m);
    // Unlike the ray queries, this tests any node that has a collision mesh, even without groups.
    if (node.HasCollision())
        EllipsoidSweepMesh(packet, m, node.collision);
}
