#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The bottom bar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow)
// whose clicked menu button tests set.
class CExp : public CStandInWindow, public IFrameWindow
{
public:
    CExp() : CStandInWindow(0, 718, 1024, 50, 0xFF992672, "EXP", 1) {}

    int32_t ClickedMenuButton() override { return clickedButton; }
    int32_t clickedButton = -1;
};
