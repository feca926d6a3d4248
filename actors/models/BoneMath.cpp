/*
 * Converts between unit quaternions and rotation matrices and interpolates between rotations.
 * MatrixFromQuaternion fills the upper 3 x 3 of an identity matrix. QuaternionFromMatrix reverses
 * it, choosing its formula by the trace or the largest diagonal entry. QuaternionSlerp blends two
 * quaternions along the shorter arc, falling back to a straight blend when they nearly coincide.
 */
#include "actors/models/BoneMath.h"

#include <cmath>

GfxMatrix MatrixFromQuaternion(const BoneQuaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Starting from identity keeps the translation row at 0 and [3][3] at 1.
    GfxMatrix m(1.0f);
    m[0][0] = 1.0f - 2.0f * (yy + zz);
    m[0][1] = 2.0f * (xy + wz);
    m[0][2] = 2.0f * (xz - wy);
    m[1][0] = 2.0f * (xy - wz);
    m[1][1] = 1.0f - 2.0f * (xx + zz);
    m[1][2] = 2.0f * (yz + wx);
    m[2][0] = 2.0f * (xz + wy);
    m[2][1] = 2.0f * (yz - wx);
    m[2][2] = 1.0f - 2.0f * (xx + yy);
    return m;
}

BoneQuaternion QuaternionFromMatrix(const GfxMatrix& m)
{
    // The largest of w, x, y, z is found first so that the square root never sees a value near 0.
    BoneQuaternion q;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // A positive trace means w is the largest component, and s equals 4w. For the identity matrix
    // the trace is 3, so s = 4, w = 1 and x, y, z are 0.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.w = (m[1][2] - m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m[1][0] + m[0][1]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    }
    else if (m[1][1] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[1][0] + m[0][1]) / s;
        q.y = 0.25f * s;
        q.z = (m[2][1] + m[1][2]) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[2][1] + m[1][2]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

BoneQuaternion QuaternionSlerp(const BoneQuaternion& a, const BoneQuaternion& b, float f)
{
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation. A negative dot flips b's weight, through sign, so the blend
    // takes the shorter arc.
    if (dot < 0.0f)
    {
        dot = -dot;
        sign = -1.0f;
    }
    float s0 = 1.0f - f, s1 = f;
    // Nearly equal rotations: the sine below would vanish, and a straight blend is as good.
    if (dot < 0.9999f)
    {
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        // For dot = 0 and f = 0.5, theta is pi/2 and both weights are sin(pi/4) / 1, about 0.707.
        s0 = std::sin((1.0f - f) * theta) / sinTheta;
        s1 = std::sin(f * theta) / sinTheta;
    }
    s1 *= sign;
    return {s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w};
}
