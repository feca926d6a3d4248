#include "world/CWorldFacts.h"

#include "gamedata/CPlayerData.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

CWorldFacts TheWorldFacts;

namespace
{
constexpr int32_t kNotEquippable = 14;
} // namespace

bool CWorldFacts::IsInLoopingTacticsZone()
{
    // The world keeps no tactics zones yet: no zone loops its field music.
    return false;
}

bool CWorldFacts::IsDuelRunning()
{
    return TheWorldMgr && (TheWorldMgr->DuelState >= 1 || TheWorldMgr->GuildDuelState >= 1);
}

bool CWorldFacts::GetCameraEye(SoundVec& eye)
{
    eye = SoundVec{GameCamera.eye.x, GameCamera.eye.y, GameCamera.eye.z};
    return true;
}

int32_t CWorldFacts::GetEquipSlotForItemType(int32_t itemType)
{
    if (itemType < 0 || itemType > 255)
        return kNotEquippable;
    return CPlayerData::GetEquipSlotForItemType(static_cast<uint8_t>(itemType));
}

bool CWorldFacts::InDungeonWithoutOverride()
{
    return TheWorldMgr && TheWorldMgr->Dungeon != 0 && TheWorldMgr->OutdoorOverride == 0;
}
