#pragma once

#include <cstdint>

// The interface images of the sample data, each part a flat colour of its own so that a test can
// tell from one pixel which state row, strip frame or cell was drawn.
namespace mkdata
{

// Four-row button strips, 128 x 32 a row (128 x 128): rows 0 to 3 are the normal, hover, pressed
// and selected-or-disabled frames.
constexpr uint32_t kOkButtonRows[4] = {0xFF2060C0, 0xFF20A040, 0xFFC04020, 0xFF808080};
constexpr uint32_t kCancelButtonRows[4] = {0xFF6040A0, 0xFF40C0C0, 0xFFC0A020, 0xFF604040};
// A UV sheet of five 48 x 32 cells side by side (256 x 32; the last 16 columns black), one per
// visual state 0 to 4.
constexpr int32_t kUvSheetCellWidth = 48;
constexpr uint32_t kUvSheetCells[5] = {0xFFE03030, 0xFF30E030, 0xFF3030E0, 0xFFE0E030, 0xFFE030E0};
// The popup box, the check-box marks.
constexpr uint32_t kMessageBoxColour = 0xFF303848;
constexpr uint32_t kCheckMarkColour = 0xFFF0F0F0;
// "TipBox.TGA" and "scrollbar.tga": 4 x 4 cells, cell (column c, row r) in colour [r * 4 + c]; the
// tip box is 16 x 16 (4-pixel cells), the scroll-bar sheet 64 x 64 (16-pixel cells).
constexpr uint32_t kTipBoxCells[16] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFF800000, 0xFF008000,
    0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080, 0xFFFF8000, 0xFF0080FF, 0xFF80FF00, 0xFFFF0080,
};
constexpr uint32_t kScrollBarCells[16] = {
    0xFFC02020, 0xFF20C020, 0xFF2020C0, 0xFFC0C020, 0xFFC020C0, 0xFF20C0C0, 0xFF602020, 0xFF206020,
    0xFF202060, 0xFF606020, 0xFF602060, 0xFF206060, 0xFFE08040, 0xFF4080E0, 0xFF80E040, 0xFFE04080,
};
// "InterFace2.TGA" and the menu strips "RightMenu_Top.tga", "RightMenu_Back.tga",
// "RightMenu_Bottom.tga" (128 x 16 each).
constexpr uint32_t kInterface2Colour = 0xFF405060;
constexpr uint32_t kMenuTopColour = 0xFF703010;
constexpr uint32_t kMenuRowColour = 0xFF107030;
constexpr uint32_t kMenuBottomColour = 0xFF301070;

} // namespace mkdata
