#pragma once

#include <cstdint>

#include "ui/framework/IFrameWindow.h"

// The potion slots as the interface manager drives them (window id 21): the dragged slot (0, 1,
// 255 none) and the drops the manager offers them, an entry out of a quick bar (page, index) or
// an inventory item (bag, slot). A drop answers 0 when the window does not take the release (the
// manager then tries the next window), non-zero once the release is over the window.
class IQuickPotionSlot : public IFrameWindow
{
public:
    uint8_t* DragSlot() override = 0;
    int32_t DropQuickSlotEntry(uint8_t page, uint8_t index, int32_t sourceKind) override = 0;
    int32_t DropItem(uint8_t bag, uint8_t slot) override = 0;
};
