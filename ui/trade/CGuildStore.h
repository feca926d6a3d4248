#pragma once

#include <cstdint>

#include "ui/trade/CStoreWindow.h"

// The guild warehouse keeper's window (request code 114, on the guild-house maps): the guild's 240
// warehouse places, usable 40 per level of the guild house's warehouse service. Anyone of the
// guild deposits; the master and grade-2 members take out (for a fee) and rearrange. Every move
// is an item-move request with bag 255 for the warehouse.
class CGuildStore : public CStoreWindow
{
public:
    static constexpr uint8_t kGuildBag = 255;
    // The guild-house service whose level opens the warehouse's pages.
    static constexpr uint16_t kWarehouseService = 6;

    CGuildStore();

    // The warehouse slot may be used at the service's level; a refused slot sounds the error and
    // shows notice 8024.
    static bool CheckCapacity(int32_t slot);
    // The own member record exists with grade 1 or 2: warehouse items may be picked.
    static bool MayRearrange();

protected:
    const char* BackgroundFile() const override { return "store240.tga"; }
    CStoreGrid::Entry EntryAt(int32_t slot) const override;
    void ShowTooltip(int32_t slot) override;
    bool TabsLocked() const override;
    GfxColour PickedColour() const override { return 0x80FFFFFF; }
    void SendPendingMove() override;
    void SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) override;
    bool MayTakeOutTo(const ITEM_INFO& record, uint8_t bag, uint8_t bagSlot) override;
    int32_t OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse) override;
    int32_t OnPress(const UiMouseState& mouse) override;

private:
    bool DropEntry(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse);
    void Deposit(IInventoryWindow& inventory, int32_t rx, int32_t ry);
};
