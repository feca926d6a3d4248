#pragma once

#include "ui/hud/standins/CStandInSlots.h"

// The potion slots.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow),
// of the real window's size at its first place near the top of the screen, clear of the view ahead.
class CQuickPotionSlot : public CStandInSlots
{
public:
    CQuickPotionSlot() : CStandInSlots(548, 81, 89, 53, 0xFF44996E, "POTION_SLOT", 1) {}
};
