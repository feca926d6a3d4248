#pragma once

#include "ui/framework/CStandInWindow.h"

// The slot highlight effects.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSlotEffect : public CStandInWindow
{
public:
    CSlotEffect() : CStandInWindow(0, 0, 0, 0, 0xFF984499, nullptr, 0) {}
};
