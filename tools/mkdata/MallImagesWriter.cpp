// The item mall's, gift box's, item box's and web shop frame's sample images: a flat colour per
// background, per tab state row and per button state band.
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/MallImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// Rows of `bands` equal bands, one colour each, top to bottom.
std::string BandsTga(uint32_t width, uint32_t height, const uint32_t* colours, uint32_t bands)
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = colours[y * bands / height];
    return EncodeTga32(image);
}

// Four buttons in the quarters of the texture; in each, state bands of an eighth of the height
// (normal, hover, pressed, disabled), a hue per button.
std::string MallButtons()
{
    const uint32_t hues[4][4] = {
        {0xFF3C8C3C, 0xFF50B450, 0xFF286428, 0xFF505050}, // buy
        {0xFF8C3C8C, 0xFFB450B4, 0xFF642864, 0xFF505050}, // gift
        {0xFF3C3C8C, 0xFF5050B4, 0xFF282864, 0xFF505050}, // charge
        {0xFF8C8C3C, 0xFFB4B450, 0xFF646428, 0xFF505050}, // history
    };
    const uint32_t width = 256, height = 64;
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t button = (y * 2 / height) * 2 + x * 2 / width;
            image.argb[size_t(y) * width + x] = hues[button][(y * 8 / height) % 4];
        }
    return EncodeTga32(image);
}

} // namespace

void WriteMallImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    folder.AddMember(dir + "ins_market.tga", EncodePanelTga(512, 512, 452, 445, kMallBackgroundColour));
    folder.AddMember(dir + "ins_market_past.tga", EncodePanelTga(512, 512, 452, 445, kMallHistoryColour));
    const uint32_t tabRows[4] = {0xFF5A4628, 0xFFC8A050, 0x00000000, 0x00000000};
    folder.AddMember(dir + "ins_market_menu_button.tga", BandsTga(512, 128, tabRows, 4));
    folder.AddMember(dir + "ins_market_button.tga", MallButtons());
    // The store button's states lie in quarter columns.
    Image store = SolidImage(128, 32, 0);
    const uint32_t storeColumns[4] = {0xFF8C5A3C, 0xFFB4785A, 0xFF643C28, 0xFF505050};
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            store.argb[size_t(y) * 128 + x] = storeColumns[x / 32];
    folder.AddMember(dir + "ins_market_store_button.tga", EncodeTga32(store));
    folder.AddMember(dir + "ins_market_store.tga",
                     EncodePanelTga(512, 512, 333, 314, kGiftBoxBackgroundColour));
    const uint32_t slotRows[8] = {0xFF6E5A3C, 0xFF7E6A4C, 0xFF8E7A5C, 0xFF9E8A6C,
                                  0xFFAE9A7C, 0xFFBEAA8C, 0xFFCEBA9C, 0xFFDECAAC};
    folder.AddMember(dir + "store_slot_button1.tga", BandsTga(128, 256, slotRows, 8));
    folder.AddMember(dir + "store_slot_button2.tga", BandsTga(128, 256, slotRows, 8));
    folder.AddMember(dir + "web_inven.tga", EncodePanelTga(256, 512, 254, 292, kItemBoxBackgroundColour));
    folder.AddMember(dir + "jp_internet.tga", EncodePanelTga(1024, 1024, 800, 614, kWebFrameColour));
}

} // namespace mkdata
