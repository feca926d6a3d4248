#pragma once

#include <cstdint>

#include "ui/framework/IFrameWindow.h"

// A quick-slot bar as the interface manager drives it (window ids 9, the main bar, and 10, the
// plus bar): the dragged cell, the page shown, the main bar's plus-bar switch, the drops of the
// drag-and-drop step and the use of a cell. The bars themselves live above the framework.
class IQuickSlotBar : public IFrameWindow
{
public:
    // The dragged cell (0..9, 255 none).
    uint8_t* DragSlot() override = 0;
    // The page the bar shows (0..4).
    uint8_t DragPage() override = 0;
    // The main bar: 1 while the plus bar is shown.
    uint8_t PlusBarShown() const override = 0;
    // An entry dragged out of another slot bar (source kind 0 a quick bar, 1 the revolver, 2 the
    // potion slots) and an inventory item, skill (bag 100) or basic action (bag 101): 0 when the
    // bar does not take the release, so that the next target may.
    int32_t DropQuickSlotEntry(uint8_t page, uint8_t index, int32_t sourceKind) override = 0;
    int32_t DropItem(uint8_t bag, uint8_t slot) override = 0;
    // Uses cell 0..9 of the page shown: non-zero when the use was handled.
    virtual int32_t UseSlot(int32_t cell) = 0;
};
