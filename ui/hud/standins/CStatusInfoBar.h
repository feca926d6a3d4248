#pragma once

#include "ui/framework/CStandInWindow.h"

// The selected-target bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CStatusInfoBar : public CStandInWindow
{
public:
    CStatusInfoBar() : CStandInWindow(402, 0, 220, 48, 0xFF5494BB, "STATUS_INFOBAR", 1) {}
};
