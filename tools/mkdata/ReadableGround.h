#pragma once

// The sample zone's ground as a player reads it: grass on the meadows, sand on the shores and
// under the water, rock on the steep slopes and the heights, each detail texture a picture of its
// ground rather than a checker, and the zone image of the minimap and the map board a top-down
// picture of the zone (its heights, its grounds, the sea). Part of MakeSampleReadable.

#include <cstdint>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

// The layers of the sample fields (SampleTerrainLayers): grass, rock, sand.
enum class GroundLayer : uint8_t
{
    Grass = 0,
    Rock = 1,
    Sand = 2,
};

// The ground of a place of the given height whose steepest neighbour lies `rise` higher or lower
// one sample (two world units) away.
GroundLayer GroundAt(float height, float rise);

// The detail texture of the sample layer `layer` (0 grass, 1 rock, 2 sand, 3 mud): 128 texels
// square, seamless, its mean near the layer's colour.
Image GroundTexture(int layer);

// Re-lays the layers of map 1 (and the maps that share its field) by GroundAt, with their blend
// maps, replaces the detail textures and draws "MiniMap/1.tga" from the field. A folder without
// map 1 is left alone.
void DressSampleGround(DataFolder& folder);

} // namespace mkdata
