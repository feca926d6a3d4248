/*
 * Builds and serves the outdoor ground. Create frees any previous terrain, sets the grid layout,
 * allocates one shared sample grid at height 2 and places the blocks as windows into it, each
 * linked to its neighbours. LoadField reads heights and layer bytes, loads the renderer's layer
 * table and each block's textures, and points layer bytes with no textured layer at a textured
 * one. It then re-places the blocks and invalidates the frustum, so the next Render rebuilds them.
 * Queries convert world coordinates to grid coordinates by multiplying by inverseScale. DrawPatch
 * draws a small mesh of 25 grid heights, snapped to the grid.
 */
#include "engine/SRoamSceneChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SFile.h"
#include "engine/SGraphic.h"
#include "engine/STerrainParams.h"
#include "engine/STerrainRenderer.h"
#include "platform/window/MessageBox.h"

SRoamSceneChunk::SRoamSceneChunk() = default;

SRoamSceneChunk::~SRoamSceneChunk()
{
    grid.FreeArrays();
    STerrainRenderer::Get().FreeLayers();
}

bool SRoamSceneChunk::Create(int32_t mapSize)
{
    // Unload comes first, so a refused size also leaves the chunk empty.
    Unload();
    // Blocks per side is mapSize / 1024. A size of 3071 gives 2, which is 4 blocks; 3072 would
    // give 3, which is 9 blocks.
    if (mapSize <= 0 || mapSize >= 3072)
    {
        DefaultLogger.PrintReport(TQLOG_ERROR, "SRoamSceneChunk::Create", __FILE__, __LINE__,
                                  "Map size %d refused", mapSize);
        return false;
    }
    return BuildBlocks(mapSize);
}

void SRoamSceneChunk::Unload()
{
    grid.FreeArrays();
    STerrainRenderer::Get().FreeLayers();
    // Only the blocks in use are released. Setting blocksPerSide to 0 then makes every per-block
    // loop do nothing.
    for (int32_t i = 0; i < blocksPerSide * blocksPerSide; ++i)
        blocks[i].Release();
    blocksPerSide = 0;
}

bool SRoamSceneChunk::BuildBlocks(int32_t mapSize)
{
    SRoamScene::SetGrid(mapSize, 1024, 32, 2.0f);
    if (!grid.Alloc(mapSize))
        return false;
    grid.Fill(2.0f);
    // For example, 1024 gives 1 block per side and 2048 gives 2. A size under 1024 gives 0 blocks,
    // so nothing is drawn and LoadField refuses.
    blocksPerSide = mapSize / TerrainParams().blockSize;
    PlaceBlocks();
    return true;
}

void SRoamSceneChunk::PlaceBlocks()
{
    const STerrainParams& p = TerrainParams();
    // The step is blockSamples - 1 (512 with the chunk's grid), while a block spans 513 samples.
    // Neighbouring blocks therefore share their edge row or column: block (0,1) starts at sample
    // 512, which is the last column of block (0,0).
    const int32_t step = p.blockSamples - 1;
    const int32_t n = grid.Size();
    for (int32_t row = 0; row < blocksPerSide; ++row)
        for (int32_t col = 0; col < blocksPerSide; ++col)
        {
            const size_t offset = size_t(row * step) * size_t(n) + size_t(col * step);
            STerrainBlock& block = Block(row, col);
            block.Attach(grid.Heights() + offset, grid.Layers() + offset, n);
            block.SetOrigin(col * step, row * step);
        }
    auto at = [&](int32_t row, int32_t col) -> STerrainBlock*
    {
        // Positions outside the grid give null, so blocks on the edge get null neighbours.
        if (row < 0 || col < 0 || row >= blocksPerSide || col >= blocksPerSide)
            return nullptr;
        return &Block(row, col);
    };
    for (int32_t row = 0; row < blocksPerSide; ++row)
        for (int32_t col = 0; col < blocksPerSide; ++col)
        {
            STerrainBlock& block = Block(row, col);
            block.LinkLeft(at(row, col - 1));
            block.LinkRight(at(row, col + 1));
            block.LinkUp(at(row - 1, col));
            block.LinkDown(at(row + 1, col));
        }
}

