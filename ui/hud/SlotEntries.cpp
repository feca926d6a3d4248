/*
 * Checks a shortcut entry's bag and slot against the player data before anything is dereferenced,
 * so callers get a pointer or null and never index out of range. The key helpers report no
 * keyboard as not pressed and not free, and drop keys the input consumed for a text field.
 */
#include "ui/hud/SlotEntries.h"

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/KeyCodes.h"
#include "shell/FrameTime.h"
#include "ui/framework/CInfoBox.h"
#include "world/CWorldMgr.h"

namespace slotentries
{

void Empty(QUICKSLOT_DATA& entry)
{
    entry = QUICKSLOT_DATA{1, 0, 0, 0, 0};
}

ITEM_DATA* ItemOf(CPlayerData& pd, const QUICKSLOT_DATA& entry)
{
    if (!entry.Used || entry.Bag >= BagCount)
        return nullptr;
    // Bag 0 slot 14 gives null, while bag 3 slot 14 is a real cell.
    const uint16_t cells = entry.Bag == 0 ? kEquipmentPositions : kBagCells;
    return entry.Slot < cells ? &pd.Bags[entry.Bag][entry.Slot] : nullptr;
}

SKILL_DATA* SkillOf(CPlayerData& pd, const QUICKSLOT_DATA& entry)
{
    if (!entry.Used || entry.Bag != kSkillBag || entry.Slot >= pd.Skills.GetCount())
        return nullptr;
    return pd.Skills.GetAt(entry.Slot);
}

bool IsAction(const QUICKSLOT_DATA& entry)
{
    return entry.Used && entry.Bag == kActionBag && entry.Slot < kActionCount;
}

bool OwnCharacterDead()
{
    const CCharacter* own = GetOwnCharacter();
    // Either the action state or the death stage alone counts; with no own character nobody is
    // dead.
    return own && (own->ActionState == CharacterAction::Dead || own->DeathState >= 2);
}

bool KeysFree(bool ctrl)
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && !TheInput->textEntryActive &&
           !keyboard->IsKeyDown(ctrl ? KeyCode::LControl : KeyCode::LMenu);
}

bool KeyPressed(uint8_t code)
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && keyboard->IsKeyPressed(code) && !TheInput->KeyTypedIntoField(code);
}

bool KeyHeld(uint8_t code)
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && keyboard->IsKeyDown(code) && !TheInput->KeyTypedIntoField(code);
}

void DrawPressedBox(int32_t x, int32_t y)
{
    DrawColorBox(0x50FFFFFF, x, y, 32, 32);
}

void RunDown(float& timer)
{
    // A stopped timer stays at 0 and takes no frame time.
    if (timer == 0.0f)
        return;
    timer -= FrameElapsed;
    // With 0.05 left and 0.1 elapsed the timer ends at 0, not -0.05, so the stop check above holds
    // next frame.
    if (timer < 0.0f)
        timer = 0.0f;
}

} // namespace slotentries
