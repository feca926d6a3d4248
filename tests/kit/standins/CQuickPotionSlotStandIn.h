#pragma once

#include "tests/kit/standins/CStandInSlots.h"

// The potion slots.
// The stand-in the framework tests put in its row, to drive the manager's drag routing with
// answers of their own: a dragged rectangle of its own colour (CStandInWindow) of the real
// window's size and place.
class CQuickPotionSlotStandIn : public CStandInSlots
{
public:
    CQuickPotionSlotStandIn() : CStandInSlots(548, 81, 89, 53, 0xFF44996E, "QUICKSLOTPOTION", 1) {}
};
