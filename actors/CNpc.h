#pragma once

#include <cstdint>

// A non-player character of the world. Until the NPCs exist it holds what the world's tables
// touch.
class CNpc
{
public:
    CNpc() = default;
    virtual ~CNpc() = default;
    CNpc(const CNpc&) = delete;
    CNpc& operator=(const CNpc&) = delete;

    // Refreshes the quest mark over the NPC from the player's quests.
    virtual void UpdateQuestMark() {}

    float Position[3] = {};
    float Facing[3] = {0.0f, 0.0f, -1.0f};
    float PredictedPosition[3] = {};
    float PredictedFacing[3] = {};
    uint32_t WorldId = 0;

    // The per-frame steps of the NPC code; until it exists an NPC stands still.
    virtual void Update() {}
    virtual void UpdateAnimation() {}
    virtual void UpdateParticles() {}
    float Height = 0.0f;
    float PickHalfWidth = 0.3f; // 1.0 for the wide kinds
    // Kept by the world update: drawn this frame, fade-in and distances.
    int32_t Visible = 0;
    float Fade = 1.0f;
    float DistanceToOwn = 0.0f, DistanceToCamera = 0.0f;
};
