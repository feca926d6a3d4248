#pragma once

// A static prop: a placed model. Its queries run on the model's collision mesh under the
// placement matrix.

#include "engine/SEntity.h"

class SModel;

class SEntStatic : public SEntity
{
public:
    // Stores the model (not owned) and computes the world bounds.
    void Init(SModel* model);
    // Bounds from the model's sphere and box placed by the world matrix.
    void UpdateBounds();

    void Render() override;
    bool CollideSphere(CollisionPacket& packet) override;
    bool RayIntersect(const Ray& ray, float& distance, Vec3& push) override;
    // A segment that passes farther from the bounding centre than the radius is rejected first.
    bool SweepSphere(const Segment& segment, float& distance, Vec3& hit, float radius) override;
    bool RayPick(const Ray& ray) override;

    SModel* model = nullptr;
};
