#pragma once

// A prop moved by a procedural motion definition (swing, orbit, spin, slide) in fixed steps.
// It draws and sweeps under the motion; its other queries use the placement at rest.

#include <cstdint>

#include "engine/SEntStatic.h"

class SMeshAnimation;

class SEntAnimate : public SEntStatic
{
public:
    using SEntStatic::Init;
    // After SEntStatic::Init(model): stores the definition (not owned) and starts its motion.
    void Init(SMeshAnimation* definition);
    // Bounds placed by the animated matrix.
    void UpdateAnimatedBounds();
    // The motion's rotation and offset applied before the placement.
    GfxMatrix GetWorldMatrix() const;

    void Update(int32_t elapsedMs) override;
    void Render() override;
    bool SweepSphere(const Segment& segment, float& distance, Vec3& hit, float radius) override;

    SMeshAnimation* definition = nullptr;
    int32_t stepAccumulator = 0;
    float orbitAngle = 0;
    float spinAngle = 0;
    int32_t swingPauseMs = 0;
    float swingAngle = 0;
    float swingStep = 0;
    uint8_t swingDirection = 0; // 0 increasing, 1 decreasing
    int32_t slidePauseMs = 0;
    Vec3 slideOffset{0, 0, 0};
    float slideSpeed = 0;
    Vec3 slideStart{0, 0, 0};
    Vec3 slideEnd{0, 0, 0};

private:
    void StepSwing(int32_t elapsedMs);
    void StepSlide(int32_t elapsedMs);
};
