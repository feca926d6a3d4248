#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The skill sheet, for the framework tests that open it and set and read its dragged row.
// A dragged rectangle of its own colour (CStandInWindow).
class CSheetSkillStandIn : public CStandInWindow, public IFrameWindow
{
public:
    CSheetSkillStandIn() : CStandInWindow(60, 90, 280, 400, 0xFF85DD0B, "SHEET_SKILL", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
    uint8_t* DragSlot() override { return &dragSlot; }
    uint8_t dragSlot = 255;
};
