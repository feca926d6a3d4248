#pragma once

// The bench field: a 1024 map "90" under the sample zone's terrain layers, laid in its bands with
// its block maps, flat at height 10 around the crowd and falling past a shore behind it to a sea
// floor under the water plane, for the crowd benchmarks and soak runs. It names the sample zone's
// detail textures and sea (WriteTerrain writes them).

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

// Height of the bench field's ground in world units, its map stem, and where (world z) its ground
// starts to fall towards the sea.
constexpr float kBenchFieldHeight = 10.0f;
constexpr const char* kBenchFieldStem = "90";
constexpr float kBenchShoreZ = 560.0f;

void WriteBenchField(DataFolder& folder);

} // namespace mkdata
