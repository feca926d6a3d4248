/*
 * Turns the patches' triangle trees into vertex and index lists and draws them for the block set
 * as current. EmitPatch walks each tree and EmitLeaf appends leaf triangles to CPU staging lists:
 * one per layer plus a base list with two texture stages, or a single masked list in one-pass
 * mode. Vertex slots cached in the nodes and patch corners are reused along the way. Flush copies
 * the staging into shared GPU buffers and records the block's draw ranges; Draw sets the texture
 * stage state and replays them as layer passes or through the pixel program. ResetBuffers rewinds
 * the GPU buffers, BeginFrame the staging, and a fixed 25-vertex decal patch mesh is kept beside
 * them.
 */
#include "engine/STerrainRenderer.h"

#include <algorithm>
#include <cstring>

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/GeometryBuilder.h"
#include "engine/PlainName.h"
#include "engine/SFile.h"
#include "engine/SGraphic.h"
#include "engine/STerrainBlock.h"
#include "engine/STerrainParams.h"
#include "engine/STerrainPatch.h"

namespace
{

// Vertex sizes in bytes: 12 for the position plus 8 per texture set gives 20, 28 and 36; 24 adds a
// 4-byte colour to one set.
constexpr uint32_t kFvf20 = GFX_FVF_XYZ | GFX_FVF_TEX1;
constexpr uint32_t kFvf28 = GFX_FVF_XYZ | GFX_FVF_TEX2;
constexpr uint32_t kFvf36 = GFX_FVF_XYZ | GFX_FVF_TEX3;
constexpr uint32_t kFvf24 = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

GfxDevice* Device()
{
    return SGraphic::GetInstance().device;
}

bool CreateBuffers(SBufferPair& pair, int32_t vertices, int32_t triangles, uint32_t stride, uint32_t fvf,
                   GfxPool vertexPool = GFX_POOL_MANAGED)
{
    // Capacities are recorded before any check, so a failed call still leaves them set; indices
    // are 16-bit, 2 bytes each, 3 per triangle.
    pair.ClearParamBlock();
    pair.vertexCapacity = vertices;
    pair.indexCapacity = 3 * triangles;
    GfxDevice* device = Device();
    if (!device || vertices <= 0 || triangles <= 0)
        return false;
    if (GfxFailed(device->CreateVertexBuffer(uint32_t(vertices) * stride, GFX_USAGE_WRITEONLY, fvf,
                                             vertexPool, pair.vertexBuffer.Out())))
        return false;
    return !GfxFailed(device->CreateIndexBuffer(uint32_t(pair.indexCapacity) * 2, GFX_USAGE_WRITEONLY,
                                                GFX_FMT_INDEX16, GFX_POOL_MANAGED, pair.indexBuffer.Out()));
}

void DrawBuffers(const SBufferPair& pair, uint32_t fvf, uint32_t stride, const STerrainDraw& draw)
{
    GfxDevice* device = Device();
    device->SetFVF(fvf);
    device->SetStreamSource(0, pair.vertexBuffer.Get(), 0, stride);
    device->SetIndices(pair.indexBuffer.Get());
    // Minimum index 0 with baseVertex as the offset: the indices AppendLayer copies count from the
    // list's first vertex, not the buffer's.
    device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, draw.baseVertex, 0, uint32_t(draw.vertexCount),
                                 uint32_t(draw.startIndex), uint32_t(draw.primitiveCount));
}

} // namespace

STerrainRenderer& STerrainRenderer::Get()
{
    static STerrainRenderer renderer;
    return renderer;
}

bool STerrainRenderer::AllocStaging(ArrayPair& staging, int32_t triangles)
{
    staging.ResetCounts();
    // Room for 0.6 vertices per triangle, the ratio EmitLeaf checks against: 10000 triangles give
    // 6000 vertices.
    return staging.Alloc(static_cast<int32_t>(static_cast<float>(triangles) * 0.6f), triangles);
}

