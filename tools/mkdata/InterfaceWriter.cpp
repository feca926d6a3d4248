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

} // namespace

void WriteInterfaceImages(DataFolder& folder)
{
    folder.AddMember("data/interface/ok_button.tga", FourRowStrip(kOkButtonRows));
    folder.AddMember("data/interface/cancel_button.tga", FourRowStrip(kCancelButtonRows));
    folder.AddMember("data/interface/button_states.tga", UvSheet());
    folder.AddMember("data/interface/message_button.tga", FourRowStrip(kMessageButtonRows));
    folder.AddMember("data/interface/message_button2.tga", FourRowStrip(kMessageButton2Rows));
    folder.AddMember("data/interface/talk_blank_button.tga", FourRowStrip(kTalkButtonRows));
    folder.AddMember("data/interface/message2.tga", EncodeFlatTga(253, 215, kMessageBoxColour));
    folder.AddMember("data/interface/message.tga", EncodeFlatTga(256, 256, kModalBoxColour));
    folder.AddMember("data/interface/talk1_bg.tga", EncodeFlatTga(256, 512, kTalkBackgroundColour));
    folder.AddMember("data/interface/talk1_close_button.tga", EncodeFlatTga(22, 22, kTalkCloseColour));
    folder.AddMember("data/interface/NpcFace/1.tga", EncodeFlatTga(64, 64, kNpcFaceColour));
    folder.AddMember("data/interface/message_check.tga", EncodeFlatTga(16, 16, kCheckMarkColour));
    folder.AddMember("data/interface/chat_check.tga", EncodeFlatTga(16, 16, kCheckMarkColour));
    folder.AddMember("data/interface/TipBox.TGA", CellSheet(4, kTipBoxCells));
    folder.AddMember("data/interface/scrollbar.tga", CellSheet(16, kScrollBarCells));
    folder.AddMember("data/interface/InterFace2.TGA", EncodeFlatTga(256, 256, kInterface2Colour));
    folder.AddMember("data/interface/RightMenu_Top.tga", EncodeFlatTga(128, 16, kMenuTopColour));
    folder.AddMember("data/interface/RightMenu_Back.tga", EncodeFlatTga(128, 16, kMenuRowColour));
    folder.AddMember("data/interface/RightMenu_Bottom.tga", EncodeFlatTga(128, 16, kMenuBottomColour));
}

} // namespace mkdata
