#pragma once

#include "ui/framework/CStandInWindow.h"

// The own status bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CStatusMiniBar : public CStandInWindow
{
public:
    CStatusMiniBar() : CStandInWindow(0, 0, 220, 64, 0xFF990738, "STATUS_MINIBAR", 1) {}
};
