#pragma once

#include "ui/framework/CStandInBox.h"
#include "ui/framework/UiShell.h"

// The windowed-mode title bar with its buttons, across the top of the screen.
// Stand-in until its real class is built: a rectangle of its own colour (CStandInBox).
class CTitleBar : public CStandInBox
{
public:
    CTitleBar() : CStandInBox(0, 0, ScreenWidth, 20, 0xFF30343C) {}

    void Create() { created = 1; }
    void Destroy() { created = 0; }

    // The bar's input step: 99 when it used the input (tests set it).
    int32_t Process() { return processResult; }

    int32_t created = 0;
    int32_t processResult = 0;
};