bool STerrainRenderer::Init(int32_t layerCapacity, int32_t layerTris, int32_t baseTris, int32_t bufferTris)
{
    threeStage = SGraphic::GetInstance().threeStageTexturing;
    layerTriangles = layerTris;
    baseTriangles = baseTris;
    bufferTriangles = bufferTris;
    // countRead holds the capacity until LoadLayers stores the count it read.
    countRead = layerCapacity;
    layerCount = 0;
    layers.reset();
    // The steps run in order and stop at the first failure, keeping whatever was already made.
    if (!AllocStaging(base, baseTris))
        return false;
    // The 20-byte base buffer is made in both modes, though only the two-stage path fills it.
    if (!CreateBuffers(buffers20, static_cast<int32_t>(static_cast<float>(baseTris) * 0.6f), baseTris, 20,
                       kFvf20))
        return false;
    const int32_t vertices = static_cast<int32_t>(static_cast<float>(bufferTris) * 0.6f);
    if (!(threeStage ? CreateBuffers(buffers36, vertices, bufferTris, 36, kFvf36)
                     : CreateBuffers(buffers28, vertices, bufferTris, 28, kFvf28)))
        return false;
    // InitOnePass also returns true when it falls back to layer passes; only a failed allocation
    // after a compiled program stops Init here.
    if (!InitOnePass())
        return false;
    // The decal patch: 4 x 4 cell corners, then 3 x 3 cell centres, each cell a fan of four. Its
    // heights are written again for every shadow of a frame: the vertices are handed over with
    // each draw rather than kept in a buffer the draws before may still be reading.
    if (!CreateBuffers(patchMesh, 25, 36, 24, kFvf24, GFX_POOL_SYSTEMMEM))
        return false;
    void* data = nullptr;
    if (GfxFailed(patchMesh.vertexBuffer->Lock(0, 0, &data, GFX_LOCK_DISCARD)))
        return false;
    auto* v = static_cast<GroundQuadVertex*>(data);
    // Corners form a 4 x 4 grid 4 units apart with texture coordinates j/3 and i/3 running 0 to 1;
    // each centre sits 2 units in, half a cell (1/6) on in texture space. Vertex 21 (i 1, j 2) is
    // (10, 0, 6) with coordinates (5/6, 1/2).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            v[4 * i + j] = {4.0f * j, 0.0f, 4.0f * i, 0xFFFFFFFFu, j / 3.0f, i / 3.0f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            v[16 + 3 * i + j] = {4.0f * j + 2,       0.0f, 4.0f * i + 2, 0xFFFFFFFFu, j / 3.0f + 1 / 6.0f,
                                 i / 3.0f + 1 / 6.0f};
    patchMesh.vertexBuffer->Unlock();
    if (GfxFailed(patchMesh.indexBuffer->Lock(0, 0, &data, GFX_LOCK_DISCARD)))
        return false;
    auto* index = static_cast<uint16_t*>(data);
    // For cell (i, j), g is its first corner, g + 1 the next along x, and g + 4 and g + 5 the same
    // pair on the next row; the four triangles fan from centre e. Cell (1, 2) gives e 21 and g 6:
    // (21,7,6), (21,6,10), (21,10,11), (21,11,7).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const auto e = static_cast<uint16_t>(16 + 3 * i + j);
            const auto g = static_cast<uint16_t>(4 * i + j);
            const uint16_t fan[12] = {e,
                                      uint16_t(g + 1),
                                      g,
                                      e,
                                      g,
                                      uint16_t(g + 4),
                                      e,
                                      uint16_t(g + 4),
                                      uint16_t(g + 5),
                                      e,
                                      uint16_t(g + 5),
                                      uint16_t(g + 1)};
            std::memcpy(index, fan, sizeof fan);
            index += 12;
        }
    patchMesh.indexBuffer->Unlock();
    // Nine cells of twelve indices give 108 indices and 36 triangles; these counts mark the mesh
    // as filled.
    patchMesh.verticesUsed = 25;
    patchMesh.indicesUsed = 108;
    patchMesh.primitivesUsed = 36;
    return true;
}

bool STerrainRenderer::InitOnePass()
{
    program.Release();
    // One-pass is switched off first, so every return leaves layer passes in force unless all the
    // steps below succeed.
    onePass = false;
    GfxCaps caps;
    Device()->GetCaps(&caps);
    // Returning true here is the layer-pass fallback: two stages, layer passes preferred, no pixel
    // programs, or a failed compile.
    if (!threeStage || preferLayerPasses || !caps.runsPixelPrograms || !program.Create(*Device()))
        return true;
    // Triangles of different layer masks do not share vertices: room for some extra, within the
    // reach of the corners' 16-bit vertex slots.
    onePassVertices = std::min(32767, 2 * baseTriangles);
    onePassList.ResetCounts();
    // One mask byte per vertex of the one-pass list, filled by AppendTriangle.
    onePassMasks.reset(new (std::nothrow) uint8_t[size_t(onePassVertices)]);
    if (!onePassMasks || !onePassList.Alloc(onePassVertices, baseTriangles))
        return false;
    onePass = true;
    return true;
}

void STerrainRenderer::SetExtensionReplacement(bool on, const char* ext)
{
    replaceExtension = on;
    // A null extension becomes empty; longer text is cut to fit the buffer.
    std::snprintf(extension, sizeof extension, "%s", ext ? ext : "");
}

