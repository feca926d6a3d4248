#pragma once

// The ground of an outdoor map: up to 2 x 2 blocks over one sample grid, loaded from the map
// file and the map's field textures, drawn every frame and asked for heights, slopes, the layer
// under a point and the nearest hit of a ray.

#include <cstdint>
#include <memory>

#include "engine/SGeometry.h"
#include "engine/SRoamScene.h"
#include "engine/STerrainBlock.h"
#include "engine/STerrainGrid.h"

class SFile;

class SRoamSceneChunk : public SRoamScene
{
public:
    SRoamSceneChunk();
    ~SRoamSceneChunk() override;

    // A flat terrain at height 2 for a map of mapSize world units. Sizes of 0 or less, or of 3072
    // and more (more blocks than the terrain holds), are refused.
    bool Create(int32_t mapSize);
    void Unload();
    // Heights and layer bytes, the layer table with its detail textures, then each block's light
    // and alpha maps from mapFolder\Field\mapName.
    bool LoadField(const char* mapFolder, const char* mapName, const char* detailFolder, SFile* file);
    void UpdateChunks();
    void Render();
    void Draw();

    float GetHeight(float x, float z) const;
    void GroundNormal(Vec3* out, float x1, float z1, float x2, float z2, float x3, float z3) const;
    const char* GetTile(float x, float z, int32_t* layerOut) const;
    bool RayPick(const Ray* ray, Vec3* hitOut) const;
    void DrawPatch(float x, float z, float heightBias);
    bool FillPatchHeights(float x, float z);
    // The lowest and highest point of the patch DrawPatch draws around (x, z) with no height
    // bias, in world units; false where FillPatchHeights would leave the patch as it was.
    bool PatchHeightRange(float x, float z, float& lowest, float& highest) const;

    // Dungeon maps set it; nothing reads it.
    void SetTerrainFlag(int32_t flag) { terrainFlag = flag; }
    int32_t TerrainFlag() const { return terrainFlag; }

    int32_t BlocksPerSide() const { return blocksPerSide; }
    STerrainBlock& Block(int32_t row, int32_t col) { return blocks[size_t(row * blocksPerSide + col)]; }
    const STerrainGrid& Grid() const { return grid; }
    STerrainGrid& Grid() { return grid; }

    // The ground kind of each layer, written by the zone loader.
    int32_t groundKinds[20] = {};

private:
    // The patch's 25 grid heights around (x, z): its 4 x 4 corners, then the 3 x 3 centres.
    bool PatchSamples(float x, float z, float (&heights)[25]) const;
    bool BuildBlocks(int32_t mapSize);
    void PlaceBlocks();
    void ApplyDefaultLayer();

    int32_t blocksPerSide = 0;
    STerrainBlock blocks[4];
    STerrainGrid grid;
    int32_t terrainFlag = 0;
};
