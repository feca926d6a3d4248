#pragma once

#include <string>
#include <vector>

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CGateKeeper : public CStandInWindow
{
public:
    // The names of the NPC's three destinations (an absent name is empty).
    std::vector<std::string> destinations;
    CGateKeeper() : CStandInWindow(0, 0, 240, 320, 0xFFFF510C) {}
};
