#pragma once

// The engine's geometry records and the vector, plane, box and frustum helpers beyond the
// device's own matrix functions. Direct3D's conventions: a left-handed world with y up, row
// vectors, row-major matrices (p' = p x M, translation in the fourth row, element (row r,
// column c) at m[r][c]). All arithmetic is in 32-bit floats in the order written: several
// comparisons depend on the rounding of the intermediate products. Nothing here allocates.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

using Vec3 = glm::vec3;

// Searches for a nearest hit start at this distance; a result below kHitFound counts as a hit.
constexpr float kNoHitDistance = 999999.0f;
constexpr float kHitFound = 900000.0f;

struct Ray
{
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 0}; // not necessarily of unit length

    void Set(const Vec3& from, const Vec3& towards)
    {
        origin = from;
        direction = towards;
    }
};

struct Segment
{
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};

    // normalise(end - start)
    Vec3 Direction() const;
};

// a x + b y + c z + d = 0 with (a, b, c) the unit normal.
struct Plane
{
    float a = 0, b = 0, c = 0, d = 0;

    float SignedDistance(const Vec3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    // 2 when every corner lies more than 0.001 in front, 1 when every corner lies more than 0.001
    // behind, 0 otherwise (corners within 0.001 count for neither side).
    int ClassifyCorners(const Vec3 corners[8]) const;
};

struct CollisionPlane
{
    float a = 0, b = 0, c = 0, d = 0;
    Vec3 origin{0, 0, 0}; // a point on the plane
    Vec3 normal{0, 0, 0}; // copy of the unit normal

    static void FromTriangle(CollisionPlane& out, const Vec3& p1, const Vec3& p2, const Vec3& p3);
    // The plane through origin with this unit normal.
    void Set(const Vec3& planeOrigin, const Vec3& unitNormal);
    bool IsFrontFacingTo(const Vec3& direction) const;
    float SignedDistance(const Vec3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

struct Box
{
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
};

struct Sphere
{
    Vec3 centre{0, 0, 0};
    float radius = 0;
};

// Six planes with outward normals, in the order near, far, left, right, top, bottom wherever a
// camera or the terrain builds one. A point is inside when no plane has it in front.
struct Frustum
{
    Plane planes[6];

    // 0 outside, 1 inside, 2 intersecting.
    int ClassifyCorners(const Vec3 corners[8]) const;
};

struct Quaternion
{
    float x = 0, y = 0, z = 0, w = 1;

    // The axis is not normalised.
    void FromAxisAngle(const Vec3& axis, float angle);
    // Writes only the upper-left 3 x 3 of out: the transpose of the classic quaternion-to-matrix
    // result for the same quaternion.
    void ToMatrix(GfxMatrix& out) const;
};

// The moving ellipsoid of the character collision. The world manager fills position, movement
// and the ellipsoid-space values; the sweeps report the nearest contact.
struct CollisionPacket
{
    Vec3 eRadius{1, 1, 1};            // the ellipsoid's radii
    Vec3 position{0, 0, 0};           // world space: basePoint x eRadius
    Vec3 movement{0, 0, 0};           // world space: velocity x eRadius
    Vec3 velocity{0, 0, 0};           // the movement in ellipsoid space
    Vec3 normalizedVelocity{0, 0, 0}; //
    Vec3 basePoint{0, 0, 0};          // the start in ellipsoid space
    Vec3 passVelocity{0, 0, 0};       // world space: what the current pass was asked to move
    Vec3 passPosition{0, 0, 0};       // world space: where the current pass started
    Vec3 sweepVelocity{0, 0, 0};      // copies of velocity and basePoint for the triangle sweep
    Vec3 sweepBasePoint{0, 0, 0};     //
    uint8_t foundCollision = 0;
    double nearestDistance = 0;      // ellipsoid space
    Vec3 intersectionPoint{0, 0, 0}; // ellipsoid space
};

// --- Vectors, matrices ---

float Dot(const Vec3& a, const Vec3& b);
// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
Vec3 Cross(const Vec3& a, const Vec3& b);
float Length(const Vec3& v);
float LengthSquared(const Vec3& v);
// v / |v|, returned; NaN components for a zero vector.
Vec3 Normalized(const Vec3& v);
// v = v / |v| (no guard for a zero vector).
void Vec3Normalize(Vec3& v);
// v = v x (len / |v|).
void Vec3SetLength(Vec3& v, float len);
float Distance(const Vec3& a, const Vec3& b);
// The inverse of a left-handed look-at view: rows right, up, forward and eye.
void MakeLookAtBasis(GfxMatrix& out, const Vec3& eye, const Vec3& target, const Vec3& up);
// (p, 1) x M divided by its fourth component.
Vec3 TransformCoord(const Vec3& p, const GfxMatrix& m);
void TransformCoordInPlace(Vec3& p, const GfxMatrix& m);
// (v, 0) x M, upper 3 x 3 only.
Vec3 TransformNormal(const Vec3& v, const GfxMatrix& m);

// --- Planes, boxes, spheres, frusta ---

void PlaneFromPoints(Plane& out, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// y of the plane through the three points at (x, z).
float PlaneHeightAt(const Vec3& p1, const Vec3& p2, const Vec3& p3, float x, float z);
// Distance along dir from origin to the plane; -1 when dir is parallel to it.
float RayPlaneDistance(const Vec3& origin, const Vec3& dir, const Vec3& planePoint, const Vec3& normal);

constexpr int kPointBehind = 1;
constexpr int kPointInFront = 16;
constexpr int kPointOnPlane = 256;
int ClassifyPoint(const Vec3& p, const Vec3& planePoint, const Vec3& normal);

// Corners in the order (min.x, min.y, min.z), (min.x, max.y, min.z), (max.x, max.y, min.z),
// (max.x, min.y, min.z), (max.x, max.y, max.z), (min.x, max.y, max.z), (min.x, min.y, max.z),
// (max.x, min.y, max.z).
void MakeBoxCorners(Vec3 corners[8], const Vec3& min, const Vec3& max);
void CopyBoxCorners(Vec3 dst[8], const Vec3 src[8]);
Sphere BoxBoundingSphere(const Box& box);
bool PlaneHasCornerInside(const Plane& plane, const Vec3 corners[8]);
// False when some plane has every corner on its outer side (or on it).
bool BoxInFrustum(const Plane planes[6], const Vec3 corners[8]);

// The twelve outward-facing triangles over the corner order of MakeBoxCorners.
extern const uint16_t kBoxTriangleIndices[36];
