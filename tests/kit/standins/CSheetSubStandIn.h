#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The basic-action sheet, for the framework tests that set and read its dragged cell.
// A dragged rectangle of its own colour (CStandInWindow).
class CSheetSubStandIn : public CStandInWindow, public IFrameWindow
{
public:
    CSheetSubStandIn() : CStandInWindow(100, 110, 260, 360, 0xFF269985, "SHEET_SUB", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
    uint8_t* DragSlot() override { return &dragSlot; }
    uint8_t dragSlot = 255;
};
