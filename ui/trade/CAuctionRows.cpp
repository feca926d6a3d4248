// The auction window's rows of offers: the search results and the interest list.
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInfoBox.h"
#include "ui/trade/AuctionRowDrawing.h"
#include "ui/trade/CAuction.h"

namespace
{
namespace offerrows
{
// Items of this type show 0 in the level column instead of the item table's required level.
constexpr uint8_t kLevelessType = 30;
constexpr int32_t kOwnOffer = 7054, kOwnBid = 7055, kPriceLabel = 7041, kBuyOutLabel = 7042;
} // namespace offerrows
} // namespace

// Draws offer `index` of list `list` in on-screen row `row`. With `search` set, the name sits
// higher and the own-offer or own-bid note is added. Nothing is drawn when the record or its item
// info is missing.
void CAuction::DrawOfferRow(int32_t list, int32_t index, int32_t row, bool search)
{
    AUCTION_DATA* record = CAuction::Records().RecordAt(list, index);
    const ITEM_INFO* info =
        record ? ThePlayerData->GameTables.GetItemInfo(record->Item.Type, record->Item.TypeId) : nullptr;
    if (!info)
        return;
    // Rows stack kAuctionRowPitch apart, so row 2 starts at y + 2 * kAuctionRowPitch.
    const int32_t top = y + kAuctionRowPitch * row;
    if (selectedList == list && selectedIndex == index)
        DrawAuctionSelection(x + 155, top + 124, 557);
    CInfoBox::DrawItemIcon(0xFFFFFFFF, x + 166, top + 135, record->Item.Type, record->Item.TypeId,
                           record->Item.Count, 0, 1);
    // Remembers the offer whose icon is under the pointer this frame.
    if (AuctionIconHovered(x + 166, top + 135))
        hoveredRecord = record;
    DrawAuctionName(*info, x + 219, top + (search ? 135 : 142), 0);
    DrawAuctionId("MarketID", record->AuctionId, x + 219, top + 155);
    // An offer also in the AuctionSelling list gets the own-offer note. Otherwise, one in the
    // AuctionBidding list gets the own-bid note. Selling wins when it is in both.
    if (search && CAuction::Records().Find(AuctionSelling, record->AuctionId))
        DrawAuctionMessage(x + 360, top + 155, offerrows::kOwnOffer);
    else if (search && CAuction::Records().Find(AuctionBidding, record->AuctionId))
        DrawAuctionMessage(x + 360, top + 155, offerrows::kOwnBid);
    const int32_t level = record->Item.Type == offerrows::kLevelessType ? 0 : int32_t(info->RequiredLevel);
    TheRenderer.DrawTextRGB(x + 436, top + 142, 255, 255, 255, 0, "%d", level);
    DrawAuctionTime(record->EndTime, x + 508, top + 142);
    DrawAuctionMessage(x + 553, top + 135, offerrows::kPriceLabel);
    DrawAuctionText(x + 553, top + 155, 255, 0, 0, GetMsg(offerrows::kBuyOutLabel));
    // FirstPrice goes beside the price label and SecondPrice beside the buy-out label.
    DrawAuctionPrice(record->FirstPrice, x + 705, top + 135, true);
    DrawAuctionPrice(record->SecondPrice, x + 705, top + 155, false);
}
