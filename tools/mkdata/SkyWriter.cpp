// The sky of the fields: a dome seen from inside, a clear and an overcast texture for it, two
// cloud layers with soft alpha, and the seven round glows of the sun's lens flare.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/ZoneWriter.h"

namespace mkdata
{
namespace
{

constexpr float kPi = 3.14159265f;
constexpr float kDomeRadius = 8000.0f;
constexpr int kDomeSlices = 24, kDomeRings = 10;

// A hemisphere reaching a little below the horizon, its normals pointing inwards, v = 0 at the
// top and 1 at the lowest ring. Every triangle is stored in both windings so that any cull mode
// leaves the inside visible.
StaticMeshSource Dome()
{
    StaticMeshSource mesh;
    mesh.name = "sky";
    for (int r = 0; r <= kDomeRings; ++r)
    {
        const float elevation = kPi / 2 - float(r) / kDomeRings * (kPi / 2 + 0.15f);
        for (int s = 0; s <= kDomeSlices; ++s)
        {
            const float azimuth = float(s) / kDomeSlices * 2 * kPi;
            const float x = std::cos(elevation) * std::cos(azimuth);
            const float y = std::sin(elevation);
            const float z = std::cos(elevation) * std::sin(azimuth);
            mesh.vertices.push_back({x * kDomeRadius, y * kDomeRadius, z * kDomeRadius, -x, -y, -z,
                                     float(s) / kDomeSlices, float(r) / kDomeRings});
        }
    }
    const int row = kDomeSlices + 1;
    for (int r = 0; r < kDomeRings; ++r)
        for (int s = 0; s < kDomeSlices; ++s)
        {
            const uint16_t a = uint16_t(r * row + s), b = uint16_t(a + 1), c = uint16_t(a + row),
                           d = uint16_t(c + 1);
            for (uint16_t i : {a, b, c, b, d, c, a, c, b, b, c, d})
                mesh.indices.push_back(i);
        }
    return mesh;
}

uint32_t Mix(uint32_t from, uint32_t to, float t)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16, 24})
    {
        const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
        out |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// Top to bottom from `zenith` to `horizon`.
Image VerticalGradient(uint32_t zenith, uint32_t horizon)
{
    Image image = SolidImage(64, 64, zenith);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            image.argb[y * image.width + x] = Mix(zenith, horizon, float(y) / float(image.height - 1));
    return image;
}

// White puffs on a clear ground: alpha from a few overlapping round blobs that tile.
Image Clouds(uint32_t seed, float cover)
{
    Image image = SolidImage(128, 128, 0x00FFFFFF);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
        {
            const float u = float(x) / float(image.width) * 2 * kPi,
                        v = float(y) / float(image.height) * 2 * kPi;
            const float k = float(seed);
            float n = std::sin(u * 2 + k) * std::cos(v * 3 - k) + 0.5f * std::sin(u * 5 - 2 * k + v * 4) +
                      0.25f * std::cos(u * 9 + v * 7 + k);
            n = (n + 1.75f) / 3.5f; // about 0..1
            const float a = std::clamp((n - (1.0f - cover)) / cover, 0.0f, 1.0f);
            image.argb[y * image.width + x] = uint32_t(a * 255.0f) << 24 | 0x00FFFFFF;
        }
    return image;
}

// A round glow: the colour at the centre falling to black at the rim, or a ring.
Image Glow(uint32_t colour, bool ring)
{
    Image image = SolidImage(64, 64, 0xFF000000);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
        {
            const float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            float t = ring ? std::max(0.0f, 1.0f - std::fabs(d - 0.8f) * 8.0f) : std::max(0.0f, 1.0f - d);
            t = t * t;
            image.argb[y * image.width + x] = Mix(0xFF000000, colour, t);
        }
    return image;
}

} // namespace

void WriteSky(DataFolder& folder)
{
    folder.AddMember("data/sky/sky.3do", Encode3do(Dome()));
    folder.AddMember("data/sky/sky.bmp", EncodeBmp24(VerticalGradient(0xFF2F6FC8, 0xFFB8D4F0)));
    folder.AddMember("data/sky/sky_001.bmp", EncodeBmp24(VerticalGradient(0xFF5A5E66, 0xFF9A9EA6)));
    folder.AddMember("data/sky/clouds01.tga", EncodeTga32(Clouds(1, 0.45f)));
    folder.AddMember("data/sky/clouds02.tga", EncodeTga32(Clouds(4, 0.3f)));
    const uint32_t kFlares[7] = {0xFFFFFFFF, 0xFFFFE0A0, 0xFFFFFFFF, 0xFFFFFFFF,
                                 0xFFFFC080, 0xFFA0C0FF, 0xFFFFFFFF};
    for (int i = 0; i < 7; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "data/Lensflare/flare%d.jpg", i);
        folder.AddMember(name, EncodeJpeg(Glow(kFlares[i], i == 5)));
    }
}

} // namespace mkdata
