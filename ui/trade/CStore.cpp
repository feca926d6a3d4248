/*
 * Implements the storage keeper's window on top of CStoreWindow. It supplies the entries from the
 * player data's storage slots, decides which storage indexes may be used, and turns drops into
 * item-move requests with bag 100 as the storage. OnRelease ends drags: an entry dragged from the
 * grid goes to the bags through DropOntoBags or to another storage place through MoveTarget, and
 * an inventory item released on the grid is deposited into a free, usable place chosen by
 * DepositTarget. Each move is sent only while the remote-storage mode or an NPC conversation is
 * active.
 */
#include "ui/trade/CStore.h"

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/InterfaceHelpers.h"

namespace
{

constexpr int32_t kSmallStorage = 40, kPlainStorage = 120;
constexpr uint8_t kExtendedA = 2, kExtendedB = 4;
constexpr int32_t kLockedPlace = 812, kStorageFull = 230;

} // namespace

// The stored-item count starts at 0 on every creation and is later read as the fill level for
// deposits.
CStore::CStore() : CStoreWindow(9, 2)
{
    ThePlayerData->StorageItemCount = 0;
}

bool CStore::IsSlotUsable(int32_t index, bool quiet)
{
    const CPlayerData* pd = ThePlayerData;
    const uint8_t kind = pd->ServiceKind;
    // With the feature defined, index 45 is refused for service kind 1 but allowed for kind 2 or
    // 4.
    const int32_t usable = FeatureDefined(Feature::SmallStorage) ? kSmallStorage : kPlainStorage;
    if (index < usable || kind == kExtendedA || kind == kExtendedB)
        return true;
    if (!quiet)
        Refuse(kLockedPlace);
    return false;
}

bool CStore::HasRemoteStorageEffect()
{
    // The effect's skill (ability 39) sets the remote-storage mode while it lasts.
    return ThePlayerData->RemoteStorageMode != 0;
}

CStoreGrid::Entry CStore::EntryAt(int32_t slot) const
{
    if (slot < 0 || slot >= CStoreGrid::kSlots)
        return {};
    const ITEM_DATA& item = ThePlayerData->StorageSlots[slot];
    return {item.Type, item.TypeId, item.Count};
}

void CStore::ShowTooltip(int32_t slot)
{
    infoBox.ShowItemInfo(0, 0, 0, slot, 0, 0, 0, nullptr);
}

bool CStore::TabsLocked() const
{
    return FeatureDefined(Feature::SmallStorage);
}

void CStore::SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot)
{
    // Outside both cases the move is dropped without a message.
    if (HasRemoteStorageEffect() || ThePlayerData->TalkNpcObjectId != 0)
        SendItem_Move(fromBag, fromSlot, toBag, toSlot);
}

void CStore::SendPendingMove()
{
    SendMove(kStorageBag, pendingSlot, pendingBag, pendingBagSlot);
}

bool CStore::MayTakeOutTo(const ITEM_INFO&, uint8_t bag, uint8_t bagSlot)
{
    // The storage takes out only onto an empty bag place.
    return ThePlayerData->Bags[bag][bagSlot].Type == 0;
}

bool CStore::DropEntry(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse)
{
    if (DropOntoBags(kStorageBag, sheet, inventory, mouse))
        return true;
    // Converted to window-relative coordinates, as MoveTarget and the grid tests expect.
    const int32_t rx = mouse.x - x, ry = mouse.y - y;
    const int32_t target = MoveTarget(rx, ry);
    // An unusable target shows the locked-place message, and no move is sent.
    if (target >= 0 && IsSlotUsable(target, false))
        SendMove(kStorageBag, picked, kStorageBag, uint8_t(target));
    // A release over the grid or a tab is this window's, moved or not.
    return CStoreGrid::InGrid(rx, ry) || CStoreGrid::TabAt(rx, ry) != 0;
}

void CStore::Deposit(IInventoryWindow& inventory, int32_t rx, int32_t ry)
{
    const int32_t target = DepositTarget(ThePlayerData->StorageItemCount, kStorageFull, rx, ry);
    // Only an empty, usable place receives a deposit; a negative target means there is none.
    if (target < 0 || ThePlayerData->StorageSlots[target].Type != 0 || !IsSlotUsable(target, false))
        return;
    // A page flag of 1 takes bag 0 as the source; otherwise the inventory's drag bag is used.
    const uint8_t fromBag = inventory.PageFlag() == 1 ? 0 : inventory.DragBag();
    SendMove(fromBag, *inventory.DragSlot(), kStorageBag, uint8_t(target));
}

int32_t CStore::OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse)
{
    if (dragging)
    {
        dragging = 0;
        const bool used = picked != kNoPick && DropEntry(sheet, inventory, mouse);
        picked = kNoPick;
        if (used)
            return 1;
    }
    const uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    // A deposit needs an active inventory drag that ends over the grid.
    if (drag && *drag != kNoPick && CStoreGrid::InGrid(mouse.x - x, mouse.y - y))
    {
        Deposit(*inventory, mouse.x - x, mouse.y - y);
        DropSheetPick(inventory);
        return 1;
    }
    // While the storage is open a drag that ends elsewhere does nothing, inside the inventory too.
    picked = kNoPick;
    DropSheetPick(inventory);
    return 0;
}
