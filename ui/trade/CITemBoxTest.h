#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/services/CNpcWindow.h"

// The item box (request code 24): 36 slots that behave as an extra bag (bag 200 in item moves).
// A box item dragged onto an empty slot of the inventory's shown bag moves there, for the
// storage fee unless its record's kind is 94; an inventory item dropped on an empty box cell
// moves in. The server's answers move the items.
class CITemBoxTest : public CNpcWindow
{
public:
    static constexpr uint8_t kBoxBag = 200;
    static constexpr int32_t kSlots = 36;

    CITemBoxTest();
    ~CITemBoxTest() override;

    void Init(int32_t wx, int32_t wy) override;
    // The storage fee of taking an item out: its price times 0.05 as single precision gives it,
    // truncated.
    static uint32_t TakeOutFee(uint32_t price);
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;

    CImageQuad background;
    CInfoBox infoBox;
    uint8_t dragging = 0;

private:
    // The box cell under the point (0 .. 35), or -1.
    int32_t CellAt(int32_t px, int32_t py) const;
    bool InGrid(int32_t px, int32_t py) const;
    int32_t ReleaseBoxItem(CWindow* sheet, int32_t px, int32_t py);
    int32_t ReleaseInventoryItem(CWindow* sheet, int32_t px, int32_t py);
};
