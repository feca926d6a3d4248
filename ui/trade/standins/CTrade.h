#pragma once

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CTrade : public CStandInWindow
{
public:
    CTrade() : CStandInWindow(0, 0, 240, 320, 0xFF3FA8FF) {}
    // Takes the item dragged from the inventory; non-zero when taken (tests set the answer).
    int32_t DropItem(uint8_t, uint8_t, uint8_t) { return dropAnswer; }
    int32_t dropAnswer = 0;
};
