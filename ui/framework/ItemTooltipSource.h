#pragma once

#include <cstdint>

struct ITEM_DATA;

// A window that shows one item of its own (the auction windows, the mail being read, the detailed
// item view) lends it to the item tooltip through this interface. It registers itself for its
// source kind while it lives; a kind without a window gives the tooltip no item instance.
class ItemTooltipSource
{
public:
    virtual ~ItemTooltipSource() = default;
    // The item instance the tooltip describes, null when the window has none.
    virtual const ITEM_DATA* TooltipItem() const = 0;
    // Where the tooltip builder placed the lines it hands to the window's sink.
    virtual void SetTooltipOrigin(int32_t x, int32_t y) = 0;
};

// The source kinds that windows lend: 7 auction, 8 auction detail, 10 mail, 11 detailed view.
enum TooltipSourceKind : int32_t
{
    TooltipAuction = 7,
    TooltipAuctionDetail = 8,
    TooltipMail = 10,
    TooltipDetailedView = 11,
};

// Registers (or with null clears) the window of a kind; other kinds are ignored.
void SetItemTooltipSource(int32_t kind, ItemTooltipSource* source);
// The window of a kind, null when none is registered.
ItemTooltipSource* GetItemTooltipSource(int32_t kind);
