/*
 * Runs the two potion slots. Process handles the slot keys, right clicks, and moving a slot's
 * entry onto the other slot or off the window. It also handles the press that may start such a
 * drag. Render draws both slots through DrawSlot, which refills a used-up slot from the bags and
 * empties a slot whose cell now holds another item. UseSlot stores the type and type id of the
 * used item in refillType/refillTypeId, and DrawSlot spends them once the stack is gone.
 * DropQuickSlotEntry and DropItem take entries dragged from other windows.
 */
#include "ui/hud/CQuickPotionSlot.h"

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/SlotEntries.h"

namespace
{

constexpr uint8_t kPotionKeys[CQuickPotionSlot::kSlots] = {44, 45}; // Z, X
constexpr int32_t kPotionBusyMessage = 487, kPotionRefusalType = 17;
// A press counts as a click only while pressTimer is above zero. Held longer, or moved off the
// slot, it becomes a drag.
constexpr float kPotionPressTime = 0.5f;
constexpr int32_t kPotionFirstBag = 1, kPotionLastBag = 5;

// Slot 0 sits at x + 11 and slot 1 at x + 51, both at y + 13 and 32 pixels square.
int32_t PotionSlotX(int32_t windowX, int32_t slot)
{
    return windowX + 11 + 40 * slot;
}

} // namespace

CQuickPotionSlot::CQuickPotionSlot()
{
    x = 548;
    y = 81;
    width = kWidth;
    height = kHeight;
    visible = 1;
    background.Load("data/interface", "QuickPotion.tga", 128, 64);
    LoadConfig();
    ClampToScreen();
}

CQuickPotionSlot::~CQuickPotionSlot()
{
    SaveConfig();
}

void CQuickPotionSlot::LoadConfig()
{
    ReadPosition("QUICKSLOTPOTION_POS_X", "QUICKSLOTPOTION_POS_Y", 1);
}

void CQuickPotionSlot::SaveConfig()
{
    WritePosition("QUICKSLOTPOTION_POS_X", "QUICKSLOTPOTION_POS_Y");
}

const char* CQuickPotionSlot::FirstKeyLabel()
{
    return ServiceRegion == 7 ? "Y" : ServiceRegion == 10 ? "W" : "Z";
}

QUICKSLOT_DATA* CQuickPotionSlot::Entry(int32_t slot)
{
    // The range check turns SlotAt's -1 into null, so callers can pass SlotAt's result directly.
    return slot >= 0 && slot < kSlots ? &ThePlayerData->PotionSlots[slot] : nullptr;
}

int32_t CQuickPotionSlot::SlotAt(int32_t px, int32_t py) const
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        const int32_t sx = PotionSlotX(x, i), sy = y + 13;
        if (sx <= px && px <= sx + 32 && sy <= py && py <= sy + 32)
            return i;
    }
    return -1;
}

int32_t CQuickPotionSlot::UseSlot(int32_t slot)
{
    CPlayerData* pd = ThePlayerData;
    QUICKSLOT_DATA* entry = Entry(slot);
    if (!entry)
        return 0;
    // The busy check comes before the item lookup, so a busy player also gets the refusal on an
    // empty slot.
    if (pd->IsBusy())
    {
        uihelpers::PrintSystemMessage(kPotionBusyMessage, kPotionRefusalType);
        return 0;
    }
    const ITEM_DATA* item = slotentries::ItemOf(*pd, *entry);
    if (!item)
        return 0;
    // The refill type is remembered even for an item that is not usable, and 1 is still returned.
    refillType = item->Type;
    refillTypeId = item->TypeId;
    if (CPlayerData::IsUsableItemType(item->Type))
        pd->UseItem(entry->Bag, entry->Slot);
    return 1;
}

