/*
 * Paints the notice, tutorial and key-hint images of the sample interface and adds them, with the
 * start-up notice text, to the data folder. Each local helper fills an Image row by row in ARGB
 * (index y * width + x) and returns it as a 32-bit TGA; the flat banners come straight from
 * EncodeFlatTga.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/NoticeImages.h"
#include "tools/mkdata/Writers.h"

#include <string>

namespace mkdata
{

namespace
{

std::string MouseSheet()
{
    Image image = SolidImage(128, 128, 0);
    // Cell index is (y / 64) * 2 + x / 64, so pixel (x 100, y 10) picks index 1, the top-right
    // picture.
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            image.argb[size_t(y) * 128 + x] = kMouseCells[(y / 64) * 2 + x / 64];
    return EncodeTga32(image);
}

// Keys with a dark one-pixel border so that neighbouring keys stay apart.
std::string KeySheet(uint32_t colour)
{
    Image image = SolidImage(256, 64, 0);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 256; ++x)
        {
            // The bottom half holds only the wide key in its left 128 columns; the right half
            // keeps the clear fill 0.
            const bool wideRow = y >= 32;
            if (wideRow && x >= 128)
                continue;
            // cx and cy are the pixel's place inside its key: in the top row x % 32 (x 70 gives cx
            // 6), in the wide key x itself with width 128.
            const uint32_t cx = wideRow ? x : x % 32, cy = y % 32, w = wideRow ? 128 : 32;
            // Both rows are 32 high, so the last row of every key is cy 31.
            const bool border = cx == 0 || cy == 0 || cx == w - 1 || cy == 31;
            image.argb[size_t(y) * 256 + x] = border ? 0xFF202020 : colour;
        }
    return EncodeTga32(image);
}

std::string TutorialBackground()
{
    Image image = SolidImage(256, 512, 0);
    // Rows 425 to 511 keep the fill 0 and stay clear.
    for (uint32_t y = 0; y < 425; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            image.argb[size_t(y) * 256 + x] = kTutorialColour;
    return EncodeTga32(image);
}

// The flat background with the check box's empty frame, which the window leaves to its background.
std::string NoticeBackground()
{
    Image image = SolidImage(512, 512, kNoticeColour);
    const uint32_t x0 = kNoticeBoxX, y0 = kNoticeBoxY, end = kNoticeBoxSide;
    for (uint32_t y = 0; y < end; ++y)
        for (uint32_t x = 0; x < end; ++x)
        {
            // With side 16 and width 2, columns and rows 0, 1, 14 and 15 are frame; the inner 12 x
            // 12 keeps kNoticeColour. The box ends at (138, 473), inside the 512 x 512 image.
            const bool frame = x < kNoticeBoxWidth || y < kNoticeBoxWidth || x >= end - kNoticeBoxWidth ||
                               y >= end - kNoticeBoxWidth;
            if (frame)
                image.argb[size_t(y0 + y) * 512 + x0 + x] = kNoticeBoxColour;
        }
    return EncodeTga32(image);
}

} // namespace

void WriteNoticeImages(DataFolder& folder)
{
    // Each member is added under its full path in the archive.
    folder.AddMember("data/interface/notice.TGA", NoticeBackground());
    folder.AddMember("data/interface/time_pop.tga", EncodeFlatTga(256, 128, kTimeBoxColour));
    folder.AddMember("data/interface/game_grade.tga", EncodeFlatTga(320, 121, kGradeColour));
    folder.AddMember("data/interface/game_grade2.tga", EncodeFlatTga(500, 30, kGradeColour));
    folder.AddMember("data/interface/worldname/Meadow", EncodeFlatTga(256, 64, kAreaBannerColour));
    folder.AddMember("data/interface/worldname/event.tga", EncodeFlatTga(256, 64, kEventBannerColour));
    folder.AddMember("data/interface/tuto.tga", TutorialBackground());
    folder.AddMember("data/interface/mouse.tga", MouseSheet());
    folder.AddMember("data/interface/Tuto_keyboard.tga", KeySheet(kKeyColour));
    folder.AddMember("data/interface/keyboardRed.tga", KeySheet(kRedKeyColour));
    // The start-up notice is read from the program's own folder, not the data archive.
    // Its lines fit the window's 280-pixel text width, so none of them wraps.
    folder.AddLoose("notice.txt", "Welcome to the sample server!\r\n"
                                  "\r\n"
                                  "  This notice shows each time you\r\n"
                                  "  enter the world or another map,\r\n"
                                  "  until the box below is ticked.\r\n"
                                  "  Close it with the button at the\r\n"
                                  "  top right or with the cancel key.\r\n"
                                  "\r\n"
                                  "Have a good time.\r\n");
}

} // namespace mkdata
