#pragma once

// The drawing every row of the auction house's pages shares: names in their grade's colour
// (AuctionGradeColour of AuctionChildHelpers.h),
// amounts ending at a column, remaining times, the auction ids of the GM view, the selection box
// behind the selected row and the row under a point.

#include <cstddef>
#include <cstdint>

struct AUCTION_DATA;
struct ITEM_INFO;

// The longest prefix of whole characters (double-byte aware) at most `maxWidth` pixels wide
// followed by "..."; a name that fits stays whole. Written into `out`, terminated.
void ShortenAuctionName(const char* name, int32_t maxWidth, char* out, size_t size);

// A text at (x, y) of the screen.
void DrawAuctionText(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, const char* text);
// A system message in white.
void DrawAuctionMessage(int32_t x, int32_t y, int32_t message);
// The item's name in its grade colour, shortened to `maxWidth` pixels (0: whole).
void DrawAuctionName(const ITEM_INFO& info, int32_t x, int32_t y, int32_t maxWidth);
// An amount with comma grouping, ending at `rightX`: a first price in the colour of its length
// while feature 36 is defined (else white), a second price in red.
void DrawAuctionPrice(uint32_t amount, int32_t rightX, int32_t y, bool firstPrice);
// The time left until a packed end as text and colour, "0" in red once it is up.
void DrawAuctionTime(uint32_t end, int32_t x, int32_t y);
// "MarketID : %ld" (or the label given) with the auction id, only while the player is a GM with
// the GM information shown.
void DrawAuctionId(const char* label, uint32_t auctionId, int32_t x, int32_t y);
// The box behind the selected row: a tip box 46 pixels high filled with 0x601D1F24.
void DrawAuctionSelection(int32_t x, int32_t y, int32_t width);
// True while the pointer lies on the 32 x 32 icon at (x, y).
bool AuctionIconHovered(int32_t x, int32_t y);

// Where a page's rows lie on the screen: `rows` rows of `height` + 1 pixels on a 51-pixel pitch
// from (left, top) to right, all bounds inclusive.
struct AuctionRowArea
{
    int32_t left, right, top, height, rows;
};
constexpr int32_t kAuctionRowPitch = 51;
// The row under the point, the lower index where two rows overlap; -1 for none.
int32_t AuctionRowAt(const AuctionRowArea& area, int32_t px, int32_t py);
