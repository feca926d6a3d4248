#pragma once

#include "gamedata/CPlayerData.h"
#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/UiMouse.h"

// The party bars.
// The stand-in the framework tests put in its row, to drive the manager with results of their
// own: a dragged rectangle of its own colour (CStandInWindow)
// that keeps the selected member's slot the world's F1..F8 set. Like the real bars it is one
// 52-pixel row per party member: outside a party it shows nothing and takes no click.
class CPartyMiniBarStandIn : public CStandInWindow, public IFrameWindow
{
public:
    static constexpr int32_t RowHeight = 52;

    CPartyMiniBarStandIn() : CStandInWindow(0, 80, 160, 0, 0xFFBB5461, nullptr, 0) {}

    int32_t Process() override
    {
        const int32_t members = ThePlayerData ? ThePlayerData->PartyMembers.GetCount() : 0;
        visible = members > 0 ? 1 : 0;
        height = RowHeight * members;
        return visible ? CStandInWindow::Process() : 0;
    }

    int32_t* SelectedSlot() override { return &selected; }
    // The primary button down over its rows keeps the press from the world, as with the bars.
    bool IsMouseOverPressed() override
    {
        const UiMouseState mouse = UiMouse();
        return visible && mouse.left != 0 && x <= mouse.x && mouse.x <= x + width && y <= mouse.y &&
               mouse.y <= y + height;
    }
    int32_t selected = -1;
};
