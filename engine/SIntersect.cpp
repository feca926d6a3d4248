/*
 * Ray, segment and swept-sphere tests against single triangles, the twelve box triangles and
 * indexed meshes. The ray and segment tests share TriangleAlong, which accepts only triangles
 * wound to face against the direction. SegmentMeshNearest and the probe work through each
 * triangle's plane instead. The ellipsoid sweep brings each triangle into unit-sphere space and
 * lets SweepSphereTriangle lower the packet's nearest contact.
 */
#include "engine/SIntersect.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{

// The vertices of triangle i of a mesh.
struct MeshTriangle
{
    const Vec3& a;
    const Vec3& b;
    const Vec3& c;
};

// Every mesh query starts here, so an empty mesh, or one without arrays, reports no hit.
bool HasTriangles(const ArrayPair& mesh)
{
    return mesh.triangleCount > 0 && mesh.vertices && mesh.indices;
}

MeshTriangle TriangleOf(const ArrayPair& mesh, int32_t i)
{
    const uint16_t* idx = &mesh.indices[static_cast<size_t>(i) * 3];
    return {mesh.vertices[idx[0]], mesh.vertices[idx[1]], mesh.vertices[idx[2]]};
}

// Reads the stored sign bit, so -0.0 counts as negative and +0.0 does not.
bool SignBit(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return (bits & 0x80000000u) != 0;
}

// The one-sided test along any direction; signedT keeps a negative distance.
bool TriangleAlong(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c,
                   bool signedT, float& t, float& u, float& v)
{
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = Cross(dir, e2);
    float det = Dot(e1, p);
    // det = -dir . n with n = (b - a) x (c - a). At or below 0.0001 the direction runs along the
    // normal or nearly parallel to the face, so only the wound front can be hit.
    if (det < 0.0001f)
        return false;
    Vec3 s = origin - a;
    float uu = Dot(s, p);
    if (uu < 0.0f || uu > det)
        return false;
    Vec3 q = Cross(s, e1);
    float vv = Dot(dir, q);
    if (vv < 0.0f || uu + vv > det)
        return false;
    float tt = Dot(e2, q) / det;
    // t is in units of dir; without signedT, a triangle behind the origin reports a positive
    // distance.
    t = signedT ? tt : std::fabs(tt);
    u = uu / det;
    v = vv / det;
    return true;
}

} // namespace

bool RayTriangleIntersect(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, float& t, float& u,
                          float& v)
{
    return TriangleAlong(ray.origin, ray.direction, a, b, c, false, t, u, v);
}

bool RayHitsTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c)
{
    float t, u, v;
    return RayTriangleIntersect(ray, a, b, c, t, u, v);
}

bool RayTriangleHitDistance(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, float& t)
{
    float u, v;
    return RayTriangleIntersect(ray, a, b, c, t, u, v);
}

bool SegmentTriangleIntersect(const Segment& segment, const Vec3& a, const Vec3& b, const Vec3& c, float& t,
                              float& u, float& v)
{
    // The direction is normalised, so t is a world distance from start, not a fraction; the
    // segment's length is not used.
    return TriangleAlong(segment.start, segment.Direction(), a, b, c, true, t, u, v);
}

bool RayTriangleDistance(const Segment& segment, const Vec3& a, const Vec3& b, const Vec3& c, float& t)
{
    float u, v;
    return SegmentTriangleIntersect(segment, a, b, c, t, u, v);
}

bool RayBoxIntersect(const Ray& ray, const Vec3 corners[8])
{
    for (int i = 0; i < 36; i += 3)
        if (RayHitsTriangle(ray, corners[kBoxTriangleIndices[i]], corners[kBoxTriangleIndices[i + 1]],
                            corners[kBoxTriangleIndices[i + 2]]))
            return true;
    return false;
}

bool RayHitsMesh(const Ray& ray, const ArrayPair& mesh)
{
    if (!HasTriangles(mesh))
        return false;
    for (int32_t i = 0; i < mesh.triangleCount; ++i)
    {
        MeshTriangle tri = TriangleOf(mesh, i);
        if (RayHitsTriangle(ray, tri.a, tri.b, tri.c))
            return true;
    }
    return false;
}

