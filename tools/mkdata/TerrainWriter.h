#pragma once

// The terrain and water of the sample field maps: world files holding the "FLD" tag, the map size,
// the terrain section (heights, layer bytes, layer table) and the water name; each block's light
// map ("_L.dds") and per-layer alpha maps ("_A%d.dds": weight in alpha, neutral grey in colour,
// since the colour enters the add-signed sum); the detail textures of data/Terrain/detail; the
// water file and its frames in data/entity/water. The zone family extends the world files.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

struct TerrainLayer
{
    std::string detail;  // detail texture name in the layer table ("" = no texture)
    uint32_t colour = 0; // the detail texture's base colour
    float tileSize = 64; // world units per repeat
    std::string footstep;
};

struct TerrainField
{
    std::string stem; // map file name without ".wld"
    int32_t mapSize = 1024;
    std::function<uint16_t(int32_t, int32_t)> height; // raw height at sample (x, z)
    std::function<uint8_t(int32_t, int32_t)> layer;   // layer byte at sample (x, z)
    std::vector<TerrainLayer> layers;
    std::string water; // water file name in data/entity/water
};

// Where the test server (tools/testserver) puts the player on map 1, and the height of the flat
// dry meadow around that point; a character's position lies 0.9 above the ground.
constexpr float SpawnX = 512.0f;
constexpr float SpawnZ = 512.0f;
constexpr float SpawnGroundHeight = 4.0f;
// The corner of the map's guild-house portal, a 4 x 4 square on the meadow ahead on the left of
// the spawn, short of the lake and clear of the ways the player walks to the house and the ladder.
constexpr float GuildPortalX0 = 488.0f, GuildPortalZ0 = 540.0f;

// What the meadow holds beside the crowd's ground, to walk against (world units): a hill of
// HillHeight above the meadow, round, centred between the two sight points, so that the line
// between them passes through it; a bank along x = BankFoot .. BankFoot - 6 that rises 2 units per
// unit of x (steeper than 60 degrees) to a ledge; a round lake whose bottom lies LakeBottom deep.
constexpr float HillCentreX = 490.0f, HillCentreZ = 506.0f, HillRadius = 8.0f, HillHeight = 4.0f;
constexpr float HillSightFromX = 478.0f, HillSightToX = 502.0f; // at z = HillCentreZ
constexpr float BankFoot = 474.0f, BankZ0 = 516.0f, BankZ1 = 536.0f;
constexpr float LakeCentreX = 512.0f, LakeCentreZ = 556.0f, LakeRadius = 10.0f, LakeBottom = -3.0f;
// Behind the spawn (towards -z) the meadow slopes down into a cove of the open sea south of the
// meadow, gently enough that a player at the spawn who turns round sees over the shore onto the
// water and the sky and far hills mirrored in it: from z = CoveShoreZ the ground falls CoveSlope per unit of
// z down to CoveBottom, between x = CoveX0 and CoveX1, eased in over CoveSide on each side; the house and its
// tree stay on dry meadow beside it, and the ground in front of the spawn and east of it stays flat.
constexpr float CoveShoreZ = 504.0f, CoveSlope = 0.3f, CoveBottom = -3.0f;
constexpr float CoveX0 = 494.0f, CoveX1 = 518.0f, CoveSide = 5.0f;
// The open sea the cove runs into: below the meadow's rim south of z = SeaNorthZ, within
// SeaHalfWidth of the spawn's x, its floor falling SeaFloorSlope per unit of z from CoveBottom
// down to SeaFloor, and open to the map's southern edge.
constexpr float SeaNorthZ = 480.0f, SeaHalfWidth = 240.0f, SeaFloorSlope = 0.1f, SeaFloor = -15.0f;

// The raw sample for a world height: the terrain stores height = raw x 0.02 - 200.
constexpr uint16_t TerrainRawHeight(float height)
{
    return uint16_t((height + 200.0f) / 0.02f + 0.5f);
}

// Heights (2 N^2 bytes), layer bytes (N^2), layer count and the 516-byte layer records.
std::string EncodeTerrainSection(const TerrainField& field);
// "FLD\0", the map size, the terrain section and the 256-byte water name.
std::string EncodeFieldWorld(const TerrainField& field);
// Tile size, colour, period, frame count and 256-byte frame names.
std::string EncodeWaterFile(float tileSize, uint32_t colour, int32_t periodMs,
                            const std::vector<std::string>& frames);

// The detail layers of the sample fields (grass, rock, sand, mud); the smaller map, the zone the
// game shows first, lays the first kSampleZoneLayers of them in bands.
std::vector<TerrainLayer> SampleTerrainLayers();
constexpr int32_t kSampleZoneLayers = 3;
// The layer byte of the sample fields at sample (x, z): diagonal bands of `count` layers.
uint8_t LayerBands(int32_t x, int32_t z, int32_t count);
// The world file of a field with its blocks' light maps (slopes darkened, ground under the sea
// fading to a sea blue) and alpha maps (full weight where the layer byte names the layer, the
// first layer everywhere). The detail textures and water it names are written by WriteTerrain.
void AddFieldWithBlockMaps(DataFolder& folder, const TerrainField& field);

// The two sample fields ("1": 1024, "2": 2048) with hills, a steep bank, a lake below 0, layers in
// patches and a baked shadow, their block maps, detail textures and the animated sea.
void WriteTerrain(DataFolder& folder);

// The light map (white) and first blend map (grey) of section 00 of a one-section field: a map
// without them does not load.
void AddFlatBlockMaps(DataFolder& folder, const std::string& stem, uint32_t texels = 64);

} // namespace mkdata
