#include "tools/mkdata/RevolverPotionImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

#include <initializer_list>
#include <string>

namespace mkdata
{

namespace
{

struct SlotRect
{
    uint32_t x, y, w, h;
};

// A clear image with rectangles of one colour each (later ones over earlier ones).
Image SlotImage(uint32_t width, uint32_t height, std::initializer_list<std::pair<SlotRect, uint32_t>> rects)
{
    Image image = SolidImage(width, height, 0x00000000);
    for (const auto& [r, colour] : rects)
        for (uint32_t y = r.y; y < r.y + r.h && y < height; ++y)
            for (uint32_t x = r.x; x < r.x + r.w && x < width; ++x)
                image.argb[size_t(y) * width + x] = colour;
    return image;
}

// The same rectangles mirrored over the diagonal, for the vertical images.
SlotRect Turned(SlotRect r)
{
    return {r.y, r.x, r.h, r.w};
}

void AddSlotImage(DataFolder& folder, const char* name, const Image& image)
{
    folder.AddMember(std::string("data/interface/") + name, EncodeTga32(image));
}

} // namespace

void WriteRevolverPotionImages(DataFolder& folder)
{
    constexpr uint32_t button = kSlotButtonColour;
    AddSlotImage(folder, "QuickPotion.tga", SlotImage(128, 64, {{{0, 0, 89, 53}, kPotionPanelColour}}));
    // The views with their buttons: orientation, reset, add bar, next and previous entry (11 x 11),
    // next page (14 x 14), at their offsets in each orientation.
    AddSlotImage(folder, "Revolver_View1.tga",
                 SlotImage(256, 64,
                           {{{0, 0, 158, 58}, kRevolverViewColour},
                            {{141, 14, 11, 11}, button},
                            {{141, 26, 11, 10}, button},
                            {{141, 37, 11, 11}, button},
                            {{20, 4, 11, 11}, button},
                            {{126, 4, 11, 11}, button},
                            {{4, 25, 14, 14}, button}}));
    AddSlotImage(folder, "Revolver_View2.tga",
                 SlotImage(64, 256,
                           {{{0, 0, 58, 158}, kRevolverViewColour},
                            {{33, 141, 11, 11}, button},
                            {{22, 141, 10, 11}, button},
                            {{10, 141, 11, 11}, button},
                            {{43, 20, 11, 11}, button},
                            {{43, 126, 11, 11}, button},
                            {{19, 4, 14, 14}, button}}));
    // The add bar: a start cap of 25 with the length buttons, cells of 40, an end cap of 15.
    const SlotRect start{0, 0, 25, 53}, cell{0, 0, 40, 53}, end{0, 0, 15, 53};
    const SlotRect longer{4, 11, 14, 14}, shorter{4, 27, 14, 14};
    AddSlotImage(folder, "RevolverAdd1.tga",
                 SlotImage(64, 64, {{start, kRevolverAddColour}, {longer, button}, {shorter, button}}));
    AddSlotImage(folder, "RevolverAdd2.tga", SlotImage(64, 64, {{cell, kRevolverAddColour}}));
    AddSlotImage(folder, "RevolverAdd3.tga", SlotImage(64, 64, {{end, kRevolverAddColour}}));
    AddSlotImage(
        folder, "RevolverAdd5.tga",
        SlotImage(
            64, 64,
            {{Turned(start), kRevolverAddColour}, {Turned(longer), button}, {Turned(shorter), button}}));
    AddSlotImage(folder, "RevolverAdd6.tga", SlotImage(64, 64, {{Turned(cell), kRevolverAddColour}}));
    AddSlotImage(folder, "RevolverAdd7.tga", SlotImage(64, 64, {{Turned(end), kRevolverAddColour}}));
    // The current entry's frame: 2 pixels wide around the 32-pixel entry at (5, 4).
    AddSlotImage(folder, "RevolverAdd4.tga",
                 SlotImage(64, 64, {{{0, 0, 42, 40}, kRevolverMarkerColour}, {{2, 2, 38, 36}, 0x00000000}}));
}

} // namespace mkdata
