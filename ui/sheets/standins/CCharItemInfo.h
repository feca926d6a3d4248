#pragma once

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CCharItemInfo : public CStandInWindow
{
public:
    CCharItemInfo() : CStandInWindow(0, 0, 240, 320, 0xFF6F9944) {}
};
