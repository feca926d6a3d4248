#pragma once

#include <cstdint>

// The auction house's images (data/interface): each tab's background a flat colour of its own over
// the window's 740 x 600 (the rest of the 1024 x 1024 texture clear), and every button texture a
// grid of flat cells, one colour per texture, column and state row, so that a test can tell from
// one pixel which button and which state was drawn.
namespace mkdata
{

// "auction_objectsearch.tga", "auction_progress.tga", "auction_completio.tga",
// "auction_interest_list.tga".
constexpr uint32_t kAuctionTabColours[4] = {0xFF283040, 0xFF302838, 0xFF283828, 0xFF383028};

// The button textures: name, size, columns and state rows (normal, hover, pressed, disabled), and
// the area of each cell the buttons take clicks on (its top left; the rest of the cell is clear).
struct AuctionButtonTexture
{
    const char* name;
    uint32_t width, height, columns, rows;
    uint32_t hitWidth, hitHeight;
};
constexpr AuctionButtonTexture kAuctionButtonTextures[] = {
    {"auction_top_manual_button.tga", 512, 256, 4, 4, 118, 30},
    {"auction_objectsearch_button.tga", 512, 128, 4, 4, 84, 28},
    {"auction_buy_search_botton.tga", 64, 128, 1, 4, 47, 22},
    {"auction_completion.tga", 1024, 128, 8, 4, 128, 20},
    {"auction_progress_button.tga", 256, 128, 2, 4, 84, 28},
    {"auction_completion_button.tga", 512, 128, 4, 4, 84, 28},
    {"auction_interestlist_button.tga", 512, 128, 4, 4, 84, 28},
};

// The colour of cell (column, state) of button texture `texture` (its index above).
constexpr uint32_t AuctionButtonColour(uint32_t texture, uint32_t column, uint32_t state)
{
    return 0xFF000000u | (40u + 28u * texture) << 16 | (30u + 25u * column) << 8 | (60u + 60u * state);
}

} // namespace mkdata
