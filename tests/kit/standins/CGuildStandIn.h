#pragma once

#include "tests/kit/standins/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CGuildStandIn : public CNpcStandIn
{
public:
    CGuildStandIn() : CNpcStandIn(240, 320, 0xFFAD54BB) {}
};
