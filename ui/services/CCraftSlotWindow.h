#pragma once

#include <array>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CCraftFlash.h"
#include "ui/services/CNpcWindow.h"
#include "ui/services/CraftSlots.h"

// The frame the crafting NPCs' slot windows share (mix, composition, remodeling), on the slot
// records and helpers of every crafting window (CraftSlots.h): inventory items dragged into slots (the slots
// that take items lock them in the inventory while they hold them), an action button that sends the window's
// request, a back button, the item-move notice that empties a slot whose item moved, the produced piece's
// flash over one slot and the information box of the slot under the pointer. Each window sets its layout and
// answers which items its slots take, what its action sends and what emptying a slot takes with it.
class CCraftSlotWindow : public CNpcWindow
{
public:
    static constexpr int32_t kBack = 2, kClose = 4;
    static constexpr int32_t kMaxSlots = 4;
    static constexpr uint8_t kEmptyBag = 255, kNoDrag = 255;
    using SlotRecord = CraftSlotRecord;
    // What a window sets: its images, its action button's place and its description.
    struct Layout
    {
        const char* background;
        const char* actionImage;
        int32_t actionX, actionY;
        int32_t description;
        int32_t slotCount;
        // How many of the slots (from the first) take inventory drops and lock what they hold.
        int32_t dropSlots;
        bool locks;
        int32_t flashSlot;
        std::array<std::array<int32_t, 2>, kMaxSlots> slotPositions;
    };

    explicit CCraftSlotWindow(const Layout& layout);
    ~CCraftSlotWindow() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;

    // Whether slot n takes the inventory item at (bag, slot).
    virtual bool CanPlace(int32_t n, uint8_t bag, uint8_t slot) const = 0;
    // Slot n emptied; its inventory lock released first when `release` is set and it locks.
    virtual void ClearSlot(int32_t n, bool release);
    // Slot n takes the inventory position (locked when the window locks).
    void FillSlot(int32_t n, uint8_t bag, uint8_t slot);
    // The slot that holds the inventory position, or -1.
    int32_t SlotHolding(uint8_t bag, uint8_t slot) const;

    CImageQuad background;
    CButton backButton, actionButton;
    CStaticText text;
    CScrollBar scrollBar;
    CCraftFlash flash{CCraftFlash::Rounding::Truncate};
    // -1 none, else the window's own slot being dragged out.
    int32_t ownDrag = -1;
    std::array<SlotRecord, kMaxSlots> slots{};
    // The inventory position the inventory sheet is dragging (slot 255: none).
    uint8_t dragBag = 1, dragSlot = kNoDrag;
    CInfoBox tooltip;
    const Layout& layout;

protected:
    // The action button fired (it is enabled only when ActionReady holds).
    virtual void Act() = 0;
    virtual bool ActionReady() const = 0;
    // Before a dropped item fills slot n (the mix lets go of the slots holding the same position).
    virtual void BeforeDrop(int32_t) {}
    // Before the slots are drawn (the mix takes the produced piece the server reported).
    virtual void BeforeSlots() {}
    void UpdateActionButton();

private:
    bool InPressArea(int32_t n, int32_t px, int32_t py) const;
    bool InDropArea(int32_t n, int32_t px, int32_t py) const;
    void CopySheetDrag(CWindow* sheet);
    int32_t RunItemMoveNotice(CWindow* sheet);
    int32_t RunRelease(CWindow* sheet);
    int32_t DropOnRelease(CWindow* sheet);
    void DrawSlots();
    void ShowSlotTooltip();
};
