#pragma once

#include "engine/SGeometry.h"

// The actors keep their points as three floats; the world's geometry works on vectors.
inline Vec3 VecOf(const float v[3])
{
    return Vec3(v[0], v[1], v[2]);
}

inline void StoreVec(float out[3], const Vec3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
