#pragma once

#include "tests/kit/standins/CStandInWindow.h"

// The selected-target bar.
// The stand-in the framework tests put in its row, to drive the manager with results of their
// own: a dragged rectangle of its own colour (CStandInWindow).
class CStatusInfoBarStandIn : public CStandInWindow
{
public:
    CStatusInfoBarStandIn() : CStandInWindow(402, 0, 220, 48, 0xFF5494BB, "STATUS_INFOBAR", 1) {}
};
