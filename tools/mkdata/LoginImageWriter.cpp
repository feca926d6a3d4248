/*
 * Builds the login screens' sample images and adds each to the data folder under data/interface.
 * Seven are single-colour TGAs of fixed sizes. The keyboard sheet is drawn pixel by pixel from
 * KeyboardCellColour.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/LoginImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// Divides the 512 x 256 sheet into 32 x 32 cells, 16 to a row, 8 rows, so 128 cells.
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
    folder.AddMember("data/interface/login.tga", EncodeFlatTga(256, 256, kLoginWindowColour));
    folder.AddMember("data/interface/orvanelogo01.TGA", EncodeFlatTga(512, 256, kLoginLogoColour));
    folder.AddMember("data/interface/orvanelogo01_new.TGA", EncodeFlatTga(512, 512, kLoginLogoNewColour));
    folder.AddMember("data/interface/passpod.tga", EncodeFlatTga(128, 32, kCardCellFrameColour));
    folder.AddMember("data/interface/ch_cardnum.tga", EncodeFlatTga(256, 32, kCardNumberColour));
    folder.AddMember("data/interface/login_motp.tga", EncodeFlatTga(256, 128, kOtpPanelColour));
    folder.AddMember("data/interface/login_server.tga", EncodeFlatTga(512, 512, kServerListColour));
    folder.AddMember("data/interface/keyboard.tga", KeyboardSheet());
}

} // namespace mkdata
