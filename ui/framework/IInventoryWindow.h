#pragma once

#include <cstdint>

#include "ui/framework/IFrameWindow.h"

// The inventory as the interface manager and the service windows beside it drive it: the dragged
// item's bag and page, the service look and the dragged icon drawn above every window.
class IInventoryWindow : public IFrameWindow
{
public:
    virtual uint8_t DragBag() const = 0;
    // 0 the bags, 1 the equipment page.
    virtual uint8_t PageFlag() const = 0;
    // 1 while no service window that takes items is open.
    virtual void SetServiceWindowFlag(int32_t flag) = 0;
    virtual void RenderDragIcon() = 0;
    // The cells under the mouse for the service windows that act on the item there: the slot
    // 0..23 of the shown bag (-1 outside the bag cells) and the lowest filled equipment position
    // whose cell holds it (-1 none).
    virtual int32_t BagSlotUnderMouse() const { return -1; }
    virtual int32_t EquipSlotUnderMouse() const { return -1; }
    // The item box's close button: the inventory's item-box tab lets go of it.
    virtual void ClearItemBoxTab() {}
};
