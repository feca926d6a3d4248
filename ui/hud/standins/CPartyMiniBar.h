#pragma once

#include "ui/framework/CStandInWindow.h"

// The party bars.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CPartyMiniBar : public CStandInWindow
{
public:
    CPartyMiniBar() : CStandInWindow(0, 80, 160, 200, 0xFFBB5461, nullptr, 1) {}
};
