// Other players: coming into view, their looks, movement, motions and leaving; the bodies of dead
// players appearing and going. A look that comes shows what waited for it (net/handlers/LookWaits.h).
#include "net/handlers/CNetWork.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "actors/ICharacterWorld.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/FinitePosition.h"
#include "net/handlers/LookWaits.h"
#include "net/handlers/ServerHeading.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{

// Added to the terrain height outside dungeons so that characters stand above the ground.
constexpr float kOthersStandingHeight = 0.9f;
constexpr float kOthersSoundRange = 10.0f;
// The Ability1 value that OwnMoveAllowed looks for among the active effects.
constexpr uint8_t kFollowAbility = 74;
constexpr int32_t kAppearEffectRow = 4;
// The message for emote motion 116; motion 117 uses 5229, and so on up to 125.
constexpr int32_t kFirstEmoteMessage = 5228;
// Only the first 8 item slots come in the look packets; later slots are cleared.
constexpr int32_t kLookSlotsSent = 8;

bool IsOwnCharacterId(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

// In a dungeon the sent y is kept; elsewhere terrain height 12.0 gives 12.9.
float TerrainStandingHeight(float x, float y, float z)
{
    return TheWorldMgr->Dungeon ? y : TheWorldMgr->GetHeight(x, z) + kOthersStandingHeight;
}

// Keeps ServerFacing equal to Facing, so the shown and server headings start the same.
void TurnOther(CCharacter& c, uint32_t direction)
{
    FacingFromDegrees(direction, c.Facing);
    for (int i = 0; i < 3; ++i)
        c.ServerFacing[i] = c.Facing[i];
}

void PlaceOther(CCharacter& c, float x, float y, float z, uint32_t direction)
{
    // Position and ServerPosition get the same point, with y already replaced by the standing
    // height.
    y = TerrainStandingHeight(x, y, z);
    c.Position[0] = c.ServerPosition[0] = x;
    c.Position[1] = c.ServerPosition[1] = y;
    c.Position[2] = c.ServerPosition[2] = z;
    TurnOther(c, direction);
}

void PlayAtCharacter(const CCharacter& c, const char* file)
{
    if (TheSoundManager)
        TheSoundManager->PlaySound3D(file, SoundVec{c.Position[0], c.Position[1], c.Position[2]},
                                     kOthersSoundRange, false);
}

// An active effect of the player that lets the server move the own character (following).
bool OwnMoveAllowed(CPlayerData& pd)
{
    // Walks pd.ActiveEffects with its own cursor, so the list is left at its end or at the
    // matching effect. An effect with level 100 is looked up in the NPC table at level 1.
    for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = pd.ActiveEffects.Current();
        if (!effect)
            continue;
        const SKILL_INFO* skill = effect->Level == 100
                                      ? pd.NpcSkillTable.GetSkillInfo(effect->SkillId, 1)
                                      : pd.GameTables.GetSkillInfo(effect->SkillId, effect->Level);
        if (skill && skill->Ability1 == kFollowAbility)
            return true;
    }
    return false;
}

// The reach of the character's weapon against its auto-attack target; false when the target is
// dropped (a ranged weapon, or a monster that is gone).
bool FollowReach(CCharacter& c, float& reach, float*& targetPosition, bool& monster)
{
    if (CPlayerData::IsRangedWeaponType(c.ItemType[CCharacter::WeaponSlot]))
        return false;
    const ITEM_INFO* weapon = nullptr;
    if (c.ItemType[CCharacter::WeaponSlot] != 0)
        weapon = ThePlayerData->GameTables.GetItemInfo(c.ItemType[CCharacter::WeaponSlot],
                                                       c.ItemTypeId[CCharacter::WeaponSlot]);
    // AttackRange is the low byte and Value33 the high byte: 0x2C with 1 gives 300.
    const float range = weapon ? float(weapon->AttackRange | weapon->Value33 << 8) : 0.0f;
    monster = c.ApproachTargetKind == 2;
    if (monster)
    {
        CMonster* m = TheWorldMgr->GetMonster(c.ApproachTargetId);
        if (!m)
            return false;
        const float radius = CharacterWorld->MonsterRadius(*m);
        // Against a monster, the reach adds its radius minus 0.3; against a character it adds 0.3.
        // Without a weapon, the reach is 1.0 in both cases.
        reach = weapon ? range + radius - 0.3f : 1.0f;
        targetPosition = m->Position;
        return true;
    }
    CCharacter* target = TheWorldMgr->GetCharacter(c.ApproachTargetId);
    reach = weapon ? range + 0.3f : 1.0f;
    // A character target that is gone still returns true with a null position, so the target is
    // kept but FollowTarget moves nothing.
    targetPosition = target ? target->Position : nullptr;
    return true;
}

