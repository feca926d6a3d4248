/*
 * Answers the sound, view-range and render layers' questions about the world. It reads the world
 * manager, player data, game camera and projected shadow. Most answers fall back to false or 0
 * when there is no world manager or own character.
 */
#include "world/CWorldFacts.h"

#include "actors/CProjectionShadow.h"
#include "gamedata/CPlayerData.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

constinit CWorldFacts TheWorldFacts;

namespace
{
constexpr int32_t kNotEquippable = 14;
// A tactics zone of this type loops the field music.
constexpr uint8_t kLoopingMusicZone = 4;
} // namespace

bool CWorldFacts::IsInLoopingTacticsZone()
{
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    uint8_t type = 0, flag = 0;
    // A non-null own character implies TheWorldMgr exists, since GetOwnCharacter gives null
    // without it; type stays 0 when no zone is found.
    return TheWorldMgr->FindTacticsZone(own->Position, nullptr, type, flag) && type == kLoopingMusicZone;
}

bool CWorldFacts::IsDuelRunning()
{
    // Either the personal or the guild duel at stage 1 or later counts as running.
    return TheWorldMgr && (TheWorldMgr->Duel.Stage >= 1 || TheWorldMgr->Duel.GuildStage >= 1);
}

bool CWorldFacts::GetCameraEye(SoundVec& eye)
{
    eye = SoundVec{TheGameCamera->eye.x, TheGameCamera->eye.y, TheGameCamera->eye.z};
    return true;
}

int32_t CWorldFacts::GetEquipSlotForItemType(int32_t itemType)
{
    // Values outside 0..255 would wrap in the uint8_t cast, e.g. 300 becoming 44, so they are
    // refused first.
    if (itemType < 0 || itemType > 255)
        return kNotEquippable;
    return CPlayerData::GetEquipSlotForItemType(static_cast<uint8_t>(itemType));
}

bool CWorldFacts::InDungeonWithoutOverride()
{
    return TheWorldMgr && TheWorldMgr->Dungeon != 0 && TheWorldMgr->OutdoorOverride == 0;
}

bool CWorldFacts::GetPlayerPosition(float& x, float& y, float& z, int32_t& map, bool& gameMaster)
{
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    x = own->Position[0];
    y = own->Position[1];
    z = own->Position[2];
    map = ThePlayerData->MapId;
    gameMaster = ThePlayerData->IsGM != 0;
    return true;
}

void CWorldFacts::OnDeviceLost()
{
    if (TheWorldMgr)
    {
        TheWorldMgr->Water.ReleaseResources();
        TheWorldMgr->BumpWater.OnLostDevice();
    }
    // The shadow target is released even without a world, matching OnDeviceReset, which recreates
    // it before its world check.
    TheProjectionShadow.ReleaseTarget();
}

void CWorldFacts::OnDeviceReset()
{
    TheProjectionShadow.CreateTarget();
    if (!TheWorldMgr)
        return;
    // The reflective water is rebuilt only with WaterReflection on; the bump water is always
    // reset.
    if (WaterReflection)
        TheWorldMgr->Water.Init();
    TheWorldMgr->BumpWater.OnResetDevice();
}

bool CWorldFacts::GetGroundHeight(float x, float z, float& height)
{
    // Always reports success; the height is 0 without a world manager.
    height = TheWorldMgr ? TheWorldMgr->GetHeight(x, z) : 0.0f;
    return true;
}