int32_t CQuickPotionSlot::Process()
{
    if (!visible)
        return 0;
    // While the own character is dead, only moving the window works.
    if (slotentries::OwnCharacterDead())
        return DragMove();
    slotentries::RunDown(pressTimer);
    const uint32_t now = platform::GetTickCount();
    if (slotentries::KeysFree(true))
    {
        // X is tested before Z, so with both pressed slot 1 is used.
        const int32_t slot = slotentries::KeyPressed(kPotionKeys[1])   ? 1
                             : slotentries::KeyPressed(kPotionKeys[0]) ? 0
                                                                       : -1;
        if (slot >= 0)
        {
            // The key press is consumed even inside the gap or on failure; only a successful use
            // moves nextUseTime. For example, a use at 10000 ms blocks keys until after 10500.
            if (now > nextUseTime && UseSlot(slot) != 0)
                nextUseTime = now + kKeyGapMs;
            return 1;
        }
    }
    const UiMouseState mouse = UiMouse();
    // Only the frame the right button goes down counts, so holding it does not repeat.
    if (TheInput && TheInput->GetRightState() == uihelpers::kPressed && TheInput->GetPrevRightState() == 0)
    {
        const int32_t slot = SlotAt(mouse.x, mouse.y);
        if (slot >= 0)
        {
            if (now > nextUseTime && UseSlot(slot) != 0)
                nextUseTime = now + kClickGapMs;
            return 1;
        }
    }
    if (dragged != kNotDragged && mouse.left == uihelpers::kReleased)
    {
        QUICKSLOT_DATA* source = Entry(dragged);
        if (uihelpers::Contains(*this, mouse.x, mouse.y))
        {
            const int32_t target = SlotAt(mouse.x, mouse.y);
            // Released on the same slot while pressTimer is still running, the press is a click
            // and uses the slot. A longer press released there does nothing.
            if (target == dragged)
            {
                dragged = kNotDragged;
                if (pressTimer > 0.0f)
                    UseSlot(target);
                return 1;
            }
            // Moving onto the other slot overwrites it with a copy of the source, then empties the
            // source; the two are not swapped.
            if (target >= 0 && source)
            {
                QUICKSLOT_DATA& other = *Entry(target);
                other = QUICKSLOT_DATA{source->Bag, source->Slot, source->Used, source->ItemType,
                                       source->ItemTypeId};
                slotentries::Empty(*source);
            }
        }
        else if (source)
            slotentries::Empty(*source);
        dragged = kNotDragged;
        return 1;
    }
    if (mouse.FreshPress())
    {
        dragged = kNotDragged;
        const int32_t slot = SlotAt(mouse.x, mouse.y);
        const QUICKSLOT_DATA* entry = Entry(slot);
        // A press starts a drag only on a slot whose cell holds an item.
        if (entry && slotentries::ItemOf(*ThePlayerData, *entry))
        {
            dragged = uint8_t(slot);
            pressTimer = kPotionPressTime;
            return 1;
        }
    }
    else if (mouse.left != 3)
        // An idle button ends a press that never saw its release (the release went elsewhere).
        dragged = kNotDragged;
    return DragMove();
}

bool CQuickPotionSlot::KeyHeld(int32_t slot) const
{
    // Uses the same free-keys check as Process, so the pressed look never shows for a key that
    // Process would ignore.
    return slotentries::KeysFree(true) && slotentries::KeyHeld(kPotionKeys[slot]);
}

void CQuickPotionSlot::DrawSlot(int32_t slot, int32_t mx, int32_t my)
{
    CPlayerData& pd = *ThePlayerData;
    QUICKSLOT_DATA& entry = pd.PotionSlots[slot];
    ITEM_DATA* item = slotentries::ItemOf(pd, entry);
    if (!item)
    {
        // A used entry that names no cell is empty.
        if (entry.Used)
            slotentries::Empty(entry);
        return;
    }
    // The cooldown sweep is drawn only for usable types whose record's Duration names a group with
    // time left.
    const int32_t sx = PotionSlotX(x, slot), sy = y + 13;
    CInfoBox::DrawItemIcon(0xFFFFFFFF, sx, sy, item->Type, item->TypeId, item->Count, 0, 1);
    if (CPlayerData::IsUsableItemType(item->Type))
        if (const ITEM_INFO* record = pd.GameTables.GetItemInfo(item->Type, item->TypeId))
            if (const uint32_t* left = pd.ItemCooldownLeftOf(record->Duration))
                DrawCooldownSweep32(0xA0000000, sx, sy, pd.ItemCooldownTimes[record->Duration], *left);
    // The hovered slot is recorded for the tooltip that Render shows.
    if (sx <= mx && mx <= sx + 32 && sy <= my && my <= sy + 32)
    {
        info.shown = 1;
        info.itemType = item->Type;
        info.itemTypeId = item->TypeId;
        hoveredBag = entry.Bag;
        hoveredSlot = uint8_t(entry.Slot);
    }
    // A cell of type 0 means the stack is used up. Bags 1 to 5 are searched cell by cell, and the
    // first stack with the remembered type and type id is taken. The remembered pair is cleared
    // after one search, found or not. The inner break leaves only the cell loop; the bag loop
    // stops on entry.Used.
    if (item->Type == 0)
    {
        entry.Used = 0;
        if (refillType >= 0)
        {
            for (int32_t bag = kPotionFirstBag; bag <= kPotionLastBag && !entry.Used; ++bag)
                for (uint16_t cell = 0; cell < slotentries::kBagCells; ++cell)
                {
                    const ITEM_DATA& candidate = pd.Bags[bag][cell];
                    if (candidate.Type == refillType && candidate.TypeId == refillTypeId)
                    {
                        entry.Bag = uint8_t(bag);
                        entry.Slot = cell;
                        entry.Used = 1;
                        break;
                    }
                }
            refillType = refillTypeId = -1;
        }
        item = slotentries::ItemOf(pd, entry);
        if (!item)
            return;
    }
    const UiMouseState mouse = UiMouse();
    // The pressed box shows while the press on this slot is still within the click time and the
    // left state is 3, or while its key is held.
    const bool pressed = dragged == slot && SlotAt(mx, my) == slot && pressTimer > 0.0f && mouse.left == 3;
    if (pressed || KeyHeld(slot))
        slotentries::DrawPressedBox(sx, sy);
    // When the cell holds an item other than the one stored in the entry, for example after the
    // bag was rearranged, the slot empties.
    if (item->Type != int64_t(entry.ItemType) || item->TypeId != int64_t(entry.ItemTypeId))
        slotentries::Empty(entry);
}

