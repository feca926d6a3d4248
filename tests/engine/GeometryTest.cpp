// The geometry and collision helpers against outside oracles: GLM's ray-triangle test and
// quaternion matrix, and a double-precision brute force of the swept sphere.
#include "engine/SIntersect.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/intersect.hpp>

#include <cmath>
#include <random>

namespace
{

// Each axis is drawn on its own, uniformly in -range..range, giving points spread through a cube
// rather than a sphere.
Vec3 RandomPoint(std::mt19937& rng, float range)
{
    std::uniform_real_distribution<float> d(-range, range);
    return Vec3(d(rng), d(rng), d(rng));
}

// Front-facing triangles only (dot of normal and direction below -0.01), and GLM hits only with t
// > 0 and barycentrics at least 1e-3 from every edge. In those cases the two tests must agree on
// hit, t and (u, v); more than 400 hits must remain.
TEST(GeometryTest, RayTriangleAgreesWithGlmOnFrontFaces)
{
    std::mt19937 rng(17);
    int hits = 0;
    for (int i = 0; i < 4000; ++i)
    {
        Vec3 a = RandomPoint(rng, 5), b = RandomPoint(rng, 5), c = RandomPoint(rng, 5);
        // Rays aimed near the triangle, so that most of them hit.
        std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
        float su = unit(rng), sv = unit(rng);
        Vec3 aim = a + (b - a) * su + (c - a) * sv;
        Ray ray{RandomPoint(rng, 10), Vec3(0, 0, 0)};
        // The direction is scaled by a random 0.1..2, so t counts direction lengths rather than
        // units of distance; both tests use the same scale, which keeps them comparable.
        ray.direction = (aim - ray.origin) * std::uniform_real_distribution<float>(0.1f, 2.0f)(rng);
        // Only triangles facing the ray, seen in front of the origin, away from the edges: the
        // cases where both tests must agree exactly.
        Vec3 n = Cross(b - a, c - a);
        if (Dot(n, ray.direction) >= -1e-2f)
            continue;
        glm::vec2 bary;
        float glmT = 0;
        bool glmHit = glm::intersectRayTriangle(ray.origin, ray.direction, a, b, c, bary, glmT) && glmT > 0;
        if (glmHit && (bary.x < 1e-3f || bary.y < 1e-3f || bary.x + bary.y > 1 - 1e-3f))
            continue;
        float t = -1, u = -1, v = -1;
        bool hit = RayTriangleIntersect(ray, a, b, c, t, u, v);
        if (!glmHit && hit)
            continue; // behind the origin: reported at |t|, checked below
        ASSERT_EQ(hit, glmHit) << i;
        if (hit)
        {
            ++hits;
            // The tolerance grows with t (1e-3 times max(1, t)), since long rays lose absolute
            // precision.
            EXPECT_NEAR(t, glmT, 1e-3f * std::max(1.0f, glmT));
            EXPECT_NEAR(u, bary.x, 1e-4f);
            EXPECT_NEAR(v, bary.y, 1e-4f);
        }
    }
    EXPECT_GT(hits, 400);
}

TEST(GeometryTest, RayTriangleCases)
{
    // Triangle in the plane z = 5 facing -z (toward a ray from the origin along +z).
    const Vec3 a(-1, -1, 5), b(-1, 1, 5), c(1, 1, 5);
    struct Case
    {
        const char* what;
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"front face", {{-0.5f, 0.5f, 0}, {0, 0, 1}}, true, 5},
        {"back face", {{-0.5f, 0.5f, 10}, {0, 0, -1}}, false, 0},
        {"behind the origin, facing the ray", {{-0.5f, 0.5f, 10}, {0, 0, 1}}, true, 5},
        {"beside the triangle", {{0.5f, -0.5f, 0}, {0, 0, 1}}, false, 0},
        {"parallel", {{0, 0, 0}, {1, 0, 0}}, false, 0},
    };
    for (const Case& k : cases)
    {
        // t starts at -7 so a miss can be checked to leave it untouched.
        float t = -7, u, v;
        EXPECT_EQ(RayTriangleIntersect(k.ray, a, b, c, t, u, v), k.hit) << k.what;
        EXPECT_EQ(t, k.hit ? k.t : -7.0f) << k.what;
    }
    // The segment variant keeps the sign.
    float t = 0, u, v;
    // From z 10 the triangle at z 5 lies 5 units before the start along the segment, so t comes
    // back as -5 where the ray variant reports 5.
    EXPECT_TRUE(SegmentTriangleIntersect(Segment{{-0.5f, 0.5f, 10}, {-0.5f, 0.5f, 20}}, a, b, c, t, u, v));
    EXPECT_FLOAT_EQ(t, -5);
}

