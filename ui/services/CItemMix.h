#pragma once

#include <cstdint>

#include "ui/services/CCraftSlotWindow.h"

// The item mix window of the crafting NPCs (request code 122, from the remake menu): three like
// items dragged into the material slots (each locked in the inventory while there) are sent to be
// mixed; the server's produced piece then shows in the result slot with the flash.
class CItemMix : public CCraftSlotWindow
{
public:
    static constexpr int32_t kResult = 3;

    CItemMix();

    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;
    bool CanPlace(int32_t n, uint8_t bag, uint8_t slot) const override;
    // The three materials are the same item (type and type id).
    bool HasSameMaterials() const;
    // Every material slot holding the position the inventory is dragging let go (their locks pass
    // to the slot the item goes to), and the result slot emptied.
    void RemoveDuplicates();
    // The event path: a position already in a material slot leaves it, else it fills the first
    // empty material slot that takes it.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // The material slot holding the position, or 3; the first empty material slot, or 3.
    int32_t FindSlot(uint8_t bag, uint8_t slot) const;
    int32_t FindEmptySlot() const;
    void ReleaseSlot(uint8_t bag, uint8_t slot);

protected:
    void Act() override;
    bool ActionReady() const override;
    void BeforeDrop(int32_t n) override;
    void BeforeSlots() override;
};
