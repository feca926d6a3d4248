#pragma once

#include "ui/framework/CStandInWindow.h"

// The bottom bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CExp : public CStandInWindow
{
public:
    CExp() : CStandInWindow(0, 718, 1024, 50, 0xFF992672, "EXP", 1) {}
};
