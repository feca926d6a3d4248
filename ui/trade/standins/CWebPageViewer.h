#pragma once

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CWebPageViewer : public CNpcStandIn
{
public:
    CWebPageViewer() : CNpcStandIn(240, 320, 0xFF267399) {}

    uint8_t shown = 0;
};
