/*
 * Runs both the player-to-player trade window and the duel stake window; the only differences
 * between them are the request senders, the background and whether the lock step applies. The
 * offers, money, locks and confirmations live in the player data's TradeSlots. The window clears
 * them in Init and reads them every frame, but changes them only by sending requests. It locks
 * each inventory slot it offers and unlocks it when the offer is taken back or the window is
 * destroyed. Process gives open dialogs priority, then a release of a picked offer, the money
 * area, the own grid, the buttons and dragging. Render draws that same state plus the pick and the
 * tooltip.
 */
#include "ui/trade/CTrade.h"

#include <cstring>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/UiRequest.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kNotTradeableMessage = 443, kRefusedTypeMessage = 231;
constexpr int32_t kButtonWidth = 128, kButtonHeight = 32, kButtonHitWidth = 65, kButtonHitHeight = 27;
constexpr int32_t kCloseX = 172, kCloseY = 1;
constexpr int32_t kNameCentreX = 98, kPartnerNameY = 60, kOwnNameY = 297, kNameCharWidth = 6;
constexpr int32_t kMoneyRightX = 175, kPartnerMoneyY = 181, kOwnMoneyY = 418;
constexpr int32_t kMoneyAreaLeft = 60, kMoneyAreaRight = 182, kMoneyAreaTop = 416, kMoneyAreaBottom = 430;
constexpr GfxColour kTradeWhite = 0xFFFFFFFF;
constexpr uint8_t kReleased = 2;

bool RefusedType(uint8_t type)
{
    // These four types are refused with their own message, but only after the not-tradeable flag
    // has been checked.
    return type == 27 || type == 28 || type == 29 || type == 99;
}

bool InRect(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

TRADE_STATE* Trade()
{
    return &ThePlayerData->TradeSlots;
}

} // namespace

CTrade::CTrade() : CNpcWindow(kWidth, kHeight) {}

CTrade::~CTrade()
{
    // An unlock is posted for all eight source places, including ones that never held an offer.
    if (const TRADE_STATE* t = Trade())
        for (const auto& source : t->Sources)
            PostInventoryUnlock(source.Bag, source.Slot);
    moneyDialog.reset();
    countDialog.reset();
    // A trade the server ended has no partner any more; one still running is cancelled.
    if (ThePlayerData->TradePartnerId != -1)
        SendConfirm(kCancel);
    submitButton.ReleaseSprites();
    decisionButton.ReleaseSprites();
}

bool CTrade::LockStep() const
{
    // Duel stakes never use the lock step, even when the feature is defined.
    return FeatureDefined(Feature::LockStep) && !stake;
}

bool CTrade::OwnOfferLocked() const
{
    const TRADE_STATE* t = Trade();
    return LockStep() && t && t->OwnLock != 0;
}

void CTrade::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    // stake must be set before the LockStep calls below, which read it to pick the buttons and
    // their places.
    stake = RequestIs(UiRequest::StakeTrade) ? 1 : 0;
    background.Load("data/interface", stake ? "1on1_battle.tga" : "change.tga", 256.0f, 512.0f);
    submitImage.Load("data/interface", "change_submit_button.tga", 512.0f, 32.0f);
    const CButton::UvTable uv = CButton::QuarterColumns({0, 1, 2, 2, 0});
    if (LockStep())
    {
        decisionImage.Load("data/interface", "change_decision_button.tga", 512.0f, 32.0f);
        decisionButton.Create(x, y, kDecisionX, kButtonY, kButtonWidth, kButtonHeight, kButtonHitWidth,
                              kButtonHitHeight, nullptr, "change_decision_button.tga", 1, uv, nullptr);
    }
    // In the lock step the submit button moves right of the decision button; otherwise it stands
    // alone at kSingleX.
    submitButton.Create(x, y, LockStep() ? kSubmitX : kSingleX, kButtonY, kButtonWidth, kButtonHeight,
                        kButtonHitWidth, kButtonHitHeight, nullptr, "change_submit_button.tga", 1, uv,
                        nullptr);
    CreateCloseButton(kCloseX, kCloseY);
    if (TRADE_STATE* t = Trade())
    {
        // The partner id stays: the handler that opened the window set it.
        for (int32_t i = 0; i < kOfferSlots; ++i)
        {
            // Both offers, the sources, the flags and the money start empty, so nothing from an
            // earlier trade is drawn.
            t->Own[i] = ITEM_DATA{};
            t->Partner[i] = ITEM_DATA{};
            t->Sources[i] = {};
        }
        t->OwnConfirm = t->PartnerConfirm = t->OwnLock = t->PartnerLock = 0;
        t->OwnMoney = t->PartnerMoney = 0;
    }
}

