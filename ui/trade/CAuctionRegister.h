#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/MessageBox.h"

class CInterfaceMgr;

// The auction house's sell window: an item dragged from the inventory sheet (opened beside it and
// driven by it while it lives), the count of a stack, the start and buy-out prices as totals, the
// duration and the fee. It sends nothing itself: Process answers 14 register (with bag, slot,
// count, duration index and prices) or 23 close, and the auction window acts and deletes it. The
// placed item stays locked in the inventory until it goes back.
class CAuctionRegister : public CWindow
{
public:
    static constexpr int32_t kSize = 256;
    static constexpr uint8_t kNoItem = 255;
    static constexpr int32_t kDefaultDuration = 2;
    // Process's answers.
    static constexpr int32_t kRegister = 14, kClose = 23;
    // What the open money input is for.
    static constexpr uint8_t kStartPrice = 1, kBuyOutPrice = 2;

    // The inventory sheet is `owner`'s (none without an owner); it is looked up at each use, as
    // the manager deletes it before its on-demand windows.
    explicit CAuctionRegister(CInterfaceMgr* owner);
    ~CAuctionRegister() override;

    // The layout; opens the sheet beside the window. Returns 1.
    int32_t Init();
    int32_t Process() override;
    void Render() override;
    // The placed item goes back (its unlock event), prices, fee and count start again.
    void Reset() override;

    // An amount per item entered for `amountKind` (the money input's OK): false while the input
    // has to stay open.
    bool TakeAmount(uint32_t amount);
    // The register button's checks: 14 when the offer may go, else 0 with the box shown.
    int32_t TryRegister();
    // An item of the sheet's bag `bag`, slot `slot` dropped on the window.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // The duration index changes and the fee follows the start price.
    void SetDuration(int32_t index);

    CImageQuad background;
    CButton registerButton, cancelButton, startPriceButton, buyOutButton, durationButton, closeButton;
    int32_t durationListOpen = 0;
    int32_t durationIndex = kDefaultDuration;
    CInfoBox itemBox;
    std::unique_ptr<CMessageBox> messageBox;
    std::unique_ptr<CMoneyInput> moneyInput;
    std::unique_ptr<CGetCount> countDialog;
    uint8_t bag = 0;
    uint8_t slot = kNoItem;
    uint8_t count = 0;
    uint32_t startPrice = 0;
    uint32_t buyOutPrice = 0;
    uint32_t fee = 0;
    uint8_t amountKind = 0;
    // The text id of the last box shown (0 for none).
    int32_t shownMessage = 0;
    CInterfaceMgr* owner = nullptr;

private:
    int32_t RunDialogs();
    void RunMoneyInput();
    void RunCountDialog();
    void OpenMoneyInput(uint8_t kind);
    // The duration drop-down: true when the pointer chose a row this frame.
    bool RunDurationList();
    // An item of the sheet's bags released over the window: true when the release was the drop's.
    bool TakeDrop();
    void FollowSheet();
    void ToggleSheetByKey();
    CWindow* Sheet() const;
    void ShowSheet(bool show);
    void RenderDurationList() const;
};
