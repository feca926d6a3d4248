#include "engine/ArrayPair.h"

#include <cmath>
#include <new>

bool ArrayPair::AllocVertices(int32_t n)
{
    if (n <= 0)
        return true;
    vertices.reset(new (std::nothrow) Vec3[static_cast<size_t>(n)]);
    return vertices != nullptr;
}

bool ArrayPair::AllocIndices(int32_t t)
{
    if (t <= 0)
        return true;
    indices.reset(new (std::nothrow) uint16_t[static_cast<size_t>(t) * 3]);
    return indices != nullptr;
}

bool ArrayPair::Alloc(int32_t n, int32_t t)
{
    return AllocVertices(n) && AllocIndices(t);
}

void ArrayPair::FreeArrays()
{
    vertices.reset();
    indices.reset();
}

void ArrayPair::ResetCounts()
{
    vertexCount = 0;
    triangleCount = 0;
    indexCount = 0;
}

namespace
{

bool VerticesClose(const Vec3& a, const Vec3& b)
{
    return std::fabs(a.x - b.x) <= 0.01f && std::fabs(a.y - b.y) <= 0.01f && std::fabs(a.z - b.z) <= 0.01f;
}

} // namespace

void ArrayPair::WeldVertices()
{
    if (vertexCount < 2 || !vertices)
        return;
    for (int32_t a = 0; a < vertexCount - 1; ++a)
    {
        for (int32_t i = a + 1; i < vertexCount;)
        {
            if (!VerticesClose(vertices[a], vertices[i]))
            {
                ++i;
                continue;
            }
            --vertexCount;
            vertices[i] = vertices[vertexCount];
            // Every index of i becomes a, then every index of the moved last vertex becomes i.
            // One pass does both: a value that became a can no longer equal the old last number.
            const uint16_t from = static_cast<uint16_t>(i), to = static_cast<uint16_t>(a);
            const uint16_t moved = static_cast<uint16_t>(vertexCount);
            for (int32_t k = 0; k < indexCount && indices; ++k)
            {
                uint16_t v = indices[k];
                indices[k] = v == from ? to : (v == moved ? from : v);
            }
        }
    }
}