bool STerrainRenderer::LoadLayers(const char* detailFolder, SFile* file)
{
    int32_t count = 0;
    // Layout: an int32 count, then for each layer a 256-byte name, a 4-byte tile size and the
    // footstep bytes.
    if (!file || !file->Read(&count, 4))
        return false;
    // A count of zero or less is stored and accepted without touching the loaded layers.
    if (count <= 0)
    {
        countRead = count;
        return true;
    }
    // Refused before anything is freed, so the existing layers stay loaded.
    if (count > kMaxTerrainLayers)
    {
        DefaultLogger.PrintReport(TQLOG_ERROR, "STerrainRenderer::LoadLayers", __FILE__, __LINE__,
                                  "Layer count %d refused", count);
        return false;
    }
    countRead = count;
    FreeLayers();
    layers.reset(new (std::nothrow) STerrainLayer[size_t(count)]);
    if (!layers)
        return false;
    layerCount = count;
    const float scale = TerrainParams().scale;
    for (int32_t i = 0; i < count; ++i)
    {
        STerrainLayer& layer = layers[size_t(i)];
        char name[256];
        if (!file->Read(name, sizeof name))
            return false;
        const size_t length = strnlen(name, sizeof name);
        // The name must end within its 256 bytes and, when not empty, pass IsPlainName; an empty
        // name means the layer has no detail texture.
        if (length == sizeof name || (length > 0 && !IsPlainName(name)))
        {
            DefaultLogger.PrintReport(TQLOG_ERROR, "STerrainRenderer::LoadLayers", __FILE__, __LINE__,
                                      "Detail texture name of layer %d refused", i);
            return false;
        }
        if (length > 0)
        {
            // The last three characters are overwritten, so with extension "dds" the name
            // "grass.tga" loads as "grass.dds" and is stored that way; names under four characters
            // keep their own.
            if (replaceExtension && length >= 4)
                std::memcpy(name + length - 3, extension, 3);
            if (!layer.detail.LoadDetail(detailFolder, name))
                return false;
        }
        std::memcpy(layer.name, name, sizeof name);
        if (!file->Read(&layer.tileSize, 4) || !file->Read(layer.footstep, sizeof layer.footstep))
            return false;
        // The last footstep byte is forced to a terminator whatever the file held.
        layer.footstep[sizeof layer.footstep - 1] = '\0';
        // Detail repeats per grid unit: scale 2 with a tile size of 8 gives 0.25, which
        // AppendLayer multiplies into block-space positions.
        layer.repeat = scale / layer.tileSize;
        if (!AllocStaging(layer.staging, layerTriangles))
            return false;
    }
    return true;
}

void STerrainRenderer::FreeLayers()
{
    layers.reset();
    layerCount = 0;
}

void STerrainRenderer::BeginFrame()
{
    // Only staging counts are cleared; flushes keep appending after what earlier flushes wrote to
    // the GPU buffers until ResetBuffers rewinds them.
    base.ResetCounts();
    onePassList.ResetCounts();
    for (int32_t i = 0; i < layerCount; ++i)
        layers[size_t(i)].staging.ResetCounts();
}

void STerrainRenderer::ResetBuffers()
{
    // buffers36 serves both the three-stage layer lists and the one-pass list; the 28- and 20-byte
    // buffers serve only the two-stage path.
    if (threeStage)
        buffers36.verticesUsed = buffers36.indicesUsed = buffers36.primitivesUsed = 0;
    else
    {
        buffers28.verticesUsed = buffers28.indicesUsed = buffers28.primitivesUsed = 0;
        buffers20.verticesUsed = buffers20.indicesUsed = buffers20.primitivesUsed = 0;
    }
    // Re-arms the single drop report for the next rebuild.
    droppedLogged = false;
}

void STerrainRenderer::NoteDropped()
{
    // Every call is counted; only the first since ResetBuffers is logged.
    ++dropped;
    if (droppedLogged)
        return;
    droppedLogged = true;
    DefaultLogger.PrintReport(TQLOG_ERROR, "STerrainRenderer::Build", __FILE__, __LINE__,
                              "Terrain lists full: triangles dropped from this rebuild");
}

bool STerrainRenderer::AppendTriangle(ArrayPair& staging, int32_t vertexCapacity, int32_t indexCapacity,
                                      STerrainPatch& patch, const SCorner* corners[3], int slot,
                                      uint8_t* masks, uint8_t mask)
{
    int16_t* slots[3];
    int32_t needed = 0;
    for (int k = 0; k < 3; ++k)
    {
        // slot < 0 selects the corner's base slot, used by both the base and one-pass lists,
        // otherwise its slot for that layer. In one-pass mode a vertex carries its triangle's
        // mask, so a cached vertex is reused only by a triangle of the same mask.
        slots[k] = slot < 0 ? corners[k]->base : &corners[k]->layer[slot];
        // A slot of another list (stale) is treated as empty.
        if (*slots[k] < 0 || *slots[k] >= staging.vertexCount || (masks && masks[*slots[k]] != mask))
        {
            *slots[k] = -1;
            ++needed;
        }
    }
    // Checked before anything is written, so a triangle goes in whole or not at all, though slots
    // emptied above stay -1. In an empty list three new corners need 3 vertices and get indices 0,
    // 1, 2.
    if (staging.vertexCount + needed > vertexCapacity || staging.indexCount + 3 > indexCapacity)
    {
        NoteDropped();
        return false;
    }
    for (int k = 0; k < 3; ++k)
    {
        if (*slots[k] < 0)
        {
            const SCorner& c = *corners[k];
            // Position in block grid space: the patch's first sample added to the local corner,
            // height still raw.
            staging.vertices[size_t(staging.vertexCount)] =
                Vec3(static_cast<float>(c.x + patch.c0), static_cast<float>(patch.Raw(c.x, c.z)),
                     static_cast<float>(c.z + patch.r0));
            if (masks)
                masks[staging.vertexCount] = mask;
            *slots[k] = static_cast<int16_t>(staging.vertexCount++);
        }
        // Reused and new corners alike add one index.
        staging.indices[size_t(staging.indexCount++)] = static_cast<uint16_t>(*slots[k]);
    }
    ++staging.triangleCount;
    return true;
}

