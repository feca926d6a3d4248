#pragma once

#include <cstdint>

// The flat images of the start-up logo, the loading screen and the world's small icons in the
// sample data, each in a colour of its own so that a test can tell from one pixel which was drawn.
namespace mkdata
{

constexpr uint32_t kStartupLogoColour = 0xFF2A4A7A;
// The logo region 4's start shows between the start-up logo and the login screen (a TGA, its alpha
// taken from the texture).
constexpr uint32_t kRegion4LogoColour = 0xFF6A3A2A;
// The loading screen's background pictures (every one the screen may draw) and its bar.
constexpr uint32_t kLoadingBackgroundColour = 0xFF3C2E4E;
constexpr uint32_t kLoadBarFrameColour = 0xFF5A5A5A;
constexpr uint32_t kLoadBarFillColour = 0xFFD0A030;
constexpr uint32_t kLoadBarLightColour = 0xFFFFF0C0;
// The monsters' element icons (none, fire, water, ground, wind), the party icons and the grades.
constexpr uint32_t kElementIconColours[5] = {0xFF909090, 0xFFE04020, 0xFF2060E0, 0xFF907040, 0xFF60D0A0};
constexpr uint32_t kPartyMemberColour = 0xFF40A0E0;
constexpr uint32_t kPartyLeaderColour = 0xFFE0C040;
// The kill-rank sheet: 2 columns x 16 rows of cells, rank r in column r / 16, row r % 16, each
// cell one flat colour of its own.
constexpr uint32_t kGradeSheetWidth = 16, kGradeSheetHeight = 128, kGradeCell = 8;
constexpr uint32_t GradeCellColour(uint32_t rank)
{
    return 0xFF000000u | ((0x10u + rank * 7u) << 16) | ((0xF0u - rank * 5u) << 8) | ((rank * 53u) & 0xFFu);
}

} // namespace mkdata
