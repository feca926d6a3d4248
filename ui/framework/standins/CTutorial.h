#pragma once

#include "shell/ConfigIni.h"
#include "ui/framework/CStandInWindow.h"

// The tutorial window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow),
// of the real window's size and place, towards the left of the screen, clear of the view ahead.
class CTutorial : public CStandInWindow
{
public:
    static constexpr int32_t Width = 256, Height = 425;

    explicit CTutorial(int32_t tutorialKind = 0)
        : CStandInWindow(ScreenWidth / 12, ScreenHeight / 8, Width, Height, 0xFF8372FF, nullptr, 1),
          kind(tutorialKind)
    {
    }

    // 0 mouse, 1 movement, 2 skills, 3 quests, 5 items.
    int32_t kind;
};
