#pragma once

#include "engine/CSoundManager.h"
#include "render/IGroundHeight.h"
#include "shell/ConfigIni.h"

// The world's answers to the layers below it: the sound manager's questions (engine), the
// view-range rule's dungeon question (shell) and the effects' ground height (render). GameInit
// installs the one object, TheWorldFacts.
class CWorldFacts : public ISoundWorld, public IViewRangeWorld, public IGroundHeight
{
public:
    // ISoundWorld
    bool IsInLoopingTacticsZone() override;
    bool IsDuelRunning() override;
    bool GetCameraEye(SoundVec& eye) override;
    int32_t GetEquipSlotForItemType(int32_t itemType) override;

    // IViewRangeWorld
    bool InDungeonWithoutOverride() override;

    // IGroundHeight: the terrain's, or the dungeon floor's in a dungeon map; 0 without a world.
    float GetHeight(float x, float z) override;
};

extern CWorldFacts TheWorldFacts;
