#pragma once

#include "ui/framework/CStandInWindow.h"

// The whole-raid window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartyWhole : public CStandInWindow
{
public:
    CUnionPartyWhole() : CStandInWindow(340, 240, 300, 260, 0xFF963FFF, "UNIONPARTY_WHOLE", 0) {}
};
