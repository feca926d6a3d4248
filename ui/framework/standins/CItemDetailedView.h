#pragma once

#include "ui/framework/CStandInWindow.h"

// The detailed item view.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CItemDetailedView : public CStandInWindow
{
public:
    CItemDetailedView() : CStandInWindow(380, 200, 260, 300, 0xFFB9FF0C, nullptr, 0) {}
};
