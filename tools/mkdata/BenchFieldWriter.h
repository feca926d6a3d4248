#pragma once

// The bench field: a flat 1024 map "90" at height 10 under one grass layer, with its block maps,
// for the crowd benchmarks and soak runs (the world frame measures actors, not terrain detail).

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

// Height of the bench field's ground in world units, and its map stem.
constexpr float kBenchFieldHeight = 10.0f;
constexpr const char* kBenchFieldStem = "90";

void WriteBenchField(DataFolder& folder);

} // namespace mkdata