TEST(GeometryTest, RayBoxIntersectReportsTheLineThroughTheBox)
{
    Vec3 corners[8];
    MakeBoxCorners(corners, Vec3(-1, -1, -1), Vec3(1, 1, 1));
    // Every box triangle faces out: (P1 - P0) x (P2 - P0) points away from the centre.
    for (int i = 0; i < 36; i += 3)
    {
        Vec3 p0 = corners[kBoxTriangleIndices[i]], p1 = corners[kBoxTriangleIndices[i + 1]],
             p2 = corners[kBoxTriangleIndices[i + 2]];
        EXPECT_GT(Dot(Cross(p1 - p0, p2 - p0), (p0 + p1 + p2) / 3.0f), 0) << i / 3;
    }
    EXPECT_TRUE(RayBoxIntersect(Ray{{0, 0, -5}, {0, 0, 1}}, corners));
    EXPECT_TRUE(RayBoxIntersect(Ray{{0, 0, 0}, {0, 1, 0}}, corners)) << "from inside";
    // A box ahead of the origin still counts when the ray points away, so the test works on the
    // whole line rather than only forward.
    EXPECT_TRUE(RayBoxIntersect(Ray{{0, 0, -5}, {0, 0, -1}}, corners)) << "pointing away";
    EXPECT_FALSE(RayBoxIntersect(Ray{{0, 3, -5}, {0, 0, 1}}, corners));
}

TEST(GeometryTest, ClassificationsAtTheTolerance)
{
    const Vec3 o(0, 0, 0), n(0, 1, 0);
    struct Case
    {
        float y;
        int side;
    };
    // The tolerance is 0.001 on either side: 0.0009 counts as on the plane, while 0.0011 falls
    // behind or in front.
    for (Case k : {Case{-0.0011f, kPointBehind}, Case{-0.0009f, kPointOnPlane}, Case{0.0f, kPointOnPlane},
                   Case{0.0009f, kPointOnPlane}, Case{0.0011f, kPointInFront}})
        EXPECT_EQ(ClassifyPoint(Vec3(3, k.y, -2), o, n), k.side) << k.y;

    // A unit box against the frustum of six planes around the cube -10..10.
    Frustum f;
    const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Plane{n, -10} with an outward normal puts each plane 10 from the origin, so the inside is
    // the cube -10..10. ClassifyCorners gives 1 for a box fully inside, 2 for one straddling a
    // plane and 0 for one fully outside.
    for (int i = 0; i < 6; ++i)
        f.planes[i] = Plane{normals[i].x, normals[i].y, normals[i].z, -10};
    Vec3 corners[8];
    MakeBoxCorners(corners, Vec3(-1, -1, -1), Vec3(1, 1, 1));
    EXPECT_EQ(f.ClassifyCorners(corners), 1);
    EXPECT_TRUE(BoxInFrustum(f.planes, corners));
    MakeBoxCorners(corners, Vec3(9, -1, -1), Vec3(11, 1, 1));
    EXPECT_EQ(f.ClassifyCorners(corners), 2) << "straddles the right plane";
    MakeBoxCorners(corners, Vec3(10.002f, -1, -1), Vec3(12, 1, 1));
    EXPECT_EQ(f.ClassifyCorners(corners), 0);
    EXPECT_FALSE(BoxInFrustum(f.planes, corners));
    // Corners only 0.0005 from the plane fall inside the tolerance and count on neither side; the
    // far corners alone still make the plane answer 2.
    MakeBoxCorners(corners, Vec3(10.0005f, -1, -1), Vec3(12, 1, 1));
    EXPECT_EQ(f.planes[3].ClassifyCorners(corners), 2) << "a corner within 0.001 marks neither side";
    // All corners lie within 0.0005 of the plane, so every one falls inside the tolerance and the
    // plane answers 0.
    MakeBoxCorners(corners, Vec3(9.9995f, -1, -1), Vec3(10.0005f, 1, 1));
    EXPECT_EQ(f.planes[3].ClassifyCorners(corners), 0) << "nothing marked";
}

