#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// A quick-slot bar: bar 0 the main bar, bar 1 the plus bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CQuickSlot : public CStandInWindow, public IFrameWindow
{
public:
    explicit CQuickSlot(int32_t bar)
        : CStandInWindow(312, bar == 0 ? 670 : 626, 400, 44, bar == 0 ? 0xFF399926 : 0xFF69C976,
                         bar == 0 ? "QUICKSLOT" : "QUICKSLOT_PLUSBAR", 1),
          barIndex(bar)
    {
    }

    int32_t barIndex;
    // Bar 0: whether the plus bar is shown.
    uint8_t plusBarShown = 0;
    uint8_t page = 0;
    uint8_t* DragSlot() override { return &dragSlot; }
    uint8_t PlusBarShown() const override { return plusBarShown; }
    uint8_t dragSlot = 255;
};
