#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/services/CNpcWindow.h"

// The window of a trade between two players, and (opened with code 15) of the stakes of a duel:
// each side offers up to eight inventory items and an amount of money, and the exchange happens
// when both have confirmed. The server keeps the trade: the window sends requests and draws the
// offers, money, locks and confirmations the handlers write into the player data.
class CTrade : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 199, kHeight = 489;
    static constexpr int32_t kOfferSlots = 8;
    // Offer grids: two rows of four cells.
    static constexpr int32_t kOfferRows = 2, kOfferColumns = 4;
    static constexpr int32_t kPartnerGridX = 26, kPartnerGridY = 93;
    static constexpr int32_t kOwnGridX = 26, kOwnGridY = 330;
    // Where the buttons and the indicators stand (relative to the window).
    static constexpr int32_t kButtonY = 446, kPartnerIndicatorY = 210;
    static constexpr int32_t kSingleX = 66, kDecisionX = 28, kSubmitX = 105;
    // What the confirm request carries when the window closes during a trade.
    static constexpr uint8_t kCancel = 2;

    CTrade();
    ~CTrade() override;

    void Init(int32_t wx, int32_t wy) override;
    // The inventory's pick released over the window (bag = the sheet's tab, source 1 = the
    // equipment panel); 1 when the release was the window's.
    int32_t DropItem(uint8_t bag, uint8_t slot, uint8_t source) override;
    int32_t Process() override;
    void Render() override;
    int32_t CloseSubDialog() override;

    // Whether the lock step applies: feature 77, and a trade rather than a duel stake.
    bool LockStep() const;
    // The own offer cell (0..7) under a screen point, or -1.
    int32_t OwnCellAt(int32_t px, int32_t py) const;

    CImageQuad background;
    CInfoBox infoBox;
    CButton submitButton, decisionButton;
    CImageQuad decisionImage, submitImage;
    std::unique_ptr<CMoneyInput> moneyDialog;
    // The stack waiting for its count.
    uint8_t pendingBag = 0, pendingSlot = 0, pendingOffer = 0;
    int32_t stake = 0;
    // The tooltip's entry this frame: source 1 own offer, 2 partner offer (0 none) and its cell.
    int32_t hoverSource = 0, hoverCell = -1;

private:
    void SendConfirm(uint8_t state) const;
    void SendAdd(uint8_t bag, uint8_t slot, uint8_t count, uint8_t offer) const;
    void SendRemove(uint8_t offer) const;
    void SendMoney(uint32_t amount) const;
    // Takes an own offer back: its source unlocked, the removal sent, the pick cleared.
    void RemoveOwn(uint8_t offer);
    // Whether the own offer may not change now (locked in the lock step).
    bool OwnOfferLocked() const;
    int32_t RunDialogs();
    int32_t RunButtons();
    void DrawOffers(int32_t mx, int32_t my);
    void DrawMoney(uint32_t amount, int32_t rightX, int32_t y) const;
    void DrawIndicator(const CImageQuad& image, bool on, int32_t ox, int32_t oy) const;
    void DrawIndicators() const;
};