TEST(GeometryTest, QuaternionMatrixIsTheTransposeOfGlms)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 50; ++i)
    {
        Vec3 axis = RandomPoint(rng, 1);
        float angle = std::uniform_real_distribution<float>(-6, 6)(rng);
        Quaternion q;
        // The axis is random and not unit length, so FromAxisAngle must normalize it for the
        // result to match GLM's unit quaternion.
        q.FromAxisAngle(axis, angle);
        GfxMatrix ours(0.0f);
        q.ToMatrix(ours);
        glm::mat3 ref = glm::mat3_cast(glm::quat(q.w, q.x, q.y, q.z));
        // GLM's matrix stored column by column has the classic row-major layout; ours is its transpose.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(ours[r][c], ref[c][r], 1e-5f) << r << c;
    }
    Quaternion q;
    // A zero angle gives the identity quaternion for any axis, including an axis that is not unit
    // length.
    q.FromAxisAngle(Vec3(3, -2, 7), 0);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);
    EXPECT_EQ(q.w, 1);
}

TEST(GeometryTest, LookAtBasisInvertsTheView)
{
    GfxMatrix m;
    // From eye (1, 2, 3) the target (4, 2, 7) lies sqrt(9 + 16) = 5 away, so local (0, 0, 5) must
    // land on it. The view is level, so local up stays world up.
    MakeLookAtBasis(m, Vec3(1, 2, 3), Vec3(4, 2, 7), Vec3(0, 1, 0));
    EXPECT_NEAR(Distance(TransformCoord(Vec3(0, 0, 5), m), Vec3(4, 2, 7)), 0, 1e-5f)
        << "forward lands on target";
    EXPECT_NEAR(Distance(TransformNormal(Vec3(0, 1, 0), m), Vec3(0, 1, 0)), 0, 1e-6f);
    // The points (0,1,0), (0,1,1) and (1,3,0) span the plane y = 1 + 2x, so the height at x 0.5 is
    // 2.
    EXPECT_NEAR(PlaneHeightAt(Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(1, 3, 0), 0.5f, 7), 2.0f, 1e-5f);
    // A ray along x never meets the level plane y = 1, and the result is -1.
    EXPECT_EQ(RayPlaneDistance(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)), -1.0f);
}

TEST(GeometryTest, LowestRootAndPointTests)
{
    float r = -1;
    // x² - 5x + 6 has roots 2 and 3, so the smaller one, 2, is returned.
    EXPECT_TRUE(LowestRoot(1, -5, 6, 10, r)); // roots 2 and 3
    EXPECT_FLOAT_EQ(r, 2);
    // Roots -2 and 3: the negative root is skipped and 3 is returned.
    EXPECT_TRUE(LowestRoot(1, -1, -6, 10, r)); // roots -2 and 3
    EXPECT_FLOAT_EQ(r, 3);
    // Root 2 is not below the limit 2, so no root qualifies.
    EXPECT_FALSE(LowestRoot(1, -5, 6, 2, r));
    // x² + 1 has a negative discriminant, so there is no real root.
    EXPECT_FALSE(LowestRoot(1, 0, 1, 10, r));

    const Vec3 a(0, 0, 0), b(0, 0, 4), c(4, 0, 0);
    EXPECT_TRUE(PointInTriangle(Vec3(1, 0, 1), a, b, c));
    // (3, 0, 3) gives x + z = 6, past the hypotenuse x + z = 4, so it is outside.
    EXPECT_FALSE(PointInTriangle(Vec3(3, 0, 3), a, b, c));
    EXPECT_TRUE(PointInTriangleByAngles(Vec3(1, 0, 1), a, b, c));
    EXPECT_FALSE(PointInTriangleByAngles(Vec3(3, 0, 3), a, b, c));
    Vec3 q;
    // The point projects onto the plane at (-2, 0, 1), outside the triangle, so the nearest point
    // is on edge a–b (x = 0): (0, 0, 1).
    ClosestPointOnTriangle(q, a, b, c, Vec3(-2, 1, 1));
    EXPECT_EQ(q, Vec3(0, 0, 1));
    // z 9 lies past b at z 4, so the result is clamped to b.
    ClosestPointOnSegment(q, a, b, Vec3(0, 0, 9));
    EXPECT_EQ(q, b);
}

// The counts are set after filling, from the list sizes; every three indices make one triangle.
ArrayPair MeshOf(std::initializer_list<Vec3> vertices, std::initializer_list<uint16_t> indices)
{
    ArrayPair m;
    m.Alloc(int32_t(vertices.size()), int32_t(indices.size() / 3));
    int i = 0;
    for (const Vec3& v : vertices)
        m.vertices[i++] = v;
    i = 0;
    for (uint16_t x : indices)
        m.indices[i++] = x;
    m.vertexCount = int32_t(vertices.size());
    m.triangleCount = int32_t(indices.size() / 3);
    m.indexCount = int32_t(indices.size());
    return m;
}

