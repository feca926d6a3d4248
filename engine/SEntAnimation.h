#pragma once

// A placed vertex-animated model played as a flip-book. Its picks and sweeps run on the animated
// model's collision mesh; it does not take part in ellipsoid collision.

#include <cstdint>

#include "engine/SEntity.h"

class SModelAnimation;

class SEntAnimation : public SEntity
{
public:
    // Stores the model (not owned), restarts at frame 0 and computes the bounds from the model's
    // sphere and first box.
    void Init(SModelAnimation* model);

    void Update(int32_t elapsedMs) override;
    void Render() override;
    bool SweepSphere(const Segment& segment, float& distance, Vec3& hit, float radius) override;
    bool RayPick(const Ray& ray) override;
    // Update, then Render.
    void UpdateAndRender(int32_t elapsedMs);

    int32_t frame = 0;
    int32_t frameAccumulator = 0; // ms
    SModelAnimation* model = nullptr;
};