void CQuickPotionSlot::Render()
{
    if (!visible)
        return;
    // Cleared each frame so a tooltip needs a hover in this frame.
    info.shown = 0;
    background.Draw(float(x), float(y));
    TheRenderer.DrawTextF(x + 30, y + 32, 0xFFFFFFFF, 0, "%s", FirstKeyLabel());
    TheRenderer.DrawTextF(x + 70, y + 32, 0xFFFFFFFF, 0, "%s", "X");
    const UiMouseState mouse = UiMouse();
    for (int32_t i = 0; i < kSlots; ++i)
        DrawSlot(i, mouse.x, mouse.y);
    // No tooltip is shown while a drag is in progress.
    if (dragged == kNotDragged)
    {
        if (info.shown)
            info.ShowItemInfo(0, hoveredBag, hoveredSlot, -1, 0, 0, 0, nullptr);
        return;
    }
    // Leaving the dragged slot ends the click window. The drag icon then follows the mouse, but
    // only once pressTimer is exactly zero.
    if (SlotAt(mouse.x, mouse.y) != dragged)
        pressTimer = 0.0f;
    const ITEM_DATA* item =
        pressTimer == 0.0f ? slotentries::ItemOf(*ThePlayerData, *Entry(dragged)) : nullptr;
    if (item)
        CInfoBox::DrawItemIcon(slotentries::kDragIconColour, mouse.x - 16, mouse.y - 16, item->Type,
                               item->TypeId, item->Count, 0, 1);
}

int32_t CQuickPotionSlot::DropQuickSlotEntry(uint8_t page, uint8_t index, int32_t sourceKind)
{
    (void)sourceKind; // only the quick bars offer their entries here
    const UiMouseState mouse = UiMouse();
    // Returns 0 so another window can take the drop. Once the drop is a release over this window,
    // 1 is returned even when it is refused.
    if (!visible || index == kNotDragged || mouse.left != uihelpers::kReleased)
        return 0;
    dragged = kNotDragged;
    pressTimer = 0.0f;
    if (!uihelpers::Contains(*this, mouse.x, mouse.y))
        return 0;
    CPlayerData* pd = ThePlayerData;
    const int32_t slot = SlotAt(mouse.x, mouse.y);
    // Page and index are checked against 5 and 10 before QuickSlots is indexed.
    if (slot < 0 || page >= 5 || index >= 10)
        return 1;
    QUICKSLOT_DATA& source = pd->QuickSlots[page][index];
    const ITEM_DATA* item = slotentries::ItemOf(*pd, source);
    // Only usable items enter a potion slot. The entry takes the item's type and type id, so
    // DrawSlot can later see a change of item.
    if (!item || !CPlayerData::IsUsableItemType(item->Type))
        return 1;
    pd->PotionSlots[slot] = QUICKSLOT_DATA{source.Bag, source.Slot, source.Used, item->Type, item->TypeId};
    slotentries::Empty(source);
    return 1;
}

int32_t CQuickPotionSlot::DropItem(uint8_t bag, uint8_t slot)
{
    CPlayerData* pd = ThePlayerData;
    if (slot == kNotDragged)
        return 0;
    // What the quick bars take: skills, actions, items used or worn, and of the equipment only the
    // mount; a drop refused here goes on to the next window.
    const QUICKSLOT_DATA offered{bag, slot, 1, 0, 0};
    const ITEM_DATA* item = slotentries::ItemOf(*pd, offered);
    if (bag != slotentries::kSkillBag && bag != slotentries::kActionBag)
    {
        if (!item)
            return 0;
        const uint8_t position = CPlayerData::GetEquipSlotForItemType(item->Type);
        if (bag == 0 ? position != 13 : !CPlayerData::IsUsableItemType(item->Type) && position == 14)
            return 0;
    }
    const UiMouseState mouse = UiMouse();
    if (!visible || mouse.left != uihelpers::kReleased || !uihelpers::Contains(*this, mouse.x, mouse.y))
        return 0;
    dragged = kNotDragged;
    pressTimer = 0.0f;
    const int32_t target = SlotAt(mouse.x, mouse.y);
    // A drop accepted above but not usable, or off both slots, is still consumed with 1.
    if (target >= 0 && item && CPlayerData::IsUsableItemType(item->Type))
        pd->PotionSlots[target] = QUICKSLOT_DATA{bag, slot, 1, item->Type, item->TypeId};
    return 1;
}
