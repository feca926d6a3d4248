#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/services/CNpcWindow.h"

class IInventoryWindow;

// The seller's window of a personal shop: up to 20 inventory items offered at unit prices under a
// title, selling started and stopped. The server keeps the shop; the window sends requests and
// draws the entries and the state the handlers keep in the player data. The offered items stay in
// the bags, locked while on sale.
class CSelfShop : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 187, kHeight = 380;
    static constexpr int32_t kEntries = 20, kColumns = 4, kRows = 5;
    static constexpr int32_t kGridX = 21, kGridY = 147;
    static constexpr int32_t kStartX = 23, kStopX = 116, kButtonY = 353;
    // The title field: x 16 to 172, y 63 to 117 of the window.
    static constexpr int32_t kFieldLeft = 16, kFieldRight = 172, kFieldTop = 63, kFieldBottom = 117;
    // Process's answer once the start request is sent.
    static constexpr int32_t kStarted = 3;

    CSelfShop();
    ~CSelfShop() override;

    void Init(int32_t wx, int32_t wy) override;
    int32_t Process(CWindow* sheet) override;
    void Render() override;
    int32_t CloseSubDialog() override;

    // 1 when the entry is in use, 2 when an entry in use already offers bag and slot, else 0.
    int32_t CheckSlot(uint8_t entry, uint8_t bag, uint8_t slot) const;
    // The entry cell (0..19) under a screen point, or -1.
    int32_t CellAt(int32_t px, int32_t py) const;
    bool Contains(int32_t px, int32_t py) const;

    int32_t selling = 0;
    // The inventory's pick this frame: the tab (0 for the equipment page) and slot (255 none).
    uint8_t pickBag = 0, pickSlot = kNoPick;
    // The offer waiting for its unit price.
    uint8_t pendingEntry = 0, pendingBag = 0, pendingSlot = 0;
    CInfoBox infoBox;
    std::unique_ptr<CMessage> notice;
    std::unique_ptr<CMoneyInput> moneyDialog;
    CImageQuad background;
    CButton startButton, stopButton;
    int32_t closedByButton = 0;
    // 1 while the title is being typed.
    int32_t titleEditing = 0;
    int32_t hoverEntry = -1;

private:
    void SyncSellingState();
    int32_t RunDialogs();
    void AcceptPrice(uint32_t unitPrice);
    void RunStopAndClose();
    int32_t RunEditing(IInventoryWindow* inventory);
    int32_t PressStart();
    void StartTitleEditing();
    void EndTitleEditing();
    int32_t DropOnCell(IInventoryWindow& inventory, int32_t cell);
    void OpenNotice(int32_t kind);
    void DrawEntries(int32_t mx, int32_t my);
};
