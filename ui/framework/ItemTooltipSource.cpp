/*
 * Holds one registered tooltip source per lending kind in a four-entry table: SetItemTooltipSource
 * stores a window under its kind, and GetItemTooltipSource reads it back.
 */
#include "ui/framework/ItemTooltipSource.h"

namespace
{

ItemTooltipSource* g_tooltipSources[4] = {};

// Any other kind gives -1, so setting it does nothing and getting it returns null.
int32_t SourceSlot(int32_t kind)
{
    switch (kind)
    {
    case TooltipAuction:
        return 0;
    case TooltipAuctionDetail:
        return 1;
    case TooltipMail:
        return 2;
    case TooltipDetailedView:
        return 3;
    default:
        return -1;
    }
}

} // namespace

void SetItemTooltipSource(int32_t kind, ItemTooltipSource* source)
{
    const int32_t slot = SourceSlot(kind);
    if (slot >= 0)
        g_tooltipSources[slot] = source;
}

ItemTooltipSource* GetItemTooltipSource(int32_t kind)
{
    const int32_t slot = SourceSlot(kind);
    return slot >= 0 ? g_tooltipSources[slot] : nullptr;
}
