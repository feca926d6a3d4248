#pragma once

// The process-wide terrain state: the parameters set by SRoamScene::SetScale and SetGrid, the
// camera seen in the block being updated, and the count of triangle nodes in use. There is one
// terrain at a time.

#include <cstdint>

#include "engine/SGeometry.h"

// The program always cuts patches of 16 samples, 32 to a block side.
constexpr int kPatchSamples = 16;
constexpr int kPatchesPerBlock = 32;
constexpr int kPatchesInBlock = kPatchesPerBlock * kPatchesPerBlock;
constexpr int kVarianceTreeSize = 32;
constexpr int kTerrainLayers = 8;

struct STerrainParams
{
    float scale = 2.0f;
    float inverseScale = 0.5f;
    float heightScale = 0.02f;
    float inverseHeightScale = 50.0f;
    float heightOffset = -200.0f;
    float detail = 1024.0f;
    float splitThreshold = 80.0f;
    float lodDistance = 75.0f;
    float fieldSize = 0.0f;
    int32_t fieldSamples = 0;
    int32_t blockSize = 1024;
    int32_t patchesPerBlock = kPatchesPerBlock;
    int32_t blockSamples = 513;
    int32_t patchSize = 32;
    int32_t patchSamples = kPatchSamples;
    int32_t varianceTreeSize = kVarianceTreeSize;
    int32_t maxDepth = 7;
    float texelStep = 1.0f / 512.0f;
    float unit = 2.0f;

    // The camera in the grid space of the block being updated (y unused by the split metric).
    float cameraX = 0, cameraY = 0, cameraZ = 0;
    int32_t nodesInUse = 0;

    // Raw height of a world height, truncated toward zero.
    int32_t RawOf(float worldHeight) const
    {
        return static_cast<int32_t>((worldHeight - heightOffset) * inverseHeightScale);
    }
};

STerrainParams& TerrainParams();
