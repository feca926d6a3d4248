/*
 * Builds the HUD images of the sample data and adds each, as a 32-bit TGA, under data/interface/
 * in the data folder's archive. Each local generator starts from a fully clear SolidImage and
 * paints pixels by the row-major index y * width + x. WriteHudImages calls the generators with the
 * sizes and colours that HudImages.h declares, so a test can read one pixel back and know which
 * part was drawn.
 */
#include "tools/mkdata/HudImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

#include <initializer_list>
#include <string>

namespace mkdata
{

namespace
{

// All-zero ARGB, so every pixel a generator leaves unpainted is transparent and reads back as 0.
constexpr uint32_t kHudClear = 0x00000000;

// Horizontal bands: rows [top, bottom) of the height take the colour.
struct HudBand
{
    // Rows run from top up to but not including bottom. Later bands in the list overwrite earlier
    // ones where they overlap, and a band whose top is not below its bottom paints nothing.
    uint32_t top, bottom, colour;
};

Image HudBands(uint32_t width, uint32_t height, std::initializer_list<HudBand> bands)
{
    // The y < height test clips a band that runs past the image; the band always covers the full
    // width.
    Image image = SolidImage(width, height, kHudClear);
    for (const HudBand& band : bands)
        for (uint32_t y = band.top; y < band.bottom && y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image.argb[size_t(y) * width + x] = band.colour;
    return image;
}

// Columns of equal width, one colour each.
Image HudColumns(uint32_t width, uint32_t height, std::initializer_list<uint32_t> colours)
{
    Image image = SolidImage(width, height, kHudClear);
    // Column index is x * count / width, so each colour gets width / count pixels. For example,
    // 128 wide with 4 colours gives x 0–31 colour 0, x 32–63 colour 1, and so on; a width that
    // does not divide evenly leaves some columns one pixel wider.
    const uint32_t count = uint32_t(colours.size());
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = colours.begin()[x * count / width];
    return image;
}

// A panel with a lighter 2-pixel border.
Image HudPanel(uint32_t width, uint32_t height, uint32_t fill, uint32_t border)
{
    // The border covers the two outermost rows and columns. On the 123 x 77 alert panel that is x
    // 0, 1, 121, 122 and y 0, 1, 75, 76.
    Image image = SolidImage(width, height, fill);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
                image.argb[size_t(y) * width + x] = border;
    return image;
}

// A button sheet of `columns` x 4 cells: each column a hue, the rows (states) lighter downwards.
Image HudButtonSheet(uint32_t columns, uint32_t cw, uint32_t ch)
{
    Image image = SolidImage(columns * cw, 4 * ch, kHudClear);
    for (uint32_t y = 0; y < 4 * ch; ++y)
        for (uint32_t x = 0; x < columns * cw; ++x)
        {
            // c is the cell's column (its hue) and r is its row (its state). The base is 60 + 30r,
            // giving 60 in row 0 and 150 in row 3. Red is base + 10c, green is base, and blue is
            // base + 40 − 5c. At column 7, row 3 that is red 220, green 150, blue 155, so eight
            // columns stay within a byte. The outer two pixels of every cell are drawn in the
            // frame colour.
            const uint32_t c = x / cw, r = y / ch;
            const bool edge = x % cw < 2 || y % ch < 2 || x % cw >= cw - 2 || y % ch >= ch - 2;
            const uint32_t base = 60 + 30 * r;
            image.argb[size_t(y) * columns * cw + x] =
                edge ? 0xFFD0C8A0u : 0xFF000000u | (base + 10 * c) << 16 | base << 8 | (base + 40 - 5 * c);
        }
    return image;
}

// A disc of a colour on a clear square.
Image HudDisc(uint32_t side, float inner, float outer, uint32_t colour)
{
    Image image = SolidImage(side, side, kHudClear);
    const float c = float(side) / 2.0f;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
        {
            // Distances are measured from pixel centres to the image centre. A pixel is filled
            // when inner ≤ distance < outer, so an inner of 0 gives a solid disc.
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            const float d2 = dx * dx + dy * dy;
            if (d2 >= inner * inner && d2 < outer * outer)
                image.argb[size_t(y) * side + x] = colour;
        }
    return image;
}

Image HudDigits()
{
    Image image = SolidImage(512, 32, kHudClear);
    for (uint32_t x = 0; x < 512; ++x)
    {
        // 512 / 20 = 25.6 pixels per cell, matching the 0.05 u cells of HudDigitColour. For
        // example, x 51 maps to digit 1 and x 52 to digit 2. x 256 and beyond would be digit 10 or
        // more and stays clear.
        const int32_t d = int32_t(float(x) / 25.6f);
        if (d > 9)
            continue;
        for (uint32_t y = 0; y < 32; ++y)
            image.argb[size_t(y) * 512 + x] = HudDigitColour(d);
    }
    return image;
}

void AddHud(DataFolder& folder, const char* name, const Image& image)
{
    // The name is joined to the interface folder's path, and the image is stored TGA-encoded.
    folder.AddMember(std::string("data/interface/") + name, EncodeTga32(image));
}

} // namespace

// Adds every HUD image; each AddHud call writes an independent member, so their order does not
// matter.
void WriteHudImages(DataFolder& folder)
{
    AddHud(folder, "count.tga", HudDigits());
    // The bottom bars of the three layouts: panel, strips, emblems, menu buttons.
    // The 800 x 600 layout draws its 1024 x 256 background 64 high: the whole of it is the bar.
    AddHud(folder, "main_bottom8.tga", HudBands(1024, 256, {{0, 256, kHudBottomPanelColour}}));
    // The middle layout's bar is a bordered panel 64 high, unlike the plain full-height fills of
    // the 8 and 12 layouts.
    AddHud(folder, "main_bottom.tga", HudPanel(1024, 64, kHudBottomPanelColour, 0xFF605848));
    AddHud(folder, "main_bottom12.tga", HudBands(2048, 128, {{0, 128, kHudBottomPanelColour}}));
    // Each strips image has the experience fill on its upper half and the gauge on its lower half;
    // the 12 layout doubles both sizes.
    AddHud(folder, "main_bottom_bar8.tga",
           HudBands(512, 16, {{0, 8, kHudExpFillColour}, {8, 16, kHudGaugeColour}}));
    AddHud(folder, "main_bottom_bar.tga",
           HudBands(512, 16, {{0, 8, kHudExpFillColour}, {8, 16, kHudGaugeColour}}));
    AddHud(folder, "main_bottom_bar12.tga",
           HudBands(1024, 32, {{0, 16, kHudExpFillColour}, {16, 32, kHudGaugeColour}}));
    // Four emblem columns, each a quarter of the width, with the last one clear.
    AddHud(folder, "main_bottom_god8.tga", HudColumns(256, 64, {0xFF806020, 0xFF205080, 0xFF808080, 0}));
    AddHud(folder, "main_bottom_god.tga", HudColumns(256, 64, {0xFF806020, 0xFF205080, 0xFF808080, 0}));
    AddHud(folder, "main_bottom_god12.tga", HudColumns(512, 128, {0xFF806020, 0xFF205080, 0xFF808080, 0}));
    AddHud(folder, "main_bottom_button8.tga", HudButtonSheet(8, 32, 32));
    AddHud(folder, "main_bottom_button.tga", HudButtonSheet(8, 64, 32));
    AddHud(folder, "main_bottom_button12.tga", HudButtonSheet(8, 64, 64));
    // The own bars.
    AddHud(folder, "main_stats_light.tga", HudDisc(64, 26.0f, 32.0f, 0xFFFFFFFF));
    // The own bars are 213 x 114 of their 256 x 128 images.
    AddHud(folder, "main_stats_bar_bg.tga", StateCells(256, 128, 1, 1, 213, 114, {kHudStatsPanelColour}));
    // Rows 48–63 stay clear.
    AddHud(folder, "main_stats_bar.tga",
           HudBands(128, 64, {{0, 16, kHudHpColour}, {16, 32, kHudMpColour}, {32, 48, kHudSpColour}}));
    // Lines at rows 0–1 and 112–113 edge the 213 x 114 bar area. Columns 213 and beyond are then
    // cleared so the frame ends where the bar does.
    Image circle = HudBands(256, 128, {{0, 2, 0xFF807060}, {112, 114, 0xFF807060}});
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 213; x < 256; ++x)
            circle.argb[size_t(y) * 256 + x] = kHudClear;
    AddHud(folder, "main_stats_circle.tga", circle);
    // A solid disc of radius 30 on a 64 square.
    AddHud(folder, "main_stats_circle2.tga", HudDisc(64, 0.0f, 30.0f, 0xFF504840));
    // The target bar.
    // The target bar is 180 x 45 of its 256 x 64 images.
    AddHud(folder, "enemy_bar_bg.tga", StateCells(256, 64, 1, 1, 180, 45, {kHudTargetPanelColour}));
    // Half-transparent white over the same cell as the background.
    AddHud(folder, "enemy_bar_bg_light.tga", StateCells(256, 64, 1, 1, 180, 45, {0x80FFFFFF}));
    AddHud(folder, "enemy_bar.tga", HudBands(256, 16, {{0, 16, kHudTargetBarColour}}));
    AddHud(folder, "enemy_elemental.tga",
           HudColumns(
               128, 32,
               {kHudElementColours[0], kHudElementColours[1], kHudElementColours[2], kHudElementColours[3]}));
    AddHud(folder, "Scout.tga", HudPanel(256, 64, kHudScoutColour, 0xFF80A090));
    // The party bars.
    AddHud(folder, "party.tga",
           HudBands(256, 128, {{0, 50, kHudPartyRowColour}, {64, 114, kHudPartySelectedColour}}));
    // Rows 24–31 stay clear.
    AddHud(folder, "party_graph.tga",
           HudBands(2, 32, {{0, 8, kHudHpColour}, {8, 16, kHudMpColour}, {16, 24, kHudSpColour}}));
    // Eight icon columns of 32 pixels each.
    AddHud(folder, "party_icon.tga",
           HudColumns(256, 32,
                      {0xFFA04040, 0xFF40A040, 0xFF4040A0, 0xFFA0A040, 0xFFA040A0, 0xFF40A0A0, 0xFF808080,
                       0xFFC0C0C0}));
    // The raid windows.
    Image raidCells = SolidImage(128, 256, kHudClear);
    // Frame f starts at row 64f; only its 98 x 35 top-left cell is filled.
    for (uint32_t frame = 0; frame < 4; ++frame)
        for (uint32_t y = 0; y < 35; ++y)
            for (uint32_t x = 0; x < 98; ++x)
                raidCells.argb[size_t(64 * frame + y) * 128 + x] = kHudRaidCellColours[frame];
    AddHud(folder, "party2.tga", raidCells);
    // Both marks share one image: the left 32 columns are the leader's colour, the right 32 the
    // sub-leader's.
    for (const char* mark : {"union_party_mark.tga", "union_party_mark_small.tga"})
        AddHud(folder, mark, HudColumns(64, 32, {kHudRaidLeaderColour, kHudRaidSubLeaderColour}));
    AddHud(folder, "union_select.tga", HudButtonSheet(8, 32, 32));
    // Only the 575 x 440 top-left corner is filled; the rest stays clear.
    Image raidPanel = SolidImage(1024, 512, kHudClear);
    for (uint32_t y = 0; y < 440; ++y)
        for (uint32_t x = 0; x < 575; ++x)
            raidPanel.argb[size_t(y) * 1024 + x] = kHudRaidPanelColour;
    AddHud(folder, "union_party.tga", raidPanel);
    // The invasion alert.
    // The alert is 123 x 77 of its 128 x 128 background; the insignia's right half, drawn at x 68,
    // keeps its emblem inside the window's 55 pixels.
    Image alert = SolidImage(128, 128, kHudClear);
    // The panel is copied into the top-left corner of the 128 x 128 background, leaving the right
    // and lower margins clear.
    const Image alertPanel = HudPanel(123, 77, 0xFF202028, 0xFF606070);
    for (uint32_t y = 0; y < 77; ++y)
        for (uint32_t x = 0; x < 123; ++x)
            alert.argb[size_t(y) * 128 + x] = alertPanel.At(x, y);
    AddHud(folder, "invasionUI_Background.tga", alert);
    AddHud(folder, "invasionUI_Insignia.tga", StateCells(128, 64, 2, 1, 55, 64, {0xFF806020, 0xFF205080}));
    AddHud(folder, "invasionUI_Icon.tga",
           HudColumns(128, 32,
                      {kHudAlertIconColours[0], kHudAlertIconColours[1], kHudAlertIconColours[2],
                       kHudAlertIconColours[3]}));
    // Four 16-pixel columns, the last one clear.
    AddHud(folder, "talk1_close_button_3.tga", HudColumns(64, 16, {0xFFB04040, 0xFFD06060, 0xFF802020, 0}));
    // The slot highlights: 32-pixel frames, 8 x 4 to an image.
    AddHud(folder, "SLOTEFFECT_RECTANGLE_ROTATE.tga", HudButtonSheet(8, 32, 32));
    // The same sheet as the rotating highlight: 8 x 4 frames of 32 pixels.
    AddHud(folder, "SLOTEFFECT_RECTANGLE_TWINKLE.tga", HudButtonSheet(8, 32, 32));
}

} // namespace mkdata
