#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/CDataFile.h"
#include "gamedata/PlayerDataRecords.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/UiMouse.h"
#include "ui/services/CNpcWindow.h"
#include "ui/trade/CStoreGrid.h"

// What the warehouse, the storage and the guild warehouse share: a 333 x 380 window beside the
// inventory with the paged grid of 240 entries (CStoreGrid), one entry dragged at a time, the fee
// confirmation of a take-out and the frame's steps around them. Each window says what its entries
// are, and what a press and a release over the grid, the tabs and the inventory do.
class CStoreWindow : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 333, kHeight = 380;
    static constexpr int32_t kTitleCentre = 167;
    // The confirmation's buttons: its check box answers 1, OK 2, Cancel 3.
    static constexpr int32_t kBoxOk = 2, kBoxCancel = 3;

    CStoreWindow(int32_t tabLeft, int32_t selectedShift);
    ~CStoreWindow() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;
    // The cancel key: an open confirmation closes (1), else 0.
    int32_t CloseSubDialog() override;
    void CloseConfirmation();

    // CONFIG.INI's SHOW_MESSAGE_STORE: missing or empty (written back empty) and "TRUE" ask
    // before a take-out that costs a fee.
    static bool ReadShowMessageStore();
    // 5 percent of the price, the rate in single precision and the product in double precision,
    // truncated.
    static uint32_t WithdrawalFee(uint32_t price);
    // The record of an entry; null for an empty entry or one the item table does not know.
    static const ITEM_INFO* RecordOf(const ITEM_DATA& item);
    // Items of kind 94 leave without a fee and without asking.
    static bool IsFeeFree(const ITEM_INFO& record);
    // The not-tradeable byte; an empty place (no record) is not marked.
    static bool IsNotStorable(const ITEM_INFO* record);

    CStoreGrid grid;
    CInfoBox infoBox;
    std::unique_ptr<CMessage> confirmBox;
    // 1 while an entry picked by a press is dragged.
    uint8_t dragging = 0;
    // The take-out the open confirmation sends on OK: from the store's slot to bag and slot.
    uint8_t pendingSlot = 0, pendingBag = 0, pendingBagSlot = 0;
    int32_t page = 1;

protected:
    // The background file, the entry of a slot and the tooltip of a slot.
    virtual const char* BackgroundFile() const = 0;
    virtual CStoreGrid::Entry EntryAt(int32_t slot) const = 0;
    virtual void ShowTooltip(int32_t slot) = 0;
    // Tabs 2 to 6 drawn red.
    virtual bool TabsLocked() const { return false; }
    // The dragged entry's colour at the pointer.
    virtual GfxColour PickedColour() const { return 0xFFFFFFFF; }
    // The move the confirmation sends.
    virtual void SendPendingMove() {}
    // An item-move request of a store whose entries move that way, sent when the window may send.
    virtual void SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot);
    // Whether the entry of `record` may go to the bag place; a refusal shows its reason.
    virtual bool MayTakeOutTo(const ITEM_INFO& record, uint8_t bag, uint8_t bagSlot);
    // A release (state 2) and a fresh press: 0 goes on to the close button and the claimed area,
    // anything else ends the frame with that result.
    virtual int32_t OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse) = 0;
    virtual int32_t OnPress(const UiMouseState& mouse);
    // The frame's answer when nothing else took the input.
    virtual int32_t Idle(const UiMouseState& mouse);
    // A take-out of `record`: refused (0, the reason shown), sent at once (1) or asked about (2).
    static int32_t TakeOutStep(const ITEM_INFO& record);
    // The picked entry of the store `storeBag` (its bag code in item-move requests) taken out to a
    // bag place: sent at once or asked about first. An entry the item table does not know has no
    // fee to work out and stays where it is.
    void TakeOut(uint8_t storeBag, uint8_t bag, uint8_t bagSlot);
    // A dragged entry released over the inventory's bags goes to the bag place under the pointer;
    // true when the pointer was over the bags.
    bool DropOntoBags(uint8_t storeBag, CWindow* sheet, IInventoryWindow* inventory,
                      const UiMouseState& mouse);
    // The fee confirmation for a take-out from `slot` to (bag, bagSlot), unless one is open.
    void OpenFeeConfirmation(uint8_t slot, uint8_t bag, uint8_t bagSlot);
    // The first empty slot of a page, -1 when it is full.
    int32_t FirstEmptyOf(int32_t tab) const;
    // Where the picked entry goes when let go at the window-relative point: the slot of the cell
    // under it (not its own), or the first empty slot of another page's tab; -1 for none.
    int32_t MoveTarget(int32_t rx, int32_t ry) const;
    // Where an inventory entry let go at the point is stored: the slot of the page's cell under
    // it; -1 between cells, or when the store already holds `stored` of its 240 entries (said
    // with `fullMessage`).
    int32_t DepositTarget(int32_t stored, int32_t fullMessage, int32_t rx, int32_t ry) const;
    // The inventory's pick given up.
    static void DropSheetPick(IInventoryWindow* inventory);
};
