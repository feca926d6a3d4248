/*
 * Binds a placed model and answers collision, probe, sweep and pick queries against its collision
 * mesh under the placement matrix.
 */
#include "engine/SEntStatic.h"

#include "engine/SIntersect.h"
#include "engine/SModel.h"
#include "engine/SceneMath.h"

void SEntStatic::Init(SModel* newModel)
{
    model = newModel;
    UpdateBounds();
}

void SEntStatic::UpdateBounds()
{
    if (model)
        SetBounds(model->sphere, model->box, WorldMatrix());
}

void SEntStatic::Render()
{
    if (model && SetWorldTransform(WorldMatrix()))
        model->Render();
}

bool SEntStatic::CollideSphere(CollisionPacket& packet)
{
    if (model)
        MeshCollide(packet, model->collision, WorldMatrix());
    // Collision results go into the packet; the return value is always false.
    return false;
}

bool SEntStatic::RayIntersect(const Ray& ray, float& distance, Vec3& push)
{
    if (!model || BothOutsideSphere(ray.origin, ray.origin + ray.direction))
        return false;
    // Only the origin moves into model space; the direction is passed as given.
    const Ray local{TransformCoord(ray.origin, InverseAffine(WorldMatrix())), ray.direction};
    return RayProbeMesh(local, model->collision, distance, push);
}

bool SEntStatic::SweepSphere(const Segment& segment, float& distance, Vec3& hit, float)
{
    // A closest-point test on the whole segment, not only on its endpoints.
    if (!model || SegmentMissesSphere(segment))
        return false;
    return MeshSweep(segment, model->collision, WorldMatrix(), distance, hit);
}

bool SEntStatic::RayPick(const Ray& ray)
{
    return model && MeshRayPick(ray, model->collision, WorldMatrix());
}
