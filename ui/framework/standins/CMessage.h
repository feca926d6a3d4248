#pragma once

#include "ui/framework/CStandInBox.h"
#include "ui/framework/UiShell.h"

// The in-window confirmation popup: a 253 x 215 box centred on the screen.
// Stand-in until its real class is built: a rectangle of its own colour (CStandInBox).
class CMessage : public CStandInBox
{
public:
    explicit CMessage(int32_t popupKind = 1, GfxColour fill = 0xFF8C7A5A)
        : CStandInBox((ScreenWidth - 253) / 2, (ScreenHeight - 215) / 2, 253, 215, fill), kind(popupKind)
    {
    }

    int32_t kind;
};
