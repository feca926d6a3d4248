#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/MessageBox.h"

// The inventory: the fourteen equipment positions with a small figure of the own character, one
// of up to five bags of 24 slots, the money, and every item action that starts here: picking an
// item up, dropping it on a slot, a bag tab, an equipment position or outside the window (throw
// away), and using or equipping by click or right click. It never changes the player data itself:
// it draws the bags and the equipment each frame and sends requests; the answers change the data.
class CSheetItem : public CWindow, public IInventoryWindow
{
public:
    static constexpr int32_t kWidth = 256, kHeight = 486;
    static constexpr uint8_t kNothingPicked = 255;
    // Equipment positions 0..13; 14 answers "not equippable".
    static constexpr int32_t kEquipPositions = 14;
    static constexpr uint8_t kNotEquippable = 14;
    // The bag grid, its cells and the tab strip (from the window's corner, edges included).
    static constexpr int32_t kGridLeft = 15, kGridTop = 283, kGridRight = 242, kGridBottom = 432;
    static constexpr int32_t kCellPitch = 39, kCell = 32, kSmallCell = 16;
    static constexpr int32_t kEquipLeft = 15, kEquipTop = 45, kEquipRight = 240, kEquipBottom = 250;
    static constexpr int32_t kTabLeft = 11, kTabTop = 251, kTabRight = 244, kTabBottom = 279, kTabPitch = 47;
    // The seconds within which a press and release on a usable item use it.
    static constexpr float kClickUseSeconds = 0.5f;
    // Messages (type 17).
    static constexpr int32_t kMsgBusy = 487, kMsgDungeon = 441, kMsgMountCooling = 442, kMsgMountState = 227;
    static constexpr int32_t kMsgTwoHanded = 228, kMsgCannotWear = 229, kMsgNoDiscard = 454;
    static constexpr int32_t kMsgDiscardPrompt = 455, kMsgItemBoxBusy = 806;

    CSheetItem();
    ~CSheetItem() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    // Lock (type 0) and unlock (type 1) of the slot (bag p1, slot p2); anything else is ignored.
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    // IInventoryWindow
    void LoadTextures() override;
    void ReleaseTextures() override;
    uint8_t* DragSlot() override { return &PickedSlot; }
    uint8_t DragBag() const override { return CurrentBag; }
    uint8_t PageFlag() const override { return uint8_t(PickedFromEquipment); }
    void SetServiceWindowFlag(int32_t flag) override { serviceWindowFlag = flag; }
    void RenderDragIcon() override;

    // The cells under the mouse that the item windows beside the sheet drop onto or take from:
    // whether the mouse lies on the bag grid (edges included); the bag slot 0..23 of the cell
    // under it (-1 outside the cells); the lowest filled equipment position whose cell holds it
    // (-1 none); the bag slot under it, else the picked slot, else 255.
    bool IsMouseOverBagGrid() const;
    int32_t BagSlotUnderMouse() const override;
    void ClearItemBoxTab() override { SideButtonState = 0; }
    int32_t EquipSlotUnderMouse() const override;
    uint8_t SlotUnderMouse() const;

    // The top-left corner of an equipment position's cell, from the window's corner.
    static void EquipCell(int32_t position, int32_t& cx, int32_t& cy);
    static int32_t EquipCellSize(int32_t position) { return position < 8 ? kCell : kSmallCell; }
    // The bags 1 .. this are usable (2 plus the extra bags, at most 5).
    static int32_t UsableBags();

    // The click-to-use timer shared by the press and the drag icon, and the cell it started on.
    struct ClickUse
    {
        float left = 0.0f;
        int32_t cellX = 0, cellY = 0;
    };
    ClickUse clickUse;

    CInfoBox InfoBox;
    int32_t PickedFromEquipment = 0;
    uint8_t PickedSlot = kNothingPicked;
    uint8_t CurrentBag = 1;
    // What the open throw-away dialog acts on: the slot and the item it held when it opened.
    uint8_t DiscardBag = 1, DiscardSlot = 255;
    uint8_t DiscardType = 0, DiscardTypeId = 0, DiscardCount = 0;
    CImageQuad Background;
    CImageQuad SidePanel, SideButtonOff, SideButtonOn;
    uint8_t SideButtonState = 0;
    CButton CloseButton;
    CImageQuad BagIcons;
    CImageQuad TabSprites, TabSpritesHover;
    std::unique_ptr<CGetCount> CountDialog;
    int32_t TooltipAllowed = 1;
    uint8_t HoverBag = 0, HoverSlot = 255;
    std::unique_ptr<CMessageBox> ConfirmBox;
    // 1 while no service window that takes items is open (set by the manager's render).
    int32_t serviceWindowFlag = 1;
    int32_t texturesLoaded = 0;

    // Use or equip of the picked item or the one under the mouse (right press, quick click, drop
    // on the equipment area): non-zero when it used the input.
    int32_t UseOrEquip();

private:
    int32_t Pick();
    void Drop();
    void DropOnGrid(int32_t cell);
    void DropOnTab(int32_t tab);
    void ThrowAway();
    int32_t UseMountItem();
    // Sends the remembered throw-away of `count` while the slot still holds the item it asked for.
    void SendDiscard(int32_t count);
    void RenderBagCells(int32_t mx, int32_t my, bool buttonHeld);
    void RenderEquipment(int32_t mx, int32_t my, bool buttonHeld);
    void RenderTabs(int32_t mx, int32_t my);
    void RenderPreview();
    bool ClickTimerCovers(int32_t mx, int32_t my) const;
};
