#pragma once

#include "ui/hud/standins/CStandInSlots.h"

// The potion slots.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CQuickPotionSlot : public CStandInSlots
{
public:
    CQuickPotionSlot() : CStandInSlots(904, 360, 120, 36, 0xFF44996E, "POTION_SLOT", 1) {}
};
