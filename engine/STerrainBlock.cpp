/*
 * Manages one block of terrain patches laid over a shared height and layer grid. Attach points
 * each patch at its slice of the grid and links the neighbours inside the block; SetOrigin places
 * the block in world space and computes bounds; the Link methods then join border patches to
 * adjacent blocks. Each frame, Update culls patches and either tessellates or merges them, Build
 * sends the visible ones to the shared STerrainRenderer, and Draw renders them under a single
 * world transform. RayPick converts a world ray to grid space and tests it against the visible
 * patches.
 */
#include "engine/STerrainBlock.h"

#include <cstdio>

#include "engine/SCamera.h"
#include "engine/SGraphic.h"
#include "engine/SIntersect.h"
#include "engine/SRoamScene.h"
#include "engine/STerrainParams.h"

// Every patch is allocated once here; Attach must run before any patch is used.
STerrainBlock::STerrainBlock() : patches(new STerrainPatch[kPatchesInBlock]) {}

STerrainBlock::~STerrainBlock() = default;

void STerrainBlock::Attach(uint16_t* h, uint8_t* l, int32_t stride)
{
    heights = h;
    layers = l;
    for (int i = 0; i < kPatchesPerBlock; ++i)
        for (int j = 0; j < kPatchesPerBlock; ++j)
        {
            // Patches start 16 samples apart. Example: row i 2, column j 3 starts at offset 48 +
            // 32 × stride.
            const size_t offset = size_t(16 * j) + size_t(16 * i) * size_t(stride);
            Patch(i, j).Init(h + offset, l + offset, stride, 16 * j, 16 * i);
        }
    for (int i = 0; i < kPatchesPerBlock; ++i)
        for (int j = 0; j < kPatchesPerBlock; ++j)
        {
            STerrainPatch& p = Patch(i, j);
            // rootA faces the left and upper patches and rootB faces the right and lower ones, so
            // each root's neighbour is the facing root of the adjacent patch. Patches on the
            // block's edge get null until the Link methods join them to other blocks.
            p.left = j > 0 ? &Patch(i, j - 1) : nullptr;
            p.right = j < kPatchesPerBlock - 1 ? &Patch(i, j + 1) : nullptr;
            p.up = i > 0 ? &Patch(i - 1, j) : nullptr;
            p.down = i < kPatchesPerBlock - 1 ? &Patch(i + 1, j) : nullptr;
            p.rootA.leftNeighbor = p.left ? &p.left->rootB : nullptr;
            p.rootA.rightNeighbor = p.up ? &p.up->rootB : nullptr;
            p.rootB.leftNeighbor = p.right ? &p.right->rootA : nullptr;
            p.rootB.rightNeighbor = p.down ? &p.down->rootA : nullptr;
        }
}

void STerrainBlock::SetOrigin(int32_t column, int32_t row)
{
    const float scale = TerrainParams().scale;
    // Example: scale 2 and column 512 give x0 1024, and patch (i, j) covers x0 + 32j to x0 + 32j +
    // 32 on x.
    const float x0 = scale * static_cast<float>(column), z0 = scale * static_cast<float>(row);
    column0 = column;
    row0 = row;
    for (int i = 0; i < kPatchesPerBlock; ++i)
        for (int j = 0; j < kPatchesPerBlock; ++j)
            Patch(i, j).SetPosition(x0 + 32.0f * j, z0 + 32.0f * i, x0 + 32.0f * j + 32.0f,
                                    z0 + 32.0f * i + 32.0f);
    originX = x0;
    originZ = z0;
    bounds.min.x = x0;
    bounds.min.z = z0;
    bounds.max.x = x0 + 1024.0f;
    bounds.max.z = z0 + 1024.0f;
    // The y bounds come from the patch heights, so ComputeBounds must run again after any height
    // change.
    ComputeBounds();
}

void STerrainBlock::ComputeBounds()
{
    // The starting values lie beyond any expected height, so the first patch replaces both.
    bounds.min.y = 99999.0f;
    bounds.max.y = -99999.0f;
    for (int k = 0; k < kPatchesInBlock; ++k)
    {
        STerrainPatch& p = patches[size_t(k)];
        // Each patch's variance is recomputed along with its height bounds.
        p.ComputeHeightBounds();
        p.ComputeVariance();
        bounds.min.y = std::min(bounds.min.y, p.bounds.min.y);
        bounds.max.y = std::max(bounds.max.y, p.bounds.max.y);
    }
}

