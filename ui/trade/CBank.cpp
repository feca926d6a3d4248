/*
 * Supplies the warehouse window's behaviour on top of the shared store window. Entries are read
 * from the player data's bank slots. A press in the grid picks a filled entry of the current page,
 * and a press on a tab switches the page. Releasing a picked entry over the sheet's bag area sends
 * a take-out request for that slot. An inventory item released over the grid is dropped without
 * any request, since nothing can be deposited here.
 */
#include "ui/trade/CBank.h"

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"

namespace
{

// The tooltip's source for the warehouse's entries.
constexpr int32_t kBankTooltip = 5;

} // namespace

CBank::CBank() : CStoreWindow(11, 0) {}

CStoreGrid::Entry CBank::EntryAt(int32_t slot) const
{
    // A slot out of range reads as an empty entry (type 0), so OnPress never picks it.
    if (slot < 0 || slot >= CStoreGrid::kSlots)
        return {};
    const BANK_SLOT& entry = ThePlayerData->BankSlots[slot];
    return {entry.Type, entry.TypeId, entry.Count};
}

void CBank::ShowTooltip(int32_t slot)
{
    infoBox.ShowItemInfo(0, 0, 0, slot, kBankTooltip, 0, 0, nullptr);
}

int32_t CBank::OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse)
{
    uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    if (drag && *drag != kNoPick && CStoreGrid::InGrid(mouse.x - x, mouse.y - y))
    {
        // Nothing is stored here: the inventory's item stays where it was.
        *drag = kNoPick;
        return 1;
    }
    // A pick released anywhere but the bag area is cleared below, and no request is sent.
    if (picked != kNoPick && sheet && OverBagArea(*sheet, mouse.x, mouse.y))
    {
        SendBank_TakeItem(picked, 0);
        picked = kNoPick;
        return 1;
    }
    picked = kNoPick;
    return 0;
}

int32_t CBank::OnPress(const UiMouseState& mouse)
{
    picked = kNoPick;
    const int32_t rx = mouse.x - x, ry = mouse.y - y;
    if (CStoreGrid::InGrid(rx, ry))
    {
        const int32_t cell = CStoreGrid::CellAt(rx, ry);
        const int32_t slot = cell >= 0 ? CStoreGrid::SlotOf(page, cell) : -1;
        if (slot >= 0 && EntryAt(slot).type != 0)
            picked = uint8_t(slot);
        return 0;
    }
    if (const int32_t tab = CStoreGrid::TabAt(rx, ry))
    {
        page = tab;
        return 1;
    }
    return 0;
}

int32_t CBank::Idle(const UiMouseState& mouse)
{
    if (CStoreGrid::InContent(mouse.x - x, mouse.y - y))
        return 1;
    return DragMove();
}
