#pragma once

#include "ui/framework/CStandInBox.h"
#include "ui/framework/UiShell.h"

// The modal message box.
// Stand-in until its real class is built: a rectangle of its own colour (CStandInBox).
class CMessageBox : public CStandInBox
{
public:
    explicit CMessageBox(GfxColour fill = 0xFF5A6E8C)
        : CStandInBox((ScreenWidth - 300) / 2, (ScreenHeight - 140) / 2, 300, 140, fill)
    {
    }
};
