#include "tools/mkdata/ReadableGround.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/mkdata/TerrainWriter.h"

namespace mkdata
{

namespace
{

// The field part of a world file: "FLD\0", the map size, the heights, the layer bytes.
constexpr size_t kHeightsAt = 8;
constexpr uint32_t kBlendTexels = 128; // side of a block's blend maps, as the terrain family writes them
constexpr uint32_t kZoneImageSide = 512;
constexpr uint32_t kGroundTexels = 128;

uint32_t Rgb(int r, int g, int b)
{
    return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
           uint32_t(std::clamp(b, 0, 255));
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Value noise 0..1 over a lattice of `period` cells across the texture, wrapping at its edges.
float TiledNoise(float u, float v, uint32_t period, uint32_t seed)
{
    const float x = u * float(period), y = v * float(period);
    const uint32_t x0 = uint32_t(x) % period, y0 = uint32_t(y) % period;
    const uint32_t x1 = (x0 + 1) % period, y1 = (y0 + 1) % period;
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto at = [&](uint32_t a, uint32_t b) { return float(Hash(a, b, seed) & 0xFFFF) / 65535.0f; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * sx;
    return top + (bottom - top) * sy;
}

// Octaves of TiledNoise from `period` up, each half as strong: 0..1.
float Fractal(float u, float v, uint32_t period, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, w = 1;
    for (int o = 0; o < octaves; ++o, period *= 2, w *= 0.5f)
    {
        sum += w * TiledNoise(u, v, period, seed + uint32_t(o));
        weight += w;
    }
    return sum / weight;
}

uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const auto c = [&](int shift)
    { return int(float((a >> shift) & 0xFF) * (1 - t) + float((b >> shift) & 0xFF) * t + 0.5f); };
    return Rgb(c(16), c(8), c(0));
}

uint32_t Scaled(uint32_t argb, float f)
{
    const auto c = [&](int shift) { return int(float((argb >> shift) & 0xFF) * f + 0.5f); };
    return Rgb(c(16), c(8), c(0));
}

// Grass: mottled greens with short blades, darker and lighter.
uint32_t GrassTexel(float u, float v)
{
    const float patches = Fractal(u, v, 4, 3, 11);
    uint32_t c = Mix(Rgb(62, 98, 40), Rgb(112, 140, 58), patches);
    const float blades = TiledNoise(u, v * 0.25f, 64, 12) * 0.6f + TiledNoise(u, v, 32, 13) * 0.4f;
    return Scaled(c, 0.78f + 0.44f * blades);
}

// Rock: grey slabs of two shades with dark cracks between them.
uint32_t RockTexel(float u, float v)
{
    const float slab = Fractal(u, v, 4, 4, 21);
    uint32_t c = Mix(Rgb(96, 94, 90), Rgb(150, 148, 140), slab);
    const float grain = TiledNoise(u, v, 64, 22);
    c = Scaled(c, 0.88f + 0.24f * grain);
    const float ridge = std::abs(Fractal(u, v, 8, 2, 23) - 0.5f);
    return ridge < 0.03f ? Scaled(c, 0.55f + 10.0f * ridge) : c;
}

// Sand: a fine grain over wind ripples.
uint32_t SandTexel(float u, float v)
{
    const float warp = Fractal(u, v, 4, 2, 31);
    const float ripple = 0.5f + 0.5f * std::sin(6.2831853f * (8.0f * v + 1.5f * warp));
    uint32_t c = Mix(Rgb(196, 176, 124), Rgb(222, 206, 156), ripple);
    const float grain = TiledNoise(u, v, 128, 32);
    return Scaled(c, 0.9f + 0.2f * grain);
}

// Mud: dark brown blotches with wet darker pools.
uint32_t MudTexel(float u, float v)
{
    const float blotch = Fractal(u, v, 4, 4, 41);
    uint32_t c = Mix(Rgb(70, 50, 34), Rgb(118, 90, 60), blotch);
    return Scaled(c, 0.85f + 0.3f * TiledNoise(u, v, 64, 42));
}

// The field of a world file read back: its sample side and heights.
struct FieldHeights
{
    int32_t samples = 0;
    std::vector<float> heights;

    float At(int32_t x, int32_t z) const
    {
        x = std::clamp(x, 0, samples - 1);
        z = std::clamp(z, 0, samples - 1);
        return heights[size_t(z) * size_t(samples) + size_t(x)];
    }
    // The largest height difference to a neighbouring sample.
    float Rise(int32_t x, int32_t z) const
    {
        const float h = At(x, z);
        return std::max({std::abs(At(x + 1, z) - h), std::abs(At(x - 1, z) - h), std::abs(At(x, z + 1) - h),
                         std::abs(At(x, z - 1) - h)});
    }
    GroundLayer Ground(int32_t x, int32_t z) const { return GroundAt(At(x, z), Rise(x, z)); }
};

bool ReadField(const std::string& world, FieldHeights& field)
{
    if (world.size() < kHeightsAt || world.compare(0, 4, std::string("FLD", 4)) != 0)
        return false;
    const uint32_t mapSize = uint8_t(world[4]) | uint32_t(uint8_t(world[5])) << 8 |
                             uint32_t(uint8_t(world[6])) << 16 | uint32_t(uint8_t(world[7])) << 24;
    if (mapSize == 0 || mapSize > 4096)
        return false;
    const int32_t n = int32_t(mapSize / 2 + 1);
    if (world.size() < kHeightsAt + size_t(n) * size_t(n) * 3)
        return false;
    field.samples = n;
    field.heights.resize(size_t(n) * size_t(n));
    for (size_t i = 0; i < field.heights.size(); ++i)
    {
        const uint32_t raw =
            uint8_t(world[kHeightsAt + 2 * i]) | uint32_t(uint8_t(world[kHeightsAt + 2 * i + 1])) << 8;
        field.heights[i] = float(raw) * 0.02f - 200.0f;
    }
    return true;
}

// The layer bytes of the world file laid by GroundAt, and each layer's blend map: full weight for
// the first layer everywhere, for the others the share of the samples around a texel on it.
void Relay(DataFolder& folder, const std::string& id, const FieldHeights& field)
{
    const std::string path = "data/world/" + id + ".wld";
    std::string world = folder.Get(path);
    const size_t layersAt = kHeightsAt + size_t(field.samples) * size_t(field.samples) * 2;
    std::vector<uint8_t> layers(size_t(field.samples) * size_t(field.samples));
    for (int32_t z = 0; z < field.samples; ++z)
        for (int32_t x = 0; x < field.samples; ++x)
            layers[size_t(z) * size_t(field.samples) + size_t(x)] = uint8_t(field.Ground(x, z));
    for (size_t i = 0; i < layers.size(); ++i)
        world[layersAt + i] = char(layers[i]);
    folder.AddMember(path, world);

    const int32_t blocks = (field.samples - 1) / 512;
    const int32_t per = 512 / int32_t(kBlendTexels);
    for (int32_t row = 0; row < blocks; ++row)
        for (int32_t col = 0; col < blocks; ++col)
            for (uint8_t layer = 1; layer < 3; ++layer)
            {
                const std::string name = "data/world/Field/" + id + "/" + id + "_" + std::to_string(row) +
                                         std::to_string(col) + "_A" + std::to_string(layer) + ".dds";
                if (folder.Get(name).empty())
                    continue;
                Image blend = SolidImage(kBlendTexels, kBlendTexels, 0);
                for (uint32_t v = 0; v < kBlendTexels; ++v)
                    for (uint32_t u = 0; u < kBlendTexels; ++u)
                    {
                        int32_t on = 0, all = 0;
                        const int32_t x0 = col * 512 + int32_t(u) * per, z0 = row * 512 + int32_t(v) * per;
                        for (int32_t z = z0 - 2; z < z0 + per + 2; ++z)
                            for (int32_t x = x0 - 2; x < x0 + per + 2; ++x, ++all)
                            {
                                const int32_t cx = std::clamp(x, 0, field.samples - 1);
                                const int32_t cz = std::clamp(z, 0, field.samples - 1);
                                on += layers[size_t(cz) * size_t(field.samples) + size_t(cx)] == layer;
                            }
                        blend.argb[size_t(v) * kBlendTexels + u] = uint32_t(on * 255 / all) << 24 | 0x808080u;
                    }
                folder.AddMember(name, EncodeDds(blend, DdsFormat::A8R8G8B8, true));
            }
}

// The zone image: texel (px, py) shows world (2 px, map size - 2 py), as the minimap and the map
// board place it. Water in blues by depth with a pale shore, the land in its ground's colour
// lit from the north-west, with a faint line every ten units of height.
Image ZonePicture(const FieldHeights& field)
{
    Image image = SolidImage(kZoneImageSide, kZoneImageSide, 0);
    const int32_t last = field.samples - 1;
    for (uint32_t py = 0; py < kZoneImageSide; ++py)
        for (uint32_t px = 0; px < kZoneImageSide; ++px)
        {
            const int32_t x = int32_t(px) * last / int32_t(kZoneImageSide);
            const int32_t z = last - int32_t(py) * last / int32_t(kZoneImageSide);
            const float h = field.At(x, z);
            uint32_t c;
            if (h < 0.0f)
                c = h > -0.6f ? Rgb(170, 200, 215) : Mix(Rgb(70, 140, 200), Rgb(20, 50, 110), -h / 15.0f);
            else
            {
                const GroundLayer g = field.Ground(x, z);
                c = g == GroundLayer::Grass  ? Mix(Rgb(84, 136, 60), Rgb(150, 150, 90), h / 60.0f)
                    : g == GroundLayer::Rock ? Rgb(136, 130, 120)
                                             : Rgb(214, 198, 146);
                // The slope toward the light (north-west: -x, +z) brightens, away from it darkens.
                const float toLight = (field.At(x - 1, z + 1) - field.At(x + 1, z - 1)) * -0.5f;
                c = Scaled(c, std::clamp(1.0f + 0.12f * toLight, 0.6f, 1.3f));
                if (std::floor(h / 10.0f) != std::floor(field.At(x + 1, z) / 10.0f) ||
                    std::floor(h / 10.0f) != std::floor(field.At(x, z - 1) / 10.0f))
                    c = Scaled(c, 0.8f);
            }
            image.argb[size_t(py) * kZoneImageSide + px] = c;
        }
    return image;
}

} // namespace

GroundLayer GroundAt(float height, float rise)
{
    if (height < 1.5f)
        return GroundLayer::Sand;
    if (rise > 1.3f || height > 45.0f)
        return GroundLayer::Rock;
    return GroundLayer::Grass;
}

Image GroundTexture(int layer)
{
    Image image = SolidImage(kGroundTexels, kGroundTexels, 0);
    for (uint32_t y = 0; y < kGroundTexels; ++y)
        for (uint32_t x = 0; x < kGroundTexels; ++x)
        {
            const float u = float(x) / float(kGroundTexels), v = float(y) / float(kGroundTexels);
            image.argb[size_t(y) * kGroundTexels + x] = layer == 0   ? GrassTexel(u, v)
                                                        : layer == 1 ? RockTexel(u, v)
                                                        : layer == 2 ? SandTexel(u, v)
                                                                     : MudTexel(u, v);
        }
    return image;
}

void DressSampleGround(DataFolder& folder)
{
    FieldHeights field;
    if (!ReadField(folder.Get("data/world/1.wld"), field))
        return;
    for (const char* id : {"1", "68", "50", "51", "42"})
        if (!folder.Get(std::string("data/world/") + id + ".wld").empty())
            Relay(folder, id, field);
    const std::vector<TerrainLayer> layers = SampleTerrainLayers();
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const std::string& detail = layers[i].detail;
        const std::string path = "data/Terrain/detail/" + detail.substr(0, detail.size() - 3) + "dds";
        if (!folder.Get(path).empty())
            folder.AddMember(path, EncodeDds(GroundTexture(int(i)), DdsFormat::A8R8G8B8, true));
    }
    if (!folder.Get("data/interface/MiniMap/1.tga").empty())
        folder.AddMember("data/interface/MiniMap/1.tga", EncodeTga32(ZonePicture(field)));
}

} // namespace mkdata
