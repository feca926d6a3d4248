#pragma once

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CWebPageViewer : public CStandInWindow
{
public:
    CWebPageViewer() : CStandInWindow(0, 0, 240, 320, 0xFF267399) {}

    uint8_t shown = 0;
};
