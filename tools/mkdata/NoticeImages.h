#pragma once

#include <cstdint>

// The images of the notices and the tutorial in the sample data, each a flat colour of its own
// (cells of a sheet in colours of their own) so that a test can tell what was drawn.
namespace mkdata
{

// "notice.TGA" (512 x 512), "time_pop.tga" (256 x 128), the region-1 rating banners.
constexpr uint32_t kNoticeColour = 0xFF23384A;
// The notice's check box draws only its tick, so the background shows the empty box: a frame of
// kNoticeBoxColour, kNoticeBoxWidth pixels wide, round the 16 x 16 cell at kNoticeBoxX, kNoticeBoxY.
constexpr uint32_t kNoticeBoxX = 123, kNoticeBoxY = 458, kNoticeBoxSide = 16, kNoticeBoxWidth = 2;
constexpr uint32_t kNoticeBoxColour = 0xFFB0B8C0;
constexpr uint32_t kTimeBoxColour = 0xFF4A3823;
constexpr uint32_t kGradeColour = 0xFF6A6A20;
// The area banners of "data/interface/worldname": the sample field's walk-in area "Meadow" and the
// blessing's "event.tga" (256 x 64 each).
constexpr uint32_t kAreaBannerColour = 0xFFE0C060;
constexpr uint32_t kEventBannerColour = 0xFF60C0E0;
// "tuto.tga": the 256 x 425 window on a 256 x 512 image whose rows below 425 are clear.
constexpr uint32_t kTutorialColour = 0xFF30304A;
// "mouse.tga" (128 x 128): the four 64 x 64 pictures, top left, top right, bottom left, bottom
// right.
constexpr uint32_t kMouseCells[4] = {0xFFC0C0C0, 0xFFC04040, 0xFF40C040, 0xFF4040C0};
// "Tuto_keyboard.tga" and "keyboardRed.tga" (256 x 64): eight 32 x 32 keys along the top half, the
// wide key (128 x 32) in the left of the bottom half.
constexpr uint32_t kKeyColour = 0xFFD8D8D8;
constexpr uint32_t kRedKeyColour = 0xFFE04040;

} // namespace mkdata
