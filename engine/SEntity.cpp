/*
 * Gives every entity default queries that do nothing, a placement matrix and world bounds. Its
 * helpers run a cheap bounding test first, then the mesh query in model space, and move the
 * results back to world space.
 */
#include "engine/SEntity.h"

#include "engine/SGraphic.h"
#include "engine/SIntersect.h"
#include "engine/SceneMath.h"
#include "platform/gfx/GfxDevice.h"

void SEntity::Update(int32_t) {}

void SEntity::Render() {}

bool SEntity::CollideSphere(CollisionPacket&)
{
    return false;
}

bool SEntity::RayIntersect(const Ray&, float&, Vec3&)
{
    return false;
}

bool SEntity::SweepSphere(const Segment&, float&, Vec3&, float)
{
    return false;
}

bool SEntity::RayPick(const Ray& ray)
{
    // Tests the eight placed box corners, so the box follows the placement's rotation.
    return RayBoxIntersect(ray, corners);
}

GfxMatrix SEntity::WorldMatrix() const
{
    return PlacementMatrix(position, direction, up);
}

void SEntity::SetBounds(const Sphere& sphere, const Box& box, const GfxMatrix& m)
{
    boundingCentre = TransformCoord(sphere.centre, m);
    // The radius is not scaled by m.
    boundingRadius = sphere.radius;
    MakeBoxCorners(corners, box.min, box.max);
    for (Vec3& corner : corners)
        corner = TransformCoord(corner, m);
}

bool SEntity::BothOutsideSphere(const Vec3& a, const Vec3& b) const
{
    // True only when both endpoints lie outside; SegmentMissesSphere measures the segment's
    // closest point instead.
    return Distance(a, boundingCentre) > boundingRadius && Distance(b, boundingCentre) > boundingRadius;
}

bool SEntity::SegmentMissesSphere(const Segment& segment) const
{
    Vec3 nearest;
    ClosestPointOnSegment(nearest, segment.start, segment.end, boundingCentre);
    return Distance(nearest, boundingCentre) > boundingRadius;
}

bool SEntity::MeshRayPick(const Ray& ray, const ArrayPair& mesh, const GfxMatrix& m)
{
    if (!SEntity::RayPick(ray))
        return false;
    const GfxMatrix inverse = InverseAffine(m);
    Ray local;
    local.origin = TransformCoord(ray.origin, inverse);
    // Transforming a second point and normalising carries the placement's rotation into the
    // direction.
    local.direction = Normalized(TransformCoord(ray.origin + ray.direction, inverse) - local.origin);
    return RayHitsMesh(local, mesh);
}

bool SEntity::MeshSweep(const Segment& segment, const ArrayPair& mesh, const GfxMatrix& m, float& distance,
                        Vec3& hit)
{
    // The segment from start to end serves as the ray for the box test.
    if (!SEntity::RayPick(Ray{segment.start, segment.end - segment.start}))
        return false;
    const GfxMatrix inverse = InverseAffine(m);
    const Segment local{TransformCoord(segment.start, inverse), TransformCoord(segment.end, inverse)};
    Vec3 localHit;
    // The mesh test runs in model space, and the hit is placed back by m.
    if (!SegmentMeshNearest(local, mesh, distance, localHit))
        return false;
    hit = TransformCoord(localHit, m);
    return true;
}

void SEntity::MeshCollide(CollisionPacket& packet, const ArrayPair& mesh, const GfxMatrix& m) const
{
    // The packet's position may lie up to one unit outside the radius and still be tested.
    if (Distance(packet.position, boundingCentre) > boundingRadius + 1.0f)
        return;
    EllipsoidSweepMesh(packet, m, mesh);
}

bool SEntity::SetWorldTransform(const GfxMatrix& m)
{
    GfxDevice* device = SGraphic::GetInstance().device;
    // Without a device, callers skip drawing, since they draw only on true.
    if (!device)
        return false;
    device->SetTransform(GFX_TS_WORLD, m);
    return true;
}
