#pragma once

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
// Like the real window it answers -1 while idle: its 0 is a request code (none) for the manager.
class CItemReMake : public CNpcStandIn
{
public:
    CItemReMake() : CNpcStandIn(240, 320, 0xFF09BB0F) { processResult = -1; }
};
