#pragma once

#include "ui/framework/ICursorWorld.h"

// What lies under the cursor: the world's own picking, and the hovered monster's place; what the
// framework reads of the world's state.
class WorldCursorAnswers : public ICursorWorld
{
public:
    bool PickMonster(int32_t& id) override;
    int32_t PickItem() override;
    int32_t PickNpc() override;
    bool OwnSelectedTarget(uint32_t& target) override;
    bool MonsterPlace(uint32_t id, float (&position)[3], int32_t& monsterId, float& height) override;
    bool GmDetailShown() override;
    bool OwnDeathFinished() override;
    bool OwnDeathState(int32_t& state) override;
    void SetOwnDeathState(int32_t state) override;
    bool DuelProtected() override;
    float AreaBannerSeconds() override;
    void SetAreaBannerSeconds(float seconds) override;
    std::span<const char> AreaBannerImage() override;
    bool StandOwnIdle() override;
    bool OwnPosition(float (&position)[3]) override;
    bool OwnCharacterPose(OwnPose& pose) override;
    void SendOwnPosition() override;
};
