#pragma once

#include "ui/framework/CStandInWindow.h"

// The raid information window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartyInfo : public CStandInWindow
{
public:
    CUnionPartyInfo() : CStandInWindow(360, 260, 200, 120, 0xFF07991F, nullptr, 0) {}
};