void DropFollowTarget(CCharacter& c)
{
    c.ApproachTargetKind = 0;
    // Kind 0 means no target; the id is set to 0xFFFFFFFF.
    c.ApproachTargetId = 0xFFFFFFFFu;
}

// A move that ends outside weapon reach of the auto-attack target stops at reach instead.
void FollowTarget(CCharacter& c)
{
    float reach = 1.0f;
    float* target = nullptr;
    bool monster = false;
    if (!FollowReach(c, reach, target, monster))
    {
        DropFollowTarget(c);
        return;
    }
    if (!target)
        return;
    const float dx = target[0] - c.ServerPosition[0], dz = target[2] - c.ServerPosition[2];
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance <= reach)
        return;
    // This writes ground height into the monster's own Position[1] when that value is above 0.
    if (monster && target[1] > 0.0f)
        target[1] = TheWorldMgr->GetHeight(target[0], target[2]);
    const float nx = dx / distance, nz = dz / distance;
    c.ServerFacing[0] = nx;
    c.ServerFacing[1] = 0.0f;
    c.ServerFacing[2] = nz;
    c.ServerPosition[0] = target[0] - nx * reach;
    c.ServerPosition[2] = target[2] - nz * reach;
    // KeepMoving 0 ends the move at the reach point.
    c.KeepMoving = 0;
    if (!c.StandsOnObject)
        c.ServerPosition[1] =
            TheWorldMgr->GetHeight(c.ServerPosition[0], c.ServerPosition[2]) + kOthersStandingHeight;
}

void ClearMotionTimers(CCharacter& c)
{
    c.AnimTime = 0.0f;
    c.BlendTime = 0.0f;
    c.MotionChangePending = 0;
}

} // namespace

// An existing character is updated in place: it is turned even when its position cannot be placed.
// A new character is created only when placeable. A nonzero transformTarget makes it a passenger
// of that driver.
void CNetWork::OnOtherCharEnter(uint32_t characterId, uint32_t entryKind, uint32_t direction, float x,
                                float y, float z, uint32_t value, uint32_t transformTarget)
{
    const uint32_t now = platform::GetTickCount();
    const bool finite = FinitePosition(x, y, z);
    if (!finite)
        DefaultLogger.PrintReport(TQLOG_ERROR, "CNetWork::OnZone_CharEnter", __FILE__, __LINE__,
                                  "character %u enters at a position that is not a number; not placed",
                                  static_cast<unsigned>(characterId));
    const bool placeable = finite && OnTheMap("CNetWork::OnZone_CharEnter", characterId, x, y, z);
    if (CCharacter* c = TheWorldMgr->GetCharacter(characterId))
    {
        c->EntryValues[0] = value;
        c->EntryValues[1] = transformTarget;
        c->GuildId = value; // the value kept on the character is its guild
        if (transformTarget != 0)
        {
            c->VehicleKind = 2;
            c->DriverId = transformTarget;
        }
        c->StandsOnObject = 1;
        c->GroundFollow = 1;
        if (placeable)
            PlaceOther(*c, x, y, z, direction);
        else
            TurnOther(*c, direction);
        // AppearanceState 2 means a look has arrived; otherwise state 1 is set and the look is
        // requested.
        if (c->AppearanceState != 2)
        {
            c->AppearanceState = 1;
            SendUser_Appearance(characterId);
        }
        c->Motion = 0;
        c->ActionState = CharacterAction::Idle;
        c->KeepMoving = 0;
        c->StateTime = now;
        // entryKind 2 marks the character as arrived; for a new character, any other nonzero kind
        // shows the appear effect instead.
        if (entryKind == 2)
        {
            c->Arrived = 1;
            c->EnteredArriving = 1;
        }
        return;
    }
    if (!placeable)
        return;
    std::unique_ptr<CCharacter> made(new (std::nothrow) CCharacter());
    if (!made)
        return;
    made->Id = characterId;
    made->EntryValues[0] = value;
    made->EntryValues[1] = transformTarget;
    made->GuildId = value;
    if (transformTarget != 0)
    {
        made->VehicleKind = 2;
        made->DriverId = transformTarget;
    }
    made->SetName("");
    PlaceOther(*made, x, y, z, direction);
    CCharacter* c = TheWorldMgr->AddCharacter(std::move(made));
    if (!c)
        return;
    c->Motion = 0;
    c->ActionState = CharacterAction::Idle;
    c->MotionChangePending = 0;
    c->StateTime = now;
    if (entryKind == 2)
    {
        c->Arrived = 1;
        c->EnteredArriving = 1;
        c->EntryValues[0] = value;
    }
    else if (entryKind != 0)
        c->AttachEffect(kAppearEffectRow, 0, 0.0f);
}

