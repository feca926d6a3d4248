#pragma once

#include <cstdint>

#include "ui/services/CCraftSlotWindow.h"

// The item remodeling window of the crafting NPCs (request code 121, from the remake menu of a
// subtype-15 NPC): a target and a remodeling material (both locked in the inventory) are sent to
// give the target a new craft text; the material goes, the target stays and flashes with the
// server's answer. A material needs a target, and the target's removal takes the material along.
class CItemRemodeling : public CCraftSlotWindow
{
public:
    static constexpr int32_t kTarget = 0, kMaterial = 1;
    // The feature that lets types 24 and 39 be remodeled.

    CItemRemodeling();

    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;
    bool CanPlace(int32_t n, uint8_t bag, uint8_t slot) const override;
    void ClearSlot(int32_t n, bool release) override;
    // The event path: the target's own position empties both slots, another item the target slot
    // takes becomes the target; else the material's own position empties the material, another
    // material replaces it.
    void PlaceItem(uint8_t bag, uint8_t slot);

protected:
    void Act() override;
    bool ActionReady() const override;
};
