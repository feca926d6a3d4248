#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The guild rank mini window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CGuildRankMini : public CStandInWindow, public IFrameWindow
{
public:
    CGuildRankMini() : CStandInWindow(864, 330, 160, 60, 0xFF2EBB91, nullptr, 0) {}

    uint8_t* Shown() override { return &shown; }
    uint8_t shown = 0;
};
