#pragma once

#include "ui/framework/CStandInWindow.h"

// The tutorial window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CTutorial : public CStandInWindow
{
public:
    CTutorial() : CStandInWindow(312, 200, 400, 200, 0xFF8372FF, nullptr, 1) {}
};
