#pragma once

#include "ui/framework/CStandInWindow.h"

// The player context menu.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CContextMenu : public CStandInWindow
{
public:
    CContextMenu() : CStandInWindow(0, 0, 120, 160, 0xFFDD610B, nullptr, 1) {}
};