bool RayMeshDistance(const Ray& ray, const ArrayPair& mesh, float& t)
{
    if (!HasTriangles(mesh))
        return false;
    float nearest = kNoHitDistance;
    for (int32_t i = 0; i < mesh.triangleCount; ++i)
    {
        MeshTriangle tri = TriangleOf(mesh, i);
        float d;
        if (RayTriangleHitDistance(ray, tri.a, tri.b, tri.c, d) && d < nearest)
            nearest = d;
    }
    if (nearest >= kHitFound)
        return false;
    t = nearest;
    return true;
}

// Two-sided: it works through each triangle's plane, and best is the caller's running minimum, so
// calls over several meshes narrow one result.
bool SegmentMeshNearest(const Segment& segment, const ArrayPair& mesh, float& best, Vec3& hit)
{
    if (!HasTriangles(mesh))
        return false;
    Vec3 dir = Normalized(segment.end - segment.start);
    float length = Distance(segment.end, segment.start);
    bool found = false;
    for (int32_t i = 0; i < mesh.triangleCount; ++i)
    {
        MeshTriangle tri = TriangleOf(mesh, i);
        Vec3 normal = Normalized(Cross(tri.b - tri.a, tri.c - tri.a));
        float t = RayPlaneDistance(segment.start, dir, tri.a, normal);
        Vec3 point = segment.start + dir * t;
        // t > 0 and t <= length keep the hit on the segment, since dir is of unit length. A
        // parallel triangle gives -1 and fails.
        if (PointInTriangle(point, tri.a, tri.b, tri.c) && t > 0.0f && t <= length &&
            std::fabs(t) < std::fabs(best))
        {
            hit = point;
            best = t;
            found = true;
        }
    }
    return found;
}

bool RayProbeTriangle(const Ray& ray, float& t, const Vec3& a, const Vec3& b, const Vec3& c)
{
    const float radius = 0.3f;
    Vec3 n = Normalized(Cross(b - a, c - a));
    // Only triangles with |n.y| above 0.09 take part, so faces within about 5 degrees of vertical
    // are skipped.
    if (std::fabs(n.y) <= 0.09f)
        return false;
    Vec3 dir = Normalized(ray.direction);
    Vec3 start = ray.origin - n * radius;
    // The start is pulled 0.3 against the normal. If that puts it behind the plane, the probe goes
    // straight along the normal; otherwise it goes along the ray's unit direction.
    Vec3 probe = ClassifyPoint(start, a, n) == kPointBehind ? n : dir;
    float tp = RayPlaneDistance(start, probe, a, n);
    Vec3 p = start + probe * tp;
    if (tp <= 0.0f)
        return false;
    // The length of ray.direction is the reach: a plane point farther away than that fails.
    float reach = Length(ray.direction);
    if (PointInTriangleByAngles(p, a, b, c))
    {
        if (reach < tp)
            return false;
        t = tp;
        return true;
    }
    Vec3 q;
    ClosestPointOnTriangle(q, a, b, c, p);
    if (reach < tp)
        return false;
    // Outside the triangle, a plane point within 0.3 of the nearest edge point still counts, which
    // gives the probe a radius.
    if (!(Distance(p, q) < radius))
        return false;
    t = tp;
    return true;
}

bool RayProbeMesh(const Ray& ray, const ArrayPair& mesh, float& t, Vec3& push)
{
    if (!HasTriangles(mesh))
        return false;
    float nearest = kNoHitDistance;
    int32_t nearestTriangle = -1;
    for (int32_t i = 0; i < mesh.triangleCount; ++i)
    {
        MeshTriangle tri = TriangleOf(mesh, i);
        float d;
        if (RayProbeTriangle(ray, d, tri.a, tri.b, tri.c) && d < nearest)
        {
            nearest = d;
            nearestTriangle = i;
        }
    }
    if (nearest >= kHitFound || nearestTriangle < 0)
        return false;
    MeshTriangle tri = TriangleOf(mesh, nearestTriangle);
    Plane plane;
    PlaneFromPoints(plane, tri.a, tri.b, tri.c);
    Vec3 n(plane.a, plane.b, plane.c);
    push = n * plane.SignedDistance(ray.direction);
    t = nearest;
    return true;
}