void CTrade::SendConfirm(uint8_t state) const
{
    // Each sender switches to the duel request while stake is set, so callers never check stake
    // themselves.
    if (stake)
        SendDuelTrade_Confirm(state);
    else
        SendTrade_Confirm(state);
}

void CTrade::SendAdd(uint8_t bag, uint8_t slot, uint8_t count, uint8_t offer) const
{
    if (stake)
        SendDuelTrade_AddItem(bag, slot, count, offer);
    else
        SendTrade_AddItem(bag, slot, count, offer);
}

void CTrade::SendRemove(uint8_t offer) const
{
    if (stake)
        SendDuelTrade_RemoveItem(offer);
    else
        SendTrade_RemoveItem(offer);
}

void CTrade::SendMoney(uint32_t amount) const
{
    if (stake)
        SendDuelTrade_Money(amount);
    else
        SendTrade_Money(amount);
}

int32_t CTrade::OwnCellAt(int32_t px, int32_t py) const
{
    return GridCellAt(x + kOwnGridX, y + kOwnGridY, kOfferRows, kOfferColumns, px, py);
}

int32_t CTrade::DropItem(uint8_t bag, uint8_t slot, uint8_t source)
{
    const UiMouseState mouse = UiMouse();
    // Returning 0 leaves the release to others: no pick, bag 0, a button that was not released, or
    // a point outside the window.
    if (slot == kNoPick || bag == 0 || mouse.left != kReleased)
        return 0;
    if (!InRect(mouse.x, mouse.y, x, y, x + width, y + height))
        return 0;
    // From here on every release inside the window returns 1, even a refused one, so it is not
    // handled anywhere else.
    if (OwnOfferLocked())
        return 1;
    CPlayerData& pd = *ThePlayerData;
    TRADE_STATE& t = pd.TradeSlots;
    const int32_t cell = OwnCellAt(mouse.x, mouse.y);
    // Only an empty own cell accepts an item, and only from the bags (source 0), never from the
    // equipment panel.
    if (cell < 0 || t.Own[cell].Type != 0 || source != 0 || bag >= BagCount || slot >= BagSlotCount)
        return 1;
    const ITEM_DATA& item = pd.Bags[bag][slot];
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    if (info && itemfields::NotTradeable(*info))
    {
        Refuse(kNotTradeableMessage);
        return 1;
    }
    if (RefusedType(item.Type))
    {
        Refuse(kRefusedTypeMessage);
        return 1;
    }
    // Offering the same bag place twice is ignored without a message.
    for (const auto& s : t.Sources)
        if (s.Bag == bag && s.Slot == slot)
            return 1;
    // A count of 0 or 1 is locked and offered at once with count 1. A stack of 5 instead opens the
    // count dialog, with its bag, slot and target cell kept pending.
    if (item.Count < 2)
    {
        PostInventoryLock(bag, slot);
        SendAdd(bag, slot, 1, uint8_t(cell));
        return 1;
    }
    pendingBag = bag;
    pendingSlot = slot;
    pendingOffer = uint8_t(cell);
    OpenCountDialog(item.Count);
    return 1;
}

void CTrade::RemoveOwn(uint8_t offer)
{
    // The source place is unlocked before the removal request is sent.
    if (const TRADE_STATE* t = Trade())
        PostInventoryUnlock(t->Sources[offer].Bag, t->Sources[offer].Slot);
    SendRemove(offer);
    picked = kNoPick;
}

int32_t CTrade::RunDialogs()
{
    if (moneyDialog)
    {
        uint32_t amount = 0;
        const int32_t r = moneyDialog->Process(amount);
        // While open, the money dialog takes the whole frame. On any close it is reset, and only
        // an accepted amount is sent.
        if (r == CMoneyInput::kOpen)
            return 1;
        moneyDialog.reset();
        if (r == CMoneyInput::kAccepted)
            SendMoney(amount);
        return 1;
    }
    if (countDialog)
    {
        const int32_t r = RunCountDialog();
        // A positive count locks the source and is sent clamped to a byte, so 300 becomes 255;
        // zero or less sends nothing. Either way, any open dialog returns 1 and the rest of the
        // window waits.
        if (r > 0)
        {
            PostInventoryLock(pendingBag, pendingSlot);
            SendAdd(pendingBag, pendingSlot, uint8_t(r > 255 ? 255 : r), pendingOffer);
        }
        return 1;
    }
    return 0;
}

