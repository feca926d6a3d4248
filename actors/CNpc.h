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
};
