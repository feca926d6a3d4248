#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IInventoryWindow.h"

// The inventory with the equipment page.
// Stand-in for the framework tests, which set and read its drag fields: a dragged rectangle of its
// own colour (CStandInWindow).
class CSheetItemStandIn : public CStandInWindow, public IInventoryWindow
{
public:
    CSheetItemStandIn() : CStandInWindow(700, 80, 280, 420, 0xFF2E57BB, "SHEET_ITEM", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    // The dragged item's icon, drawn above every window.
    void RenderDragIcon() override {}
    int32_t texturesLoaded = 0;
    // 1 while no service window that takes items is open (set by the manager's render).
    int32_t serviceWindowFlag = 1;
    uint8_t* DragSlot() override { return &dragSlot; }
    uint8_t DragBag() const override { return dragBag; }
    uint8_t PageFlag() const override { return pageFlag; }
    void SetServiceWindowFlag(int32_t flag) override { serviceWindowFlag = flag; }
    int32_t BagSlotUnderMouse() const override { return bagSlotUnderMouse; }
    int32_t EquipSlotUnderMouse() const override { return equipSlotUnderMouse; }
    void ClearItemBoxTab() override { itemBoxTabCleared = 1; }
    int32_t itemBoxTabCleared = 0;
    uint8_t dragSlot = 255;
    // The cells a test puts under the mouse.
    int32_t bagSlotUnderMouse = -1, equipSlotUnderMouse = -1;
    uint8_t dragBag = 0;
    uint8_t pageFlag = 0;
};
