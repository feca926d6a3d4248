#include "tools/mkdata/CraftingImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/RemakeImages.h"
#include "tools/mkdata/Writers.h"

#include <initializer_list>

namespace mkdata
{

namespace
{

struct RemakeWell
{
    uint32_t x, y;
};

// N colour sets side by side, each four state rows high; each state fills `hitWidth` x `hitHeight`
// (the area its button takes clicks on) at its cell's top left, the rest is clear.
template <size_t N>
std::string RemakeButtonTga(const uint32_t (&rows)[N][4], uint32_t hitWidth, uint32_t hitHeight)
{
    constexpr uint32_t width = 256, height = 128;
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x % (width / N) < hitWidth && y % (height / 4) < hitHeight)
                image.argb[size_t(y) * width + x] = rows[x * N / width][y * 4 / height];
    return EncodeTga32(image);
}

// The window's panel in its colour, a 38-pixel well under each slot, the rest clear.
std::string RemakePanelTga(uint32_t argb, std::initializer_list<RemakeWell> wells)
{
    Image image = SolidImage(512, 512, 0);
    for (uint32_t y = 0; y < kCraftPanelHeight; ++y)
        for (uint32_t x = 0; x < kCraftPanelWidth; ++x)
            image.argb[size_t(y) * 512 + x] = argb;
    for (const RemakeWell& w : wells)
        for (uint32_t y = w.y; y < w.y + 38; ++y)
            for (uint32_t x = w.x; x < w.x + 38; ++x)
                image.argb[size_t(y) * 512 + x] = kRemakeWellColour;
    return EncodeTga32(image);
}

} // namespace

void WriteRemakeWindowImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    folder.AddMember(dir + "talk_blank_button2.tga", RemakeButtonTga(kRemakeMenuButtonRows, 90, 26));
    folder.AddMember(dir + "Remake1.tga",
                     RemakePanelTga(kRemakeColours[0], {{290, 121}, {365, 121}, {439, 121}, {365, 318}}));
    folder.AddMember(dir + "Remake2.tga", RemakePanelTga(kRemakeColours[1], {{368, 146}}));
    folder.AddMember(dir + "Remake3.tga", RemakePanelTga(kRemakeColours[2], {{367, 273}, {368, 102}}));
    const uint32_t compose[1][4] = {{kCompositionButtonRows[0], kCompositionButtonRows[1],
                                     kCompositionButtonRows[2], kCompositionButtonRows[3]}};
    const uint32_t remodel[1][4] = {
        {kRemodelButtonRows[0], kRemodelButtonRows[1], kRemodelButtonRows[2], kRemodelButtonRows[3]}};
    folder.AddMember(dir + "Btn_Composition.tga", RemakeButtonTga(compose, 65, 27));
    folder.AddMember(dir + "Btn_Remodeling.tga", RemakeButtonTga(remodel, 65, 27));
}

} // namespace mkdata
