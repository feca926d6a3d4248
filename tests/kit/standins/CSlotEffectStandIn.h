#pragma once

#include "tests/kit/standins/CStandInWindow.h"

// The slot highlight effects.
// The stand-in the framework tests put in its row, to drive the manager with results of their
// own: a dragged rectangle of its own colour (CStandInWindow).
class CSlotEffectStandIn : public CStandInWindow
{
public:
    CSlotEffectStandIn() : CStandInWindow(0, 0, 0, 0, 0xFF984499, nullptr, 0) {}
};
