#pragma once

// What the crafting windows that take inventory items into slots of their own share: the slot
// record, its hit and drop squares, the lock it holds on the inventory position, the server's
// item-move notice, the inventory sheet's drag and the drawing of a slot's icon and tooltip.

#include <cstdint>

#include "gamedata/CPlayerData.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"

class CWindow;

// One slot: the inventory position it holds (bag 255 = empty), where it sits in the window and
// the count put in.
struct CraftSlotRecord
{
    uint8_t bag = 255, slot = 0;
    int32_t filled = 0;
    int32_t x = 0, y = 0;
    int32_t count = 0;
};

namespace craftslots
{

// The slot's 32 x 32 square in a window at (wx, wy), edges included.
bool InSlotSquare(const CraftSlotRecord& s, int32_t wx, int32_t wy, int32_t px, int32_t py);
// Where an item dropped on the slot lands: 8 pixels more on the left and top, to 45 pixels past
// the corner, edges included.
bool InDropSquare(const CraftSlotRecord& s, int32_t wx, int32_t wy, int32_t px, int32_t py);
// The slot takes the position and locks it; the caller has emptied it.
void Put(CraftSlotRecord& s, uint8_t bag, uint8_t slot, int32_t count);
// The slot lets its position go (unlocked) and is empty.
void Clear(CraftSlotRecord& s);
bool Holds(const CraftSlotRecord& s, uint8_t bag, uint8_t slot);
// Whether the server's item-move notice (set flag, then two bag/slot pairs) touches the slot.
bool TouchedByMove(const CraftSlotRecord& s, const uint8_t notice[5]);
// The inventory item at a position; null outside the bags or for an empty place.
const ITEM_DATA* InventoryItem(uint8_t bag, uint8_t slot);
// The record of the item at a position, or of the item a slot holds; null when there is none.
const ITEM_INFO* InventoryRecord(uint8_t bag, uint8_t slot);
const ITEM_INFO* RecordOf(const CraftSlotRecord& s);
// The sheet's dragged item: bag 0 when it comes from the equipment, else the bag shown; the
// picked slot (255 none). Nothing changes without a sheet.
void CopyInventoryDrag(CWindow* sheet, uint8_t& bag, uint8_t& slot);
// The sheet lets go of its pick.
void ResetSheetPick(CWindow* sheet);
// The icon of the slot's item at the slot + (3, 3).
void DrawSlotIcon(const CraftSlotRecord& s, int32_t wx, int32_t wy, uint32_t colour, int32_t count);
// The information box of the slot's item when the pointer is in its square; true when shown.
bool ShowSlotTooltip(CInfoBox& box, const CraftSlotRecord& s, int32_t wx, int32_t wy, int32_t px, int32_t py);
// The information of an item kind that no slot holds (a hint), by type and type id.
void ShowKindTooltip(CInfoBox& box, uint8_t type, uint8_t typeId);
// The help text's scroll bar, which only takes clicks.
void CreateHelpScrollBar(CScrollBar& bar, int32_t wx, int32_t wy);

} // namespace craftslots
