#pragma once

#include "ui/framework/CStandInWindow.h"

// The raid group window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartyGroup : public CStandInWindow
{
public:
    CUnionPartyGroup() : CStandInWindow(320, 220, 240, 200, 0xFFDDBE63, "UNIONPARTY_GROUP", 0) {}

    // Shown flag of the raid group window (the player data keeps it with the union state).
    uint8_t shown = 0;
};
