#pragma once

// Quaternion helpers of the bone animations, in the renderer's row-vector convention: a rotation
// matrix made here turns a row vector v into v x M.

#include "platform/gfx/GfxTypes.h"

struct BoneQuaternion
{
    float x = 0, y = 0, z = 0, w = 1;
};

// The rotation matrix of a unit quaternion, translation 0.
GfxMatrix MatrixFromQuaternion(const BoneQuaternion& q);
// The unit quaternion of the rotation in the upper 3 x 3 of m (its translation is ignored).
BoneQuaternion QuaternionFromMatrix(const GfxMatrix& m);
// Spherical interpolation from a (f = 0) to b (f = 1) along the shorter arc.
BoneQuaternion QuaternionSlerp(const BoneQuaternion& a, const BoneQuaternion& b, float f);
