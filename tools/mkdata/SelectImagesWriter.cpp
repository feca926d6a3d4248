/*
 * Writes the character selection panel's images. The plain panels are flat TGAs. The button sheets
 * are grids in which every cell is filled with the colour the given function returns for its
 * column and row.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/SelectImages.h"

namespace mkdata
{

namespace
{

// columns x rows cells of w x h pixels, each filled by colour(column, row).
template <class Colour>
std::string SelectCellSheet(uint32_t columns, uint32_t rows, uint32_t w, uint32_t h, Colour colour)
{
    // The image is columns * w by rows * h pixels. A pixel's cell is found by x / w and y / h.
    Image image = SolidImage(columns * w, rows * h, 0);
    for (uint32_t y = 0; y < rows * h; ++y)
        for (uint32_t x = 0; x < columns * w; ++x)
            image.argb[size_t(y) * image.width + x] = colour(x / w, y / h);
    return EncodeTga32(image);
}

} // namespace

void WriteSelectImages(DataFolder& folder)
{
    folder.AddMember("data/interface/character_select.tga", EncodeFlatTga(256, 1024, kSelectPanelColour));
    folder.AddMember("data/interface/character_chain.tga", EncodeFlatTga(32, 256, kSelectChainColour));
    folder.AddMember("data/interface/time_pop.tga", EncodeFlatTga(256, 128, kSelectTimePopupColour));
    folder.AddMember("data/interface/icon/backpack.tga", EncodeFlatTga(32, 32, kBackpackIconColour));
    folder.AddMember(
        "data/interface/character_select_button2.tga",
        SelectCellSheet(1, 4, 256, 32, [](uint32_t, uint32_t row) { return SelectSlotRowColour(row); }));
    folder.AddMember(
        "data/interface/character_select_start.tga",
        SelectCellSheet(1, 4, 256, 64, [](uint32_t, uint32_t row) { return SelectStartRowColour(row); }));
    folder.AddMember("data/interface/character_select_button.tga",
                     SelectCellSheet(4, 4, 128, 64, SelectActionCellColour));
}

} // namespace mkdata
