#include "world/FacingHeading.h"

#include <cmath>

namespace
{

constexpr float kDegreesPerRadian = 57.295776f; // exactly 57.2957763671875 as a float

// The arc cosine of the angle between the horizontal facing and +z; false when there is no
// horizontal direction to measure. Rounding can push the cosine a hair past 1, so it is clamped.
bool HorizontalArc(const float facing[3], float& arc)
{
    const float x = facing[0];
    const float z = facing[2];
    const float length = std::sqrt(x * x + z * z);
    if (!std::isfinite(length) || !(length > 0.0f))
        return false;
    float cosine = z / length;
    cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    arc = std::acos(cosine);
    return true;
}

uint16_t FromDegrees(int32_t degrees, float facingX)
{
    return static_cast<uint16_t>(facingX > 0.0f ? 360 - degrees : degrees);
}

} // namespace

uint16_t PositionHeading(const float facing[3])
{
    float arc = 0.0f;
    if (!HorizontalArc(facing, arc))
        return 0;
    const float degrees = arc * kDegreesPerRadian;
    return FromDegrees(static_cast<int32_t>(degrees), facing[0]);
}

uint16_t MovementHeading(const float facing[3])
{
    float arc = 0.0f;
    if (!HorizontalArc(facing, arc))
        return 0;
    const double degrees = static_cast<double>(arc) * static_cast<double>(kDegreesPerRadian);
    return FromDegrees(static_cast<int32_t>(degrees), facing[0]);
}