void SRoamSceneChunk::ApplyDefaultLayer()
{
    const STerrainRenderer& renderer = STerrainRenderer::Get();
    // Only the first 8 layers are checked. The 256 entries let any layer byte index the table.
    const int32_t count = std::min(renderer.LayerCount(), 8);
    bool enabled[256] = {};
    int32_t first = -1;
    for (int32_t i = 0; i < count; ++i)
        if (renderer.Layer(i)->IsTextured())
        {
            enabled[i] = true;
            if (first < 0)
                first = i;
        }
    if (first < 0)
        return;
    uint8_t* layers = grid.Layers();
    const size_t total = size_t(grid.Size()) * size_t(grid.Size());
    // For example, if only layers 1 and 2 are textured, bytes of 0 or 5 become 1.
    for (size_t k = 0; k < total; ++k)
        if (!enabled[layers[k]])
            layers[k] = static_cast<uint8_t>(first);
}

bool SRoamSceneChunk::LoadField(const char* mapFolder, const char* mapName, const char* detailFolder,
                                SFile* file)
{
    // Requires an earlier successful Create, since blocksPerSide must be above 0.
    if (blocksPerSide <= 0 || !grid.Read(file))
        return false;
    if (!STerrainRenderer::Get().LoadLayers(detailFolder, file))
        return false;
    char folder[512];
    std::snprintf(folder, sizeof folder, "%s\\Field\\%s", mapFolder, mapName);
    for (int32_t row = 0; row < blocksPerSide; ++row)
        for (int32_t col = 0; col < blocksPerSide; ++col)
        {
            char name[300];
            // Block names end in the row and then the column, for example mapName_10 for row 1,
            // column 0.
            std::snprintf(name, sizeof name, "%s_%.1d%.1d", mapName, row, col);
            if (!Block(row, col).LoadTextures(folder, name))
            {
                DefaultLogger.PrintReport(TQLOG_ERROR, "SRoamSceneChunk::LoadField", __FILE__, __LINE__,
                                          "Light map of block %s missing", name);
                // The block name is also shown in a message box before the load fails.
                platform::window::MessageBox(nullptr, name, "2", platform::window::MbOk);
                return false;
            }
        }
    ApplyDefaultLayer();
    // The patches are re-initialised: their trees go back to the pool first.
    for (int32_t i = 0; i < blocksPerSide * blocksPerSide; ++i)
        blocks[i].FreeTrees();
    PlaceBlocks();
    // A cleared flag makes the next UpdateView rebuild the frustum and return true, so Render
    // updates and rebuilds every block.
    SRoamScene::FrustumValid() = false;
    UpdateChunks();
    return true;
}

void SRoamSceneChunk::UpdateChunks()
{
    for (int32_t i = 0; i < blocksPerSide * blocksPerSide; ++i)
        blocks[i].UpdateLayerFlags();
}

void SRoamSceneChunk::Render()
{
    // The blocks are rebuilt only when the frustum was rebuilt. Every Update runs before any
    // Build; otherwise only the existing geometry is drawn.
    const bool changed = SRoamScene::UpdateView();
    STerrainRenderer::Get().BeginFrame();
    const int32_t count = blocksPerSide * blocksPerSide;
    if (changed)
    {
        for (int32_t i = 0; i < count; ++i)
            blocks[i].Update();
        for (int32_t i = 0; i < count; ++i)
            blocks[i].Build();
    }
    for (int32_t i = 0; i < count; ++i)
        blocks[i].Draw();
}

void SRoamSceneChunk::Draw()
{
    // Draws the existing geometry with no view check and no rebuild.
    STerrainRenderer::Get().BeginFrame();
    for (int32_t i = 0; i < blocksPerSide * blocksPerSide; ++i)
        blocks[i].Draw();
}

float SRoamSceneChunk::GetHeight(float x, float z) const
{
    const STerrainParams& p = TerrainParams();
    // For example, with scale 2, heightScale 0.5 and offset 10, x = 100 reads grid x = 50, and a
    // sample of 40 returns 30.
    return p.heightScale * grid.Height(x * p.inverseScale, z * p.inverseScale) + p.heightOffset;
}

void SRoamSceneChunk::GroundNormal(Vec3* out, float x1, float z1, float x2, float z2, float x3,
                                   float z3) const
{
    const float s = TerrainParams().inverseScale;
    grid.Normal(out, x1 * s, z1 * s, x2 * s, z2 * s, x3 * s, z3 * s);
}

