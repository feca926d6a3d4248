#pragma once

#include "engine/SGeometry.h"

// The actors keep their points as three floats; the world's geometry works on vectors.
inline Vec3 VecOf(const float v[3])
{
    return Vec3(v[0], v[1], v[2]);
}
