#pragma once

// The collision mesh record: vertex positions and 16-bit triangle indices (triangle i is indices
// 3i, 3i + 1, 3i + 2). Models, indoor scenes, the terrain and the world's obstacles own one.

#include <cstdint>
#include <memory>

#include "engine/SGeometry.h"

class ArrayPair
{
public:
    std::unique_ptr<Vec3[]> vertices;
    std::unique_ptr<uint16_t[]> indices;
    int32_t vertexCount = 0; // also the fill position while positions are appended
    int32_t triangleCount = 0;
    int32_t indexCount = 0; // three per triangle; also the fill position while indices are appended

    // n > 0: n positions (replacing any held); n <= 0 does nothing. False only when the
    // allocation fails.
    bool AllocVertices(int32_t n);
    // t > 0: 3 t indices; t <= 0 does nothing. False only when the allocation fails.
    bool AllocIndices(int32_t t);
    // Positions first; false at the first failed allocation.
    bool Alloc(int32_t n, int32_t t);
    // Frees both arrays; the counts stay.
    void FreeArrays();
    void ResetCounts();

    // Merges vertices whose coordinates each differ by at most 0.01 into the first of them (the
    // last vertex moves into the freed slot) and renumbers the indices. Quadratic in the vertex
    // count; the triangle and index counts stay.
    void WeldVertices();
};
