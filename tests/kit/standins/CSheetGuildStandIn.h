#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The community sheet.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSheetGuildStandIn : public CStandInWindow, public IFrameWindow
{
public:
    CSheetGuildStandIn() : CStandInWindow(140, 130, 300, 400, 0xFF8163DD, "SHEET_GUILD", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
    int32_t* Page() override { return &page; }
    int32_t page = 0;
};
