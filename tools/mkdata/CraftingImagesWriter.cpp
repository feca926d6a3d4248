/*
 * Builds the repairer's and the remake NPC's window and button textures as 32-bit TGA members
 * under data/interface/. CraftButtonTga paints N side-by-side columns of four state rows and
 * colours only the hit area at each cell's top left. CraftPanelTga paints a 512 x 512 panel's
 * shown rectangle first and its darker wells over it. WriteCraftingWindowImages feeds both the
 * sizes and colours from CraftingImages.h.
 */
#include "tools/mkdata/CraftingImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// A button strip: N colour sets side by side, each four state rows high.
// N columns of four state rows; each state's colour fills the area its button takes clicks on
// (hit width of its column x hit height, at the cell's top left), the rest is clear.
template <size_t N>
std::string CraftButtonTga(uint32_t width, uint32_t height, const uint32_t (&rows)[N][4],
                           const uint32_t (&hitWidths)[N], uint32_t hitHeight)
{
    // The texture starts fully clear, so any pixel outside a hit area stays transparent.
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x % (width / N) < hitWidths[x * N / width] && y % (height / 4) < hitHeight)
                image.argb[size_t(y) * width + x] = rows[x * N / width][y * 4 / height];
    return EncodeTga32(image);
}

struct CraftWell
{
    uint32_t x, y, w, h;
};

// A window's background: its part opaque, wells darker, the rest of the texture clear.
template <size_t N>
std::string CraftPanelTga(uint32_t shownWidth, uint32_t shownHeight, uint32_t argb,
                          const CraftWell (&wells)[N])
{
    // The panel texture is always 512 x 512 whatever the shown size. Wells are written without
    // clipping, so each must lie inside it.
    Image image = SolidImage(512, 512, 0);
    for (uint32_t y = 0; y < shownHeight; ++y)
        for (uint32_t x = 0; x < shownWidth; ++x)
            image.argb[size_t(y) * 512 + x] = argb;
    // The wells are painted after the body so that they overwrite its colour.
    for (const CraftWell& w : wells)
        for (uint32_t y = w.y; y < w.y + w.h; ++y)
            for (uint32_t x = w.x; x < w.x + w.w; ++x)
                image.argb[size_t(y) * 512 + x] = kCraftWellColour;
    return EncodeTga32(image);
}

} // namespace

void WriteCraftingWindowImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    // The repair window is painted inline: a 255 x 417 window at the top left of a 256 x 512
    // texture.
    Image repair = SolidImage(256, 512, 0);
    for (uint32_t y = 0; y < 417; ++y)
        for (uint32_t x = 0; x < 255; ++x)
            repair.argb[size_t(y) * 256 + x] = kRepairColour;
    folder.AddMember(dir + "repair.tga", EncodeTga32(repair));
    // Both columns are 128 wide: repair all takes clicks on 96 x 26 in the left, leave on 66 x 26
    // in the right.
    folder.AddMember(dir + "repair_button1.tga", CraftButtonTga(256, 128, kRepairButtonRows, {96, 66}, 26));
    // The single-column colour sets are copied into [1][4] arrays so that CraftButtonTga deduces N
    // = 1.
    const uint32_t socket[1][4] = {
        {kSocketButtonRows[0], kSocketButtonRows[1], kSocketButtonRows[2], kSocketButtonRows[3]}};
    const uint32_t lapisian[1][4] = {
        {kLapisianButtonRows[0], kLapisianButtonRows[1], kLapisianButtonRows[2], kLapisianButtonRows[3]}};
    const uint32_t back[1][4] = {
        {kBackButtonRows[0], kBackButtonRows[1], kBackButtonRows[2], kBackButtonRows[3]}};
    folder.AddMember(dir + "repair_button3.tga", CraftButtonTga(128, 128, socket, {96}, 27));
    folder.AddMember(dir + "repair_button4.tga", CraftButtonTga(256, 128, lapisian, {65}, 27));
    folder.AddMember(dir + "rapis_button.tga", CraftButtonTga(128, 128, back, {96}, 27));
    folder.AddMember(dir + "rapis_button2.tga", CraftButtonTga(256, 128, kLapisButtonRows, {124, 64}, 27));
    // Three wells on the lapis panel, given as x, y, width, height.
    const CraftWell lapisWells[] = {{341, 68, 83, 81}, {266, 202, 232, 40}, {340, 273, 87, 75}};
    folder.AddMember(dir + "rapis.tga",
                     CraftPanelTga(kCraftPanelWidth, kCraftPanelHeight, kLapisColour, lapisWells));
    const CraftWell lapisianWells[] = {{364, 285, 32, 32}, {424, 128, 32, 32}, {306, 128, 32, 32}};
    folder.AddMember(dir + "rapisian.tga",
                     CraftPanelTga(kCraftPanelWidth, kCraftPanelHeight, kLapisianColour, lapisianWells));
    // One well layout serves both Remake5.tga and Remake4.tga; only the panel colour differs.
    const CraftWell combinationWells[] = {
        {307, 95, 32, 32}, {368, 95, 32, 32}, {428, 95, 32, 32}, {368, 203, 32, 32}, {368, 321, 32, 32}};
    folder.AddMember(dir + "Remake5.tga",
                     CraftPanelTga(kCraftPanelWidth, kCraftPanelHeight, kLapisMixColour, combinationWells));
    folder.AddMember(dir + "Remake4.tga", CraftPanelTga(kCraftPanelWidth, kCraftPanelHeight,
                                                        kLapisianMixColour, combinationWells));
    const CraftWell runeWells[] = {{368, 83, 32, 32}, {368, 190, 32, 32}, {368, 321, 32, 32}};
    folder.AddMember(dir + "Recreation.tga",
                     CraftPanelTga(kCraftPanelWidth, kCraftPanelHeight, kRuneMixColour, runeWells));
    // Both columns get the same colours, so each 128-wide half shows a 65 x 27 button area.
    const uint32_t mix[2][4] = {{kMixButtonRows[0], kMixButtonRows[1], kMixButtonRows[2], kMixButtonRows[3]},
                                {kMixButtonRows[0], kMixButtonRows[1], kMixButtonRows[2], kMixButtonRows[3]}};
    folder.AddMember(dir + "Btn_Mix.tga", CraftButtonTga(256, 128, mix, {65, 65}, 27));
}

} // namespace mkdata
