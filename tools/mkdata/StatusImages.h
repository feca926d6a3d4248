#pragma once

#include <cstdint>

// The status sheet's, its stat point panel's and the basic-action sheet's images of the sample data
// (data/interface): each part a flat colour of its own so that a test can tell from one pixel what was drawn.
namespace mkdata
{

// "stats_off.tga" and "stats_on.TGA" (512 x 512): the sheet alone and the sheet with the panel.
constexpr uint32_t kStatusBackgroundColour = 0xFF2C3038;
constexpr uint32_t kStatusPanelBackgroundColour = 0xFF343A2C;
// "stats_on_graph.tga" (4 x 64): four bands of 16 rows, experience, HP, MP and SP.
constexpr uint32_t kStatusBandColour[4] = {0xFFE0C040, 0xFFD02828, 0xFF2850D0, 0xFF30B040};
// "stats_button.tga" (32 x 128): the panel tab.
constexpr uint32_t kStatusTabColour = 0xFF7080A0;
// "stats_on_button.tga" (128 x 64: OK on the top half, Cancel on the bottom) and
// "stats_on_select_button.tga" (128 x 64: plus on the top half, minus on the bottom): four
// quarter-width columns each, normal, hover, pressed and disabled. The count dialog reads the
// same two files as halves side by side; the readable sample makes both clear and draws the faces
// on each window's ground.
constexpr uint32_t StatusButtonColour(bool lower, int32_t column, bool select)
{
    return 0xFF000000u | uint32_t(select ? 200 : 90) << 16 | uint32_t(60 + 40 * column) << 8 |
           uint32_t(lower ? 60 : 160);
}

// "Sub.tga" (512 x 512): the basic-action sheet; "sub_select_button.tga" (64 x 128): its page
// tabs, the left half the second tab, the right half the first.
constexpr uint32_t kSubBackgroundColour = 0xFF2A3436;
constexpr uint32_t kSubTabColour[2] = {0xFF5A7078, 0xFF4A4A58};

} // namespace mkdata
