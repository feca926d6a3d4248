#pragma once

// Item models: static meshes (.3DO, key-framed too) and item model lists (.ITM), and the family
// writer that builds the seventeen lists of data/Item with their meshes and textures, the shared
// drop and gold models, the reflection texture and the plain arrow.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

struct StaticVertexSource
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
};

// Every vertex's position and normal at one frame (one entry per vertex of the mesh).
struct KeyFrameSource
{
    int32_t frame = 0;
    std::vector<std::array<float, 6>> vertices; // x, y, z, nx, ny, nz
};

struct StaticMeshSource
{
    std::string name; // stored and not used by the reader
    std::vector<StaticVertexSource> vertices;
    std::vector<uint16_t> indices; // three per triangle
    int32_t endFrame = 0;
    std::vector<KeyFrameSource> frames;
};

struct ItemEntrySource
{
    int32_t meshIndex = 0;
    int32_t textureIndex = 0;
    int32_t glowKind = -1;
    int32_t trailKind = 0;
    bool hasTrail = false;
    std::array<uint8_t, 3> trailColour{255, 255, 255};
    float trailBase = 0, trailTip = 0;
    int32_t solid = 1;
};

struct ItemListSource
{
    std::vector<std::string> meshes;   // .3DO names in data/Item/3DO
    std::vector<std::string> textures; // names in data/Item/DDS
    std::vector<ItemEntrySource> entries;
};

std::string Encode3do(const StaticMeshSource& mesh);
std::string EncodeItm(const ItemListSource& list);

// An axis-aligned box from (x0, y0, z0) to (x1, y1, z1): 24 vertices with face normals, 12
// triangles.
StaticMeshSource StaticBox(float x0, float y0, float z0, float x1, float y1, float z1);

// data/Item: "01.ITM" .. "15.ITM", "19.ITM", "34.ITM" (eight entries each, every glow kind and
// trails on the blades), their meshes and textures, the drop and gold models, reflection.dds,
// and the key-framed plain arrow.
void WriteItemModels(DataFolder& folder);

} // namespace mkdata