TEST(GeometryTest, MeshQueriesTakeTheNearestHit)
{
    // Two floors facing up at y = 0 and y = 2 (their normals (B - A) x (C - A) point to +y).
    ArrayPair floors = MeshOf({{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}, {-5, 2, -5}, {-5, 2, 5}, {5, 2, -5}},
                              {0, 1, 2, 3, 4, 5});
    float t = -1;
    // The ray from y 10 meets the upper floor first, 8 units down, and that nearer hit is the one
    // reported.
    EXPECT_TRUE(RayMeshDistance(Ray{{-1, 10, -1}, {0, -1, 0}}, floors, t));
    EXPECT_FLOAT_EQ(t, 8);
    EXPECT_TRUE(RayHitsMesh(Ray{{-1, 10, -1}, {0, -1, 0}}, floors));
    ArrayPair empty;
    EXPECT_FALSE(RayMeshDistance(Ray{{-1, 10, -1}, {0, -1, 0}}, empty, t));

    float best = kNoHitDistance;
    Vec3 hit;
    EXPECT_TRUE(SegmentMeshNearest(Segment{{-1, 10, -1}, {-1, -10, -1}}, floors, best, hit));
    EXPECT_FLOAT_EQ(best, 8);
    EXPECT_EQ(hit, Vec3(-1, 2, -1));
    // A best distance of 5 is nearer than the hit at 8, so the search answers false.
    best = 5;
    EXPECT_FALSE(SegmentMeshNearest(Segment{{-1, 10, -1}, {-1, -10, -1}}, floors, best, hit))
        << "only nearer hits";

    // The probe: a movement of length 3 down onto the upper floor from 2.5 above it.
    Vec3 push;
    // The same point and direction with only 1 unit of movement fails below, so the probe only
    // reports faces its movement reaches.
    EXPECT_TRUE(RayProbeMesh(Ray{{-1, 4.5f, -1}, {0, -3, 0}}, floors, t, push));
    EXPECT_NEAR(t, 2.2f, 1e-5f);
    EXPECT_FALSE(RayProbeMesh(Ray{{-1, 4.5f, -1}, {0, -1, 0}}, floors, t, push)) << "too short a movement";
    // A wall (|n.y| <= 0.09) is ignored by the probe.
    ArrayPair wall = MeshOf({{0, -5, -5}, {0, 5, -5}, {0, -5, 5}}, {0, 1, 2});
    // The wall's normal is along x, with no y part, so the probe skips it even though the ray
    // heads straight at it.
    EXPECT_FALSE(RayProbeMesh(Ray{{-1, 0, -1}, {3, 0, 0}}, wall, t, push));
}

// The distance from p to the triangle, in doubles.
double TriangleDistance(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c)
{
    auto closestOnSegment = [](const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b)
    {
        glm::dvec3 ab = b - a;
        // The edge parameter is clamped to 0..1 so the nearest point stays on the edge and never
        // runs past its end points.
        double t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0, 1.0);
        return a + ab * t;
    };
    glm::dvec3 n = glm::normalize(glm::cross(b - a, c - a));
    glm::dvec3 onPlane = p - n * glm::dot(p - a, n);
    // Inside by the signs of the three edge tests.
    double s1 = glm::dot(glm::cross(b - a, onPlane - a), n), s2 = glm::dot(glm::cross(c - b, onPlane - b), n),
           s3 = glm::dot(glm::cross(a - c, onPlane - c), n);
    if (s1 >= 0 && s2 >= 0 && s3 >= 0)
        return glm::length(p - onPlane);
    double d = glm::length(p - closestOnSegment(p, a, b));
    d = std::min(d, glm::length(p - closestOnSegment(p, b, c)));
    return std::min(d, glm::length(p - closestOnSegment(p, c, a)));
}

