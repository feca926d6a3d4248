#pragma once

#include <cmath>
#include <cstdint>

// The facing of a server heading in whole degrees: (-sin, 0, cos), so 0 looks along +z and 90
// along -x.
inline void FacingFromDegrees(uint32_t degrees, float* facing)
{
    const float r = static_cast<float>(degrees) * 0.017453292f;
    facing[0] = -std::sin(r);
    facing[1] = 0.0f;
    facing[2] = std::cos(r);
    const float length = std::sqrt(facing[0] * facing[0] + facing[2] * facing[2]);
    facing[0] /= length;
    facing[2] /= length;
}
