// A main quick bar cell used by its key. Of the cell kinds only the skill is handled, and of the
// skill-use steps those that end in handing the skill to the world manager.
#include "ui/hud/QuickSlotUse.h"

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/KeyCodes.h"
#include "ui/framework/InterfaceHelpers.h"
#include "world/CWorldMgr.h"

namespace quickslotuse
{

namespace
{

constexpr uint8_t kFirstCellKey = 2; // keys 1..9, 0 are scan codes 2..11
constexpr uint8_t kSkillBag = 100;
constexpr uint8_t kNotLearned = 255;
constexpr int32_t kBusyMessage = 487, kCooldownMessage = 215, kZoneMessage = 216, kRefusalType = 17;
// Target kinds of the player data.
constexpr uint32_t kMonsterTarget = 0, kCharacterTarget = 2, kNpcTarget = 3;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

// Target types that stay usable inside a zone that forbids skills.
bool AllowedInClosedZone(uint8_t targetType)
{
    return targetType == 2 || targetType == 4 || targetType == 6;
}

// The position of the current target by its kind (monster, character, NPC); null for none.
const float* TargetPosition(const CWorldMgr& world, const CCharacter& own, const CPlayerData& pd)
{
    if (own.SelectedTarget == kNoTarget)
        return nullptr;
    if (pd.TargetKind == kMonsterTarget)
    {
        const CMonster* m = world.GetMonster(own.SelectedTarget);
        return m ? m->Position : nullptr;
    }
    if (pd.TargetKind == kCharacterTarget)
    {
        const CCharacter* c = world.GetCharacter(own.SelectedTarget);
        return c ? c->Position : nullptr;
    }
    if (pd.TargetKind == kNpcTarget)
    {
        const CNpc* n = world.GetNpc(own.SelectedTarget);
        return n ? n->Position : nullptr;
    }
    return nullptr;
}

// Sitting down, standing up, seated and casting characters use no skill.
bool CannotAct(const CCharacter& own)
{
    const uint32_t s = own.ActionState;
    return s == 5 || s == 6 || s == 7 || s == 8;
}

} // namespace

int32_t PressedCell()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    if (!keyboard || TextEntryActive || keyboard->IsKeyDown(KeyCode::LControl) ||
        keyboard->IsKeyDown(KeyCode::LMenu))
        return -1;
    for (int32_t cell = kCells - 1; cell >= 0; --cell)
        if (keyboard->IsKeyPressed(uint8_t(kFirstCellKey + cell)))
            return cell;
    return -1;
}

int32_t UseCell(uint8_t page, int32_t cell)
{
    CPlayerData* pd = ThePlayerData;
    if (!pd || page >= 5 || cell < 0 || cell >= kCells)
        return 0;
    const QUICKSLOT_DATA& entry = pd->QuickSlots[page][cell];
    if (!entry.Used)
        return 0;
    if (pd->IsBusy())
    {
        uihelpers::PrintSystemMessage(kBusyMessage, kRefusalType);
        return 0;
    }
    // Items, the mount and the basic actions are used by the real bar.
    return entry.Bag == kSkillBag ? UseSkill(entry.Slot) : 0;
}

int32_t UseSkill(uint16_t index)
{
    CPlayerData* pd = ThePlayerData;
    CWorldMgr* world = TheWorldMgr;
    CCharacter* own = world ? world->OwnCharacter : nullptr;
    if (!pd || !own || pd->SkillRequestPending || CannotAct(*own))
        return 0;
    const SKILL_DATA* skill = index < pd->Skills.GetCount() ? pd->Skills.GetAt(index) : nullptr;
    if (!skill)
        return 1;
    if (skill->CooldownLeft != 0)
    {
        uihelpers::PrintSystemMessage(kCooldownMessage, kRefusalType);
        uihelpers::PlayWave("ui_error001.wav");
        return 0;
    }
    const SKILL_INFO* record = pd->GameTables.GetSkillInfo(skill->SkillId, skill->Level);
    if (!record)
        return 1;
    uint8_t zoneType = 0, zoneFlag = 0;
    if (world->FindTacticsZone(own->Position, TargetPosition(*world, *own, *pd), zoneType, zoneFlag) &&
        zoneType == 1 && !AllowedInClosedZone(record->TargetKind))
    {
        uihelpers::PrintSystemMessage(kZoneMessage, kRefusalType);
        return 1;
    }
    if (record->TargetKind == 0 || skill->Slot == kNotLearned)
        return 0;
    // Compromise: the skill table as read names no byte for the use kind, the aim code and the aim
    // target that choose between sending the request at once and arming the skill, so every skill
    // is armed (as use kinds 3 and 7 are): the world manager approaches the selected target and
    // sends 0x0511 or 0x0517, and refuses with message 232 when nothing is selected. Once those
    // fields are read, the steps that send at once go here.
    pd->ArmedSkill = uint8_t(index + 1);
    return 1;
}

} // namespace quickslotuse