void STerrainRenderer::EmitLeaf(STerrainPatch& patch, const SCorner& l, const SCorner& r, const SCorner& a,
                                float distance)
{
    const SCorner* corners[3] = {&l, &r, &a};
    if (onePass)
    {
        // The mask gets a bit for each of the first 8 layers that is textured and either used by
        // the patch (flag 1) or, within 200 of the camera, used at its margin (flag 2). Flags 1,
        // 0, 2 at distance 150 give mask 5; at 250, mask 1.
        uint8_t mask = 0;
        for (int32_t i = 0; i < std::min(layerCount, 8); ++i)
        {
            const uint8_t flag = patch.layerFlags[i];
            if ((flag == 1 || (flag == 2 && distance < 200.0f)) && layers[size_t(i)].IsTextured())
                mask = uint8_t(mask | 1u << i);
        }
        // A triangle with no layer to draw is left out of the one-pass list.
        if (mask != 0)
            AppendTriangle(onePassList, onePassVertices, 3 * baseTriangles, patch, corners, -1,
                           onePassMasks.get(), mask);
        return;
    }
    // The same 0.6 vertices per triangle as AllocStaging.
    const int32_t vertexCapacity = static_cast<int32_t>(static_cast<float>(baseTriangles) * 0.6f);
    // With two stages every leaf also goes to the base list, which the light map pass draws.
    if (!threeStage)
        AppendTriangle(base, vertexCapacity, 3 * baseTriangles, patch, corners, -1);
    const int32_t layerVertices = static_cast<int32_t>(static_cast<float>(layerTriangles) * 0.6f);
    const int32_t count = std::min(layerCount, 8);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t flag = patch.layerFlags[i];
        // Layer lists take the leaf by the same flag rule but without the texture check; Flush
        // skips untextured layers instead.
        if (flag == 1 || (flag == 2 && distance < 200.0f))
            AppendTriangle(layers[size_t(i)].staging, layerVertices, 3 * layerTriangles, patch, corners, i);
    }
}

void STerrainRenderer::EmitNode(STerrainPatch& patch, SCorner l, SCorner r, SCorner a, STriNode* node)
{
    // The distance is the leaf node's own, so the 200 cut for margin layers is made per triangle.
    if (node->IsLeaf())
    {
        EmitLeaf(patch, l, r, a, node->distance);
        return;
    }
    // The split point is the hypotenuse midpoint, its vertex slots held by the node: l (0, 16) and
    // r (16, 0) give (8, 8). Both children take it as their third corner.
    const SCorner mid{(l.x + r.x) >> 1, (l.z + r.z) >> 1, &node->centreBase, node->centreLayer};
    EmitNode(patch, a, l, mid, node->leftChild);
    EmitNode(patch, r, a, mid, node->rightChild);
    // When the base neighbour is the mirrored partner sharing this hypotenuse, its layer slots
    // take these, so its own split point, the same sample, reuses these vertices.
    if (STriNode* b = node->baseNeighbor; b && b->baseNeighbor == node)
        std::copy(node->centreLayer, node->centreLayer + 8, b->centreLayer);
}

void STerrainRenderer::EmitPatch(STerrainPatch& patch)
{
    // Corner slots 0..3 sit at local (0,0), (16,0), (0,16) and (16,16).
    auto corner = [&](int index, int x, int z) {
        return SCorner{x, z, &patch.cornerBase[index], patch.cornerLayer[index]};
    };
    const int s = kPatchSamples;
    EmitNode(patch, corner(2, 0, s), corner(1, s, 0), corner(0, 0, 0), &patch.rootA);
    EmitNode(patch, corner(1, s, 0), corner(2, 0, s), corner(3, s, s), &patch.rootB);

    // Corner k of this patch coincides with corner map[k] of the neighbour.
    auto share = [&](STerrainPatch* other, std::initializer_list<std::pair<int, int>> pairs)
    {
        // Only slots still -1 on the neighbour are filled, so a neighbour emitted later reuses
        // these vertices rather than adding its own, and slots it already has are kept.
        if (!other)
            return;
        for (const auto& [mine, theirs] : pairs)
        {
            if (other->cornerBase[theirs] == -1)
                other->cornerBase[theirs] = patch.cornerBase[mine];
            for (int i = 0; i < 8; ++i)
                if (other->cornerLayer[theirs][i] == -1)
                    other->cornerLayer[theirs][i] = patch.cornerLayer[mine][i];
        }
    };
    // This patch's corner 0 (0,0) is up's corner 2 (0,16), so up lies on the lower z side and down
    // on the higher.
    share(patch.up, {{0, 2}, {1, 3}});
    share(patch.down, {{2, 0}, {3, 1}});
    share(patch.left, {{0, 1}, {2, 3}});
    share(patch.right, {{1, 0}, {3, 2}});
    // A diagonal patch is reached through either edge neighbour, the first path that exists.
    auto diagonal = [](STerrainPatch* a, STerrainPatch* b) { return a ? a : b; };
    share(diagonal(patch.up ? patch.up->left : nullptr, patch.left ? patch.left->up : nullptr), {{0, 3}});
    share(diagonal(patch.up ? patch.up->right : nullptr, patch.right ? patch.right->up : nullptr), {{1, 2}});
    share(diagonal(patch.down ? patch.down->left : nullptr, patch.left ? patch.left->down : nullptr),
          {{2, 1}});
    share(diagonal(patch.down ? patch.down->right : nullptr, patch.right ? patch.right->down : nullptr),
          {{3, 0}});
}

