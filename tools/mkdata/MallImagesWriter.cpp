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

// Four buttons in the quarters of the texture (256 x 256); in each, state bands of an eighth of
// the height (normal, hover, pressed, disabled), 128 x 32 each, a hue per button over the area the
// button takes clicks on.
std::string MallButtons()
{
    const struct
    {
        uint32_t hues[4];
        uint32_t w, h;
    } buttons[4] = {
        {{0xFF3C8C3C, 0xFF50B450, 0xFF286428, 0xFF505050}, 86, 26}, // buy
        {{0xFF8C3C8C, 0xFFB450B4, 0xFF642864, 0xFF505050}, 86, 26}, // gift
        {{0xFF3C3C8C, 0xFF5050B4, 0xFF282864, 0xFF505050}, 96, 26}, // charge
        {{0xFF8C8C3C, 0xFFB4B450, 0xFF646428, 0xFF505050}, 79, 20}, // history
    };
    const uint32_t width = 256, height = 256;
    Image image = SolidImage(width, height, 0);
    for (uint32_t b = 0; b < 4; ++b)
        for (uint32_t band = 0; band < 4; ++band)
        {
            const uint32_t left = (b % 2) * 128, top = (b / 2) * 128 + band * 32;
            for (uint32_t y = top; y < top + buttons[b].h; ++y)
                for (uint32_t x = left; x < left + buttons[b].w; ++x)
                    image.argb[size_t(y) * width + x] = buttons[b].hues[band];
        }
    return EncodeTga32(image);
}

} // namespace

void WriteMallImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    // The sample region lays the mall out wide (580 x 446 of a 1024 x 512 background).
    folder.AddMember(dir + "ins_market.tga", EncodePanelTga(1024, 512, 580, 446, kMallBackgroundColour));
    folder.AddMember(dir + "ins_market_past.tga", EncodePanelTga(1024, 512, 580, 446, kMallHistoryColour));
    // The four tabs side by side, normal in the upper quarter and selected in the next, each
    // drawn 128 x 32 and taking clicks on 86 x 22.
    const uint32_t normalTab = 0xFF5A4628, selectedTab = 0xFFC8A050;
    folder.AddMember(dir + "ins_market_menu_button.tga",
                     EncodeTga32(StateCells(512, 128, 4, 4, 86, 22,
                                            {normalTab, normalTab, normalTab, normalTab, selectedTab,
                                             selectedTab, selectedTab, selectedTab})));
    folder.AddMember(dir + "ins_market_button.tga", MallButtons());
    // The store button's states lie in quarter columns of 128 x 32, each taking clicks on 107 x 26.
    folder.AddMember(
        dir + "ins_market_store_button.tga",
        EncodeTga32(StateCells(512, 32, 4, 1, 107, 26, {0xFF8C5A3C, 0xFFB4785A, 0xFF643C28, 0xFF505050})));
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
