#pragma once

#include <cstdint>

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The raid group window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CUnionPartyGroup : public CStandInWindow, public IFrameWindow
{
public:
    CUnionPartyGroup() : CStandInWindow(320, 220, 240, 200, 0xFFDDBE63, "UNIONPARTY_GROUP", 0) {}

    // Shown flag of the raid group window (the player data keeps it with the union state).
    uint8_t* Shown() override { return &shown; }
    uint8_t shown = 0;

    // Shows the tab of one of the five groups. The group is taken as unsigned: -1 and anything above
    // 4 are ignored. (The real window also marks that group's button.)
    void SelectGroup(int32_t group)
    {
        if (uint32_t(group) > 4)
            return;
        shownGroup = group;
    }
    int32_t shownGroup = 0;
};
