/*
 * Checks and clamps a point against the map square in x and z and the height band in y, with the
 * side taken as mapSize in float.
 */
#include "world/MapBounds.h"

#include <algorithm>

bool InsideMap(uint32_t mapSize, float x, float y, float z)
{
    const float side = static_cast<float>(mapSize);
    return x >= 0.0f && x <= side && z >= 0.0f && z <= side && y >= -kHeightBand && y <= kHeightBand;
}

void ClampIntoMap(uint32_t mapSize, float& x, float& y, float& z)
{
    const float side = static_cast<float>(mapSize);
    x = std::clamp(x, 0.0f, side);
    z = std::clamp(z, 0.0f, side);
    y = std::clamp(y, -kHeightBand, kHeightBand);
}
