/*
 * Implements the vector, matrix, plane and box helpers declared in SGeometry.h in plain float
 * arithmetic. The box helpers share one corner layout: MakeBoxCorners fills it,
 * kBoxTriangleIndices indexes it, and the plane and frustum classifiers read its eight corners.
 */
#include "engine/SGeometry.h"

#include <cmath>

// Three indices per triangle and two triangles per face, with the faces in the order min z, max z,
// min x, max x, max y, min y of the corner layout.
const uint16_t kBoxTriangleIndices[36] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 5, 1, 0, 5, 0, 6,
                                          3, 2, 4, 3, 4, 7, 1, 5, 4, 1, 4, 2, 0, 3, 7, 0, 7, 6};

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float LengthSquared(const Vec3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float Length(const Vec3& v)
{
    return std::sqrt(LengthSquared(v));
}

Vec3 Normalized(const Vec3& v)
{
    float len = Length(v);
    return Vec3(v.x / len, v.y / len, v.z / len);
}

void Vec3Normalize(Vec3& v)
{
    v = Normalized(v);
}

// For (3, 4, 0) with len 10, f = 10 / 5 = 2, giving (6, 8, 0).
void Vec3SetLength(Vec3& v, float len)
{
    float f = len / Length(v);
    v = Vec3(v.x * f, v.y * f, v.z * f);
}

float Distance(const Vec3& a, const Vec3& b)
{
    return Length(a - b);
}

Vec3 Segment::Direction() const
{
    return Normalized(end - start);
}

// Up is rebuilt as forward x right, so the rows stay orthonormal when the given up is tilted. An
// eye at the origin, target (0, 0, 1) and up (0, 1, 0) give the identity.
void MakeLookAtBasis(GfxMatrix& out, const Vec3& eye, const Vec3& target, const Vec3& up)
{
    Vec3 f = Normalized(target - eye);
    Vec3 r = Normalized(Cross(up, f));
    Vec3 u = Normalized(Cross(f, r));
    out[0] = GfxVector4(r.x, r.y, r.z, 0.0f);
    out[1] = GfxVector4(u.x, u.y, u.z, 0.0f);
    out[2] = GfxVector4(f.x, f.y, f.z, 0.0f);
    out[3] = GfxVector4(eye.x, eye.y, eye.z, 1.0f);
}

// The divide by w serves projective matrices; affine ones have w = 1.
Vec3 TransformCoord(const Vec3& p, const GfxMatrix& m)
{
    float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    return Vec3(x / w, y / w, z / w);
}

void TransformCoordInPlace(Vec3& p, const GfxMatrix& m)
{
    p = TransformCoord(p, m);
}

Vec3 TransformNormal(const Vec3& v, const GfxMatrix& m)
{
    return Vec3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
}

void Quaternion::FromAxisAngle(const Vec3& axis, float angle)
{
    float s = std::sin(angle / 2.0f);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(angle / 2.0f);
}

// A quarter turn about y (x = z = 0, y = w = 0.7071) gives out[0][2] = 1 and out[2][0] = -1.
void Quaternion::ToMatrix(GfxMatrix& out) const
{
    out[0][0] = 1.0f - 2.0f * (y * y + z * z);
    out[0][1] = 2.0f * x * y - 2.0f * w * z;
    out[0][2] = 2.0f * x * z + 2.0f * w * y;
    out[1][0] = 2.0f * x * y + 2.0f * w * z;
    out[1][1] = 1.0f - 2.0f * (x * x + z * z);
    out[1][2] = 2.0f * y * z - 2.0f * w * x;
    out[2][0] = 2.0f * x * z - 2.0f * w * y;
    out[2][1] = 2.0f * y * z + 2.0f * w * x;
    out[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// The normal follows (p2 - p1) x (p3 - p1), so the winding of the points decides which side is in
// front.
void PlaneFromPoints(Plane& out, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    Vec3 n = Normalized(Cross(p2 - p1, p3 - p1));
    out.a = n.x;
    out.b = n.y;
    out.c = n.z;
    out.d = -Dot(n, p1);
}

void CollisionPlane::FromTriangle(CollisionPlane& out, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    Vec3 n = Normalized(Cross(p2 - p1, p3 - p1));
    out.a = n.x;
    out.b = n.y;
    out.c = n.z;
    out.d = -Dot(n, p1);
    out.origin = p1;
    out.normal = n;
}

void CollisionPlane::Set(const Vec3& planeOrigin, const Vec3& unitNormal)
{
    a = unitNormal.x;
    b = unitNormal.y;
    c = unitNormal.z;
    d = -Dot(planeOrigin, unitNormal);
    origin = planeOrigin;
    normal = unitNormal;
}

bool CollisionPlane::IsFrontFacingTo(const Vec3& direction) const
{
    return Dot(normal, direction) <= 0.0f;
}

// Solves n . (x, y, z) = n . p1 for y; a vertical plane has n.y = 0 and gives no finite height.
float PlaneHeightAt(const Vec3& p1, const Vec3& p2, const Vec3& p3, float x, float z)
{
    Vec3 n = Normalized(Cross(p2 - p1, p3 - p1));
    return (Dot(n, p1) - n.x * x - n.z * z) / n.y;
}

// The result is in units of dir, so a dir that is not of unit length scales it. It is negative
// when the plane lies behind origin.
float RayPlaneDistance(const Vec3& origin, const Vec3& dir, const Vec3& planePoint, const Vec3& normal)
{
    float nd = Dot(normal, dir);
    if (nd == 0.0f)
        return -1.0f;
    return -(Dot(normal, origin) - Dot(normal, planePoint)) / nd;
}

int ClassifyPoint(const Vec3& p, const Vec3& planePoint, const Vec3& normal)
{
    float s = Dot(normal, p - planePoint);
    if (s < -0.001f)
        return kPointBehind;
    if (s > 0.001f)
        return kPointInFront;
    return kPointOnPlane;
}

void MakeBoxCorners(Vec3 corners[8], const Vec3& min, const Vec3& max)
{
    corners[0] = Vec3(min.x, min.y, min.z);
    corners[1] = Vec3(min.x, max.y, min.z);
    corners[2] = Vec3(max.x, max.y, min.z);
    corners[3] = Vec3(max.x, min.y, min.z);
    corners[4] = Vec3(max.x, max.y, max.z);
    corners[5] = Vec3(min.x, max.y, max.z);
    corners[6] = Vec3(min.x, min.y, max.z);
    corners[7] = Vec3(max.x, min.y, max.z);
}

void CopyBoxCorners(Vec3 dst[8], const Vec3 src[8])
{
    for (int i = 0; i < 8; ++i)
        dst[i] = src[i];
}

// Box min (0, 0, 0) and max (2, 2, 2) give centre (1, 1, 1) and radius sqrt 3, about 1.732.
Sphere BoxBoundingSphere(const Box& box)
{
    Vec3 half = (box.max - box.min) / 2.0f;
    Sphere s;
    s.centre = box.min + half;
    s.radius = Length(half);
    return s;
}

int Plane::ClassifyCorners(const Vec3 corners[8]) const
{
    bool behind = false, inFront = false;
    for (int i = 0; i < 8; ++i)
    {
        float s = SignedDistance(corners[i]);
        if (s < -0.001f)
            behind = true;
        else if (s > 0.001f)
            inFront = true;
    }
    if (inFront && !behind)
        return 2;
    if (behind && !inFront)
        return 1;
    return 0;
}

// With outward normals, any plane with every corner in front rejects the box at once. A plane that
// cuts the box marks it intersecting, and the box is inside only when every plane has all corners
// behind it.
int Frustum::ClassifyCorners(const Vec3 corners[8]) const
{
    bool crossing = false;
    for (const Plane& p : planes)
    {
        int side = p.ClassifyCorners(corners);
        if (side == 2)
            return 0;
        if (side == 0)
            crossing = true;
    }
    return crossing ? 2 : 1;
}

// The test is strictly below zero, with no band, so a corner exactly on the plane is not inside.
bool PlaneHasCornerInside(const Plane& plane, const Vec3 corners[8])
{
    for (int i = 0; i < 8; ++i)
        if (plane.SignedDistance(corners[i]) < 0.0f)
            return true;
    return false;
}

// These are per-plane tests only, so a box outside the frustum but near one of its edges can still
// pass.
bool BoxInFrustum(const Plane planes[6], const Vec3 corners[8])
{
    for (int i = 0; i < 6; ++i)
        if (!PlaneHasCornerInside(planes[i], corners))
            return false;
    return true;
}
