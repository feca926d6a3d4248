#pragma once

#include "ui/framework/CStandInWindow.h"

// The player context menu.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CContextMenu : public CStandInWindow
{
public:
    explicit CContextMenu(int32_t menuKind = 0)
        : CStandInWindow(0, 0, 120, 160, 0xFFDD610B, nullptr, 1), kind(menuKind)
    {
    }

    // 0 the picked character, 1 the own character, 2 a party member.
    int32_t kind;
};
