/*
 * Implements sphere-against-frustum tests, a point-in-box test, corner bounds and affine matrix
 * helpers. Both plane tests treat a sphere as outside a plane only when its centre's signed
 * distance exceeds the radius. The inverse reads the 3 x 3 part from m[0..2][0..2] and the
 * translation from m[3][0..2].
 */
#include "engine/SceneMath.h"

#include <cmath>

#include "platform/gfx/GfxMath.h"

bool IsSphereInFrustum(const Plane planes[6], const Sphere& sphere)
{
    for (int i = 0; i < 6; ++i)
        if (planes[i].SignedDistance(sphere.centre) > sphere.radius)
            return false;
    return true;
}

int32_t FirstOutsidePlane(const Plane planes[6], const Sphere& sphere)
{
    for (int32_t i = 0; i < 6; ++i)
        if (planes[i].SignedDistance(sphere.centre) > sphere.radius)
            return i;
    return -1;
}

bool IsPointInBox(const Box& box, const Vec3& point)
{
    return point.x >= box.min.x && point.x <= box.max.x && point.y >= box.min.y && point.y <= box.max.y &&
           point.z >= box.min.z && point.z <= box.max.z;
}

Box BoxFromCorners(const Vec3 corners[8])
{
    // Corner coordinates are expected within ±99999. If every corner lies above 99999 on an axis,
    // the minimum stays at 99999.
    Box box{Vec3(99999.0f), Vec3(-99999.0f)};
    for (int i = 0; i < 8; ++i)
    {
        box.min = glm::min(box.min, corners[i]);
        box.max = glm::max(box.max, corners[i]);
    }
    return box;
}

void MatrixInverseAffine(GfxMatrix& m)
{
    for (int r = 0; r < 3; ++r)
        if (std::fabs(m[r][3]) > 0.001f)
            return;
    if (std::fabs(m[3][3] - 1.0f) > 0.001f)
        return;
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], k = m[2][2];
    // Cofactors of the first row, giving the determinant by expansion along that row.
    const float c00 = e * k - f * h, c01 = -(d * k - f * g), c02 = d * h - e * g;
    const float det = a * c00 + b * c01 + c * c02;
    // A singular placement has no inverse; leaving it unchanged keeps every query finite.
    if (det == 0.0f || !std::isfinite(det))
        return;
    const float inv = 1.0f / det;
    GfxMatrix out(1.0f);
    // Each entry is the transposed cofactor over the determinant, so out is the adjugate divided
    // by det.
    out[0][0] = c00 * inv;
    out[1][0] = c01 * inv;
    out[2][0] = c02 * inv;
    out[0][1] = -(b * k - c * h) * inv;
    out[1][1] = (a * k - c * g) * inv;
    out[2][1] = -(a * h - b * g) * inv;
    out[0][2] = (b * f - c * e) * inv;
    out[1][2] = -(a * f - c * d) * inv;
    out[2][2] = (a * e - b * d) * inv;
    const Vec3 t(m[3][0], m[3][1], m[3][2]);
    // The new translation is -t times the inverted 3 x 3 part. A pure translation by (1, 2, 3)
    // becomes (-1, -2, -3).
    for (int col = 0; col < 3; ++col)
        out[3][col] = -(t.x * out[0][col] + t.y * out[1][col] + t.z * out[2][col]);
    out[3][3] = 1.0f;
    m = out;
}

GfxMatrix InverseAffine(const GfxMatrix& m)
{
    // Working on a copy means a non-affine or singular input comes back unchanged.
    GfxMatrix out = m;
    MatrixInverseAffine(out);
    return out;
}

GfxMatrix PlacementMatrix(const Vec3& position, const Vec3& direction, const Vec3& up)
{
    GfxMatrix m;
    MakeLookAtBasis(m, position, position + direction, up);
    return m;
}

GfxMatrix AxisRotation(const Vec3& axis, float angle)
{
    Quaternion q;
    q.FromAxisAngle(axis, angle);
    GfxMatrix m(1.0f);
    q.ToMatrix(m);
    return m;
}
