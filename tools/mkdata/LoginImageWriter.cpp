#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/LoginImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

std::string FlatLoginImage(uint32_t w, uint32_t h, uint32_t colour)
{
    return EncodeTga32(SolidImage(w, h, colour));
}

std::string KeyboardSheet()
{
    constexpr uint32_t kWidth = 512, kHeight = 256, kCell = 32;
    Image image = SolidImage(kWidth, kHeight, 0);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            image.argb[size_t(y) * kWidth + x] = KeyboardCellColour((y / kCell) * 16 + x / kCell);
    return EncodeTga32(image);
}

} // namespace

void WriteLoginImages(DataFolder& folder)
{
    folder.AddMember("data/interface/login.tga", FlatLoginImage(256, 256, kLoginWindowColour));
    folder.AddMember("data/interface/orvanelogo01.TGA", FlatLoginImage(512, 256, kLoginLogoColour));
    folder.AddMember("data/interface/orvanelogo01_new.TGA", FlatLoginImage(512, 512, kLoginLogoNewColour));
    folder.AddMember("data/interface/passpod.tga", FlatLoginImage(128, 32, kCardCellFrameColour));
    folder.AddMember("data/interface/ch_cardnum.tga", FlatLoginImage(256, 32, kCardNumberColour));
    folder.AddMember("data/interface/login_motp.tga", FlatLoginImage(256, 128, kOtpPanelColour));
    folder.AddMember("data/interface/login_server.tga", FlatLoginImage(512, 512, kServerListColour));
    folder.AddMember("data/interface/keyboard.tga", KeyboardSheet());
}

} // namespace mkdata