// The own character is never removed. ApplyHitResult delivers a pending hit before the character
// goes.
void CNetWork::OnZone_CharLeave(uint32_t characterId)
{
    if (IsOwnCharacterId(characterId))
        return;
    if (CCharacter* c = TheWorldMgr->GetCharacter(characterId))
        c->ApplyHitResult();
    TheWorldMgr->RemoveCharacter(characterId);
}

// Nothing changes unless the character and all three item arrays are present; each array is read
// for 8 entries.
void CNetWork::OnUser_Appearance(uint32_t characterId, uint32_t dead, uint32_t seated, uint32_t faction,
                                 uint32_t race, uint32_t hair, uint32_t face, uint32_t height,
                                 uint32_t charClass, uint32_t sex, uint32_t value1, uint32_t value2,
                                 uint32_t value3, const uint8_t* itemTypes, const uint8_t* itemTypeIds,
                                 const uint8_t* enchantLevels, const char* name, const char* guildName,
                                 const uint8_t* emblem)
{
    CCharacter* c = TheWorldMgr->GetCharacter(characterId);
    if (!c || !itemTypes || !itemTypeIds || !enchantLevels)
        return;
    if (itemTypes[7] != 0 && emblem)
    {
        // The emblem's first four bytes form CloakData, low byte first, and the next two form
        // CloakEmblem; both are read only when slot 7 holds an item.
        c->CloakData = uint32_t(emblem[0]) | uint32_t(emblem[1]) << 8 | uint32_t(emblem[2]) << 16 |
                       uint32_t(emblem[3]) << 24;
        c->CloakEmblem = static_cast<uint16_t>(emblem[4] | emblem[5] << 8);
    }
    c->FurtherValues[0] = value3;
    c->FurtherValues[1] = value2;
    c->FurtherValues[2] = value1;
    // The labels' marks: the player kills and the party mark the look carries.
    c->KillCount = value3;
    c->PartyMark = static_cast<uint8_t>(value1);
    c->StandsOnObject = 1;
    c->GroundFollow = 1;
    // State 2 stops OnOtherCharEnter from requesting this look again.
    c->AppearanceState = 2;
    c->Id = characterId;
    for (int32_t slot = 0; slot < CCharacter::SlotCount; ++slot)
    {
        const bool sent = slot < kLookSlotsSent;
        c->ItemType[slot] = sent ? itemTypes[slot] : 0;
        c->ItemTypeId[slot] = sent ? itemTypeIds[slot] : 0;
        c->Enchant[slot] = sent ? enchantLevels[slot] : 0;
    }
    c->Faction = static_cast<uint8_t>(faction);
    c->Race = static_cast<uint8_t>(race);
    c->Hair = static_cast<uint8_t>(hair);
    c->Face = static_cast<uint8_t>(face);
    c->BodySize = static_cast<uint8_t>(height);
    c->CharClass = static_cast<uint8_t>(charClass);
    c->Sex = static_cast<uint8_t>(sex);
    // SavedLook keeps six bytes: race, sex, class, hair, face and the job group derived from race
    // and class.
    const uint8_t look[6] = {c->Race, c->Sex,  c->CharClass,
                             c->Hair, c->Face, CCharacter::JobGroupOf(c->Race, c->CharClass)};
    std::memcpy(c->SavedLook, look, sizeof look);

    // A vehicle that came before the look is mounted now, quietly; a passenger has none.
    if (c->VehicleKind != 0 && !c->VehicleModel && c->DriverId == 0)
        c->MountVehicle(c->VehicleKind, c->VehicleIndex, false, c->VehicleAltPose, c->VehicleSpeedClass);
    // A disguised character saves its appearance under the disguise instead of rebuilding its
    // parts.
    if (c->Disguise != 0)
        c->SaveAppearance(c->Disguise);
    else
        c->RebuildParts();

    c->SetName(name ? std::string_view(name, strnlen(name, CCharacter::NameSize)) : std::string_view());
    if (dead)
    {
        c->Hp = 0;
        c->CorpseState = 2;
    }
    if (seated)
        c->StartMotion12();
    // The guild name is bounded at 25 characters, and the name at NameSize.
    c->GuildName = guildName ? std::string(guildName, strnlen(guildName, 25)) : std::string();
    // The labels are made again from the new name and guild.
    c->NameTexture = CharacterLabel{};
    c->NameTextureOf[0] = 0;
    // LookCame runs last, so anything waiting on this look sees the complete name and parts.
    TheWorldMgr->LookWaits.LookCame(characterId);
}

