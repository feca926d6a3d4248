/*
 * Plays a vertex-animated model as a flip-book. Update lets the model advance the frame and its
 * millisecond accumulator, and Render draws the current frame under the placement.
 */
#include "engine/SEntAnimation.h"

#include "engine/SModelAnimation.h"

void SEntAnimation::Init(SModelAnimation* newModel)
{
    model = newModel;
    frame = 0;
    frameAccumulator = 0;
    if (model)
        SetBounds(model->sphere, model->box, WorldMatrix());
}

void SEntAnimation::Update(int32_t elapsedMs)
{
    if (model)
        model->StepFrame(frame, frameAccumulator, elapsedMs);
}

void SEntAnimation::Render()
{
    if (model && SetWorldTransform(WorldMatrix()))
        model->Render(frame);
}

bool SEntAnimation::SweepSphere(const Segment& segment, float& distance, Vec3& hit, float)
{
    if (!model || BothOutsideSphere(segment.start, segment.end))
        return false;
    // The radius is unused; the segment itself is tested against the collision mesh.
    return MeshSweep(segment, model->collision, WorldMatrix(), distance, hit);
}

bool SEntAnimation::RayPick(const Ray& ray)
{
    return model && MeshRayPick(ray, model->collision, WorldMatrix());
}

void SEntAnimation::UpdateAndRender(int32_t elapsedMs)
{
    Update(elapsedMs);
    Render();
}
