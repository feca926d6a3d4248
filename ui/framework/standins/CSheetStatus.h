#pragma once

#include "ui/framework/CStandInWindow.h"

// The status sheet.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSheetStatus : public CStandInWindow
{
public:
    CSheetStatus() : CStandInWindow(40, 80, 260, 380, 0xFF994444, "SHEET_STATUS", 0) {}

    void LoadTextures() { texturesLoaded = 1; }
    void ReleaseTextures() { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