const char* SRoamSceneChunk::GetTile(float x, float z, int32_t* layerOut) const
{
    const float s = TerrainParams().inverseScale;
    const int32_t index = grid.LayerAt(x * s, z * s);
    if (layerOut)
        *layerOut = index;
    const STerrainLayer* layer = STerrainRenderer::Get().Layer(index);
    // An index with no layer gives a null name.
    return layer ? layer->footstep : nullptr;
}

bool SRoamSceneChunk::RayPick(const Ray* ray, Vec3* hitOut) const
{
    // Each block may lower nearest and write hitOut when it finds a closer hit; a hit counts only
    // once nearest falls below kHitFound.
    float nearest = kNoHitDistance;
    for (int32_t i = 0; i < blocksPerSide * blocksPerSide; ++i)
        blocks[i].RayPick(*ray, hitOut, nearest);
    return nearest < kHitFound;
}

bool SRoamSceneChunk::PatchSamples(float x, float z, float (&heights)[25]) const
{
    const float s = TerrainParams().inverseScale;
    const float gx = x * s, gz = z * s;
    const float n = static_cast<float>(grid.Size());
    // The range is tested before any conversion: a far or non-finite point leaves the patch as it was.
    if (!std::isfinite(gx) || !std::isfinite(gz) || gx < -4.0f || gz < -4.0f || gx > n + 4.0f ||
        gz > n + 4.0f)
        return false;
    // For a positive gx this is 4 * floor(gx / 4) - 4. For example, gx = 10 gives c = 4, so the
    // corners lie at 4, 8, 12 and 16, and the centres at 6, 10 and 14.
    const int32_t c = -4 * static_cast<int32_t>(-gx / 4.0f) - 4;
    const int32_t d = -4 * static_cast<int32_t>(-gz / 4.0f) - 4;
    // Start points below zero or beyond the grid size are refused. A gx under 0, for example,
    // gives c = -4.
    if (c < 0 || d < 0 || c > grid.Size() || d > grid.Size())
        return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            heights[4 * i + j] = grid.Sample(c + 4 * j, d + 4 * i);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            heights[16 + 3 * i + j] = grid.Sample(c + 4 * j + 2, d + 4 * i + 2);
    return true;
}

bool SRoamSceneChunk::FillPatchHeights(float x, float z)
{
    float heights[25];
    return PatchSamples(x, z, heights) && STerrainRenderer::Get().WritePatchHeights(heights);
}

bool SRoamSceneChunk::PatchHeightRange(float x, float z, float& lowest, float& highest) const
{
    float heights[25];
    if (!PatchSamples(x, z, heights))
        return false;
    const auto [low, high] = std::minmax_element(std::begin(heights), std::end(heights));
    const STerrainParams& p = TerrainParams();
    // Scaling comes before min and max, because a negative heightScale swaps which sample is
    // lowest.
    lowest = std::min(*low * p.heightScale, *high * p.heightScale) + p.heightOffset;
    highest = std::max(*low * p.heightScale, *high * p.heightScale) + p.heightOffset;
    return std::isfinite(lowest) && std::isfinite(highest);
}

void SRoamSceneChunk::DrawPatch(float x, float z, float heightBias)
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device || !std::isfinite(x) || !std::isfinite(z) || std::fabs(x) > 1e7f || std::fabs(z) > 1e7f)
        return;
    const STerrainParams& p = TerrainParams();
    // This is 8 * floor(x / 8) - 8; for example, x = 20 gives 8. It matches PatchSamples' 4-sample
    // snap when scale is 2.
    const float sx = -8.0f * std::trunc(-x / 8.0f) - 8.0f;
    const float sz = -8.0f * std::trunc(-z / 8.0f) - 8.0f;
    GfxMatrix world(1.0f);
    world[0][0] = p.scale;
    world[1][1] = p.heightScale;
    world[2][2] = p.scale;
    // The translation is set to the snapped corner, at the height offset plus the bias.
    world[3] = glm::vec4(sx, p.heightOffset + heightBias, sz, 1.0f);
    device->SetTransform(GFX_TS_WORLD, world);
    // The result is not checked: a refused patch keeps the previous heights and is still drawn.
    FillPatchHeights(x, z);
    STerrainRenderer::Get().DrawPatchMesh();
}
