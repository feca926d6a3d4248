#pragma once

#include "ui/framework/CStandInWindow.h"

// The minimap.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CMiniMap : public CStandInWindow
{
public:
    CMiniMap() : CStandInWindow(864, 0, 160, 160, 0xFFBB4B2E, "MINIMAP", 1) {}

    void LoadTextures() { texturesLoaded = 1; }
    void ReleaseTextures() { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
