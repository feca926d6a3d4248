#pragma once

// One 16 x 16-sample patch of a terrain block: two root triangles forming a diamond, their
// variance trees, the layers the patch draws and the vertex slots the renderer caches per build.

#include <cstdint>

#include "engine/SGeometry.h"
#include "engine/STriNode.h"

class STerrainPatch
{
public:
    STerrainPatch() = default;
    ~STerrainPatch();
    STerrainPatch(const STerrainPatch&) = delete;
    STerrainPatch& operator=(const STerrainPatch&) = delete;

    // heights and layers point at the patch's first sample (row stride N); (c0, r0) is that
    // sample within the block. Clears the roots without freeing their trees.
    void Init(uint16_t* heights, uint8_t* layers, int32_t stride, int c0, int r0);
    void SetPosition(float x0, float z0, float x1, float z1);
    void ComputeHeightBounds();
    void ComputeVariance();
    void ComputeLayerFlags();
    void Tessellate();
    void MergeAll();
    void FreeTrees();
    // Nearest leaf hit in block grid space; nearest in and out.
    void RayPick(const Ray& gridRay, float& nearest) const;
    void ResetVertexCache();

    uint16_t Raw(int x, int z) const { return heights[size_t(z) * size_t(stride) + size_t(x)]; }
    uint8_t LayerByte(int x, int z) const { return layers[size_t(z) * size_t(stride) + size_t(x)]; }

    STriNode rootA, rootB;
    uint16_t* heights = nullptr;
    uint8_t* layers = nullptr;
    int32_t stride = 0;
    STerrainPatch* left = nullptr;
    STerrainPatch* up = nullptr;
    STerrainPatch* right = nullptr;
    STerrainPatch* down = nullptr;
    uint8_t varianceA[32] = {};
    uint8_t varianceB[32] = {};
    bool visible = false;
    int c0 = 0, r0 = 0;
    uint8_t layerFlags[8] = {};
    int16_t cornerBase[4] = {-1, -1, -1, -1};
    int16_t cornerLayer[4][8] = {};
    Box bounds;
};
