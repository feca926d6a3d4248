/*
 * Holds an inventory position in a crafting slot and gives it back: Put records the position and
 * calls CNpcWindow::PostInventoryLock for it, and Clear calls PostInventoryUnlock for it. No copy
 * of the item is kept. InventoryItem, RecordOf, DrawSlotIcon and ShowSlotTooltip read the player's
 * bags each time, so a slot whose position has since emptied draws nothing and shows no tooltip.
 * The hit tests add the window's origin to the slot's offset, and the drag helpers reach the
 * inventory sheet only through IInventoryWindow.
 */
#include "ui/services/CraftSlots.h"

#include "ui/framework/IInventoryWindow.h"
#include "ui/services/CNpcWindow.h"

namespace craftslots
{

namespace
{

// The information box's source kind that names no item of the bags.
constexpr int32_t kNoInstance = 5;

// All four edges count, so a square from left to left + 32 covers 33 pixel columns.
bool WithinSquare(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px, int32_t py)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

} // namespace

bool InSlotSquare(const CraftSlotRecord& s, int32_t wx, int32_t wy, int32_t px, int32_t py)
{
    const int32_t left = wx + s.x, top = wy + s.y;
    // Example: a slot at (10, 20) in a window at (100, 50) tests x 110 to 142 and y 70 to 102.
    return WithinSquare(left, top, left + 32, top + 32, px, py);
}

bool InDropSquare(const CraftSlotRecord& s, int32_t wx, int32_t wy, int32_t px, int32_t py)
{
    const int32_t left = wx + s.x, top = wy + s.y;
    // For the same slot the drop square spans x 102 to 155 and y 62 to 115, which is wider than
    // the slot square.
    return WithinSquare(left - 8, top - 8, left + 45, top + 45, px, py);
}

void Put(CraftSlotRecord& s, uint8_t bag, uint8_t slot, int32_t count)
{
    s.bag = bag;
    s.slot = slot;
    s.filled = 1;
    s.count = count;
    // Put never releases an earlier hold, so the caller must Clear the slot first or the old
    // position stays locked.
    CNpcWindow::PostInventoryLock(bag, slot);
}

void Clear(CraftSlotRecord& s)
{
    // Only a held position is unlocked, so calling Clear on an empty slot posts nothing; the stale
    // slot byte is left as it is.
    if (s.bag != 255)
        CNpcWindow::PostInventoryUnlock(s.bag, s.slot);
    s.bag = 255;
    s.filled = 0;
    s.count = 0;
}

bool Holds(const CraftSlotRecord& s, uint8_t bag, uint8_t slot)
{
    // Checking filled keeps a cleared record, with its leftover slot byte, from matching.
    return s.filled && s.bag == bag && s.slot == slot;
}

bool TouchedByMove(const CraftSlotRecord& s, const uint8_t notice[5])
{
    // The set flag in notice[0] is not read here; either end of the move counts.
    return s.filled &&
           ((notice[1] == s.bag && notice[2] == s.slot) || (notice[3] == s.bag && notice[4] == s.slot));
}

const ITEM_DATA* InventoryItem(uint8_t bag, uint8_t slot)
{
    const CPlayerData* pd = ThePlayerData;
    // The bounds are tested before indexing, so an empty slot's bag 255 yields null; a Type of 0
    // marks an empty place.
    if (bag >= BagCount || slot >= BagSlotCount || pd->Bags[bag][slot].Type == 0)
        return nullptr;
    return &pd->Bags[bag][slot];
}

const ITEM_INFO* InventoryRecord(uint8_t bag, uint8_t slot)
{
    const ITEM_DATA* item = InventoryItem(bag, slot);
    return item ? ThePlayerData->GameTables.GetItemInfo(item->Type, item->TypeId) : nullptr;
}

const ITEM_INFO* RecordOf(const CraftSlotRecord& s)
{
    return s.filled ? InventoryRecord(s.bag, s.slot) : nullptr;
}

void CopyInventoryDrag(CWindow* sheet, uint8_t& bag, uint8_t& slot)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    if (!inventory || !inventory->DragSlot())
        return;
    // A set page flag means the drag comes from the equipment, which is reported as bag 0.
    bag = inventory->PageFlag() ? 0 : inventory->DragBag();
    slot = *inventory->DragSlot();
}

void ResetSheetPick(CWindow* sheet)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    // 255 means no pick.
    if (inventory && inventory->DragSlot())
        *inventory->DragSlot() = 255;
}

void DrawSlotIcon(const CraftSlotRecord& s, int32_t wx, int32_t wy, uint32_t colour, int32_t count)
{
    const ITEM_DATA* item = InventoryItem(s.bag, s.slot);
    if (!s.filled || !item)
        return;
    CInfoBox::DrawItemIcon(GfxColour(colour), wx + s.x + 3, wy + s.y + 3, item->Type, item->TypeId,
                           uint8_t(count), 0, 1);
}

bool ShowSlotTooltip(CInfoBox& box, const CraftSlotRecord& s, int32_t wx, int32_t wy, int32_t px, int32_t py)
{
    const ITEM_DATA* item = InventoryItem(s.bag, s.slot);
    if (!s.filled || !item || !InSlotSquare(s, wx, wy, px, py))
        return false;
    box.shown = 1;
    box.itemType = item->Type;
    box.itemTypeId = item->TypeId;
    // Source kind 0, together with the bag and slot, points the box at the held item itself,
    // unlike kind 5 in ShowKindTooltip.
    box.ShowItemInfo(0, s.bag, s.slot, -1, 0, 0, 0, nullptr);
    return true;
}

void ShowKindTooltip(CInfoBox& box, uint8_t type, uint8_t typeId)
{
    box.shown = 1;
    box.itemType = type;
    box.itemTypeId = typeId;
    box.ShowItemInfo(0, 0, 0, -1, kNoInstance, 0, 0, nullptr);
}

void CreateHelpScrollBar(CScrollBar& bar, int32_t wx, int32_t wy)
{
    bar.CreateFlat(wx, wy, 228, 82, 13, 167, 13, 13, 1, 0, 13, 13, 167 - 26, "scrollbar.tga", 64, 64,
                   {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                   {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    // The range starts at 0 to 0, so the bar has nothing to scroll until a caller widens it.
    bar.SetRange(0.0f, 0.0f);
}

} // namespace craftslots
