/*
 * Writes the minimap's and war radar's images into data/interface. MinimapRing draws the discs and
 * rings by testing each pixel centre's distance. CellGrid draws the button sheets from the
 * header's per-cell colour functions. The radar border is painted inline as a rectangular frame.
 * Everything outside the drawn shapes stays fully transparent.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/MinimapImages.h"
#include "tools/mkdata/Writers.h"

#include <string>

namespace mkdata
{

namespace
{

constexpr uint32_t kClear = 0x00000000;

// Pixels whose centre lies at a distance from (cx, cy) in [inner, outer) take the colour.
Image MinimapRing(uint32_t side, float cx, float cy, float inner, float outer, uint32_t colour)
{
    Image image = SolidImage(side, side, kClear);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
        {
            // Distances are measured from the pixel centre: pixel (70, 78) has centre (70.5,
            // 78.5), a squared distance of 0.5 from the disc centre. Comparing squares avoids a
            // square root.
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d2 = dx * dx + dy * dy;
            if (d2 >= inner * inner && d2 < outer * outer)
                image.argb[size_t(y) * side + x] = colour;
        }
    return image;
}

// Each pixel asks `cell` for the colour of its cell (x / cw, y / ch). The image is columns * cw by
// rows * ch, so main_map_button is 4 x 32 = 128 square.
template <class Cell> Image CellGrid(uint32_t columns, uint32_t rows, uint32_t cw, uint32_t ch, Cell cell)
{
    Image image = SolidImage(columns * cw, rows * ch, 0);
    for (uint32_t y = 0; y < rows * ch; ++y)
        for (uint32_t x = 0; x < columns * cw; ++x)
            image.argb[size_t(y) * columns * cw + x] = cell(x / cw, y / ch);
    return image;
}

} // namespace

void WriteMinimapImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    const float cx = float(kMinimapDiscX), cy = float(kMinimapDiscY), r = float(kMinimapDiscRadius);
    // An inner radius of 0 fills the whole disc. The frame and alarm rings start at the disc's
    // radius and are 4 wide, so they touch the disc without overlapping it.
    folder.AddMember(dir + "main_map_bg.tga", EncodeTga32(MinimapRing(256, cx, cy, 0.0f, r, 0xFFFFFFFF)));
    folder.AddMember(dir + "main_map.tga",
                     EncodeTga32(MinimapRing(256, cx, cy, r, r + 4.0f, kMinimapFrameColour)));
    folder.AddMember(dir + "main_map_alarm.tga",
                     EncodeTga32(MinimapRing(256, cx, cy, r, r + 4.0f, kMinimapAlarmColour)));
    folder.AddMember(dir + "npcarrow.tga", EncodeTga32(UpwardTriangle(8, 12, kRimArrowColour)));
    const std::pair<const char*, uint32_t> icons[] = {
        {"Radar_Leader.tga", kRadarLeaderColour},
        {"Radar_SubLeader.tga", kRadarSubLeaderColour},
        {"party_ wavelength.tga", kFocusDotColour},
    };
    for (const auto& [name, colour] : icons)
        folder.AddMember(dir + name, EncodeFlatTga(16, 16, colour));
    folder.AddMember(dir + "main_map_button.tga", EncodeTga32(CellGrid(4, 4, 32, 32, MinimapButtonCell)));
    folder.AddMember(dir + "main_servertime.tga", EncodeFlatTga(256, 64, kServerTimePanelColour));
    folder.AddMember(dir + "main_servertime_button.tga",
                     EncodeTga32(CellGrid(4, 2, 64, 32, ServerTimeButtonCell)));
    Image border = SolidImage(256, 256, kClear);
    // Paints x 1 to 204 and y 2 to 205, minus the inner zone x 7 to 198, y 8 to 199. That leaves a
    // 6-pixel frame around the 192 x 192 zone at (7, 8).
    for (uint32_t y = 2; y < 206; ++y)
        for (uint32_t x = 1; x < 205; ++x)
            if (x < 7 || x >= 199 || y < 8 || y >= 200)
                border.argb[size_t(y) * 256 + x] = kRadarBorderColour;
    folder.AddMember(dir + "party_MapBorder.tga", EncodeTga32(border));
    // Centred in the 64 x 64 image, radii 28 to 32 give a ring 4 pixels wide that reaches the
    // edges.
    folder.AddMember(dir + "party_ wavelength_2.tga",
                     EncodeTga32(MinimapRing(64, 32.0f, 32.0f, 28.0f, 32.0f, kFocusRingColour)));
}

} // namespace mkdata
