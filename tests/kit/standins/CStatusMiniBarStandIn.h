#pragma once

#include "tests/kit/standins/CStandInWindow.h"

// The own status bar.
// The stand-in the framework tests put in its row, to drive the manager with results of their
// own: a dragged rectangle of its own colour (CStandInWindow).
class CStatusMiniBarStandIn : public CStandInWindow
{
public:
    CStatusMiniBarStandIn() : CStandInWindow(0, 0, 220, 64, 0xFF990738, "STATUS_MINIBAR", 1) {}
};
