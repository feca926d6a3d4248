// A main quick bar cell used by its key. Of the cell kinds only the skill is handled (through the
// shared skill use of SkillSlotUse.h).
#include "ui/hud/QuickSlotUse.h"

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/KeyCodes.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/hud/SkillSlotUse.h"

namespace quickslotuse
{

namespace
{

constexpr uint8_t kFirstCellKey = 2; // keys 1..9, 0 are scan codes 2..11
constexpr uint8_t kSkillBag = 100;
constexpr int32_t kBusyMessage = 487, kRefusalType = 17;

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
    skillslot::SkillSlotCall call;
    call.caller = skillslot::SkillCaller::QuickBar;
    call.first = uint32_t(cell);
    call.second = page;
    return entry.Bag == kSkillBag ? skillslot::UseSkill(entry.Slot, call) : 0;
}

} // namespace quickslotuse
