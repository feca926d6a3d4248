/*
 * The bid window for one offer. The constructor calls Init, which centres the 256-pixel window,
 * builds its buttons and sets the lowest allowed bid from the offer's first price. Process gives
 * the frame to an open message box or money input first. Otherwise it returns kClose, kBuyOut,
 * kAddInterest or kBid for the owner, or 0. TakeAmount and TryBid apply the same rule: a bid must
 * be at least minimumBid and below the buy-out price. TryBid also checks the player's money.
 */
#include "ui/trade/CAuctionTender.h"

#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/trade/AuctionChildHelpers.h"
#include "ui/trade/AuctionRules.h"

namespace
{
namespace auctiontender
{
constexpr int32_t kMsgBelowMinimum = 7104, kMsgAtBuyOut = 7105, kMsgNoMoneyTender = 7102;
constexpr int32_t kIconXTender = 25, kIconYTender = 46, kNameXTender = 62, kAmountX = 100;
constexpr int32_t kPriceY = 90, kBuyOutY = 116, kBidY = 144;
} // namespace auctiontender
} // namespace

CAuctionTender::CAuctionTender(const AUCTION_DATA& record) : offer(record)
{
    Init();
}

CAuctionTender::~CAuctionTender()
{
    background.Release();
    for (CButton* b :
         {&bidButton, &buyOutButton, &interestButton, &cancelButton, &amountButton, &closeButton})
        b->ReleaseSprites();
}

int32_t CAuctionTender::Init()
{
    width = height = kSize;
    x = ScreenWidth / 2 - kSize / 2;
    y = ScreenHeight / 2 - kSize / 2;
    background.Load("data/interface", "auction_tender.tga", 256.0f, 256.0f);
    const char* search = "auction_objectsearch_button.tga";
    bidButton.Create(x, y, 28, 181, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                     kAuctionButtonHitTall, nullptr, search, 1, AuctionButtonColumn(0, 4), nullptr);
    buyOutButton.Create(x, y, 140, 181, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                        kAuctionButtonHitTall, nullptr, search, 1, AuctionButtonColumn(1, 4), nullptr);
    interestButton.Create(x, y, 28, 216, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                          kAuctionButtonHitTall, nullptr, search, 1, AuctionButtonColumn(2, 4), nullptr);
    cancelButton.Create(x, y, 140, 216, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                        kAuctionButtonHitTall, nullptr, "auction_commission_button.tga", 1,
                        AuctionButtonColumn(1, 2), nullptr);
    amountButton.Create(x, y, 205, 139, 64, 32, 42, 20, nullptr, "auction_tender_enter_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    closeButton.CreateClose(x, y, 234, 2, 1);
    // bidAmount starts at the lowest bid allowed.
    minimumBid = AuctionMinimumRaise(offer.FirstPrice);
    bidAmount = minimumBid;
    // When the lowest bid already reaches the buy-out price, bidAmount shows the buy-out price and
    // the bid and amount buttons stay disabled.
    if (minimumBid >= offer.SecondPrice)
    {
        // Only a buy-out can win this offer.
        bidAmount = offer.SecondPrice;
        bidButton.Enable(0);
        amountButton.Enable(0);
    }
    return 1;
}

void CAuctionTender::TakeAmount(uint32_t amount)
{
    // Too low an amount resets bidAmount to the minimum and shows 7104. One at or above the
    // buy-out price leaves bidAmount as it was and shows 7105.
    if (amount < minimumBid)
    {
        bidAmount = minimumBid;
        ShowAuctionError(messageBox, auctiontender::kMsgBelowMinimum, shownMessage);
    }
    else if (amount >= offer.SecondPrice)
        ShowAuctionError(messageBox, auctiontender::kMsgAtBuyOut, shownMessage);
    else
        bidAmount = amount;
}

int32_t CAuctionTender::RunDialogs()
{
    // A message box blocks the window until its Process returns nonzero, and then it is deleted.
    // Returning 1 for any running dialog keeps Process from doing anything else this frame.
    if (messageBox)
    {
        if (messageBox->Process() != 0)
            messageBox.reset();
        return 1;
    }
    if (!moneyInput)
        return 0;
    uint32_t amount = 0;
    const int32_t r = moneyInput->Process(amount);
    if (r == CMoneyInput::kOpen)
        return 1;
    // Any result other than kOpen closes the input, and only kAccepted passes the amount on.
    moneyInput.reset();
    if (r == CMoneyInput::kAccepted)
        TakeAmount(amount);
    return 1;
}

int32_t CAuctionTender::TryBid()
{
    const uint32_t money = ThePlayerData->Money;
    // After a too-low refusal bidAmount has already been raised to the minimum, so the next press
    // can pass this check.
    if (bidAmount < minimumBid)
    {
        bidAmount = minimumBid;
        ShowAuctionError(messageBox, auctiontender::kMsgBelowMinimum, shownMessage);
    }
    else if (bidAmount >= offer.SecondPrice)
        ShowAuctionError(messageBox, auctiontender::kMsgAtBuyOut, shownMessage);
    else if (bidAmount > money)
        ShowAuctionError(messageBox, auctiontender::kMsgNoMoneyTender, shownMessage);
    else
        return kBid;
    return 0;
}

int32_t CAuctionTender::Process()
{
    if (RunDialogs())
        return 0;
    // Close and cancel both give kClose and are checked before the other buttons.
    if (closeButton.Update(x, y) || cancelButton.Update(x, y))
        return kClose;
    if (amountButton.Update(x, y))
    {
        // The amount input opens against the right edge of this window.
        moneyInput = uihelpers::Make<CMoneyInput>();
        if (moneyInput)
            moneyInput->x = x + kSize, moneyInput->y = y;
        return 0;
    }
    if (buyOutButton.Update(x, y))
        return kBuyOut;
    if (interestButton.Update(x, y))
        return kAddInterest;
    if (bidButton.Update(x, y))
        return TryBid();
    // The window is dragged only on frames when no button acted.
    DragMove();
    return 0;
}

void CAuctionTender::Render()
{
    background.Draw(float(x), float(y));
    for (CButton* b :
         {&bidButton, &buyOutButton, &interestButton, &cancelButton, &amountButton, &closeButton})
        b->Render(x, y);
    CInfoBox::DrawItemIcon(0xFFFFFFFF, x + auctiontender::kIconXTender, y + auctiontender::kIconYTender,
                           offer.Item.Type, offer.Item.TypeId, offer.Item.Count, 0, 1);
    DrawAuctionItemName(ThePlayerData->GameTables.GetItemInfo(offer.Item.Type, offer.Item.TypeId),
                        x + auctiontender::kNameXTender, y + auctiontender::kIconYTender);
    DrawAuctionAmount(offer.FirstPrice, x + auctiontender::kAmountX, y + auctiontender::kPriceY);
    DrawAuctionAmount(offer.SecondPrice, x + auctiontender::kAmountX, y + auctiontender::kBuyOutY);
    // Shows the bid that TryBid will check.
    DrawAuctionAmount(bidAmount, x + auctiontender::kAmountX, y + auctiontender::kBidY);
    if (moneyInput)
        moneyInput->Render();
    if (messageBox)
        messageBox->Render();
}
