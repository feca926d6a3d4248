#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/AuctionLists.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/MessageBox.h"

// The auction house's bid window: one offer (a copy of the record it was opened for) with its
// current and buy-out prices and the amount to bid, at least 5 % above the current price. It
// sends nothing itself: Process answers 11 bid (with bidAmount), 12 buy out, 13 add to the
// interest list or 23 close, and the auction window acts and deletes it.
class CAuctionTender : public CWindow
{
public:
    static constexpr int32_t kSize = 256;
    // Process's answers.
    static constexpr int32_t kBid = 11, kBuyOut = 12, kAddInterest = 13, kClose = 23;

    explicit CAuctionTender(const AUCTION_DATA& offer);
    ~CAuctionTender() override;

    // The layout and the first bid amount: the least bid, or the buy-out price when the least bid
    // reaches it (the bid and amount buttons then stay disabled). Returns 1.
    int32_t Init();
    int32_t Process() override;
    void Render() override;
    // An amount entered in the amount dialog: below the least bid it becomes the least bid (box
    // 7104); at or above the buy-out price it is refused (box 7105).
    void TakeAmount(uint32_t amount);

    CImageQuad background;
    CButton bidButton, buyOutButton, interestButton, cancelButton, amountButton, closeButton;
    CInfoBox itemBox;
    std::unique_ptr<CMessageBox> messageBox;
    std::unique_ptr<CMoneyInput> moneyInput;
    uint32_t bidAmount = 0;
    uint32_t minimumBid = 0;
    AUCTION_DATA offer;
    // The text id of the last box shown (0 for none).
    int32_t shownMessage = 0;

private:
    int32_t RunDialogs();
    int32_t TryBid();
};
