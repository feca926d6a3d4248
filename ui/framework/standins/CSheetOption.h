#pragma once

#include "ui/framework/CStandInWindow.h"

// The options window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSheetOption : public CStandInWindow
{
public:
    CSheetOption() : CStandInWindow(362, 134, 300, 500, 0xFF47FF3F, "SHEET_OPTION", 0) {}

    void LoadTextures() { texturesLoaded = 1; }
    void ReleaseTextures() { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
    // Non-zero while the window waits for a key to bind (the main and the extra bindings).
    uint8_t keyCapture = 0, extraKeyCapture = 0;
};
