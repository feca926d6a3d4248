#pragma once

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CTrade : public CNpcStandIn
{
public:
    CTrade() : CNpcStandIn(240, 320, 0xFF3FA8FF) {}
    // Takes the item dragged from the inventory; non-zero when taken (tests set the answer).
    int32_t DropItem(uint8_t, uint8_t, uint8_t) override { return dropAnswer; }
    int32_t dropAnswer = 0;
};
