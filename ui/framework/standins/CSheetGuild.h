#pragma once

#include "ui/framework/CStandInWindow.h"

// The community sheet.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSheetGuild : public CStandInWindow
{
public:
    CSheetGuild() : CStandInWindow(140, 130, 300, 400, 0xFF8163DD, "SHEET_GUILD", 0) {}

    void LoadTextures() { texturesLoaded = 1; }
    void ReleaseTextures() { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