bool STerrainRenderer::AppendLayer(SBufferPair& buffers, const ArrayPair& staging, float repeat,
                                   int32_t stride, STerrainDraw& draw, bool baseList, const uint8_t* masks)
{
    // Zero until the copy succeeds, so a refused or failed list draws nothing.
    draw.primitiveCount = 0;
    // The whole list fits or none of it goes in, and its triangles are added to dropped.
    if (!buffers.vertexBuffer || buffers.verticesUsed + staging.vertexCount > buffers.vertexCapacity ||
        buffers.indicesUsed + staging.indexCount > buffers.indexCapacity)
    {
        dropped += staging.triangleCount;
        NoteDropped();
        return false;
    }
    // texelStep 1/512 maps a block coordinate of 256 to texture coordinate 0.5.
    const float texel = TerrainParams().texelStep;
    // Positions go out in map-grid space (block space moved by the block's first sample, exact in
    // float); the texture coordinates stay those of block space.
    const auto column0 = static_cast<float>(current->column0), row0 = static_cast<float>(current->row0);
    void* data = nullptr;
    // The locks cover only the range past what earlier flushes wrote.
    if (GfxFailed(buffers.vertexBuffer->Lock(uint32_t(buffers.verticesUsed * stride),
                                             uint32_t(staging.vertexCount * stride), &data,
                                             GFX_LOCK_NOOVERWRITE)))
        return false;
    auto* out = static_cast<float*>(data);
    // Each vertex writes xyz in map-grid space and the map coordinates. With masks, the block
    // position and (mask, 0) follow, 36 bytes; a base list adds nothing, 20 bytes. A layer list
    // adds its detail coordinates, plus the map coordinates again for the light-map stage at 36
    // bytes.
    for (int32_t k = 0; k < staging.vertexCount; ++k)
    {
        const Vec3& p = staging.vertices[size_t(k)];
        *out++ = p.x + column0;
        *out++ = p.y;
        *out++ = p.z + row0;
        *out++ = p.x * texel;
        *out++ = p.z * texel;
        if (masks)
        {
            *out++ = p.x;
            *out++ = p.z;
            *out++ = float(masks[k]);
            *out++ = 0.0f;
            continue;
        }
        if (baseList)
            continue;
        *out++ = p.x * repeat;
        *out++ = p.z * repeat;
        if (stride == 36)
        {
            *out++ = p.x * texel;
            *out++ = p.z * texel;
        }
    }
    buffers.vertexBuffer->Unlock();
    if (GfxFailed(buffers.indexBuffer->Lock(uint32_t(buffers.indicesUsed * 2),
                                            uint32_t(staging.indexCount * 2), &data, GFX_LOCK_NOOVERWRITE)))
        return false;
    std::memcpy(data, staging.indices.get(), size_t(staging.indexCount) * 2);
    buffers.indexBuffer->Unlock();
    // The draw starts at the vertices this copy added; its indices count from there.
    draw.baseVertex = buffers.verticesUsed;
    draw.startIndex = buffers.indicesUsed;
    draw.vertexCount = staging.vertexCount;
    draw.primitiveCount = staging.triangleCount;
    buffers.verticesUsed += staging.vertexCount;
    buffers.indicesUsed += staging.indexCount;
    buffers.primitivesUsed += staging.triangleCount;
    return true;
}

