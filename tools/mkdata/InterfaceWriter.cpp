#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

std::string FourRowStrip(const uint32_t (&rows)[4])
{
    Image image = SolidImage(128, 128, 0);
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            image.argb[size_t(y) * 128 + x] = rows[y / 32];
    return EncodeTga32(image);
}

std::string UvSheet()
{
    Image image = SolidImage(256, 32, 0xFF000000);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 5 * uint32_t(kUvSheetCellWidth); ++x)
            image.argb[size_t(y) * 256 + x] = kUvSheetCells[x / uint32_t(kUvSheetCellWidth)];
    return EncodeTga32(image);
}

std::string CellSheet(uint32_t cell, const uint32_t (&colours)[16])
{
    const uint32_t side = cell * 4;
    Image image = SolidImage(side, side, 0);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            image.argb[size_t(y) * side + x] = colours[(y / cell) * 4 + x / cell];
    return EncodeTga32(image);
}

std::string Flat(uint32_t w, uint32_t h, uint32_t colour)
{
    return EncodeTga32(SolidImage(w, h, colour));
}

} // namespace

void WriteInterfaceImages(DataFolder& folder)
{
    folder.AddMember("data/interface/ok_button.tga", FourRowStrip(kOkButtonRows));
    folder.AddMember("data/interface/cancel_button.tga", FourRowStrip(kCancelButtonRows));
    folder.AddMember("data/interface/button_states.tga", UvSheet());
    folder.AddMember("data/interface/message2.tga", Flat(253, 215, kMessageBoxColour));
    folder.AddMember("data/interface/message_check.tga", Flat(16, 16, kCheckMarkColour));
    folder.AddMember("data/interface/chat_check.tga", Flat(16, 16, kCheckMarkColour));
    folder.AddMember("data/interface/TipBox.TGA", CellSheet(4, kTipBoxCells));
    folder.AddMember("data/interface/scrollbar.tga", CellSheet(16, kScrollBarCells));
    folder.AddMember("data/interface/InterFace2.TGA", Flat(256, 256, kInterface2Colour));
    folder.AddMember("data/interface/RightMenu_Top.tga", Flat(128, 16, kMenuTopColour));
    folder.AddMember("data/interface/RightMenu_Back.tga", Flat(128, 16, kMenuRowColour));
    folder.AddMember("data/interface/RightMenu_Bottom.tga", Flat(128, 16, kMenuBottomColour));
}

} // namespace mkdata
