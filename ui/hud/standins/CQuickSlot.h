#pragma once

#include "ui/hud/standins/CStandInSlots.h"

// A quick-slot bar: bar 0 the main bar, bar 1 the plus bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CQuickSlot : public CStandInSlots
{
public:
    explicit CQuickSlot(int32_t bar)
        : CStandInSlots(312, bar == 0 ? 670 : 626, 400, 44, bar == 0 ? 0xFF399926 : 0xFF69C976,
                        bar == 0 ? "QUICKSLOT" : "QUICKSLOT_PLUSBAR", 1),
          barIndex(bar)
    {
    }

    int32_t barIndex;
    // Bar 0: whether the plus bar is shown.
    uint8_t plusBarShown = 0;
    uint8_t page = 0;
    uint8_t PlusBarShown() const override { return plusBarShown; }
    uint8_t DragPage() override { return page; }
};
