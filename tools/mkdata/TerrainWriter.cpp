#include "tools/mkdata/TerrainWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

namespace
{

constexpr uint32_t kMapTexels = 128; // side of a block's light and alpha maps

void PutNameField(std::string& s, const std::string& name)
{
    std::string n = name.substr(0, 255);
    n.resize(256, '\0');
    s += n;
}

std::string DdsName(const std::string& name)
{
    return name.size() >= 4 ? name.substr(0, name.size() - 3) + "dds" : name;
}

// Rolling hills, a steep bank along x = 300 .. 310 samples and a lake reaching below 0 around
// (700, 700) on the larger map.
uint16_t Hills(int32_t x, int32_t z)
{
    const double h =
        10600 + 2500 * std::sin(x * 0.021) * std::cos(z * 0.017) + 900 * std::sin((x + 2 * z) * 0.09);
    const double bank = x > 300 && x < 310 ? (x - 300) * 400.0 : (x >= 310 ? 4000.0 : 0.0);
    const double lake = std::max(0.0, 1.0 - std::hypot(x - 700.0, z - 700.0) / 120.0) * 9000;
    const double lake1 = std::max(0.0, 1.0 - std::hypot(x - 380.0, z - 120.0) / 80.0) * 9000;
    return uint16_t(std::clamp(h + bank - lake - lake1, 0.0, 65535.0));
}

// How far the cove behind the spawn lowers the meadow at world (x, z).
float CoveDepth(float x, float z)
{
    if (z >= CoveShoreZ || x <= CoveX0 || x >= CoveX1)
        return 0.0f;
    const float side = std::min({1.0f, (x - CoveX0) / CoveSide, (CoveX1 - x) / CoveSide});
    const float ease = side * side * (3.0f - 2.0f * side);
    return std::min(CoveSlope * (CoveShoreZ - z), SpawnGroundHeight - CoveBottom) * ease;
}

// The meadow's own ground at world (x, z): flat at SpawnGroundHeight but for the hill, the steep
// bank with its ledge, the lake and the cove.
float MeadowHeight(float x, float z)
{
    float h = SpawnGroundHeight - CoveDepth(x, z);
    const float hill = std::hypot(x - HillCentreX, z - HillCentreZ);
    if (hill < HillRadius)
        h += HillHeight * (1.0f - hill / HillRadius);
    if (z >= BankZ0 && z <= BankZ1 && x < BankFoot)
        h += 2.0f * std::min(BankFoot - x, 6.0f);
    const float lake = std::hypot(x - LakeCentreX, z - LakeCentreZ);
    if (lake < LakeRadius)
        h += (LakeBottom - SpawnGroundHeight) * std::min(1.0f, 2.0f * (1.0f - lake / LakeRadius));
    return h;
}

// South of the smaller map's meadow the hills sink into an open sea, which the cove behind the spawn
// runs into: from the cove's depth at the meadow's rim its floor falls away to SeaFloor, and it
// stays open to the map's southern edge, so that from the shore the water mirrors the sky out to
// the fog rather than a wall of hills close by. Sideways it rises back into the hills, which keeps
// the old house's corner dry. Returns the raw hills height at sample (x, z) lowered by the sea.
double SinkIntoOpenSea(double hills, int32_t x, int32_t z)
{
    constexpr double kNorth = SeaNorthZ / 2.0, kCentreX = SpawnX / 2.0, kHalfWidth = SeaHalfWidth / 2.0;
    constexpr double kRamp = 15.0; // samples over which the hills come back
    const double north = std::clamp((kNorth + kRamp - z) / kRamp, 0.0, 1.0);
    const double side = std::clamp((kHalfWidth + kRamp - std::abs(x - kCentreX)) / kRamp, 0.0, 1.0);
    const double t = std::min(north, side);
    const double weight = t * t * (3.0 - 2.0 * t);
    const double floor =
        std::max(double(SeaFloor), CoveBottom - SeaFloorSlope * 2.0 * std::max(0.0, kNorth - z));
    return std::min(hills, hills + (TerrainRawHeight(float(floor)) - hills) * weight);
}

// The smaller map's meadow: dry ground at SpawnGroundHeight around the test server's spawn
// point, wide enough for the crowd in front of the player and the camera behind it, with the
// hill, bank, lake and cove of MeadowHeight, eased into the hills over a rim. Sample (x, z) lies at world
// (2x, 2z).
uint16_t HillsWithMeadow(int32_t x, int32_t z)
{
    constexpr double kCentreX = SpawnX / 2.0, kCentreZ = SpawnZ / 2.0 + 6.0;
    constexpr double kFlat = 24.0, kRim = 12.0;
    const double distance = std::hypot(x - kCentreX, z - kCentreZ);
    const double hills = SinkIntoOpenSea(Hills(x, z), x, z);
    if (distance >= kFlat + kRim)
        return uint16_t(hills);
    if (distance < kFlat)
        return TerrainRawHeight(MeadowHeight(2.0f * float(x), 2.0f * float(z)));
    // The cove runs on into the rim, whose far side rises from the water into the hills.
    const double meadow = TerrainRawHeight(SpawnGroundHeight - CoveDepth(2.0f * float(x), 2.0f * float(z)));
    const double t = std::clamp((distance - kFlat) / kRim, 0.0, 1.0);
    const double ease = t * t * (3.0 - 2.0 * t);
    return uint16_t(std::lround(meadow + (hills - meadow) * ease));
}

// The light map texel of brightness l over ground of raw height `raw`: ground under the water
// (height below 0) fades towards a dark sea blue with depth, fully at kDarkDepth, so that
// the sea's floor does not show as bright meadow through the water.
uint32_t UnderwaterLight(uint32_t l, uint16_t raw)
{
    constexpr float kDarkDepth = 8.0f;
    const float depth = std::max(0.0f, -(float(raw) * 0.02f - 200.0f));
    const float t = std::min(1.0f, depth / kDarkDepth);
    const auto channel = [&](float keep) { return uint32_t(float(l) * (1.0f - (1.0f - keep) * t)); };
    return 0xFF000000u | channel(0.25f) << 16 | channel(0.4f) << 8 | channel(0.6f);
}

} // namespace

