#pragma once

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CBank : public CStandInWindow
{
public:
    CBank() : CStandInWindow(0, 0, 240, 320, 0xFF998526) {}
};
