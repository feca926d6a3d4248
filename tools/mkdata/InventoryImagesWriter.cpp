/*
 * Builds the inventory's flat-colour TGA images and adds them to a data folder under
 * data/interface/, with colours taken from InventoryImages.h so a test can check what each region
 * should hold. Two helpers make the two-half bag image and the eight-row tab sheets, and
 * WriteInventoryImages calls them along with the plain solid images.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InventoryImages.h"
#include "tools/mkdata/Writers.h"

#include <string>

namespace mkdata
{

namespace
{

void AddInventoryImage(DataFolder& folder, const char* name, const Image& image)
{
    folder.AddMember(std::string("data/interface/") + name, EncodeTga32(image));
}

// Two halves side by side.
Image InventoryHalves(uint32_t width, uint32_t height, uint32_t left, uint32_t right)
{
    // The whole image starts in the left colour, then columns from width / 2 onward are
    // overwritten; at width 64 that is columns 0..31 left and 32..63 right.
    Image image = SolidImage(width, height, left);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = width / 2; x < width; ++x)
            image.argb[size_t(y) * width + x] = right;
    return image;
}

// Eight rows of tabs, each half a state.
Image InventoryTabs(bool second)
{
    constexpr uint32_t kSide = 128, kTall = 256;
    Image image = SolidImage(kSide, kTall, 0);
    for (uint32_t y = 0; y < kTall; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            image.argb[size_t(y) * kSide + x] = InventoryTabColour(int32_t(y / 32), x >= kSide / 2, second);
    return image;
}

} // namespace

void WriteInventoryImages(DataFolder& folder)
{
    // The inventory is 256 x 486 of its texture.
    AddInventoryImage(folder, "inven.tga",
                      StateCells(256, 512, 1, 1, 256, 486, {kInventoryBackgroundColour}));
    AddInventoryImage(folder, "inven_bag.tga",
                      InventoryHalves(64, 32, kInventoryBagSelectedColour, kInventoryBagColour));
    // The two tab sheets differ only in the blue channel, 120 for the first and 200 for the
    // second.
    AddInventoryImage(folder, "inven_button1.tga", InventoryTabs(false));
    AddInventoryImage(folder, "inven_button2.tga", InventoryTabs(true));
    AddInventoryImage(folder, "item_inven_bg.tga", SolidImage(32, 512, kInventorySidePanelColour));
    AddInventoryImage(folder, "item_inven_button.tga", SolidImage(32, 128, kInventorySideButtonColour));
    AddInventoryImage(folder, "item_inven_button2.tga",
                      SolidImage(32, 128, kInventorySideButtonPressedColour));
}

} // namespace mkdata
