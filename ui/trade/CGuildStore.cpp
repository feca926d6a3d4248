/*
 * Adapts the shared store window to the guild warehouse. Entries come from the guild storage
 * slots, and every move goes out as an item-move request in which bag 255 stands for the
 * warehouse. Grid presses pick entries only for members of grade 1 or 2. Their drags either go
 * onto the bags or to another warehouse slot within the capacity set by the warehouse service's
 * level. Any member's inventory item released on the grid is deposited once the capacity and
 * storable checks pass.
 */
#include "ui/trade/CGuildStore.h"

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "ui/framework/InterfaceHelpers.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kRefused = 8024, kWarehouseFull = 230;
constexpr uint8_t kLeaderGrade = 1, kOfficerGrade = 2;
constexpr int32_t kTalkingToNpc = 4;
constexpr int32_t kLockedRegion = 2;

} // namespace

CGuildStore::CGuildStore() : CStoreWindow(9, 2)
{
    ThePlayerData->GuildStorageItemCount = 0;
}

bool CGuildStore::CheckCapacity(int32_t slot)
{
    GUILD_NPC_DATA service{};
    ThePlayerData->GetGuildNpcData(&service, kWarehouseService);
    // Capacity is level + 1 pages of kPerPage slots; with 40 per page, level 2 opens slots 0..119.
    // Any other slot is refused with notice 8024.
    if (slot >= 0 && slot < (int32_t(service.Level) + 1) * CStoreGrid::kPerPage)
        return true;
    Refuse(kRefused);
    return false;
}

bool CGuildStore::MayRearrange()
{
    const GUILDUSER_DATA* own = ThePlayerData->FindGuildUser(ThePlayerData->OwnId);
    return own && (own->Rank == kLeaderGrade || own->Rank == kOfficerGrade);
}

CStoreGrid::Entry CGuildStore::EntryAt(int32_t slot) const
{
    if (slot < 0 || slot >= CStoreGrid::kSlots)
        return {};
    const ITEM_DATA& item = ThePlayerData->GuildStorageSlots[slot];
    return {item.Type, item.TypeId, item.Count};
}

void CGuildStore::ShowTooltip(int32_t slot)
{
    // The tooltip reads the guild warehouse's slots after the storage's 240.
    infoBox.ShowItemInfo(0, 0, 0, CStoreGrid::kSlots + slot, 0, 0, 0, nullptr);
}

bool CGuildStore::TabsLocked() const
{
    return ServiceRegion == kLockedRegion && ThePlayerData->Ability42Count == 0;
}

void CGuildStore::SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot)
{
    // Moves are sent only while an NPC talk target is set; otherwise the request is dropped
    // silently.
    if (ThePlayerData->TalkNpcObjectId != 0)
        SendItem_Move(fromBag, fromSlot, toBag, toSlot);
}

void CGuildStore::SendPendingMove()
{
    SendMove(kGuildBag, pendingSlot, pendingBag, pendingBagSlot);
}

bool CGuildStore::MayTakeOutTo(const ITEM_INFO& record, uint8_t bag, uint8_t bagSlot)
{
    // Both the warehouse item and whatever already sits in the target bag slot must be storable
    // for the move to go ahead.
    if (!IsNotStorable(&record) && !IsNotStorable(RecordOf(ThePlayerData->Bags[bag][bagSlot])))
        return true;
    Refuse(kRefused);
    return false;
}

bool CGuildStore::DropEntry(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse)
{
    // A drop on the bags is handled by the shared code. Otherwise a rearrangement request may go
    // out, but false is still returned, so OnRelease goes on to check for an inventory drag.
    if (DropOntoBags(kGuildBag, sheet, inventory, mouse))
        return true;
    const int32_t target = MoveTarget(mouse.x - x, mouse.y - y);
    if (target >= 0 && CheckCapacity(target))
        SendMove(kGuildBag, picked, kGuildBag, uint8_t(target));
    return false;
}

void CGuildStore::Deposit(IInventoryWindow& inventory, int32_t rx, int32_t ry)
{
    const int32_t target = DepositTarget(ThePlayerData->GuildStorageItemCount, kWarehouseFull, rx, ry);
    if (target < 0 || !CheckCapacity(target))
        return;
    const uint8_t fromSlot = *inventory.DragSlot();
    // An item from the equipment page is sent from bag 0, and only while the world's control mode
    // is 4. A bag item is sent through SendMove's talk check instead.
    const bool equipment = inventory.PageFlag() == 1;
    const uint8_t fromBag = equipment ? 0 : inventory.DragBag();
    if (fromBag >= BagCount || fromSlot >= BagSlotCount)
        return;
    if (IsNotStorable(RecordOf(ThePlayerData->Bags[fromBag][fromSlot])))
    {
        uihelpers::PrintSystemMessage(kRefused, 17);
        return;
    }
    if (!equipment)
        SendMove(fromBag, fromSlot, kGuildBag, uint8_t(target));
    else if (TheWorldMgr && TheWorldMgr->Control.ActionMode == kTalkingToNpc)
        SendItem_Move(0, fromSlot, kGuildBag, uint8_t(target));
}

int32_t CGuildStore::OnPress(const UiMouseState& mouse)
{
    const int32_t rx = mouse.x - x, ry = mouse.y - y;
    if (CStoreGrid::InGrid(rx, ry))
        return MayRearrange() ? CStoreWindow::OnPress(mouse) : 0;
    return CStoreWindow::OnPress(mouse);
}

int32_t CGuildStore::OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse)
{
    // A warehouse drag is settled first, and its pick is cleared whether or not it was used.
    if (dragging)
    {
        dragging = 0;
        const bool used = picked != kNoPick && MayRearrange() && DropEntry(sheet, inventory, mouse);
        picked = kNoPick;
        if (used)
            return 1;
    }
    const uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    if (drag && *drag != kNoPick && CStoreGrid::InGrid(mouse.x - x, mouse.y - y))
    {
        Deposit(*inventory, mouse.x - x, mouse.y - y);
        DropSheetPick(inventory);
        return 1;
    }
    picked = kNoPick;
    return 0;
}
