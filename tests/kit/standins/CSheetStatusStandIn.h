#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The status sheet, for the framework tests that open and close it without its images.
// A dragged rectangle of its own colour (CStandInWindow).
class CSheetStatusStandIn : public CStandInWindow, public IFrameWindow
{
public:
    CSheetStatusStandIn() : CStandInWindow(40, 80, 260, 380, 0xFF994444, "SHEET_STATUS", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
