/*
 * Writes the status sheet, stat panel and basic-action sheet images into data/interface as 32-bit
 * TGA members. Each pixel takes its colour from the StatusImages constants, so a test can tell
 * from one pixel what was drawn. Most images are flat fills; the graph bands, button grids and tab
 * halves are painted pixel by pixel.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/StatusImages.h"
#include "tools/mkdata/Writers.h"

#include <string>

namespace mkdata
{

namespace
{

void AddStatusImage(DataFolder& folder, const char* name, const Image& image)
{
    folder.AddMember(std::string("data/interface/") + name, EncodeTga32(image));
}

// Two halves stacked, four quarter-width columns each.
Image StatusButtonGrid(bool select)
{
    // Each column is 32 pixels wide, so x / 32 gives columns 0..3, and rows from 32 down take the
    // lower half (Cancel or minus).
    constexpr uint32_t kWide = 128, kTall = 64;
    Image image = SolidImage(kWide, kTall, 0);
    for (uint32_t y = 0; y < kTall; ++y)
        for (uint32_t x = 0; x < kWide; ++x)
            image.argb[size_t(y) * kWide + x] = StatusButtonColour(y >= kTall / 2, int32_t(x / 32), select);
    return image;
}

} // namespace

void WriteStatusImages(DataFolder& folder)
{
    AddStatusImage(folder, "stats_off.tga", SolidImage(512, 512, kStatusBackgroundColour));
    AddStatusImage(folder, "stats_on.TGA", SolidImage(512, 512, kStatusPanelBackgroundColour));
    Image bands = SolidImage(4, 64, 0);
    // y / 16 picks the band: rows 0..15 take experience, rows 16..31 take HP, and so on.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            bands.argb[size_t(y) * 4 + x] = kStatusBandColour[y / 16];
    AddStatusImage(folder, "stats_on_graph.tga", bands);
    AddStatusImage(folder, "stats_button.tga", SolidImage(32, 128, kStatusTabColour));
    AddStatusImage(folder, "stats_on_button.tga", StatusButtonGrid(false));
    AddStatusImage(folder, "stats_on_select_button.tga", StatusButtonGrid(true));
    // The action sheet is 275 x 466 of its texture.
    AddStatusImage(folder, "Sub.tga", StateCells(512, 512, 1, 1, 275, 466, {kSubBackgroundColour}));
    // The left half keeps kSubTabColour[0], and columns 32..63 are repainted with
    // kSubTabColour[1].
    Image tabs = SolidImage(64, 128, kSubTabColour[0]);
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 32; x < 64; ++x)
            tabs.argb[size_t(y) * 64 + x] = kSubTabColour[1];
    AddStatusImage(folder, "sub_select_button.tga", tabs);
}

} // namespace mkdata