// Bodies are kept apart from living characters, through GetCharacter2 and AddCharacter2, so an id
// can exist in both. The sent y is used as is.
void CNetWork::OnWorld_CharAppear(uint32_t characterId, float x, float y, float z, uint32_t direction,
                                  uint32_t faction, uint32_t race, uint32_t hair, uint32_t face,
                                  uint32_t height, uint32_t charClass, uint32_t sex, const uint8_t* itemTypes,
                                  const uint8_t* itemTypeIds, const char* name)
{
    if (TheWorldMgr->GetCharacter2(characterId))
        return;
    if (!FinitePosition(x, y, z))
    {
        DefaultLogger.PrintReport(TQLOG_ERROR, "CNetWork::OnWorld_CharAppear", __FILE__, __LINE__,
                                  "body of %u appears at a position that is not a number; not placed",
                                  static_cast<unsigned>(characterId));
        return;
    }
    if (!OnTheMap("CNetWork::OnWorld_CharAppear", characterId, x, y, z))
        return;
    std::unique_ptr<CCharacter> body(new (std::nothrow) CCharacter());
    if (!body)
        return;
    CCharacter& b = *body;
    b.Id = characterId;
    b.Position[0] = b.ServerPosition[0] = x;
    b.Position[1] = b.ServerPosition[1] = y;
    b.Position[2] = b.ServerPosition[2] = z;
    TurnOther(b, direction);
    b.Faction = static_cast<uint8_t>(faction);
    b.Race = static_cast<uint8_t>(race);
    b.Hair = static_cast<uint8_t>(hair);
    b.Face = static_cast<uint8_t>(face);
    b.BodySize = static_cast<uint8_t>(height);
    b.CharClass = static_cast<uint8_t>(charClass);
    b.Sex = static_cast<uint8_t>(sex);
    for (int32_t slot = 0; slot < kLookSlotsSent && itemTypes && itemTypeIds; ++slot)
    {
        b.ItemType[slot] = itemTypes[slot];
        b.ItemTypeId[slot] = itemTypeIds[slot];
    }
    b.SetName(name ? std::string_view(name, strnlen(name, CCharacter::NameSize)) : std::string_view());
    // A body holds 0 of 100 HP with CorpseState 1, where a dead look in OnUser_Appearance sets 2.
    b.HpMax = 100;
    b.Hp = 0;
    b.CorpseState = 1;
    b.SetDeadPose();
    b.RebuildParts();
    TheWorldMgr->AddCharacter2(std::move(body));
}

void CNetWork::OnWorld_CharRemove(uint32_t characterId)
{
    TheWorldMgr->RemoveCharacter2(characterId);
}