bool PointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    Vec3 e10 = b - a, e20 = c - a;
    float aa = Dot(e10, e10);
    float bb = Dot(e10, e20);
    float cc = Dot(e20, e20);
    // acbb is |e10|^2 |e20|^2 - (e10 . e20)^2, never negative. x and y are the weights of b and c,
    // scaled by it.
    float acbb = aa * cc - bb * bb;
    Vec3 vp = p - a;
    float d = Dot(vp, e10);
    float e = Dot(vp, e20);
    float x = d * cc - e * bb;
    float y = e * aa - d * bb;
    float z = x + y - acbb;
    // Inside when both weights are non-negative and sum below acbb. For a = origin, b = (1, 0, 0),
    // c = (0, 1, 0) and p = (0.25, 0.25, 0): x = y = 0.25, z = -0.5, so p is inside.
    return SignBit(z) && !SignBit(x) && !SignBit(y);
}

bool PointInTriangleByAngles(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    Vec3 va = Normalized(a - p), vb = Normalized(b - p), vc = Normalized(c - p);
    float sum = std::acos(Dot(va, vb)) + std::acos(Dot(vb, vc)) + std::acos(Dot(vc, va));
    // An inside point sees the vertices at angles summing to 2 pi. NaN from p on a vertex, or from
    // a dot product past 1, is rejected.
    return std::isfinite(sum) && std::fabs(sum - 6.2831855f) <= 0.005f;
}

void ClosestPointOnSegment(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& p)
{
    Vec3 dir = Normalized(b - a);
    float t = Dot(p - a, dir);
    // For a = (0, 0, 0), b = (2, 0, 0) and p = (3, 1, 0), t = 3 exceeds 2, so the result is b.
    if (t < 0.0f)
        out = a;
    else if (t > Distance(b, a))
        out = b;
    else
        out = a + dir * t;
}

void ClosestPointOnTriangle(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p)
{
    Vec3 rab, rbc, rca;
    ClosestPointOnSegment(rab, a, b, p);
    ClosestPointOnSegment(rbc, b, c, p);
    ClosestPointOnSegment(rca, c, a, p);
    // Only the three edges are tried, never the interior.
    float best = Distance(p, rab);
    out = rab;
    float dbc = Distance(p, rbc);
    if (dbc < best)
    {
        best = dbc;
        out = rbc;
    }
    if (Distance(p, rca) < best)
        out = rca;
}

bool LowestRoot(float a, float b, float c, float maxR, float& root)
{
    // For a = 1, b = -3, c = 2 and maxR 1.5, the roots are 1 and 2, so the result is 1. A root of
    // exactly 0 or maxR is never taken.
    float det = b * b - 4.0f * a * c;
    if (det < 0.0f)
        return false;
    float sq = std::sqrt(det);
    float r1 = (-b - sq) / (2.0f * a);
    float r2 = (sq - b) / (2.0f * a);
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 > 0.0f && r1 < maxR)
    {
        root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < maxR)
    {
        root = r2;
        return true;
    }
    return false;
}

