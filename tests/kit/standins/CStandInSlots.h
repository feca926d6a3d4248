#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// What the slot windows of the bars (quick-slot bars, revolver, potion slots) share until their
// real classes are built: a dragged slot and drops that take what a test says, each drop offered
// recorded as {0 entry / 1 item, page or bag, slot, source kind}.
class CStandInSlots : public CStandInWindow, public IFrameWindow
{
public:
    using CStandInWindow::CStandInWindow;

    uint8_t* DragSlot() override { return &dragSlot; }
    int32_t DropQuickSlotEntry(uint8_t page, uint8_t slot, int32_t sourceKind) override
    {
        drops.push_back({0, page, slot, sourceKind});
        return acceptDrop;
    }
    int32_t DropItem(uint8_t bag, uint8_t slot) override
    {
        drops.push_back({1, bag, slot, 0});
        return acceptDrop;
    }

    uint8_t dragSlot = 255;
    int32_t acceptDrop = 0;
    std::vector<std::array<int32_t, 4>> drops;
};
