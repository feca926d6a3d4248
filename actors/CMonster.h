#pragma once

#include <cstdint>

// A monster of the world; also the model of a character's mount, vehicle or transformation.
// Until the monsters exist it holds what the world's tables and the interface touch.
class CMonster
{
public:
    CMonster() = default;
    virtual ~CMonster() = default;
    CMonster(const CMonster&) = delete;
    CMonster& operator=(const CMonster&) = delete;

    float Position[3] = {};
    float Facing[3] = {0.0f, 0.0f, -1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    float PredictedPosition[3] = {};
    float PredictedFacing[3] = {};
    uint32_t WorldId = 0;
    // The MONSTER_INFO record's id; -1 for a mount, vehicle or transformation model.
    int32_t MonsterId = 0;

    // The per-frame steps of the monster code; until it exists a monster stands still.
    virtual void UpdateMovement() {}
    virtual void UpdateAnimation() {}
    virtual void UpdateParticles() {}
    bool IsFadedOut() const { return Vanish < 0.01f; }
    float BodyWidth = 1.0f; // of the pick and collision box
    float Height = 0.0f;
    int32_t Dead = 0;
    // Kept by the world update: drawn this frame, fade-in, distances and the details request.
    int32_t Visible = 0;
    float Fade = 1.0f;
    float Vanish = 1.0f;
    float DistanceToOwn = 0.0f, DistanceToCamera = 0.0f;
    int32_t DetailsRequested = 0;
};
