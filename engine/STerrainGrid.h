#pragma once

// The terrain's sample grid: N x N raw 16-bit heights and N x N layer bytes, row-major with rows
// along z (index z N + x), and the lookups the terrain's queries are answered from. All
// coordinates are grid space.

#include <cstdint>
#include <memory>

#include "engine/SGeometry.h"

class SFile;

class STerrainGrid
{
public:
    // N = trunc(mapSize x inverse scale + 1); heights 0, layer bytes 255. False when the size is
    // not positive or the allocation fails.
    bool Alloc(int32_t mapSize);
    void FreeArrays();
    void Fill(float worldHeight);
    // 2 N^2 bytes of heights, then N^2 layer bytes; false at the first short read.
    bool Read(SFile* file);

    // The raw height at (x, z), each coordinate limited to 0 .. N - 1; 0 when unloaded.
    float Sample(int32_t x, int32_t z) const;
    // The raw height on the fan of four triangles around the centre of the 4 x 4 cell holding the
    // point; outside the grid (or not finite) the raw height of world height 0.
    float Height(float x, float z) const;
    // normalise((P2 - P1) x (P3 - P1)) with Pi = (xi, world height of trunc(Height), zi).
    void Normal(Vec3* out, float x1, float z1, float x2, float z2, float x3, float z3) const;
    // The layer byte at (trunc(x), trunc(z)) inside the grid, else 0.
    int32_t LayerAt(float x, float z) const;
    // True when (x, z) lies in [0, N) on both axes and both are finite.
    bool Contains(float x, float z) const;

    int32_t Size() const { return n; }
    uint16_t* Heights() { return heights.get(); }
    uint8_t* Layers() { return layers.get(); }
    const uint16_t* Heights() const { return heights.get(); }
    const uint8_t* Layers() const { return layers.get(); }

private:
    std::unique_ptr<uint16_t[]> heights;
    std::unique_ptr<uint8_t[]> layers;
    int32_t n = 0;
};
