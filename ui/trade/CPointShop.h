#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/CDataFile.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/MessageBox.h"
#include "ui/services/CNpcWindow.h"

// The item mall (request code 18): the cash products on four tabs, two a row, the purchase
// history on a fifth, and the point balance. A selected product is bought or given to another
// character (a name box, then a confirmation) for points; the store button switches to the gift
// box, the charge button opens the operator's billing page in the desktop's browser. The server's
// answers keep the balance and the history.
class CPointShop : public CNpcWindow
{
public:
    static constexpr int32_t kProductTabs = 4, kHistoryTab = 4, kTabCapacity = 300;
    static constexpr int32_t kRecipientBytes = 20;

    CPointShop();
    ~CPointShop() override;

    // The window is laid out centred whatever the position: Open.
    void Init(int32_t wx, int32_t wy) override;
    // The region's opening request, the layout, the product lists and their scroll ranges.
    void Open();
    // The site id of the installation's registry value (the lowest byte of a 4-byte number), 0
    // when it is missing or of another type. Read only.
    static uint8_t ReadSiteId();
    using CNpcWindow::Process;
    // 2 close, 3 switch to the gift box, 1 input used, 0 not.
    int32_t Process() override;
    void Render() override;

    bool Wide() const { return wide; }
    // The product shown in cell `cell` (0 .. 5) of the current tab, or -1.
    int32_t ProductInCell(int32_t cell) const;
    // The cell (0 .. 5) holding the point, or -1; `hover` uses the narrower tooltip area.
    int32_t CellAt(int32_t px, int32_t py, bool hover) const;
    const CASH_INFO* Selected() const;

    CImageQuad background, tabStrip;
    CScrollBar scrollBars[5];
    CButton buyButton, giftButton, cancelButton, storeButton, historyButton, chargeButton;
    int32_t tab = 0;
    std::array<std::vector<const CASH_INFO*>, kProductTabs> products;
    int32_t selected = -1;
    std::unique_ptr<CMessageBox> buyBox, giftBox;
    int32_t nameEntry = 0;
    char recipient[25] = {};
    int32_t confirmStage = 0;
    CInfoBox infoBox;

private:
    void LayOut();
    void FillProductLists();
    int32_t ProcessGiftBox();
    int32_t ProcessBuyBox();
    int32_t ProcessPress(int32_t px, int32_t py);
    int32_t ProcessButtons();
    void OpenGiftBox();
    void SelectTab(int32_t newTab);
    void RenderHeader();
    void RenderHistory();
    void RenderProducts();

    bool wide = false;
};
