#pragma once

#include <cstdint>

#include "ui/trade/CStoreWindow.h"

// The storage keeper's window (request code 103): the player's 240 storage places kept across
// log-ins. Items move in from the inventory, out to it for a fee, within the storage and onto
// another page's tab, every move an item-move request with bag 100 for the storage; the server's
// answers fill the storage table.
class CStore : public CStoreWindow
{
public:
    static constexpr uint8_t kStorageBag = 100;

    CStore();

    // The storage index may be used: below 40 with feature 6 defined, below 120 without, any with
    // storage extension 2 or 4. A refused index shows message 812 unless quiet.
    static bool IsSlotUsable(int32_t index, bool quiet);
    // The storage may be used away from a keeper while one of the own effects grants it.
    static bool HasRemoteStorageEffect();

protected:
    const char* BackgroundFile() const override { return "store240.tga"; }
    CStoreGrid::Entry EntryAt(int32_t slot) const override;
    void ShowTooltip(int32_t slot) override;
    bool TabsLocked() const override;
    void SendPendingMove() override;
    void SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) override;
    bool MayTakeOutTo(const ITEM_INFO& record, uint8_t bag, uint8_t bagSlot) override;
    int32_t OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse) override;

private:
    // A dragged entry released: onto the inventory, the grid or a tab; true when it was used.
    bool DropEntry(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse);
    void Deposit(IInventoryWindow& inventory, int32_t rx, int32_t ry);
};