void STerrainRenderer::FlushOnePass()
{
    std::vector<STerrainMaskDraw>& draws = current->onePassDraws;
    draws.clear();
    // The union of all vertex masks lists the layers the block draws.
    uint8_t used = 0;
    for (int32_t k = 0; k < onePassList.vertexCount; ++k)
        used = uint8_t(used | onePassMasks[size_t(k)]);
    current->onePassLayers = used;
    if (onePassList.triangleCount <= 0)
        return;
    // The three corners of a triangle carry its mask: the triangles sorted by it, in place, those
    // with the block's first layer before those without (which lie over what the frame holds).
    const auto first = uint8_t(used & -used);
    // Masks holding the first layer fall in buckets 0..255 and the rest in 256..511, so draws over
    // the frame come after the opaque ones; with first 2, mask 6 goes to bucket 6 and mask 4 to
    // 260.
    auto bucket = [first](uint8_t mask) { return size_t(mask) + ((mask & first) != 0 ? 0 : 256); };
    const int32_t triangles = onePassList.triangleCount;
    uint16_t* indices = onePassList.indices.get();
    // A counting sort: 513 entries so that after the running sum each start holds the number of
    // triangles in lower buckets.
    onePassMaskStart.assign(513, 0);
    for (int32_t t = 0; t < triangles; ++t)
        ++onePassMaskStart[bucket(onePassMasks[indices[3 * t]]) + 1];
    for (size_t m = 1; m < onePassMaskStart.size(); ++m)
        onePassMaskStart[m] += onePassMaskStart[m - 1];
    onePassOrder.resize(size_t(3 * triangles));
    onePassNext.assign(onePassMaskStart.begin(), onePassMaskStart.end() - 1);
    // Triangles keep their order within a bucket, and the sorted indices are copied back over the
    // list.
    for (int32_t t = 0; t < triangles; ++t)
    {
        const int32_t at = onePassNext[bucket(onePassMasks[indices[3 * t]])]++;
        std::copy(indices + 3 * t, indices + 3 * t + 3, onePassOrder.begin() + 3 * at);
    }
    std::copy(onePassOrder.begin(), onePassOrder.end(), indices);
    STerrainDraw all;
    // The list is copied once; each non-empty bucket then becomes a draw over its own index range,
    // sharing the list's vertices.
    if (!AppendLayer(buffers36, onePassList, 0.0f, 36, all, false, onePassMasks.get()))
        return;
    for (size_t k = 0; k < 512; ++k)
    {
        const int32_t count = onePassMaskStart[k + 1] - onePassMaskStart[k];
        if (count <= 0)
            continue;
        // k % 256 recovers the mask from either half.
        STerrainMaskDraw d{uint8_t(k % 256), all};
        d.draw.startIndex = all.startIndex + 3 * onePassMaskStart[k];
        d.draw.primitiveCount = count;
        draws.push_back(d);
    }
}

void STerrainRenderer::Flush()
{
    if (!current)
        return;
    // In one-pass mode the layer and base draws are zeroed so that none of the layer-pass draws
    // runs.
    current->onePassDraws.clear();
    if (onePass)
    {
        for (STerrainDraw& draw : current->layerDraws)
            draw.primitiveCount = 0;
        current->baseDraw.primitiveCount = 0;
        FlushOnePass();
        return;
    }
    const int32_t count = std::min(layerCount, 8);
    for (int32_t j = 0; j < count; ++j)
    {
        STerrainLayer& layer = layers[size_t(j)];
        STerrainDraw& draw = current->layerDraws[j];
        draw.primitiveCount = 0;
        // Empty or untextured layers get no draw; staging is cleared either way for the next
        // block.
        if (layer.staging.triangleCount > 0 && layer.IsTextured())
            AppendLayer(threeStage ? buffers36 : buffers28, layer.staging, layer.repeat, threeStage ? 36 : 28,
                        draw, false);
        layer.staging.ResetCounts();
    }
    // Draw slots without a loaded layer are zeroed.
    for (int32_t j = count; j < 8; ++j)
        current->layerDraws[j].primitiveCount = 0;
    current->baseDraw.primitiveCount = 0;
    // The base list is used only with two stages.
    if (!threeStage && base.triangleCount > 0)
        AppendLayer(buffers20, base, 0.0f, 20, current->baseDraw, true);
    base.ResetCounts();
}