int32_t CTrade::RunButtons()
{
    const TRADE_STATE* t = Trade();
    if (!t)
        return 0;
    if (LockStep() && decisionButton.Update(x, y))
    {
        // Toggles the own lock: 0 is sent while locked, 1 while unlocked.
        SendTrade_Lock(t->OwnLock ? 0 : 1);
        return 1;
    }
    // The confirm request carries the own confirmation as it stands, 1 if set and 0 if not. In the
    // lock step, a press while either offer is unlocked sends nothing but is still claimed.
    if (submitButton.Update(x, y))
    {
        // In the lock step the confirmation waits until both offers are locked.
        if (!LockStep() || (t->OwnLock && t->PartnerLock))
            SendConfirm(uint8_t(t->OwnConfirm ? 1 : 0));
        return 1;
    }
    if (closeButton.Update(x, y))
    {
        // The close button clears the UI request rather than hiding the window here.
        SetUiRequest(UiRequest::None);
        return 1;
    }
    return 0;
}

int32_t CTrade::Process()
{
    if (!visible)
        return 0;
    if (RunDialogs())
        return 1;
    const UiMouseState mouse = UiMouse();
    const TRADE_STATE& t = ThePlayerData->TradeSlots;
    // Any release while an own offer is picked takes that offer back, wherever the pointer is.
    if (mouse.left == kReleased && picked != kNoPick)
    {
        RemoveOwn(picked);
        return 1;
    }
    if (mouse.FreshPress() && InRect(mouse.x, mouse.y, x + kMoneyAreaLeft, y + kMoneyAreaTop,
                                     x + kMoneyAreaRight, y + kMoneyAreaBottom))
    {
        // The money area claims the press even when the offer is locked and no dialog opens.
        if (!OwnOfferLocked())
            moneyDialog = uihelpers::Make<CMoneyInput>();
        return 1;
    }
    const int32_t cell = OwnCellAt(mouse.x, mouse.y);
    // Pressing the picked cell again is ignored here. Any other filled own cell is removed at once
    // when RemoveOnPress is defined, and becomes the pick otherwise.
    if (mouse.FreshPress() && cell >= 0 && t.Own[cell].Type != 0 && cell != picked)
    {
        if (OwnOfferLocked())
            return 1;
        if (FeatureDefined(Feature::RemoveOnPress))
            RemoveOwn(uint8_t(cell));
        else
            picked = uint8_t(cell);
        return 1;
    }
    if (RunButtons())
        return 1;
    // Hovering any button claims the frame, even without a click.
    if (closeButton.IsMouseOver(1) || submitButton.IsMouseOver(1) ||
        (LockStep() && decisionButton.IsMouseOver(1)))
        return 1;
    if (DragMove())
        return 1;
    // Once confirmed, the window holds the input until the confirmation is withdrawn or the
    // trade ends.
    return int32_t(t.OwnConfirm);
}

int32_t CTrade::CloseSubDialog()
{
    // The money dialog is closed first; without one, the base class decides.
    if (!moneyDialog)
        return CNpcWindow::CloseSubDialog();
    moneyDialog.reset();
    return 1;
}

void CTrade::DrawMoney(uint32_t amount, int32_t rightX, int32_t textY) const
{
    char text[64] = {};
    CPlayerData::FormatNumberEx(amount, text, sizeof text, 0);
    const GfxColour colour =
        FeatureDefined(Feature::TextLengthColours) ? CPlayerData::GetColorByTextLength(text) : kTradeWhite;
    // Right-aligned at 6 pixels per character, so a 5-character amount starts 30 pixels left of x
    // + rightX.
    TheRenderer.DrawTextF(x + rightX - kNameCharWidth * int32_t(std::strlen(text)), y + textY, colour, 0,
                          "%s", text);
}

void CTrade::DrawIndicator(const CImageQuad& image, bool on, int32_t ox, int32_t oy) const
{
    // Off: the first quarter of the strip; on: the last.
    const float u0 = on ? 0.75f : 0.0f;
    const_cast<CImageQuad&>(image).DrawPart(kTradeWhite, float(x + ox), float(y + oy), float(kButtonWidth),
                                            float(kButtonHeight), u0, u0 + 0.25f, 0.0f, 1.0f);
}

void CTrade::DrawIndicators() const
{
    const TRADE_STATE* t = Trade();
    if (!t)
        return;
    if (LockStep())
    {
        // In the lock step the partner's confirm and lock show on the partner row, at the two
        // button columns.
        DrawIndicator(submitImage, t->PartnerConfirm != 0, kSubmitX, kPartnerIndicatorY);
        DrawIndicator(decisionImage, t->PartnerLock != 0, kDecisionX, kPartnerIndicatorY);
        // The own states show over the own buttons once on.
        if (t->OwnConfirm)
            DrawIndicator(submitImage, true, kSubmitX, kButtonY);
        if (t->OwnLock)
            DrawIndicator(decisionImage, true, kDecisionX, kButtonY);
        return;
    }
    DrawIndicator(submitImage, t->PartnerConfirm != 0, kSingleX, kPartnerIndicatorY);
    if (t->OwnConfirm)
        DrawIndicator(submitImage, true, kSingleX, kButtonY);
}

