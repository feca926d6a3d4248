#pragma once

#include <cstdint>

struct ITEM_DATA;

// A window that shows one item of its own (the auction windows, the mail being read, the detailed
// item view) lends it to the item tooltip through this interface: the information box the tooltip
// is built in names the window as its lender (CInfoBox::lender), so the item is reached only
// while the window and its box are there. A box without a lender gives the tooltip of these kinds
// no item instance.
class ItemTooltipSource
{
public:
    virtual ~ItemTooltipSource() = default;
    // The item instance the tooltip describes, null when the window has none.
    virtual const ITEM_DATA* TooltipItem() const = 0;
    // Where the tooltip builder placed the lines it hands to the window's sink.
    virtual void SetTooltipOrigin(int32_t x, int32_t y) = 0;
};

// The source kinds whose item a window lends: 7 auction, 8 auction detail, 10 mail, 11 detailed view.
enum TooltipSourceKind : int32_t
{
    TooltipAuction = 7,
    TooltipAuctionDetail = 8,
    TooltipMail = 10,
    TooltipDetailedView = 11,
};