void STerrainRenderer::Draw()
{
    GfxDevice* device = Device();
    if (!device || !current)
        return;
    const uint32_t stages = threeStage ? 3 : 2;
    for (uint32_t s = 0; s < stages; ++s)
    {
        device->SetTextureStageState(s, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
        // Stage s reads texture set s: 0 the map coordinates, 1 the detail's, 2 the light map's.
        device->SetTextureStageState(s, GFX_TSS_TEXCOORDINDEX, s);
    }
    device->SetRenderState(GFX_RS_LIGHTING, 1);
    device->LightEnable(0, false);
    for (uint32_t s : {0u, 2u})
    {
        if (s >= stages)
            continue;
        // The alpha map (stage 0) and light map (stage 2) clamp their coordinates; stage 1 keeps
        // its addressing.
        device->SetSamplerState(s, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
        device->SetSamplerState(s, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
    }
    for (uint32_t s = 0; s < stages; ++s)
    {
        device->SetSamplerState(s, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
        device->SetSamplerState(s, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
        // Linear filtering with point mip selection on every stage in use.
        device->SetSamplerState(s, GFX_SAMP_MIPFILTER, GFX_TEXF_POINT);
    }
    // The alpha test keeps alpha 8 and above, and blending lays later layers by source alpha;
    // DrawLayerPasses turns both off for its first layer.
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    device->SetRenderState(GFX_RS_ALPHAREF, 8);
    device->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    // Stage 0: the alpha map, colour and alpha.
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_CURRENT);
    // Stage 1: detail + alpha-map colour - 0.5 (the alpha map's colour is neutral grey).
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_ADDSIGNED);
    device->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    device->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(1, GFX_TSS_ALPHAARG1, GFX_TA_CURRENT);
    // With three stages the light map multiplies in the same draw.
    if (threeStage)
    {
        current->lightMap.SetToStage(2);
        device->SetTextureStageState(2, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        device->SetTextureStageState(2, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        device->SetTextureStageState(2, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
        device->SetTextureStageState(2, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        device->SetTextureStageState(2, GFX_TSS_ALPHAARG1, GFX_TA_CURRENT);
    }
    if (onePass)
        DrawOnePass();
    else
        DrawLayerPasses();
    // Afterwards the state goes back to alpha ref 80, no test or blend, depth writes on and
    // wrapping addressing.
    if (threeStage)
    {
        device->SetTexture(2, nullptr);
        device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        device->SetRenderState(GFX_RS_ALPHAREF, 80);
        device->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        device->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
        for (uint32_t s : {1u, 2u})
        {
            device->SetTextureStageState(s, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
            device->SetTextureStageState(s, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
        }
        for (uint32_t s : {0u, 2u})
        {
            device->SetSamplerState(s, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
            device->SetSamplerState(s, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
        }
        return;
    }
    // With two stages the base list is drawn once more with only the light map.
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    device->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    // The light map multiplies what the layers left in the frame buffer.
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    // Source zero, destination source colour: the frame times the light map, so 200 under a light
    // of 128 becomes about 100.
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ZERO);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_SRCCOLOR);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    current->lightMap.SetToStage(0);
    if (current->baseDraw.primitiveCount > 0)
        DrawBuffers(buffers20, kFvf20, 20, current->baseDraw);
    // Restores the same defaults as the three-stage path, for stage 0 only.
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    device->SetRenderState(GFX_RS_ALPHAREF, 80);
    device->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    device->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    device->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
}

void STerrainRenderer::DrawLayerPasses()
{
    GfxDevice* device = Device();
    // first is the first layer actually drawn, not layer 0: it goes down opaque, without blend or
    // test, and both are turned back on for the rest.
    bool first = true;
    const int32_t count = std::min(layerCount, 8);
    for (int32_t j = 0; j < count; ++j)
    {
        const STerrainDraw& draw = current->layerDraws[j];
        if (draw.primitiveCount <= 0 || !layers[size_t(j)].IsTextured())
            continue;
        if (first)
        {
            device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
            device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        }
        // Alpha map on stage 0 and detail on stage 1, matching the stage setup in Draw.
        current->alphaMaps[j].SetToStage(0);
        layers[size_t(j)].detail.SetToStage(1);
        if (threeStage)
            DrawBuffers(buffers36, kFvf36, 36, draw);
        else
            DrawBuffers(buffers28, kFvf28, 28, draw);
        if (first)
        {
            device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
            device->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
            first = false;
        }
    }
}

void STerrainRenderer::DrawOnePass()
{
    if (current->onePassDraws.empty())
        return;
    GfxDevice* device = Device();
    // The block's first layer as a single bit, as FlushOnePass derived it.
    const auto first = uint8_t(current->onePassLayers & -current->onePassLayers);
    // Fog goes into each layer before it is laid over the others, as in the layer passes.
    uint32_t fogMode = GFX_FOG_NONE;
    const uint32_t fogEnabled = device->GetRenderState(GFX_RS_FOGENABLE);
    if (fogEnabled)
    {
        const uint32_t table = device->GetRenderState(GFX_RS_FOGTABLEMODE);
        // Table fog takes precedence over vertex fog; modes above linear are treated as none.
        fogMode = table != GFX_FOG_NONE ? table : device->GetRenderState(GFX_RS_FOGVERTEXMODE);
        fogMode = fogMode <= GFX_FOG_LINEAR ? fogMode : GFX_FOG_NONE;
    }
    // Units 1 and 2 take alpha maps, 3..5 details (addressed as the detail stage is), 6 the light map.
    constexpr GfxSamplerState kKept[] = {GFX_SAMP_ADDRESSU, GFX_SAMP_ADDRESSV, GFX_SAMP_MAGFILTER,
                                         GFX_SAMP_MINFILTER, GFX_SAMP_MIPFILTER};
    // Units 1..6 are all saved before any is set, so the detail units 3..5 copy unit 1's original
    // state even after unit 1 has been overwritten; alpha-map units 1 and 2 and the light-map unit
    // 6 copy unit 0's.
    uint32_t saved[STerrainProgram::kLightUnit + 1][std::size(kKept)];
    for (uint32_t u = 1; u <= STerrainProgram::kLightUnit; ++u)
        for (size_t k = 0; k < std::size(kKept); ++k)
            saved[u][k] = device->GetSamplerState(u, kKept[k]);
    for (uint32_t u = 1; u <= STerrainProgram::kLightUnit; ++u)
    {
        const bool detail = u >= STerrainProgram::kSlots && u < STerrainProgram::kLightUnit;
        for (size_t k = 0; k < std::size(kKept); ++k)
            device->SetSamplerState(u, kKept[k], detail ? saved[1][k] : device->GetSamplerState(0, kKept[k]));
    }
    // Fixed fog is off for these draws because the program fogs each layer itself; the saved
    // setting is put back at the end.
    device->SetRenderState(GFX_RS_FOGENABLE, 0);
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    // Source one, destination source alpha: the program writes colour times alpha and 255 minus
    // alpha, so a layer of alpha 0.75 leaves 0.25 of the frame.
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_SRCALPHA);
    current->lightMap.SetToStage(STerrainProgram::kLightUnit);
    // The triangles of one mask in one draw of up to three layers; past three (or over what the
    // frame holds where the block's first layer is missing) the draws lay their layers over what
    // the draws before them left, a layer each, as the layer passes do.
    auto drawLayers = [&](const STerrainDraw& draw, const int32_t* layerOrder, int32_t count, bool overFirst)
    {
        // Slot s binds the layer's alpha map to unit s and its detail to unit s + 3; without an
        // alpha map the program uses opaque white.
        STerrainProgram::Slot slots[STerrainProgram::kSlots];
        for (int32_t s = 0; s < count; ++s)
        {
            const auto unit = uint32_t(s);
            const int32_t j = layerOrder[s];
            current->alphaMaps[j].SetToStage(unit);
            layers[size_t(j)].detail.SetToStage(unit + STerrainProgram::kSlots);
            slots[s] = {uint8_t(1u << j), layers[size_t(j)].repeat,
                        current->alphaMaps[j].Texture() != nullptr};
        }
        const auto blend =
            overFirst ? STerrainProgram::Blend::Replace : STerrainProgram::Blend::Premultiplied;
        device->SetPixelShader(program.Shader(count, overFirst, fogMode));
        // Opaque-first draws replace the pixel; single layers blend over it.
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, overFirst ? 0 : 1);
        STerrainProgram::SetConstants(*device, slots, overFirst, fogMode, blend);
        DrawBuffers(buffers36, kFvf36, 36, draw);
    };
    // First the triangles with the block's first layer, up to three of their layers in one draw;
    // then every layer left, layer by layer as the passes go, so that where triangles overlap the
    // layers are laid in the passes' order.
    uint8_t drawn[512 / 2] = {};
    // drawn records, for each draw, the layers the opaque draws already laid.
    for (size_t k = 0; k < current->onePassDraws.size() && k < std::size(drawn); ++k)
    {
        const STerrainMaskDraw& d = current->onePassDraws[k];
        if ((d.mask & first) == 0)
            continue;
        int32_t order[STerrainProgram::kSlots];
        int32_t n = 0;
        // Up to the three lowest layers of the mask go in one draw: mask 23 (layers 0, 1, 2, 4)
        // with first 1 draws layers 0, 1, 2 here and leaves layer 4 for the loop below.
        for (int32_t j = 0; j < std::min(layerCount, 8) && n < STerrainProgram::kSlots; ++j)
            if (d.mask & (1u << j))
            {
                order[n++] = j;
                drawn[k] = uint8_t(drawn[k] | 1u << j);
            }
        drawLayers(d.draw, order, n, true);
    }
    // Layers outer and draws inner, so where triangles overlap each layer covers those before it,
    // as in the passes.
    for (int32_t j = 0; j < std::min(layerCount, 8); ++j)
        for (size_t k = 0; k < current->onePassDraws.size(); ++k)
        {
            const STerrainMaskDraw& d = current->onePassDraws[k];
            const bool done = k < std::size(drawn) && (drawn[k] & (1u << j)) != 0;
            if ((d.mask & (1u << j)) != 0 && !done)
                drawLayers(d.draw, &j, 1, false);
        }
    // Restores the fixed pipeline, unbinds units 1..6 and puts back their sampler state and the
    // fog setting.
    device->SetPixelShader(nullptr);
    for (uint32_t u = 1; u <= STerrainProgram::kLightUnit; ++u)
    {
        device->SetTexture(u, nullptr);
        for (size_t k = 0; k < std::size(kKept); ++k)
            device->SetSamplerState(u, kKept[k], saved[u][k]);
    }
    device->SetRenderState(GFX_RS_FOGENABLE, fogEnabled);
}

bool STerrainRenderer::WritePatchHeights(const float heights[25])
{
    if (!patchMesh.vertexBuffer)
        return false;
    void* data = nullptr;
    // Lock flags 0 rather than discard, because the x, z, colour and coordinates written by Init
    // must survive and only y changes; heights follow the vertex order, 16 corners row by row and
    // then 9 centres.
    if (GfxFailed(patchMesh.vertexBuffer->Lock(0, 0, &data, 0)))
        return false;
    auto* v = static_cast<GroundQuadVertex*>(data);
    for (int k = 0; k < 25; ++k)
        v[k].y = heights[k];
    patchMesh.vertexBuffer->Unlock();
    return true;
}

void STerrainRenderer::DrawPatchMesh()
{
    if (!patchMesh.vertexBuffer || !Device())
        return;
    // All 25 vertices and 36 triangles from the start; only the vertex format and buffers are set,
    // and all other state is whatever the device currently holds.
    STerrainDraw draw{0, 0, 25, 36};
    DrawBuffers(patchMesh, kFvf24, 24, draw);
}
