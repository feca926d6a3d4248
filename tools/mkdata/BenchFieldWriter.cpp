#include "tools/mkdata/BenchFieldWriter.h"

#include <string>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/TerrainWriter.h"

namespace mkdata
{

namespace
{

constexpr int32_t kBenchMapSize = 1024;
constexpr uint32_t kBenchMapTexels = 64;
constexpr uint32_t kBenchGrass = 0xFF5A7A3A;
constexpr uint16_t kBenchRawHeight = TerrainRawHeight(kBenchFieldHeight);

} // namespace

void WriteBenchField(DataFolder& folder)
{
    const TerrainField field{kBenchFieldStem,
                             kBenchMapSize,
                             [](int32_t, int32_t) { return kBenchRawHeight; },
                             [](int32_t, int32_t) { return uint8_t(0); },
                             {{"benchgrass.tga", kBenchGrass, 32, "ch_walkg001.wav"}},
                             "sea01.wtr"};
    folder.AddMember("data/world/" + std::string(kBenchFieldStem) + ".wld", EncodeFieldWorld(field));
    folder.AddMember("data/Terrain/detail/benchgrass.dds",
                     EncodeDds(CheckerImage(64, 64, 8, kBenchGrass, 0xFF3D5A28), DdsFormat::A8R8G8B8, true));
    AddFlatBlockMaps(folder, std::string(kBenchFieldStem), kBenchMapTexels);
}

} // namespace mkdata
