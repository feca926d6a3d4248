// The skill use shared by the quick bars, the revolver bar and the skill sheet.
#include "ui/hud/SkillSlotUse.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/InterfaceHelpers.h"
#include "world/CWorldMgr.h"

namespace skillslot
{

namespace
{

constexpr uint8_t kNotLearned = 255;
constexpr uint8_t kNoRow = 255;
constexpr uint16_t kTownSkill = 192;
constexpr int32_t kCooldownMessage = 215, kZoneMessage = 216, kSkillRefusalType = 17;
// Target kinds of the player data.
constexpr uint32_t kMonsterTarget = 0, kCharacterTarget = 2, kNpcTarget = 3;
constexpr uint32_t kNoSkillTarget = 0xFFFFFFFFu;
constexpr uint16_t kAimedCode = 90;
constexpr uint16_t kAimCharacter = 100, kAimMonster = 101, kAimMonster2 = 102;
constexpr uint8_t kUseAimed = 2, kUseOnCharacter = 3, kUseApproach = 7;

bool AllowedInRestrictedZone(uint8_t targetType)
{
    return targetType == 2 || targetType == 4 || targetType == 6;
}

// The position of the current target by its kind; null for none or a kind without one (a ground
// item).
const float* TargetPosition(const CWorldMgr& world, uint32_t targetId, uint32_t kind)
{
    if (targetId == kNoSkillTarget)
        return nullptr;
    if (kind == kMonsterTarget)
    {
        const CMonster* m = world.GetMonster(targetId);
        return m ? m->Position : nullptr;
    }
    if (kind == kCharacterTarget)
    {
        const CCharacter* c = world.GetCharacter(targetId);
        return c ? c->Position : nullptr;
    }
    if (kind == kNpcTarget)
    {
        const CNpc* n = world.GetNpc(targetId);
        return n ? n->Position : nullptr;
    }
    return nullptr;
}

// Sitting down, standing up, seated and casting characters start no skill from a slot.
bool CannotAct(const CCharacter& own)
{
    const CharacterAction s = own.ActionState;
    return s == CharacterAction::SittingDown || s == CharacterAction::StandingUp ||
           s == CharacterAction::Seated || s == CharacterAction::Channelling;
}

bool IsBar(SkillCaller caller)
{
    return caller != SkillCaller::SkillSheet;
}

// The skill sheet's dragged row is let go where the use ends.
SkillStop EndSheetRow(const SkillSlotCall& call, SkillStop stop)
{
    if (call.caller == SkillCaller::SkillSheet && call.draggedRow)
        *call.draggedRow = kNoRow;
    return stop;
}

} // namespace

int32_t Result(SkillStop stop, SkillCaller caller)
{
    // Rows: the stops in declaration order; columns: quick bar, revolver, skill sheet.
    static constexpr int32_t kResults[7][3] = {
        {0, 0, 0}, // Refused
        {1, 0, 2}, // Missing
        {0, 0, 2}, // LongPress
        {1, 1, 1}, // Zone
        {0, 0, 1}, // NotLearned
        {1, 1, 1}, // Sent
        {1, 0, 2}, // Handled
    };
    const size_t row = size_t(stop), column = size_t(caller);
    return row < 7 && column < 3 ? kResults[row][column] : 0;
}

SkillStop Run(uint16_t index, const SkillSlotCall& call)
{
    CPlayerData* pd = ThePlayerData;
    CWorldMgr* world = TheWorldMgr;
    CCharacter* own = world ? world->OwnCharacter : nullptr;
    const bool bar = IsBar(call.caller);

    // 1. Dismount first; the use is replayed once the mount has ended.
    if (FeatureDefined(Feature::ResumeSlotUse) && own && own->VehicleKind != 0)
    {
        SendChar_0216();
        pd->PendingSlotUse = 1;
        pd->PendingSlotKind = uint8_t(call.caller);
        if (call.caller == SkillCaller::SkillSheet)
            pd->PendingSlotIndex = index;
        else
        {
            pd->PendingSlotIndex = call.first;
            pd->PendingSlotIndex2 = call.second;
        }
        return SkillStop::Refused;
    }
    // 2. The sheet's row: a long press drags instead of using.
    if (call.caller == SkillCaller::SkillSheet)
    {
        if (call.draggedRow)
            *call.draggedRow = uint8_t(index);
        if (call.longPress)
            return SkillStop::LongPress;
    }
    // 3. Waiting for a skill answer, no character, or one that cannot act.
    if (bar && (pd->SkillRequestPending || !own))
        return SkillStop::Refused;
    if (own && CannotAct(*own))
        return EndSheetRow(call, SkillStop::Refused);
    // 4. The list entry.
    SKILL_DATA* skill = index < pd->Skills.GetCount() ? pd->Skills.GetAt(index) : nullptr;
    if (!skill)
        return SkillStop::Missing;
    // 5. The revolver remembers the skill whose answer turns it.
    if (call.caller == SkillCaller::Revolver)
        pd->RevolverIndex = skill->SkillId;
    // 6. The cooldown.
    if (skill->CooldownLeft != 0)
    {
        uihelpers::PrintSystemMessage(kCooldownMessage, kSkillRefusalType);
        uihelpers::PlayWave("ui_error001.wav");
        if (call.caller == SkillCaller::Revolver && call.rotate)
            call.rotate();
        return EndSheetRow(call, SkillStop::Refused);
    }
    // 7. The record.
    const SKILL_INFO* record = pd->GameTables.GetSkillInfo(skill->SkillId, skill->Level);
    if (!record)
        return SkillStop::Missing;
    // 8-9. The zones at the own position and the target's.
    const uint32_t targetId = own ? own->SelectedTarget : kNoSkillTarget;
    if (world)
    {
        const float* ownPosition = own ? own->Position : pd->Position;
        uint8_t zoneType = 0, zoneFlag = 0;
        if (world->FindTacticsZone(ownPosition, TargetPosition(*world, targetId, pd->TargetKind), zoneType,
                                   zoneFlag) &&
            zoneType == 1 && !AllowedInRestrictedZone(record->TargetKind))
        {
            uihelpers::PrintSystemMessage(kZoneMessage, kSkillRefusalType);
            return EndSheetRow(call, SkillStop::Zone);
        }
    }
    // 10. Passive or not learned.
    if (record->TargetKind == 0)
        return EndSheetRow(call, SkillStop::Refused);
    if (skill->Slot == kNotLearned)
        return EndSheetRow(call, SkillStop::NotLearned);
    const uint8_t useKind = itemfields::SkillUseKind(*record);
    // 11. On a character at once, else through the world's approach.
    if (useKind == kUseOnCharacter)
    {
        if ((record->TargetKind == 2 || record->TargetKind == 4) && pd->TargetKind == kCharacterTarget && own)
        {
            SendSkill_Use(skill->Slot, targetId);
            return EndSheetRow(call, SkillStop::Sent);
        }
        pd->ArmedSkill = uint8_t(index + 1);
        return SkillStop::Handled;
    }
    // 12. Always through the world's approach.
    if (useKind == kUseApproach)
    {
        pd->ArmedSkill = uint8_t(index + 1);
        return SkillStop::Handled;
    }
    // 13. Aimed at the current target.
    if (itemfields::SkillAimCode(*record) == kAimedCode && useKind == kUseAimed)
    {
        const uint16_t aim = itemfields::SkillAimTarget(*record);
        if (aim == kAimCharacter)
            SendSkill_Use(skill->Slot, targetId);
        else if (aim == kAimMonster || aim == kAimMonster2)
            SendSkill_UseOnMob(skill->Slot, targetId);
        return SkillStop::Handled;
    }
    // 14. Without a target; on the bars the town skill while mounted.
    if (bar && skill->SkillId == kTownSkill && own && own->VehicleKind != 0)
    {
        if (own->KeepMoving == 0)
            SendChar_ToTown();
        return SkillStop::Handled;
    }
    SendSkill_Use(skill->Slot, 0);
    return SkillStop::Handled;
}

int32_t UseSkill(uint16_t index, const SkillSlotCall& call)
{
    return Result(Run(index, call), call.caller);
}

} // namespace skillslot
