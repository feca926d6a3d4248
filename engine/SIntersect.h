#pragma once

// Intersection and collision tests of picking, line of sight, camera collision and character
// movement: rays, segments and probes against triangles and collision meshes, and the swept
// ellipsoid of the character against a mesh. Per triangle and allocation-free; meshes are walked
// in index order, so first-hit results depend on the order of the triangles. A miss is a false
// result and leaves the out-parameters as they were.

#include "engine/ArrayPair.h"
#include "engine/SGeometry.h"

// One-sided Moller-Trumbore test: a triangle whose front (the side (B - A) x (C - A) points to)
// does not face the ray never hits. A hit behind the origin is reported at its positive distance.
bool RayTriangleIntersect(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, float& t, float& u,
                          float& v);
bool RayHitsTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c);
bool RayTriangleHitDistance(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, float& t);
// As RayTriangleIntersect along the segment's unit direction, with the signed distance and no
// test against the segment's length.
bool SegmentTriangleIntersect(const Segment& segment, const Vec3& a, const Vec3& b, const Vec3& c, float& t,
                              float& u, float& v);
bool RayTriangleDistance(const Segment& segment, const Vec3& a, const Vec3& b, const Vec3& c, float& t);
// The twelve box triangles in table order; true at the first hit. Since hits behind the origin
// count, every box the ray's line crosses is reported: a cheap pre-test.
bool RayBoxIntersect(const Ray& ray, const Vec3 corners[8]);
bool RayHitsMesh(const Ray& ray, const ArrayPair& mesh);
// The nearest hit over all triangles, written to t when found.
bool RayMeshDistance(const Ray& ray, const ArrayPair& mesh, float& t);
// The nearest hit of the segment's line within (0, length] that is nearer than best (in and
// out); hit receives the point.
bool SegmentMeshNearest(const Segment& segment, const ArrayPair& mesh, float& best, Vec3& hit);
// A sphere of radius 0.3 pushed along the ray; the direction's length bounds the distance.
// Near-vertical triangles (|n.y| <= 0.09) are ignored.
bool RayProbeTriangle(const Ray& ray, float& t, const Vec3& a, const Vec3& b, const Vec3& c);
// The nearest probe hit; push = n x (n . direction + d) with that triangle's plane.
bool RayProbeMesh(const Ray& ray, const ArrayPair& mesh, float& t, Vec3& push);

bool PointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
bool PointInTriangleByAngles(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
void ClosestPointOnSegment(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& p);
void ClosestPointOnTriangle(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p);
// The smaller root of a r^2 + b r + c in (0, maxR), else the larger one in that range.
bool LowestRoot(float a, float b, float c, float maxR, float& root);

// The unit sphere at the packet's base point swept along its velocity against one triangle, in
// ellipsoid space; a nearer contact than the packet holds is recorded in it.
void SweepSphereTriangle(CollisionPacket& packet, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// Every triangle of the mesh placed by m and scaled into the packet's ellipsoid space.
void EllipsoidSweepMesh(CollisionPacket& packet, const GfxMatrix& m, const ArrayPair& mesh);
