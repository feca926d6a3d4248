#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The raid settings window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartySet : public CStandInWindow, public IFrameWindow
{
public:
    CUnionPartySet() : CStandInWindow(300, 200, 240, 200, 0xFF09B3BB, "UNIONPARTY_SET", 0) {}

    // Shown flag of the raid settings window (the player data keeps it with the union state).
    uint8_t* Shown() override { return &shown; }
    uint8_t shown = 0;
    RaidSettingControls* RaidSettings() override { return &controls; }
    RaidSettingControls controls;
};