void CNetWork::OnChar_Move(uint32_t characterId, uint32_t motion, uint32_t modeFlag, uint32_t notMoving,
                           uint32_t direction, float x, float y, float z)
{
    if (!FinitePosition(x, y, z))
    {
        DefaultLogger.PrintReport(TQLOG_ERROR, "CNetWork::OnChar_Move", __FILE__, __LINE__,
                                  "move of %u to a position that is not a number; ignored",
                                  static_cast<unsigned>(characterId));
        return;
    }
    if (!OnTheMap("CNetWork::OnChar_Move", characterId, x, y, z))
        return;
    const bool own = IsOwnCharacterId(characterId);
    // The own character follows server moves only while an active effect carries kFollowAbility.
    if (own && !OwnMoveAllowed(*ThePlayerData))
        return;
    CCharacter* c = own ? TheWorldMgr->OwnCharacter : TheWorldMgr->GetCharacter(characterId);
    if (!c)
        return;
    if (c->ActionState == CharacterAction::Channelling)
        c->ActionState = CharacterAction::Moving;
    c->ServerPosition[0] = x;
    c->ServerPosition[1] = y;
    c->ServerPosition[2] = z;
    c->KeepMoving = 1;
    // Motions 0 to 2 set the run mode; 3 climbs, and 4 stops the continued move.
    if (motion < 3)
        c->RunMode = static_cast<int32_t>(motion);
    if (motion == 3)
    {
        // Climbing: the climb motion starts with the first step up the ladder.
        if (!c->OnLadder)
        {
            ClearMotionTimers(*c);
            c->Motion = 18;
        }
        c->OnLadder = 1;
    }
    else
    {
        c->OnLadder = 0;
        if (motion == 4)
            c->KeepMoving = 0;
    }
    FacingFromDegrees(direction, c->ServerFacing);
    c->StandsOnObject = static_cast<uint8_t>(modeFlag);
    // StandsOnObject keeps only the low byte of modeFlag, while GroundFollow keeps all of it.
    c->GroundFollow = modeFlag;
    // A move that reports no movement while an approach target is set is cut to weapon reach by
    // FollowTarget.
    if (notMoving && c->ApproachTargetKind != 0)
        FollowTarget(*c);
}

void CNetWork::OnChar_Motion(uint32_t characterId, uint32_t motion)
{
    CCharacter* c = TheWorldMgr->GetCharacter(characterId);
    // Motions above 125 are ignored, and a character in a vehicle takes only the jump, motion 2.
    if (!c || motion > 125)
        return;
    const bool other = !IsOwnCharacterId(characterId);
    if (c->VehicleKind != 0 && motion != 2)
        return;
    switch (motion)
    {
    case 0:
        c->SetMotion(11);
        c->ActionState = CharacterAction::StandingUp;
        PlayAtCharacter(*c, "ch_mstup001.wav");
        return;
    case 1:
        c->SetMotion(10);
        c->ActionState = CharacterAction::SittingDown;
        PlayAtCharacter(*c, "ch_mdown001.wav");
        return;
    case 2:
        if (!other)
            return;
        // Jumps and the special motions are shown only for other characters.
        c->VerticalSpeed = -2.98f;
        c->ActionState = CharacterAction::Jumping;
        c->JumpState = 1;
        if (c->VehicleKind == 0)
        {
            ClearMotionTimers(*c);
            c->Motion = 8;
        }
        return;
    case 3:
    case 10:
    case 11:
        if (!other)
            return;
        // 3 maps to 13, 10 maps to 14, and 11 maps to 15.
        c->SetMotion(motion == 3 ? 13 : motion == 10 ? 14 : 15);
        c->ActionState = CharacterAction::SpecialMotion;
        return;
    default:
        break;
    }
    // Motions 4 to 115 that are not handled above are ignored; 116 to 125 are emotes.
    if (motion < 116)
        return;
    // The emote's line names the character: none for a character without a name.
    lookwaits::ShowWithLooks({characterId},
                             [characterId, message = kFirstEmoteMessage + static_cast<int32_t>(motion) - 116]
                             {
                                 const CCharacter* named = TheWorldMgr->GetCharacter(characterId);
                                 if (!named || !named->Name[0])
                                     return;
                                 SetMsgNameArg(MsgArgP, named->Name);
                                 PrintText(9, GetMsg(message));
                             });
    // The emotes come in pairs; the partner of the code is the motion shown.
    c->Motion = motion % 2 == 0 ? motion + 1 : motion - 1;
    c->AnimTime = 0.0f;
    c->MotionChangePending = 0;
    c->IdleAnimation = 1;
    c->Arrived = 1;
    c->StateTime = platform::GetTickCount();
    // Any pending hit result is delivered once the emote starts.
    c->ApplyHitResult();
}
