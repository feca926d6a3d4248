#pragma once

// One skeletal animation of an .ANI file: the bone hierarchy with each bone's bind matrix and its
// keyed rotations and positions, and the pose (one matrix per bone) at the last sampled time.
// The action-list fields (end mode, chained motion, trail window, hit frames) come from the .ALT
// entry that names the file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"

struct ROTATION_KEY
{
    int32_t frame;
    float x, y, z, w;
};
static_assert(sizeof(ROTATION_KEY) == 20);

struct POSITION_KEY
{
    int32_t frame;
    float x, y, z;
};
static_assert(sizeof(POSITION_KEY) == 16);

struct ANIM_BONE_DATA
{
    GfxMatrix bind{1.0f};
    GfxMatrix inverseBind{1.0f};
    GfxMatrix local{1.0f};
    GfxMatrix pose{1.0f};
    int32_t parent = -1;
    int32_t rotationKeyCount = 0;
    int32_t positionKeyCount = 0;
    std::vector<ROTATION_KEY> rotationKeys;
    std::vector<POSITION_KEY> positionKeys;
    int32_t animated = 0;
};

class CAnimation
{
public:
    // Reads an .ANI file through the archive; 1 at once when loaded.
    int32_t Read(const char* path);
    int32_t Load() { return Read(path); }
    int32_t SetPath(const char* folder, const char* name);
    int32_t LoadFrom(const char* folder, const char* name);
    // The same read over bytes already in memory. Refused (0, nothing kept) for a short file, a
    // count the bytes cannot hold, or a parent that is not an earlier bone.
    int32_t Decode(const uint8_t* data, size_t size);
    // Frees the bones; loaded = 0. (The owner deletes the object.)
    void Free();

    // Every bone's pose at time t (frames).
    int32_t SamplePose(float t);
    // The pose at t blended over blendFrames / 5 towards the rest pose of target.
    int32_t BlendPose(float t, float blendFrames, const CAnimation& target);

    int32_t firstValue = 0;
    int32_t frameCount = 0;
    std::vector<ANIM_BONE_DATA> bones;
    int32_t boneCount = 0;
    int32_t endMode = 0;
    int32_t nextMotion = 0;
    float trailStartFrame = 0.0f;
    float trailEndFrame = 0.0f;
    float hitFrame = 0.0f;
    float secondHitFrame = 0.0f;
    char path[260] = {};
    int32_t loaded = 0;

private:
    // The bone's matrix at t before its parent is applied.
    GfxMatrix BoneMatrix(const ANIM_BONE_DATA& bone, float t) const;
};
