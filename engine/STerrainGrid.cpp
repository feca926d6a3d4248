/*
 * Holds the terrain's square grid of samples, each with a 16-bit raw height and an 8-bit layer.
 * Alloc sizes the grid from the map size, Read loads both arrays from a file, and Height, Normal
 * and LayerAt answer queries in grid coordinates. Outside the grid, these queries return fixed
 * values.
 */
#include "engine/STerrainGrid.h"

#include <cmath>
#include <new>

#include "engine/SFile.h"
#include "engine/STerrainParams.h"

bool STerrainGrid::Alloc(int32_t mapSize)
{
    FreeArrays();
    if (mapSize <= 0)
        return false;
    // Example: mapSize 1024 with inverseScale 0.5 gives 513 samples per side, because the +1 adds
    // the closing edge row.
    const int32_t size =
        static_cast<int32_t>(static_cast<float>(mapSize) * TerrainParams().inverseScale + 1.0f);
    const size_t count = size_t(size) * size_t(size);
    // Heights start at zero; layers are filled with 255 once both allocations succeed.
    heights.reset(new (std::nothrow) uint16_t[count]());
    layers.reset(new (std::nothrow) uint8_t[count]);
    if (!heights || !layers)
    {
        // If one allocation fails, both arrays are freed and n is left at 0.
        FreeArrays();
        return false;
    }
    std::fill(layers.get(), layers.get() + count, uint8_t(255));
    n = size;
    return true;
}

void STerrainGrid::FreeArrays()
{
    heights.reset();
    layers.reset();
    n = 0;
}

void STerrainGrid::Fill(float worldHeight)
{
    // The raw value is computed once and cut to 16 bits.
    const auto raw = static_cast<uint16_t>(TerrainParams().RawOf(worldHeight));
    std::fill(heights.get(), heights.get() + size_t(n) * size_t(n), raw);
}

bool STerrainGrid::Read(SFile* file)
{
    const size_t count = size_t(n) * size_t(n);
    if (!file || !heights)
        return false;
    // Little-endian on disk and in memory on every platform we build for.
    if (!file->Read(heights.get(), count * 2))
        return false;
    return file->Read(layers.get(), count);
}

float STerrainGrid::Sample(int32_t x, int32_t z) const
{
    if (n <= 0)
        return 0.0f;
    // Coordinates are clamped to the border, so samples past the edge repeat the edge values.
    x = x < 0 ? 0 : (x > n - 1 ? n - 1 : x);
    z = z < 0 ? 0 : (z > n - 1 ? n - 1 : z);
    return static_cast<float>(heights[size_t(z) * size_t(n) + size_t(x)]);
}

bool STerrainGrid::Contains(float x, float z) const
{
    const float size = static_cast<float>(n);
    // NaN and infinite coordinates fail isfinite and count as outside.
    return std::isfinite(x) && std::isfinite(z) && x >= 0.0f && x < size && z >= 0.0f && z < size;
}

float STerrainGrid::Height(float x, float z) const
{
    if (!Contains(x, z))
        return static_cast<float>(TerrainParams().RawOf(0.0f));
    // Heights are interpolated over 4-sample cells, each split into four triangles that meet at
    // centre c. Example: x 9, z 6 gives m 8, o 4, fx 1, fz 2; since fx < fz and fx + fz ≤ 4, the
    // triangle (m, o), (m, o+4), c is used.
    const int32_t m = 4 * static_cast<int32_t>(x / 4.0f);
    const int32_t o = 4 * static_cast<int32_t>(z / 4.0f);
    const float fx = x - static_cast<float>(m);
    const float fz = z - static_cast<float>(o);
    auto corner = [&](int32_t cx, int32_t cz)
    { return Vec3(static_cast<float>(cx), Sample(cx, cz), static_cast<float>(cz)); };
    const Vec3 c = corner(m + 2, o + 2);
    if (fx < fz)
    {
        if (fx + fz > 4.0f)
            return PlaneHeightAt(c, corner(m, o + 4), corner(m + 4, o + 4), x, z);
        return PlaneHeightAt(corner(m, o), corner(m, o + 4), c, x, z);
    }
    if (fx + fz > 4.0f)
        return PlaneHeightAt(c, corner(m + 4, o + 4), corner(m + 4, o), x, z);
    return PlaneHeightAt(corner(m, o), c, corner(m + 4, o), x, z);
}

void STerrainGrid::Normal(Vec3* out, float x1, float z1, float x2, float z2, float x3, float z3) const
{
    const STerrainParams& p = TerrainParams();
    // The height is truncated before it is scaled into world y.
    auto point = [&](float x, float z)
    { return Vec3(x, p.heightScale * std::trunc(Height(x, z)) + p.heightOffset, z); };
    const Vec3 a = point(x1, z1);
    *out = Normalized(Cross(point(x2, z2) - a, point(x3, z3) - a));
}

int32_t STerrainGrid::LayerAt(float x, float z) const
{
    if (!Contains(x, z))
        return 0;
    // Truncating the non-negative coordinates picks the sample at or before the point.
    return layers[size_t(static_cast<int32_t>(z)) * size_t(n) + size_t(static_cast<int32_t>(x))];
}
