#pragma once

#include "ui/framework/CStandInWindow.h"

// The revolver slots.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CRevolverSlot : public CStandInWindow
{
public:
    CRevolverSlot() : CStandInWindow(904, 400, 120, 120, 0xFFCC0CFF, "REVOLVER_SLOT", 1) {}
};
