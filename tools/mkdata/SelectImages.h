#pragma once

#include <cstdint>

#include "tools/mkdata/DataFolder.h"

// The character selection panel's images in the sample data, flat colours (or bands of flat
// colour, one per button state row) of their own, so that a test tells from one pixel what was
// drawn where.
namespace mkdata
{

constexpr uint32_t kSelectPanelColour = 0xFF30485A;     // "character_select.tga", 256 x 1024
constexpr uint32_t kSelectChainColour = 0xFF5A5040;     // "character_chain.tga", 32 x 256
constexpr uint32_t kSelectTimePopupColour = 0xFF484060; // "time_pop.tga", 256 x 128
constexpr uint32_t kBackpackIconColour = 0xFF706030;    // "icon/backpack.tga", 32 x 32

// "character_select_button2.tga" (256 x 128, the slot buttons) and "character_select_start.tga"
// (256 x 256): four horizontal bands, one per state row, top to bottom.
constexpr uint32_t SelectSlotRowColour(uint32_t row)
{
    return 0xFF000000u | ((50u + row * 40u) << 16) | (70u << 8) | (180u - row * 30u);
}
constexpr uint32_t SelectStartRowColour(uint32_t row)
{
    return 0xFF000000u | (150u << 16) | ((60u + row * 40u) << 8) | (40u + row * 10u);
}
// "character_select_button.tga" (512 x 256): four columns (create, options, delete, exit) of four
// state rows; cell (column, row) is one flat colour.
constexpr uint32_t SelectActionCellColour(uint32_t column, uint32_t row)
{
    return 0xFF000000u | ((40u + column * 50u) << 16) | ((200u - row * 40u) << 8) | 100u;
}

// The panel images above (data/interface, archive).
void WriteSelectImages(DataFolder& folder);

} // namespace mkdata