void CTrade::DrawOffers(int32_t mx, int32_t my)
{
    const TRADE_STATE& t = ThePlayerData->TradeSlots;
    // Reset each frame. When cells overlap the pointer, the last one found wins, and partner cells
    // come after own cells.
    hoverSource = 0;
    hoverCell = -1;
    for (int32_t side = 1; side <= 2; ++side)
    {
        const ITEM_DATA* offer = side == 1 ? t.Own : t.Partner;
        const int32_t gridX = x + (side == 1 ? kOwnGridX : kPartnerGridX);
        const int32_t gridY = y + (side == 1 ? kOwnGridY : kPartnerGridY);
        for (int32_t cell = 0; cell < kOfferSlots; ++cell)
        {
            const ITEM_DATA& item = offer[cell];
            // The picked own cell is skipped, so it is neither drawn in place nor hoverable;
            // Render draws it at the pointer instead.
            if (item.Type == 0 || (side == 1 && cell == picked))
                continue;
            // Cells fill row by row. Cell 5 is column 1, row 1: one pitch right and one pitch down
            // from the grid corner.
            const int32_t cx = gridX + (cell % kOfferColumns) * kCellPitch;
            const int32_t cy = gridY + (cell / kOfferColumns) * kCellPitch;
            CInfoBox::DrawItemIcon(kTradeWhite, cx, cy, item.Type, item.TypeId, item.Count, 0, 1);
            if (cx <= mx && mx <= cx + kCellSize && cy <= my && my <= cy + kCellSize)
            {
                hoverSource = side;
                hoverCell = cell;
            }
        }
    }
    infoBox.shown = hoverSource != 0 ? 1 : 0;
    if (hoverSource != 0)
    {
        const ITEM_DATA& item = hoverSource == 1 ? t.Own[hoverCell] : t.Partner[hoverCell];
        infoBox.itemType = item.Type;
        infoBox.itemTypeId = item.TypeId;
    }
}

void CTrade::Render()
{
    if (!visible)
        return;
    const CPlayerData& pd = *ThePlayerData;
    const TRADE_STATE& t = pd.TradeSlots;
    const UiMouseState mouse = UiMouse();
    background.Draw(float(x), float(y));
    closeButton.Render(x, y);
    submitButton.Render(x, y);
    if (LockStep())
        decisionButton.Render(x, y);

    const CCharacter* partner =
        TheWorldMgr ? TheWorldMgr->GetCharacter(uint32_t(pd.TradePartnerId)) : nullptr;
    const char* partnerName = partner ? partner->Name : "";
    // Both the width and %.*s are bounded by the name buffer, so an unterminated name stops at its
    // end. A 10-character name is 60 pixels wide and starts 30 pixels left of x + 98.
    const int32_t partnerWidth = kNameCharWidth * int32_t(strnlen(partnerName, CCharacter::NameSize));
    TheRenderer.DrawTextF(x + kNameCentreX - partnerWidth / 2, y + kPartnerNameY, kTradeWhite, 0, "%.*s",
                          int(CCharacter::NameSize), partnerName);
    const int32_t ownWidth = kNameCharWidth * int32_t(strnlen(pd.CharacterName, sizeof pd.CharacterName));
    TheRenderer.DrawTextF(x + kNameCentreX - ownWidth / 2, y + kOwnNameY, kTradeWhite, 0, "%.*s",
                          int(sizeof pd.CharacterName), pd.CharacterName);
    DrawMoney(t.PartnerMoney, kMoneyRightX, kPartnerMoneyY);
    DrawMoney(t.OwnMoney, kMoneyRightX, kOwnMoneyY);
    DrawIndicators();
    DrawOffers(mouse.x, mouse.y);

    // The picked icon replaces the tooltip. The dialogs are drawn last so they lie over the
    // offers.
    if (picked != kNoPick)
    {
        const ITEM_DATA& item = t.Own[picked];
        DrawPickedIcon(item.Type, item.TypeId, item.Count);
    }
    else if (infoBox.shown)
        infoBox.ShowItemInfo(0, 0, 0, hoverCell, hoverSource, 0, 0, nullptr);
    if (countDialog)
        countDialog->Render();
    if (moneyDialog)
        moneyDialog->Render();
}
