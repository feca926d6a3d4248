#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The bottom bar.
// The stand-in the framework tests put in its row, to drive the manager with results of their
// own: a dragged rectangle of its own colour (CStandInWindow)
// whose clicked menu button tests set.
class CExpStandIn : public CStandInWindow, public IFrameWindow
{
public:
    CExpStandIn() : CStandInWindow(0, 718, 1024, 50, 0xFF992672, "EXP", 1) {}

    int32_t ClickedMenuButton() override { return clickedButton; }
    int32_t clickedButton = -1;
};