void STerrainBlock::LinkLeft(STerrainBlock* other)
{
    for (int i = 0; i < kPatchesPerBlock; ++i)
    {
        // A null other unlinks the edge. The left column's rootA meets the other block's
        // right-column rootB, the same pairing that Attach uses.
        STerrainPatch* n = other ? &other->Patch(i, kPatchesPerBlock - 1) : nullptr;
        Patch(i, 0).left = n;
        Patch(i, 0).rootA.leftNeighbor = n ? &n->rootB : nullptr;
    }
}

void STerrainBlock::LinkRight(STerrainBlock* other)
{
    for (int i = 0; i < kPatchesPerBlock; ++i)
    {
        STerrainPatch* n = other ? &other->Patch(i, 0) : nullptr;
        Patch(i, kPatchesPerBlock - 1).right = n;
        // Same pairing as Attach: rootB's left neighbour is the facing rootA.
        Patch(i, kPatchesPerBlock - 1).rootB.leftNeighbor = n ? &n->rootA : nullptr;
    }
}

void STerrainBlock::LinkUp(STerrainBlock* other)
{
    for (int j = 0; j < kPatchesPerBlock; ++j)
    {
        STerrainPatch* n = other ? &other->Patch(kPatchesPerBlock - 1, j) : nullptr;
        Patch(0, j).up = n;
        // The top row's rootA meets the upper block's bottom-row rootB.
        Patch(0, j).rootA.rightNeighbor = n ? &n->rootB : nullptr;
    }
}

void STerrainBlock::LinkDown(STerrainBlock* other)
{
    for (int j = 0; j < kPatchesPerBlock; ++j)
    {
        STerrainPatch* n = other ? &other->Patch(0, j) : nullptr;
        Patch(kPatchesPerBlock - 1, j).down = n;
        Patch(kPatchesPerBlock - 1, j).rootB.rightNeighbor = n ? &n->rootA : nullptr;
    }
}

bool STerrainBlock::LoadTextures(const char* folder, const char* blockName)
{
    char name[300];
    std::snprintf(name, sizeof name, "%s_L.dds", blockName);
    if (!lightMap.Load(folder, name))
        return false;
    const STerrainRenderer& renderer = STerrainRenderer::Get();
    // There are at most eight alpha maps, one per layer index below eight; layers without a detail
    // texture are skipped.
    const int32_t count = std::min(renderer.LayerCount(), 8);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!renderer.Layer(i)->IsTextured())
            continue;
        std::snprintf(name, sizeof name, "%s_A%d.dds", blockName, i);
        alphaMaps[i].Load(folder, name); // a missing alpha map leaves the stage untextured
    }
    return true;
}

namespace
{

// Builds the box's eight corners and tests them against the six cull planes.
bool BoxVisible(const Plane planes[6], const Box& box)
{
    Vec3 corners[8];
    MakeBoxCorners(corners, box.min, box.max);
    return BoxInFrustum(planes, corners);
}

} // namespace

void STerrainBlock::Update()
{
    STerrainParams& p = TerrainParams();
    const SCamera* camera = SRoamScene::GetCamera();
    if (camera)
    {
        // The camera eye is converted into this block's grid units and shared through
        // TerrainParams for the patches' tessellation.
        p.cameraX = (camera->eye.x - originX) * p.inverseScale;
        p.cameraZ = (camera->eye.z - originZ) * p.inverseScale;
        p.cameraY = (camera->eye.y - p.heightOffset) * p.inverseHeightScale;
    }
    const Plane* planes = SRoamScene::GetCullPlanes();
    // A block that is wholly outside culls every patch at once and merges their triangles back to
    // the roots.
    if (!BoxVisible(planes, bounds))
    {
        visible = false;
        for (int k = 0; k < kPatchesInBlock; ++k)
        {
            patches[size_t(k)].visible = false;
            patches[size_t(k)].MergeAll();
        }
        return;
    }
    // The block counts as visible only if at least one patch passes its own box test.
    visible = false;
    for (int k = 0; k < kPatchesInBlock; ++k)
    {
        STerrainPatch& patch = patches[size_t(k)];
        patch.visible = BoxVisible(planes, patch.bounds);
        if (patch.visible)
        {
            patch.Tessellate();
            visible = true;
        }
        else
            patch.MergeAll();
    }
}