TEST(GeometryTest, SweptSphereAgreesWithABruteForceOnRandomTriangles)
{
    std::mt19937 rng(101);
    int contacts = 0, misses = 0;
    for (int i = 0; i < 1500; ++i)
    {
        Vec3 p1 = RandomPoint(rng, 3), p2 = RandomPoint(rng, 3), p3 = RandomPoint(rng, 3);
        // Nearly flat triangles (cross product length below 0.5) are skipped because their normals
        // are unstable.
        if (Length(Cross(p2 - p1, p3 - p1)) < 0.5f)
            continue;
        CollisionPacket packet;
        packet.basePoint = RandomPoint(rng, 4);
        packet.velocity = RandomPoint(rng, 4);
        packet.normalizedVelocity = Normalized(packet.velocity);
        glm::dvec3 a(p1), b(p2), c(p3), base(packet.basePoint), vel(packet.velocity);
        CollisionPlane plane;
        CollisionPlane::FromTriangle(plane, p1, p2, p3);
        // Only front-facing triangles whose starting sphere is clear count; with a unit sphere the
        // start must be more than 1 from the triangle.
        if (!plane.IsFrontFacingTo(packet.normalizedVelocity) || TriangleDistance(base, a, b, c) <= 1.0)
            continue; // back faces are ignored; an embedded start has no first contact to find
        SweepSphereTriangle(packet, p1, p2, p3);

        // Step the unit sphere along the movement to its first contact.
        const int steps = 4000;
        double first = -1;
        // The first of 4001 samples within distance 1 marks the contact as a fraction of the
        // movement, to within one step of 1/4000.
        for (int s = 0; s <= steps && first < 0; ++s)
            if (TriangleDistance(base + vel * (double(s) / steps), a, b, c) <= 1.0)
                first = double(s) / steps;
        double speed = glm::length(vel);
        if (first < 0)
        {
            ++misses;
            // When sampling finds no contact, any contact the sweep reports must fall within two
            // steps of the movement's end, where the samples can miss a graze.
            EXPECT_TRUE(!packet.foundCollision || packet.nearestDistance > speed * (1 - 2.0 / steps)) << i;
            continue;
        }
        ++contacts;
        ASSERT_TRUE(packet.foundCollision) << i;
        // nearestDistance is checked against the sampled fraction times the speed, with two steps
        // of slack.
        EXPECT_NEAR(packet.nearestDistance, first * speed, speed * 2.0 / steps + 1e-4) << i;
        // At first contact the sphere centre is at base + vel·first, and the contact point must
        // lie on the unit sphere, 1 from that centre.
        EXPECT_NEAR(glm::length(glm::dvec3(packet.intersectionPoint) - (base + vel * first)), 1.0, 0.02) << i;
    }
    // Both counts must exceed 50, so the hit branch and the miss branch both run many times.
    EXPECT_GT(contacts, 50);
    EXPECT_GT(misses, 50);
}

TEST(GeometryTest, SweptSphereCases)
{
    // Floor at y = 0 facing up.
    const Vec3 p1(-5, 0, -5), p2(-5, 0, 5), p3(5, 0, -5);
    struct Case
    {
        const char* what;
        Vec3 base, velocity;
        bool found;
        double distance;
    };
    const Case cases[] = {
        {"falls onto the face", {-1, 3, -1}, {0, -4, 0}, true, 2.0},
        {"stops short", {-1, 3, -1}, {0, -1.5f, 0}, false, 0},
        {"moving away (back face)", {-1, 3, -1}, {0, 4, 0}, false, 0},
        // Parallel within distance 1: embedded, only vertices and edges from t = 1 downwards.
        {"embedded, sliding into a vertex", {-7, 0.5f, -5}, {4, 0, 0}, true, 2.0 - std::sqrt(0.75)},
        {"embedded, nothing ahead", {-1, 0.5f, -1}, {0.5f, 0, 0}, false, 0},
        {"parallel outside", {-1, 1.5f, -1}, {4, 0, 0}, false, 0},
    };
    for (const Case& k : cases)
    {
        CollisionPacket packet;
        packet.basePoint = k.base;
        packet.velocity = k.velocity;
        packet.normalizedVelocity = Normalized(k.velocity);
        SweepSphereTriangle(packet, p1, p2, p3);
        EXPECT_EQ(bool(packet.foundCollision), k.found) << k.what;
        if (k.found)
        {
            EXPECT_NEAR(packet.nearestDistance, k.distance, 1e-5) << k.what;
        }
    }

    // Through a matrix and ellipsoid radii: the floor raised by 2, an ellipsoid 2 high.
    ArrayPair floor = MeshOf({p1, p2, p3}, {0, 1, 2});
    GfxMatrix raise(1.0f);
    // The translation goes in row 3, as in the row-vector matrices above.
    raise[3] = GfxVector4(0, 2, 0, 1);
    CollisionPacket packet;
    packet.eRadius = Vec3(1, 2, 1);
    // In ellipsoid space the floor raised to world y 2 sits at 1 and the sphere's bottom at 2.5 -
    // 1 = 1.5, so moving 1 down reaches the floor after 0.5.
    packet.basePoint = Vec3(-1, 5.0f / 2, -1); // y = 5 in the world
    packet.velocity = Vec3(0, -1, 0);          // 2 down in the world
    packet.normalizedVelocity = Vec3(0, -1, 0);
    EllipsoidSweepMesh(packet, raise, floor);
    ASSERT_TRUE(packet.foundCollision);
    EXPECT_NEAR(packet.nearestDistance, 0.5, 1e-6);
}

} // namespace
