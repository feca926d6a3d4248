#include <string>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// Each part a flat colour of its own, so that a look at the screen tells which part was drawn.
constexpr uint32_t kBankColour = 0xF0303828, kStoreColour = 0xF0283040;
constexpr uint32_t kSelectedTabColours[2] = {0xFFC0A040, 0xFFE0C060}; // left half, right half (hovered)
constexpr uint32_t kOtherTabColour = 0xFF8080A0;
constexpr uint32_t kGuildServiceColour = 0xF0203828, kGuildServiceInfoColour = 0xF0282838;
constexpr uint32_t kBuyHouseColour = 0xF0382820;
// The page buttons: four quarter columns (normal, hover, pressed, disabled) in each eighth row.
constexpr uint32_t kPageButtonColours[4] = {0xFF3870B0, 0xFF50A0E0, 0xFF205080, 0xFF404040};

void Fill(Image& image, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t argb)
{
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = left; x < right; ++x)
            image.argb[size_t(y) * image.width + x] = argb;
}

// A window's background: its own size coloured, the rest of the texture clear.
std::string Background(uint32_t width, uint32_t height, uint32_t windowWidth, uint32_t windowHeight,
                       uint32_t argb)
{
    Image image = SolidImage(width, height, 0);
    Fill(image, 0, 0, windowWidth, windowHeight, argb);
    return EncodeTga32(image);
}

// The tab images (128 x 256): tab t in the eighth row t - 1, its two halves side by side.
std::string Tabs(uint32_t left, uint32_t right)
{
    Image image = SolidImage(128, 256, 0);
    for (uint32_t row = 0; row < 6; ++row)
    {
        Fill(image, 0, row * 32 + 4, 64, row * 32 + 28, left);
        Fill(image, 64, row * 32 + 4, 128, row * 32 + 28, right);
    }
    return EncodeTga32(image);
}

std::string PageButtons()
{
    Image image = SolidImage(128, 256, 0);
    for (uint32_t row = 0; row < 8; ++row)
        for (uint32_t band = 0; band < 4; ++band)
            Fill(image, band * 32, row * 32, band * 32 + 23, row * 32 + 27, kPageButtonColours[band]);
    return EncodeTga32(image);
}

} // namespace

void WriteStoreImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    folder.AddMember(dir + "bank.tga", Background(512, 512, 333, 380, kBankColour));
    folder.AddMember(dir + "store240.tga", Background(512, 512, 333, 380, kStoreColour));
    folder.AddMember(dir + "store_slot_button1.tga", Tabs(kSelectedTabColours[0], kSelectedTabColours[1]));
    folder.AddMember(dir + "store_slot_button2.tga", Tabs(0, kOtherTabColour));
    folder.AddMember(dir + "guild_manager_service.tga", Background(1024, 512, 586, 500, kGuildServiceColour));
    folder.AddMember(dir + "guild_manager_service_info.tga",
                     Background(1024, 512, 586, 500, kGuildServiceInfoColour));
    folder.AddMember(dir + "guild_manager_buy_house.tga", Background(1024, 512, 586, 500, kBuyHouseColour));
    folder.AddMember(dir + "guild_manager_button.tga", PageButtons());
}

} // namespace mkdata
