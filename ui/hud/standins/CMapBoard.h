#pragma once

#include "ui/framework/CStandInWindow.h"
#include "ui/framework/IMapBoard.h"

// The map board.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CMapBoard : public CStandInWindow, public IMapBoard
{
public:
    CMapBoard() : CStandInWindow(256, 128, 512, 512, 0xFFA7FF72, "MAP_BOARD", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    CWindow* Window() override { return this; }
    // The map image of a zone.
    void LoadMapImage(uint16_t map) override
    {
        mapId = map;
        ++mapImageLoads;
    }
    int32_t texturesLoaded = 0;
    uint16_t mapId = 0;
    int32_t mapImageLoads = 0;
};