uint8_t LayerBands(int32_t x, int32_t z, int32_t count)
{
    return uint8_t(((x / 40) + (z / 56)) % count);
}

void AddFieldWithBlockMaps(DataFolder& folder, const TerrainField& f)
{
    folder.AddMember("data/world/" + f.stem + ".wld", EncodeFieldWorld(f));
    const int32_t samples = f.mapSize / 2 + 1;
    const int blocks = f.mapSize / 1024;
    for (int row = 0; row < blocks; ++row)
        for (int col = 0; col < blocks; ++col)
        {
            const std::string base =
                "data/world/Field/" + f.stem + "/" + f.stem + "_" + std::to_string(row) + std::to_string(col);
            // Texel (u, v) covers the block's samples from (u, v) x 512 / texels.
            auto sample = [&](uint32_t u, uint32_t v)
            {
                const int32_t x = std::min(samples - 1, col * 512 + int32_t(u * 512 / kMapTexels));
                const int32_t z = std::min(samples - 1, row * 512 + int32_t(v * 512 / kMapTexels));
                return std::pair{x, z};
            };
            Image light{kMapTexels, kMapTexels, {}};
            for (uint32_t v = 0; v < kMapTexels; ++v)
                for (uint32_t u = 0; u < kMapTexels; ++u)
                {
                    // A baked shadow east of the bank, and a soft darkening down the slopes.
                    const auto [x, z] = sample(u, v);
                    const bool shadow = x >= 310 && x < 340;
                    const int32_t slope =
                        std::abs(int32_t(f.height(std::min(x + 1, samples - 1), z)) - f.height(x, z));
                    const uint32_t l = uint32_t(std::clamp(255 - slope / 8 - (shadow ? 90 : 0), 60, 255));
                    light.argb.push_back(UnderwaterLight(l, f.height(x, z)));
                }
            folder.AddMember(base + "_L.dds", EncodeDds(light, DdsFormat::A8R8G8B8, true));
            for (size_t i = 0; i < f.layers.size() && i < 8; ++i)
            {
                if (f.layers[i].detail.empty())
                    continue;
                Image alpha{kMapTexels, kMapTexels, {}};
                for (uint32_t v = 0; v < kMapTexels; ++v)
                    for (uint32_t u = 0; u < kMapTexels; ++u)
                    {
                        const auto [x, z] = sample(u, v);
                        // Full weight where the layer lies (the first layer everywhere), none elsewhere.
                        const bool here = i == 0 || f.layer(x, z) == i;
                        alpha.argb.push_back((here ? 0xFF000000u : 0u) | 0x808080u);
                    }
                folder.AddMember(base + "_A" + std::to_string(i) + ".dds",
                                 EncodeDds(alpha, DdsFormat::A8R8G8B8, true));
            }
        }
}

