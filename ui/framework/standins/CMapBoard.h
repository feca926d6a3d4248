#pragma once

#include "ui/framework/CStandInWindow.h"

// The map board.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CMapBoard : public CStandInWindow
{
public:
    CMapBoard() : CStandInWindow(256, 128, 512, 512, 0xFFA7FF72, "MAP_BOARD", 0) {}

    void LoadTextures() { texturesLoaded = 1; }
    void ReleaseTextures() { texturesLoaded = 0; }
    // The map image of a zone.
    void LoadMapImage(uint16_t map)
    {
        mapId = map;
        ++mapImageLoads;
    }
    int32_t texturesLoaded = 0;
    uint16_t mapId = 0;
    int32_t mapImageLoads = 0;
};
