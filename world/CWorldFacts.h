#pragma once

#include "engine/CSoundManager.h"
#include "shell/ConfigIni.h"

// The world's answers to the layers below it: the sound manager's questions (engine) and the
// view-range rule's dungeon question (shell). GameInit installs the one object, TheWorldFacts.
class CWorldFacts : public ISoundWorld, public IViewRangeWorld
{
public:
    // ISoundWorld
    bool IsInLoopingTacticsZone() override;
    bool IsDuelRunning() override;
    bool GetCameraEye(SoundVec& eye) override;
    int32_t GetEquipSlotForItemType(int32_t itemType) override;

    // IViewRangeWorld
    bool InDungeonWithoutOverride() override;
};

extern CWorldFacts TheWorldFacts;
