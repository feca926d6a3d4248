#pragma once

#include <cstdint>

#include "tools/mkdata/DataFolder.h"

// The character selection's scene in the sample data: the two flat maps "select_A.wld" and
// "select_B.wld" (1024 fields, one ground layer, no water, nothing placed) whose ground heights
// differ, so that a test tells from the preview's height which one was loaded; and the
// navigation images, each cell a flat colour of its own.
namespace mkdata
{

constexpr float kSelectGroundA = 0.7f;
constexpr float kSelectGroundB = 0.6f;

// "character_navi.tga", 256 x 128: eight columns (one per navigation button) of four 32-pixel
// rows (normal, hover, pressed, disabled); cell (column, row) is one flat colour.
constexpr uint32_t SelectNaviCellColour(uint32_t column, uint32_t row)
{
    return 0xFF000000u | ((60u + column * 24u) << 16) | ((200u - row * 40u) << 8) | (90u + row * 30u);
}
// "character_navi_bg.tga", 256 x 128.
constexpr uint32_t kSelectNaviBackgroundColour = 0xFF3A2A48;

void WriteSelectScene(DataFolder& folder);

} // namespace mkdata