std::string EncodeTerrainSection(const TerrainField& f)
{
    const int32_t n = f.mapSize / 2 + 1;
    std::string s;
    s.reserve(size_t(n) * size_t(n) * 3 + 4 + f.layers.size() * 516);
    for (int32_t z = 0; z < n; ++z)
        for (int32_t x = 0; x < n; ++x)
        {
            const uint16_t h = f.height(x, z);
            s.push_back(char(h & 0xFF));
            s.push_back(char(h >> 8));
        }
    for (int32_t z = 0; z < n; ++z)
        for (int32_t x = 0; x < n; ++x)
            s.push_back(char(f.layer(x, z)));
    PutU32(s, uint32_t(f.layers.size()));
    for (const TerrainLayer& l : f.layers)
    {
        PutNameField(s, l.detail);
        PutF32(s, l.tileSize);
        PutNameField(s, l.footstep);
    }
    return s;
}

std::string EncodeFieldWorld(const TerrainField& f)
{
    std::string s("FLD", 4);
    PutU32(s, uint32_t(f.mapSize));
    s += EncodeTerrainSection(f);
    PutNameField(s, f.water);
    return s;
}

std::string EncodeWaterFile(float tileSize, uint32_t colour, int32_t periodMs,
                            const std::vector<std::string>& frames)
{
    std::string s;
    PutF32(s, tileSize);
    PutU32(s, colour);
    PutU32(s, uint32_t(periodMs));
    PutU32(s, uint32_t(frames.size()));
    for (const std::string& frame : frames)
        PutNameField(s, frame);
    return s;
}

namespace
{

// The sky picture the bump water reflects (zenith blue at the top, pale at the horizon in the
// middle row, a dark sea colour below), the wave normals it ripples with, and the effect file
// whose presence switches the bump water on (the client never reads its text).
Image SkyCubeImage()
{
    constexpr uint32_t kSide = 64;
    Image image = SolidImage(kSide, kSide, 0);
    for (uint32_t y = 0; y < kSide; ++y)
    {
        const float t = float(y) / float(kSide - 1); // 0 top .. 1 bottom
        const float sky = std::min(t * 2.0f, 1.0f);
        const auto channel = [&](float zenith, float horizon, float below)
        { return uint32_t(t <= 0.5f ? zenith + (horizon - zenith) * sky : below); };
        const uint32_t argb =
            0xFF000000u | channel(40, 200, 20) << 16 | channel(90, 220, 50) << 8 | channel(200, 240, 70);
        for (uint32_t x = 0; x < kSide; ++x)
            image.argb[size_t(y) * kSide + x] = argb;
    }
    return image;
}

Image WaveNormalImage()
{
    constexpr uint32_t kSide = 64;
    constexpr float kTwoPi = 6.2831853f;
    Image image = SolidImage(kSide, kSide, 0);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const float dx = 0.35f * std::cos(kTwoPi * 2.0f * float(x) / kSide);
            const float dy = 0.35f * std::cos(kTwoPi * 3.0f * float(y) / kSide);
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            const auto byte = [length](float n) { return uint32_t((n / length * 0.5f + 0.5f) * 255.0f); };
            image.argb[size_t(y) * kSide + x] = 0xFF000000u | byte(-dx) << 16 | byte(-dy) << 8 | byte(1.0f);
        }
    return image;
}