void SweepSphereTriangle(CollisionPacket& packet, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    CollisionPlane plane;
    CollisionPlane::FromTriangle(plane, p1, p2, p3);
    // Faces whose normal points along the normalised velocity are skipped.
    if (!plane.IsFrontFacingTo(packet.normalizedVelocity))
        return;

    const Vec3& base = packet.basePoint;
    const Vec3& velocity = packet.velocity;
    float s = plane.SignedDistance(base);
    float nv = Dot(plane.normal, velocity);
    bool embedded = false;
    float t0;
    // When moving parallel to the plane, a sphere farther than one unit never touches it. A nearer
    // one is embedded, so only its vertices and edges are tried.
    if (nv == 0.0f)
    {
        if (std::fabs(s) >= 1.0f)
            return;
        embedded = true;
        t0 = 0.0f;
    }
    else
    {
        // t0 and t1 are the fractions of the velocity at which the signed distance reaches -1 and
        // +1. For s = 3 and nv = -4 they are 1 and 0.5, which swap, so the sphere touches halfway.
        t0 = (-1.0f - s) / nv;
        float t1 = (1.0f - s) / nv;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        if (t0 < 0.0f)
            t0 = 0.0f;
        if (t0 > 1.0f)
            t0 = 1.0f;
    }

    float t = 1.0f;
    bool found = false;
    Vec3 contact(0, 0, 0);
    if (!embedded)
    {
        Vec3 onPlane = base - plane.normal + velocity * t0;
        if (PointInTriangle(onPlane, p1, p2, p3))
        {
            t = t0;
            found = true;
            contact = onPlane;
        }
    }
    if (!found)
    {
        // Otherwise a vertex or edge may be touched first. t starts at 1 and each test passes it
        // as maxR, so each accepted hit is earlier.
        float velSq = LengthSquared(velocity);
        float r;
        for (const Vec3* p : {&p1, &p2, &p3})
        {
            float b = 2.0f * Dot(velocity, base - *p);
            float c = LengthSquared(*p - base) - 1.0f;
            if (LowestRoot(velSq, b, c, t, r))
            {
                t = r;
                found = true;
                contact = *p;
            }
        }
        const Vec3* edges[3][2] = {{&p1, &p2}, {&p2, &p3}, {&p3, &p1}};
        for (const auto& e : edges)
        {
            Vec3 edge = *e[1] - *e[0];
            Vec3 toVertex = *e[0] - base;
            float edgeSq = LengthSquared(edge);
            float edgeDotVel = Dot(edge, velocity);
            float edgeDotB = Dot(edge, toVertex);
            float a = edgeSq * -velSq + edgeDotVel * edgeDotVel;
            float b = edgeSq * (2.0f * Dot(velocity, toVertex)) - 2.0f * edgeDotVel * edgeDotB;
            float c = edgeSq * (1.0f - LengthSquared(toVertex)) + edgeDotB * edgeDotB;
            if (LowestRoot(a, b, c, t, r))
            {
                // The root touches the line through the edge; f places that contact along the edge
                // and must lie in 0..1.
                float f = (edgeDotVel * r - edgeDotB) / edgeSq;
                if (f >= 0.0f && f <= 1.0f)
                {
                    t = r;
                    found = true;
                    contact = *e[0] + edge * f;
                }
            }
        }
        if (!found)
            return;
    }

    // t is a fraction of the move, so dist is in ellipsoid-space units; the least one is kept
    // while foundCollision stays set.
    float dist = t * Length(velocity);
    if (!packet.foundCollision || dist < packet.nearestDistance)
    {
        packet.nearestDistance = dist;
        packet.intersectionPoint = contact;
        packet.foundCollision = 1;
    }
}

void EllipsoidSweepMesh(CollisionPacket& packet, const GfxMatrix& m, const ArrayPair& mesh)
{
    if (!HasTriangles(mesh))
        return;
    const Vec3& r = packet.eRadius;
    for (int32_t i = 0; i < mesh.triangleCount; ++i)
    {
        MeshTriangle tri = TriangleOf(mesh, i);
        Vec3 a = TransformCoord(tri.a, m), b = TransformCoord(tri.b, m), c = TransformCoord(tri.c, m);
        // Placing by m and dividing by the radii reach unit-sphere space, where basePoint and
        // velocity must already be.
        a = Vec3(a.x / r.x, a.y / r.y, a.z / r.z);
        b = Vec3(b.x / r.x, b.y / r.y, b.z / r.z);
        c = Vec3(c.x / r.x, c.y / r.y, c.z / r.z);
        SweepSphereTriangle(packet, a, b, c);
    }
}
