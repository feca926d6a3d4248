#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The whole-raid window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartyWhole : public CStandInWindow, public IFrameWindow
{
public:
    CUnionPartyWhole() : CStandInWindow(340, 240, 300, 260, 0xFF963FFF, "UNIONPARTY_WHOLE", 0) {}

    // Shown flag of the raid whole window (the player data keeps it with the union state).
    uint8_t* Shown() override { return &shown; }
    uint8_t shown = 0;
    WindowAlpha* Alpha() override { return &alpha; }
    WindowAlpha alpha;
};
