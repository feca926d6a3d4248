#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The quest sheet.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSheetQuest : public CStandInWindow, public IFrameWindow
{
public:
    CSheetQuest() : CStandInWindow(120, 120, 300, 400, 0xFFBB6909, "SHEET_QUEST", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
