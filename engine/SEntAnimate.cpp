/*
 * Advances a prop's procedural motion in fixed steps and builds the matrix it is drawn and swept
 * with. Update gathers elapsed time and, once a step is due, moves each swing, orbit, spin and
 * slide state the definition switches on. GetWorldMatrix turns those states into a rotation and
 * offset. The bounds are placed again after every step.
 */
#include "engine/SEntAnimate.h"

#include <cmath>
#include <utility>

#include "engine/SMeshAnimation.h"
#include "engine/SModel.h"
#include "engine/SceneMath.h"
#include "platform/gfx/GfxMath.h"

namespace
{

constexpr float kTwoPi = 6.2831853f;

// Keeps an angle within (-2 pi, 2 pi) so long runs neither jump nor lose precision.
float WrapAngle(float angle)
{
    // std::fmod keeps the sign, so 7.0 becomes about 0.717 and -7.0 becomes about -0.717.
    if (angle >= kTwoPi || angle <= -kTwoPi)
        angle = std::fmod(angle, kTwoPi);
    return angle;
}

} // namespace

void SEntAnimate::Init(SMeshAnimation* newDefinition)
{
    definition = newDefinition;
    stepAccumulator = 0;
    if (!definition)
        return;
    slideSpeed = definition->slideStartSpeed;
    swingStep = definition->swingStep;
    slideStart = Vec3(0, 0, 0);
    slideEnd = definition->slideDirection * definition->slideDistance;
}

void SEntAnimate::Update(int32_t elapsedMs)
{
    if (!definition)
        return;
    // The time past the interval is dropped on reset. With a 30 ms interval and 16 ms frames, the
    // sum reaches 32 on the second frame, one step runs and the sum restarts at 0.
    stepAccumulator += elapsedMs;
    if (stepAccumulator < definition->updateInterval)
        return;
    stepAccumulator = 0;
    if (definition->swingOn)
        StepSwing(elapsedMs);
    if (definition->orbitOn)
        orbitAngle = WrapAngle(orbitAngle + definition->orbitStep);
    if (definition->spinOn)
        spinAngle = WrapAngle(spinAngle + definition->spinStep);
    if (definition->slideOn)
        StepSlide(elapsedMs);
    UpdateAnimatedBounds();
}

void SEntAnimate::StepSwing(int32_t elapsedMs)
{
    if (swingPauseMs > 0)
    {
        swingPauseMs -= elapsedMs;
        return;
    }
    // With limit 1 and step 0.3 the angle runs 0.3, 0.6, 0.9, 1.2, then reverses and pauses. The
    // next swing runs down to -1.2 before turning again.
    swingAngle += swingDirection == 0 ? swingStep : -swingStep;
    if (std::fabs(swingAngle) >= definition->swingLimit)
    {
        swingDirection = swingDirection == 0 ? 1 : 0;
        swingStep = definition->swingStep;
        swingPauseMs = definition->swingPause;
    }
}

void SEntAnimate::StepSlide(int32_t elapsedMs)
{
    if (slidePauseMs > 0)
    {
        slidePauseMs -= elapsedMs;
        return;
    }
    // A definition without a slide path has no direction to move along.
    if (slideEnd == slideStart)
        return;
    slideOffset += slideSpeed * Normalized(slideEnd - slideStart);
    slideSpeed *= definition->slideSpeedFactor;
    // Past the end the offset is clamped and start and end swap, so the prop slides back. With
    // distance 2 and speed 0.5 it clamps on the fifth step, at 2.5.
    if (Distance(slideOffset, slideStart) > Distance(slideEnd, slideStart))
    {
        slideOffset = slideEnd;
        std::swap(slideStart, slideEnd);
        slideSpeed = definition->slideStartSpeed;
        slidePauseMs = definition->slidePause;
    }
}

GfxMatrix SEntAnimate::GetWorldMatrix() const
{
    if (!definition)
        return WorldMatrix();
    GfxMatrix m(1.0f);
    if (definition->swingOn)
        m = AxisRotation(definition->swingAxis, swingAngle);
    if (definition->spinOn)
    {
        const GfxMatrix r = AxisRotation(definition->spinAxis, spinAngle);
        m = definition->swingOn ? MatrixMultiply(m, r) : r;
    }
    Vec3 offset(0, 0, 0);
    if (definition->orbitOn)
        offset = TransformNormal(Vec3(0, 0, 1), AxisRotation(definition->orbitAxis, orbitAngle)) *
                 definition->orbitRadius;
    if (definition->slideOn)
        offset += slideOffset;
    // The motion's rotation and offset act in model space, before the placement matrix.
    return MatrixMultiply(m, PlacementMatrix(position + offset, direction, up));
}

void SEntAnimate::UpdateAnimatedBounds()
{
    if (model)
        SetBounds(model->sphere, model->box, GetWorldMatrix());
}

void SEntAnimate::Render()
{
    if (model && SetWorldTransform(GetWorldMatrix()))
        model->Render();
}

bool SEntAnimate::SweepSphere(const Segment& segment, float& distance, Vec3& hit, float)
{
    if (!model || BothOutsideSphere(segment.start, segment.end))
        return false;
    return MeshSweep(segment, model->collision, GetWorldMatrix(), distance, hit);
}
