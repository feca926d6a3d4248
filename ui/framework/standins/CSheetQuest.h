#pragma once

#include "ui/framework/CStandInWindow.h"

// The quest sheet.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSheetQuest : public CStandInWindow
{
public:
    CSheetQuest() : CStandInWindow(120, 120, 300, 400, 0xFFBB6909, "SHEET_QUEST", 0) {}

    void LoadTextures() { texturesLoaded = 1; }
    void ReleaseTextures() { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
