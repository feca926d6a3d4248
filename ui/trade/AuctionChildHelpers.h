#pragma once

// What the auction house's bid, sell and detail windows share: item names in their grade colour,
// amounts as text, and the one error box each of them shows at a time.

#include <cstdint>
#include <memory>

#include "ui/framework/CButton.h"
#include "ui/framework/MessageBox.h"

struct ITEM_INFO;

// The wide buttons of the auction windows: 128 x 32 sprites answering in 84 x 28.
constexpr int32_t kAuctionButtonWide = 128, kAuctionButtonTall = 32;
constexpr int32_t kAuctionButtonHitWide = 84, kAuctionButtonHitTall = 28;

// Column `column` of a button texture of `columns` equal columns, its states in four bands.
CButton::UvTable AuctionButtonColumn(int32_t column, int32_t columns);

// The name colour of an item grade in the auction windows: the shared grade colours with grade 10
// purple; a grade above 10 (or below 0) is white.
void AuctionGradeColour(int32_t grade, uint8_t& r, uint8_t& g, uint8_t& b);

// The item's name in its grade colour at (x, y); an unknown item draws nothing.
void DrawAuctionItemName(const ITEM_INFO* info, int32_t x, int32_t y);

// An amount as decimal text with comma grouping at (x, y): coloured by its length when feature
// 36 is defined, else white.
void DrawAuctionAmount(uint32_t amount, int32_t x, int32_t y);

// A one-button box with the message in white and the error sound, unless a box is open already.
// `shown` keeps the text id of the last box made.
void ShowAuctionError(std::unique_ptr<CMessageBox>& box, int32_t message, int32_t& shown);
