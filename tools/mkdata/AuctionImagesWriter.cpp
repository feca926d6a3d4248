/*
 * Builds the auction house's TGA images and adds them to the data folder under "data/interface/":
 * four tab backgrounds, each a flat colour over the top-left 740 x 600 of a clear 1024 x 1024
 * image, then one button texture per entry of kAuctionButtonTextures.
 */
#include "tools/mkdata/AuctionImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

std::string AuctionBackgroundTga(uint32_t argb)
{
    constexpr uint32_t kSize = 1024, kShownWidth = 740, kShownHeight = 600;
    Image image = SolidImage(kSize, kSize, 0);
    for (uint32_t y = 0; y < kShownHeight; ++y)
        for (uint32_t x = 0; x < kShownWidth; ++x)
            image.argb[size_t(y) * kSize + x] = argb;
    return EncodeTga32(image);
}

std::string AuctionButtonTga(uint32_t index)
{
    const AuctionButtonTexture& t = kAuctionButtonTextures[index];
    Image image = SolidImage(t.width, t.height, 0);
    const uint32_t cellWidth = t.width / t.columns, cellHeight = t.height / t.rows;
    for (uint32_t y = 0; y < t.height; ++y)
        for (uint32_t x = 0; x < t.width; ++x)
            if (x % cellWidth < t.hitWidth && y % cellHeight < t.hitHeight)
                image.argb[size_t(y) * t.width + x] =
                    AuctionButtonColour(index, x * t.columns / t.width, y * t.rows / t.height);
    return EncodeTga32(image);
}

} // namespace

void WriteAuctionImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    const char* backgrounds[4] = {"auction_objectsearch.tga", "auction_progress.tga", "auction_completio.tga",
                                  "auction_interest_list.tga"};
    // The background names pair by index with kAuctionTabColours.
    for (uint32_t tab = 0; tab < 4; ++tab)
        folder.AddMember(dir + backgrounds[tab], AuctionBackgroundTga(kAuctionTabColours[tab]));
    for (uint32_t i = 0; i < std::size(kAuctionButtonTextures); ++i)
        folder.AddMember(dir + kAuctionButtonTextures[i].name, AuctionButtonTga(i));
}

} // namespace mkdata
