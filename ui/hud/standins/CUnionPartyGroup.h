#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The raid group window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartyGroup : public CStandInWindow, public IFrameWindow
{
public:
    CUnionPartyGroup() : CStandInWindow(320, 220, 240, 200, 0xFFDDBE63, "UNIONPARTY_GROUP", 0) {}

    // Shown flag of the raid group window (the player data keeps it with the union state).
    uint8_t* Shown() override { return &shown; }
    uint8_t shown = 0;
};
