#pragma once

// A 1024 x 1024 world-unit block of the terrain: 32 x 32 patches over 513 x 513 samples of the
// grid, the block's light map and per-layer alpha maps, and the draw records of its last build.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SGeometry.h"
#include "engine/STerrainParams.h"
#include "engine/STerrainPatch.h"
#include "engine/STerrainRenderer.h"
#include "engine/STexture.h"

class STerrainBlock
{
public:
    STerrainBlock();
    ~STerrainBlock();
    STerrainBlock(const STerrainBlock&) = delete;
    STerrainBlock& operator=(const STerrainBlock&) = delete;

    void Attach(uint16_t* heights, uint8_t* layers, int32_t stride);
    // Places the block at its first sample (column0, row0) of the map grid.
    void SetOrigin(int32_t column0, int32_t row0);
    void ComputeBounds();
    void LinkLeft(STerrainBlock* other);
    void LinkRight(STerrainBlock* other);
    void LinkUp(STerrainBlock* other);
    void LinkDown(STerrainBlock* other);
    // folder "\" blockName "_L.dds" (required), then "_A%d.dds" for layers below min(count, 8)
    // with a loaded detail texture (optional).
    bool LoadTextures(const char* folder, const char* blockName);
    void Update();
    void Build();
    void Draw();
    bool RayPick(const Ray& ray, Vec3* hitOut, float& nearest) const;
    void UpdateLayerFlags();
    void Release();
    void FreeTrees();

    STerrainPatch& Patch(int row, int col) { return patches[size_t(row * kPatchesPerBlock + col)]; }
    const STerrainPatch& Patch(int row, int col) const
    {
        return patches[size_t(row * kPatchesPerBlock + col)];
    }

    uint16_t* heights = nullptr;
    uint8_t* layers = nullptr;
    std::unique_ptr<STerrainPatch[]> patches;
    STexture lightMap;
    STexture alphaMaps[8];
    float originX = 0, originZ = 0;
    int32_t column0 = 0, row0 = 0;
    bool visible = false;
    Box bounds;
    STerrainDraw layerDraws[8];
    STerrainDraw baseDraw;
    // The one-pass list sorted by layer mask, a draw per mask (triangles of one mask read only
    // their own layers); the layers its triangles use.
    std::vector<STerrainMaskDraw> onePassDraws;
    uint8_t onePassLayers = 0;
};
