#pragma once

#include <cstdint>

#include "ui/framework/IFrameWindow.h"

// The revolver bar as the interface manager drives it (window id 20): the dragged entry of its
// add bar (255 none) with its page, whether a drag may leave the bar (only while the add bar is
// shown), and the drops the manager offers it, an entry out of a quick bar (page, index) or a
// skill (bag 100) or basic action (bag 101) out of the sheets. A drop answers 0 when the bar does
// not take the release (the manager then tries the next window), non-zero once it did.
class IRevolverSlot : public IFrameWindow
{
public:
    uint8_t* DragSlot() override = 0;
    uint8_t DragPage() override = 0;
    int32_t DragActive() override = 0;
    int32_t DropQuickSlotEntry(uint8_t page, uint8_t index, int32_t sourceKind) override = 0;
    int32_t DropItem(uint8_t bag, uint8_t slot) override = 0;
};
