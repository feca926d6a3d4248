#pragma once

#include <cmath>
#include <cstdint>

// A position from the server is used only when every coordinate is a number: a character at NaN
// or infinity stands nowhere, and its position would reach the quadtrees, the picking ray and the
// camera's distance sort.
inline bool FinitePosition(float x, float y, float z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// The heading in degrees of a facing: the angle between its horizontal part and the z axis, turned
// the other way round when it points toward +x. A facing with no horizontal part heads 0 (no NaN
// becomes an integer).
inline uint16_t HeadingOf(const float facing[3])
{
    const double x = facing[0];
    const double z = facing[2];
    const double length = std::sqrt(x * x + z * z);
    if (!std::isfinite(length) || length <= 0.0)
        return 0;
    double cosine = z / length;
    cosine = cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine);
    double degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    if (x > 0.0)
        degrees = 360.0 - degrees;
    // To the nearest degree: a facing made from a whole heading (180 gives a facing a hair off the
    // axis) reports that heading again rather than the one below it.
    return static_cast<uint16_t>(static_cast<uint32_t>(std::lround(degrees)) % 360u);
}
