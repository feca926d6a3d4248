#pragma once

#include <cstdint>

#include "tests/kit/standins/CStandInSlots.h"

// A quick-slot bar as the framework tests use it in place of CQuickSlot: a dragged rectangle of
// its own colour (CStandInWindow) whose drops take what a test says; bar 0 the main bar (with its
// plus-bar switch), bar 1 the plus bar.
class CQuickSlotStandIn : public CStandInSlots
{
public:
    explicit CQuickSlotStandIn(int32_t bar)
        : CStandInSlots(312, bar == 0 ? 670 : 626, 400, 44, bar == 0 ? 0xFF399926 : 0xFF69C976,
                        bar == 0 ? "QUICKSLOT" : "QUICKSLOTPLUS", 1),
          barIndex(bar)
    {
    }

    int32_t barIndex;
    uint8_t plusBarShown = 0;
    uint8_t page = 0;
    uint8_t PlusBarShown() const override { return plusBarShown; }
    uint8_t DragPage() override { return page; }
};
