#pragma once

// Model files of the actors: skinned meshes (.3DC), bone animations (.ANI), action lists
// (.ALT), part lists (.MLT) and model lists (.MON), and the family writer that builds the sample
// bodies, motions and lists from code.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

struct SkinVertexSource
{
    float x = 0, y = 0, z = 0;
    float weight = 1.0f;
    uint8_t firstBone = 0, secondBone = 0;
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
};

struct SkinMeshSource
{
    std::string name; // stored and not used by the reader
    std::vector<std::array<float, 16>> boneOffsets;
    std::vector<SkinVertexSource> vertices;
    std::vector<uint16_t> indices; // three per triangle
};

struct RotationKeySource
{
    int32_t frame = 0;
    float x = 0, y = 0, z = 0, w = 1;
};

struct PositionKeySource
{
    int32_t frame = 0;
    float x = 0, y = 0, z = 0;
};

struct BoneSource
{
    int32_t parent = -1;
    std::array<float, 16> bind{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<RotationKeySource> rotations;
    std::vector<PositionKeySource> positions;
};

struct AnimationSource
{
    int32_t firstValue = 0;
    int32_t frameCount = 0;
    std::vector<BoneSource> bones;
};

struct ActionEntrySource
{
    std::string name; // empty: an empty entry
    int32_t endMode = 0, nextMotion = 0;
    float trailStart = 0, trailEnd = 0, hitFrame = 0, secondHitFrame = 0;
};

struct PartListSource
{
    std::vector<std::string> meshes;
    std::vector<std::string> textures;
    std::vector<std::array<int32_t, 3>> entries; // mesh index, texture index, opaque
};

struct MonsterModelSource
{
    uint8_t alpha = 255;
    std::array<std::string, 9> animations;
    std::array<std::string, 4> sounds;
    std::array<std::string, 4> effects;
    std::vector<std::pair<std::string, std::string>> meshes; // mesh, texture
    float height = 2.0f;
    std::vector<std::pair<int32_t, int32_t>> boneEffects; // bone, definition
};

std::string Encode3dc(const SkinMeshSource& mesh);
std::string EncodeAni(const AnimationSource& animation);
std::string EncodeAlt(const std::vector<ActionEntrySource>& entries);
std::string EncodeMlt(const PartListSource& list);
std::string EncodeMon(const std::vector<MonsterModelSource>& models);
// The card game's ten dealer lists in data/Strip with their meshes, skins and motions.
void WriteDealerModels(DataFolder& folder);

// The humanoid skeleton of the sample characters: its bones with their bind matrices, no keys.
std::vector<BoneSource> HumanoidSkeleton();
// Index of a named bone of HumanoidSkeleton (-1 when there is none).
int32_t HumanoidBone(const std::string& name);
// The inverse of a bone's bind matrix: a skinned mesh's offset of that bone.
std::array<float, 16> HumanoidBoneOffset(int32_t bone);

// data/Character (action lists, animations, part lists, meshes, shadow meshes, textures),
// data/Monster, data/Npc and data/Vehicle (model lists with their meshes, animations, textures),
// and data/Item (the item model lists and drop models, WriteItemModels).
void WriteActorModels(DataFolder& folder);
// data/Vehicle: the four races' mount and vehicle lists (models 0..13) with their skeleton,
// motions, meshes and textures.
void WriteVehicles(DataFolder& folder);

} // namespace mkdata
