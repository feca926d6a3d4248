#pragma once

#include "ui/framework/CStandInWindow.h"

// The war radar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CWarMiniMap : public CStandInWindow
{
public:
    CWarMiniMap() : CStandInWindow(864, 164, 160, 160, 0xFF0B1CDD, "WAR_MINIMAP", 0) {}
};