void STerrainBlock::Build()
{
    // Build relies on the visible flags from Update, so Update must run first each frame.
    if (!visible)
        return;
    STerrainRenderer& renderer = STerrainRenderer::Get();
    for (int k = 0; k < kPatchesInBlock; ++k)
        if (patches[size_t(k)].visible)
            patches[size_t(k)].ResetVertexCache();
    for (int k = 0; k < kPatchesInBlock; ++k)
        if (patches[size_t(k)].visible)
            renderer.EmitPatch(patches[size_t(k)]);
    // The renderer is bound to this block before Flush writes out the emitted patches.
    renderer.SetBlock(this);
    renderer.Flush();
}

void STerrainBlock::Draw()
{
    if (!visible)
        return;
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device)
        return;
    // The buffers hold map-grid positions (see STerrainRenderer::Flush), so every block draws
    // under the same transform: a vertex on a block border then lands on the same pixel position
    // from both blocks, where two block matrices rounded apart and let single pixels through.
    const STerrainParams& p = TerrainParams();
    // Example: with scale 2, heightScale 0.1 and heightOffset -50, grid point (10, 300, 4) lands
    // at world point (20, -20, 8).
    GfxMatrix world(1.0f);
    world[0][0] = p.scale;
    world[1][1] = p.heightScale;
    world[2][2] = p.scale;
    world[3] = glm::vec4(0.0f, p.heightOffset, 0.0f, 1.0f);
    device->SetTransform(GFX_TS_WORLD, world);
    STerrainRenderer& renderer = STerrainRenderer::Get();
    renderer.SetBlock(this);
    renderer.Draw();
}

bool STerrainBlock::RayPick(const Ray& ray, Vec3* hitOut, float& nearest) const
{
    Vec3 corners[8];
    MakeBoxCorners(corners, bounds.min, bounds.max);
    // A world-space test against the whole block rejects rays that miss it before any patch is
    // tried.
    if (!RayBoxIntersect(ray, corners))
        return false;
    const STerrainParams& p = TerrainParams();
    Ray grid;
    // The ray is moved into grid units, the inverse of Draw's transform, and its direction is
    // renormalised, so hit distances are lengths in the grid.
    grid.origin = Vec3((ray.origin.x - originX) * p.inverseScale,
                       (ray.origin.y - p.heightOffset) * p.inverseHeightScale,
                       (ray.origin.z - originZ) * p.inverseScale);
    grid.direction = Vec3(ray.direction.x * p.inverseScale, ray.direction.y * p.inverseHeightScale,
                          ray.direction.z * p.inverseScale);
    Vec3Normalize(grid.direction);
    // nearest is cleared so the patches record the closest hit in this block; that hit counts only
    // if it beats the caller's earlier value, which is otherwise restored.
    const float saved = nearest;
    nearest = kNoHitDistance;
    for (int k = 0; k < kPatchesInBlock; ++k)
    {
        const STerrainPatch& patch = patches[size_t(k)];
        if (!patch.visible)
            continue;
        MakeBoxCorners(corners, patch.bounds.min, patch.bounds.max);
        // Patch boxes are tested against the world ray, while the patch itself is picked with the
        // grid ray.
        if (RayBoxIntersect(ray, corners))
            patch.RayPick(grid, nearest);
    }
    if (nearest < saved)
    {
        // The hit point is rebuilt in grid space and mapped back to world space; nearest stays a
        // grid distance.
        const Vec3 h = grid.origin + grid.direction * nearest;
        *hitOut =
            Vec3(h.x * p.scale + originX, h.y * p.heightScale + p.heightOffset, h.z * p.scale + originZ);
        return true;
    }
    nearest = saved;
    return false;
}

void STerrainBlock::UpdateLayerFlags()
{
    for (int k = 0; k < kPatchesInBlock; ++k)
        patches[size_t(k)].ComputeLayerFlags();
}

void STerrainBlock::FreeTrees()
{
    for (int k = 0; k < kPatchesInBlock; ++k)
        patches[size_t(k)].FreeTrees();
}

void STerrainBlock::Release()
{
    // Trees and textures are freed here; the heights and layers arrays are not owned by the block
    // and stay alive.
    FreeTrees();
    lightMap.Release();
    for (STexture& alpha : alphaMaps)
        alpha.Release();
}
