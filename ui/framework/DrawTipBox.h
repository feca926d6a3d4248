#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

// The framed, translucent panel behind tooltips, information boxes, context menus and centre
// notices: a nine-cell texture stretched to any size, or for menus with feature 78 three strip
// images. The images are loaded when the interface manager is built and released with it.
void LoadTipBoxTextures();
void ReleaseTipBoxTextures();
// True while the tip cells are loaded.
bool TipBoxTexturesLoaded();

// A frame of outer size (width + 8) x (height + 12) with its top-left at (x, y), filled inside
// with `fill` (ARGB). A menu-style box with feature 78 is drawn from the strips instead: a top, one
// 15-pixel row per full 15 pixels of height, a bottom.
void DrawTipBox(int32_t x, int32_t y, int32_t width, int32_t height, GfxColour fill, int32_t menuStyle = 0);
// A 4 x 4 marker: the first kind when `which` is set, else the second.
void DrawTipMarker(int32_t which, int32_t x, int32_t y);
