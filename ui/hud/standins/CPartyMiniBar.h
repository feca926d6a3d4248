#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The party bars.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow)
// that keeps the selected member's slot the world's F1..F8 set.
class CPartyMiniBar : public CStandInWindow, public IFrameWindow
{
public:
    CPartyMiniBar() : CStandInWindow(0, 80, 160, 200, 0xFFBB5461, nullptr, 1) {}

    int32_t* SelectedSlot() override { return &selected; }
    int32_t selected = -1;
};
