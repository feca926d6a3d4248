#pragma once

// Indoor-scene files of the sample data: the octree of light-mapped meshes grouped by texture,
// with or without stored collision meshes, and the family writer that puts the sample dungeon
// and a small placed scene (with their light maps) into data/world/dungeon.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ModelWriter.h"

namespace mkdata
{

struct DungeonVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    uint32_t diffuse = 0xFFFFFFFF;
    float u = 0, v = 0;   // base texture
    float lu = 0, lv = 0; // light map
};

struct DungeonMeshSource
{
    int32_t lightMap = 0;
    std::vector<DungeonVertex> vertices; // none: the 8-byte record
    std::vector<uint16_t> indices;       // three per triangle
};

struct DungeonGroupSource
{
    int32_t texture = 0;
    std::vector<DungeonMeshSource> meshes;
};

struct DungeonNodeSource
{
    ModelBox subtree;
    ModelBox own;
    std::vector<DungeonGroupSource> groups;
    bool hasCollision = false;
    CollisionSource collision;
    std::array<std::shared_ptr<DungeonNodeSource>, 8> children;
};

struct DungeonSource
{
    ModelBox box;
    std::vector<std::string> textures; // empty name: no texture
    int32_t lightMaps = 0;
    std::shared_ptr<DungeonNodeSource> root; // null: an empty scene
};

std::string EncodeDungeon(const DungeonSource& scene);

// A quad over [x0, x1] x [z0, z1] facing up, at y0 along x0 and y1 along x1, its light map
// spanning the quad.
DungeonMeshSource FloorQuad(float x0, float x1, float z0, float z1, float y0, float y1, int32_t lightMap,
                            uint32_t diffuse = 0xFFFFFFFF);

// data/world/dungeon: "Dungeon01.dgn" (two levels joined by a ramp) with its light maps in
// "Dungeon01.\Dungeon01._L<i>.dds" (named after the scene less its last three characters) and the placed
// scene "Hut.dgn"; their textures in data/entity/texture.
void WriteDungeons(DataFolder& folder);

} // namespace mkdata
