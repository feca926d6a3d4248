#pragma once

#include "engine/CSoundManager.h"
#include "render/IRenderWorld.h"
#include "shell/ConfigIni.h"

// The world's answers to the layers below it: the sound manager's questions (engine), the
// view-range rule's dungeon question (shell), and the renderer's (render: the statistics overlay's
// player position, the default-pool resources above the renderer, the effects' ground height).
// GameInit installs the one object, TheWorldFacts.
class CWorldFacts : public ISoundWorld, public IViewRangeWorld, public IRenderWorld
{
public:
    // ISoundWorld
    bool IsInLoopingTacticsZone() override;
    bool IsDuelRunning() override;
    bool GetCameraEye(SoundVec& eye) override;
    int32_t GetEquipSlotForItemType(int32_t itemType) override;

    // IViewRangeWorld
    bool InDungeonWithoutOverride() override;

    // IRenderWorld: the own character's place, the map and the game-master flag.
    bool GetPlayerPosition(float& x, float& y, float& z, int32_t& map, bool& gameMaster) override;
    // The reflective water (made again only with "WATER" on), the bump water's effect and the
    // projected-shadow target of the actors.
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    // The terrain's, or the dungeon floor's in a dungeon map; 0 without a world.
    bool GetGroundHeight(float x, float z, float& height) override;
};

extern CWorldFacts TheWorldFacts;
