#pragma once

#include <cstdint>

#include "tests/kit/standins/CStandInSlots.h"

// The revolver slots.
// The stand-in the framework tests put in its row, to drive the manager's drag routing with
// answers of their own: a dragged rectangle of its own colour (CStandInWindow) at the real bar's
// first place, with the page and the add-bar state the manager asks of the real one.
class CRevolverSlotStandIn : public CStandInSlots
{
public:
    CRevolverSlotStandIn() : CStandInSlots(646, 77, 158, 58, 0xFFCC0CFF, "REVOLVERSLOT", 1) {}

    uint8_t DragPage() override { return dragPage; }
    int32_t DragActive() override { return dragActive; }
    uint8_t dragPage = 0;
    int32_t dragActive = 0;
};
