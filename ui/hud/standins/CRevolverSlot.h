#pragma once

#include <cstdint>

#include "gamedata/CPlayerData.h"
#include "ui/hud/standins/CStandInSlots.h"

// The revolver slots.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow),
// at the real bar's first place near the top of the screen, clear of the view ahead.
class CRevolverSlot : public CStandInSlots
{
public:
    CRevolverSlot() : CStandInSlots(646, 77, 120, 40, 0xFFCC0CFF, "REVOLVER_SLOT", 1) {}

    // The next entry of the current page, back to the first after the page's last used one.
    void Rotate()
    {
        const uint32_t length = ThePlayerData && page < 4 ? ThePlayerData->RevolverPageCounts[page] : 0;
        current = current + 1 >= length ? 0 : current + 1;
    }
    uint8_t DragPage() override { return dragPage; }
    int32_t DragActive() override { return dragActive; }
    uint32_t page = 0;
    uint32_t current = 0;
    uint8_t dragPage = 0;
    int32_t dragActive = 0;
};
