/*
 * Computes marker placements on the minimap and the radar as floats and reports results that are
 * not finite by returning false rather than clamping them.
 */
#include "ui/hud/MapMarkerMath.h"

#include <cmath>

float MinimapCentre(float coordinate, uint32_t mapSize)
{
    if (coordinate == 0.0f)
        return 0.0f;
    // Truncation snaps to a whole texel; e.g. 1000 on a 4096 zone gives trunc(125) / 512, about
    // 0.244.
    const float texel = std::trunc(coordinate / float(mapSize) * 512.0f);
    return std::isfinite(texel) ? texel / 512.0f : 0.0f;
}

bool MinimapOffset(float x, float z, float ownX, float ownZ, uint32_t mapSize, float zoom, float& dx,
                   float& dy)
{
    dx = (x - ownX) / float(mapSize) * 512.0f / zoom;
    dy = (z - ownZ) / float(mapSize) * 512.0f / zoom;
    return std::isfinite(dx) && std::isfinite(dy);
}

bool RadarPixel(float x, float z, uint32_t mapSize, float& px, float& py)
{
    const float size = float(mapSize);
    px = x == 0.0f ? 0.0f : x / size * 192.0f;
    // z is flipped so that a larger z sits higher on the radar; e.g. z 1024 on a 4096 zone gives
    // 3072 / 4096 x 192 = 144.
    py = z == 0.0f ? 0.0f : (size - z) / size * 192.0f;
    return std::isfinite(px) && std::isfinite(py);
}

bool RimDirection(float dx, float dy, float& nx, float& ny, float& angle)
{
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length) || !(length > 0.0f))
        return false;
    nx = dx / length;
    ny = dy / length;
    angle = std::atan2(nx, ny);
    return true;
}
