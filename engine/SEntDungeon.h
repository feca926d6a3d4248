#pragma once

// An indoor scene placed in the world under the entity's matrix.

#include "engine/SEntity.h"

class SDungeonScene;

class SEntDungeon : public SEntity
{
public:
    // Stores the scene (not owned) and computes the bounds from its sphere and box.
    void Init(SDungeonScene* scene);

    void Render() override;
    bool CollideSphere(CollisionPacket& packet) override;
    bool SweepSphere(const Segment& segment, float& distance, Vec3& hit, float radius) override;
    bool RayPick(const Ray& ray) override;

    SDungeonScene* scene = nullptr;
};
