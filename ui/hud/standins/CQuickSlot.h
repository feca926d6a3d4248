#pragma once

#include "gamedata/CPlayerData.h"
#include "ui/hud/QuickSlotUse.h"
#include "ui/hud/standins/CStandInSlots.h"

// A quick-slot bar: bar 0 the main bar, bar 1 the plus bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
// The main bar already uses a skill cell of its current page by the cell's key (1..9, 0).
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
    int32_t Process() override
    {
        if (visible && barIndex == 0 && ThePlayerData)
        {
            page = ThePlayerData->QuickSlotPage;
            const int32_t cell = quickslotuse::PressedCell();
            if (cell >= 0 && quickslotuse::UseCell(page, cell))
                return 1;
        }
        return CStandInSlots::Process();
    }
    uint8_t DragPage() override { return page; }
};