void WriteWaterFiles(DataFolder& folder)
{
    folder.AddMember("data/sky/skycube.bmp", EncodeBmp24(SkyCubeImage()));
    folder.AddMember("data/Effect/wave.dds", EncodeDds(WaveNormalImage(), DdsFormat::A8R8G8B8, true));
    folder.AddLoose("BumpWater_R.fx",
                    "// technique BumpReflect: built into the client; this file only switches it on\n");
}

} // namespace

std::vector<TerrainLayer> SampleTerrainLayers()
{
    return {{"grass01.tga", 0xFF5A7A3A, 64, "ch_walkg001.wav"},
            {"rock01.tga", 0xFF7A7A78, 32, "ch_walks001.wav"},
            {"sand01.tga", 0xFFC2B080, 48, "ch_walke001.wav"},
            {"mud01.tga", 0xFF5C4430, 40, "ch_walke001.wav"}};
}

void WriteTerrain(DataFolder& folder)
{
    const std::vector<TerrainLayer> layers = SampleTerrainLayers();
    for (const TerrainLayer& l : layers)
    {
        // A little texture so that the tiling shows: two shades in a checker.
        const uint32_t dark = (l.colour & 0xFF000000u) | (((l.colour >> 1) & 0x007F7F7Fu) + 0x00202020u);
        folder.AddMember("data/Terrain/detail/" + DdsName(l.detail),
                         EncodeDds(CheckerImage(64, 64, 8, l.colour, dark), DdsFormat::A8R8G8B8, true));
    }
    TerrainField small{"1",
                       1024,
                       HillsWithMeadow,
                       [](int32_t x, int32_t z) { return LayerBands(x, z, kSampleZoneLayers); },
                       {layers.begin(), layers.begin() + kSampleZoneLayers},
                       "sea01.wtr"};
    TerrainField large{"2",    2048,       Hills, [](int32_t x, int32_t z) { return LayerBands(x, z, 4); },
                       layers, "sea01.wtr"};
    AddFieldWithBlockMaps(folder, small);
    AddFieldWithBlockMaps(folder, large);

    std::vector<std::string> frames;
    for (int i = 0; i < 8; ++i)
    {
        const std::string frame = "sea" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tga";
        frames.push_back(frame);
        const uint32_t shade = 0x60u + uint32_t(i) * 8u;
        folder.AddMember("data/entity/water/" + DdsName(frame),
                         EncodeDds(CheckerImage(64, 64, 16, 0xC0000000u | shade << 8 | 0xE0u,
                                                0xC0000000u | (shade + 0x20u) << 8 | 0xF0u),
                                   DdsFormat::A8R8G8B8, true));
    }
    folder.AddMember("data/entity/water/sea01.wtr", EncodeWaterFile(256, 0x50FFFFFF, 100, frames));
    WriteWaterFiles(folder);
}

void AddFlatBlockMaps(DataFolder& folder, const std::string& stem, uint32_t texels)
{
    const std::string base = "data/world/Field/" + stem + "/" + stem + "_00";
    folder.AddMember(base + "_L.dds",
                     EncodeDds(SolidImage(texels, texels, 0xFFFFFFFF), DdsFormat::A8R8G8B8, true));
    folder.AddMember(base + "_A0.dds",
                     EncodeDds(SolidImage(texels, texels, 0xFF808080), DdsFormat::A8R8G8B8, true));
}

} // namespace mkdata
