#include "world/CWorldFacts.h"

#include "world/CWorldMgr.h"

CWorldFacts TheWorldFacts;

namespace
{
constexpr int32_t kWeaponSlot = 5;
constexpr int32_t kNotEquippable = 14;
} // namespace

bool CWorldFacts::IsInLoopingTacticsZone()
{
    // The world keeps no tactics zones yet: no zone loops its field music.
    return false;
}

bool CWorldFacts::IsDuelRunning()
{
    return TheWorldMgr.DuelState >= 1 || TheWorldMgr.GuildDuelState >= 1;
}

bool CWorldFacts::GetCameraEye(SoundVec& eye)
{
    // There is no game camera yet; the sound manager then hears from the listener position.
    (void)eye;
    return false;
}

int32_t CWorldFacts::GetEquipSlotForItemType(int32_t itemType)
{
    // Only the weapon slot matters to the sound manager. The player data's full slot table, when it
    // exists, replaces this rule: weapons are item types 1..15 and 45..65.
    if ((itemType >= 1 && itemType <= 15) || (itemType >= 45 && itemType <= 65))
        return kWeaponSlot;
    return kNotEquippable;
}

bool CWorldFacts::InDungeonWithoutOverride()
{
    return TheWorldMgr.Dungeon != 0 && TheWorldMgr.OutdoorOverride == 0;
}
