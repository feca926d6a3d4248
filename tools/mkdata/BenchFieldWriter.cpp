#include "tools/mkdata/BenchFieldWriter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/mkdata/TerrainWriter.h"

namespace mkdata
{

namespace
{

constexpr int32_t kBenchMapSize = 1024;
constexpr float kBenchShoreSlope = 0.5f; // height lost per unit of z past the shore
constexpr float kBenchSeaFloor = -5.0f;

// Sample z lies at world z 2 x z.
uint16_t BenchHeight(int32_t, int32_t z)
{
    const float past = std::max(0.0f, float(2 * z) - kBenchShoreZ);
    return TerrainRawHeight(std::max(kBenchFieldHeight - kBenchShoreSlope * past, kBenchSeaFloor));
}

} // namespace

void WriteBenchField(DataFolder& folder)
{
    std::vector<TerrainLayer> layers = SampleTerrainLayers();
    layers.resize(size_t(kSampleZoneLayers));
    const TerrainField field{
        kBenchFieldStem, kBenchMapSize,
        BenchHeight,     [](int32_t x, int32_t z) { return LayerBands(x, z, kSampleZoneLayers); },
        layers,          "sea01.wtr"};
    AddFieldWithBlockMaps(folder, field);
}

} // namespace mkdata
