#include <vector>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

std::string FourRowStrip(const uint32_t (&rows)[4])
{
    std::vector<uint32_t> pixels(128 * 128);
    for (size_t y = 0; y < 128; ++y)
        for (size_t x = 0; x < 128; ++x)
            pixels[y * 128 + x] = rows[y / 32];
    return EncodeTga(128, 128, pixels);
}

std::string UvSheet()
{
    std::vector<uint32_t> pixels(256 * 32, 0xFF000000);
    for (size_t y = 0; y < 32; ++y)
        for (size_t x = 0; x < 5 * size_t(kUvSheetCellWidth); ++x)
            pixels[y * 256 + x] = kUvSheetCells[x / size_t(kUvSheetCellWidth)];
    return EncodeTga(256, 32, pixels);
}

std::string Flat(int32_t w, int32_t h, uint32_t colour)
{
    return EncodeTga(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), colour));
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
}

} // namespace mkdata
