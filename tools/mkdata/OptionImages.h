#pragma once

#include <cstdint>

// The options window's images in the sample data: flat colours, so that a test tells from one
// pixel what was drawn where.
namespace mkdata
{

// The menu background "option_main.tga" (256 x 512).
constexpr uint32_t kOptionMainColour = 0xFF283850;
// Four-row strips (128 x 128): the menu buttons, the second menu strip, Reset and the help
// categories.
constexpr uint32_t kOptionMenuRows[4] = {0xFF5070A0, 0xFF6080C0, 0xFF405080, 0xFFA0A0A0};
constexpr uint32_t kOptionMenu2Rows[4] = {0xFF70A050, 0xFF80C060, 0xFF508040, 0xFFA0A0A0};
constexpr uint32_t kOptionResetRows[4] = {0xFFA05070, 0xFFC06080, 0xFF804050, 0xFFA0A0A0};
constexpr uint32_t kOptionHelpButtonRows[4] = {0xFF507070, 0xFF608080, 0xFF405050, 0xFFA0A0A0};
// The page textures, one colour each: graphics, sound, user, plus keys, keys, help.
constexpr uint32_t kOptionPageColours[6] = {0xFF203040, 0xFF302040, 0xFF204030,
                                            0xFF403020, 0xFF402030, 0xFF304020};
constexpr uint32_t kOptionSliderColour = 0xFFE0C040;
constexpr uint32_t kOptionMarkerColour = 0xFFC0C0C0;
// The help topic sprites (512 x 128, four 32-row bands).
constexpr uint32_t kHelpNavRows[4] = {0xFF60A0E0, 0xFF70B0F0, 0xFF5090D0, 0xFF808080};

// A help topic image codes each row in its pixels: red tells the images apart (1, 2, ... in the
// writer's order), green = row & 0xFF, blue = row >> 8.
constexpr uint32_t HelpRowColour(uint32_t image, uint32_t row)
{
    return 0xFF000000u | (image & 0xFFu) << 16 | (row & 0xFFu) << 8 | (row >> 8 & 0xFFu);
}

} // namespace mkdata
