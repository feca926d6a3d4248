#pragma once

#include "ui/framework/CStandInWindow.h"

// The tutorial window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CTutorial : public CStandInWindow
{
public:
    explicit CTutorial(int32_t tutorialKind = 0)
        : CStandInWindow(312, 200, 400, 200, 0xFF8372FF, nullptr, 1), kind(tutorialKind)
    {
    }

    // 0 mouse, 1 movement, 2 skills, 3 quests, 5 items.
    int32_t kind;
};
