/*
 * Runs the slot windows' shared frame from a Layout the subclass must keep alive, since only a
 * reference is stored. Process handles one frame: it mirrors the sheet's drag, applies an
 * item-move notice, fires the action or back button, starts an own-slot drag on a fresh press, and
 * ends drags on release through RunRelease and DropOnRelease. Slots change only through FillSlot
 * and ClearSlot. These two lock and unlock inventory positions for the first dropSlots slots when
 * the layout locks, and they refresh the action button. Render draws the frame, the slots, the
 * flash over flashSlot and the dragged icon.
 */
#include "ui/services/CCraftSlotWindow.h"

#include "gamedata/CPlayerData.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kCraftWidth = 505, kCraftHeight = 363;
constexpr int32_t kCraftTitleCentre = 65 + 155 / 2;
constexpr int32_t kDragIconOffset = 16;
constexpr GfxColour kCraftTextOutline = 0xFF2A2A2A, kDraggedIcon = 0x7FFFFFFF;

} // namespace

CCraftSlotWindow::CCraftSlotWindow(const Layout& windowLayout)
    : CNpcWindow(kCraftWidth, kCraftHeight), layout(windowLayout)
{
    // Clears the shared flash and item-move state, so a new window starts with no flash and no
    // pending notice.
    if (CPlayerData* pd = ThePlayerData)
    {
        pd->CraftNpcState = 0;
        pd->CraftNpcValue = 0;
        pd->CraftLock[0] = 0;
    }
}

CCraftSlotWindow::~CCraftSlotWindow()
{
    // Unlocks every position a locking drop slot still holds, so closing the window leaves none of
    // them locked.
    if (layout.locks)
        for (int32_t n = 0; n < layout.dropSlots; ++n)
            if (slots[size_t(n)].filled)
                PostInventoryUnlock(slots[size_t(n)].bag, slots[size_t(n)].slot);
    backButton.ReleaseSprites();
    actionButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CCraftSlotWindow::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    for (int32_t n = 0; n < layout.slotCount; ++n)
    {
        slots[size_t(n)].x = layout.slotPositions[size_t(n)][0];
        slots[size_t(n)].y = layout.slotPositions[size_t(n)][1];
    }
    background.Load("data/interface", layout.background, 512.0f, 512.0f);
    LoadFace();
    flash.Load();
    backButton.Create(x, y, 97, 302, 128, 32, 66, 26, nullptr, "repair_button1.tga", 1,
                      uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    // The action images are 256 x 128 with the button's four state rows in the left half, as the
    // lapis combination's mix button reads "Btn_Mix.tga"; their full width is two sprites wide.
    actionButton.Create(x, y, layout.actionX, layout.actionY, 128, 32, 65, 27, nullptr, layout.actionImage, 1,
                        uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    // Disabled until the slots make ActionReady true.
    actionButton.Enable(0);
    CreateCloseButton(483, 3);
    text.Create(x, y, 26, 92, 193, 10, 255, 255, 255);
    text.SetLineHeight(16);
    text.SetText(GetMsg(layout.description));
    craftslots::CreateHelpScrollBar(scrollBar, x, y);
}

void CCraftSlotWindow::ClearSlot(int32_t n, bool release)
{
    SlotRecord& s = slots[size_t(n)];
    // Only filled, locking drop slots unlock; release false empties the slot without any lock
    // event.
    if (release && layout.locks && n < layout.dropSlots && s.filled)
        PostInventoryUnlock(s.bag, s.slot);
    s.bag = kEmptyBag;
    s.slot = 0;
    s.filled = 0;
    UpdateActionButton();
}

void CCraftSlotWindow::FillSlot(int32_t n, uint8_t bag, uint8_t slot)
{
    SlotRecord& s = slots[size_t(n)];
    s.bag = bag;
    s.slot = slot;
    s.filled = 1;
    // The lock is posted for drop slots only; slots past dropSlots are filled without it.
    if (layout.locks && n < layout.dropSlots)
        PostInventoryLock(bag, slot);
    UpdateActionButton();
}

// The first match wins; returns -1 when no filled slot holds the position.
int32_t CCraftSlotWindow::SlotHolding(uint8_t bag, uint8_t slot) const
{
    for (int32_t n = 0; n < layout.slotCount; ++n)
    {
        const SlotRecord& s = slots[size_t(n)];
        if (s.filled && s.bag == bag && s.slot == slot)
            return n;
    }
    return -1;
}

void CCraftSlotWindow::UpdateActionButton()
{
    actionButton.Enable(ActionReady() ? 1 : 0);
}

bool CCraftSlotWindow::InPressArea(int32_t n, int32_t px, int32_t py) const
{
    return craftslots::InSlotSquare(slots[size_t(n)], x, y, px, py);
}

bool CCraftSlotWindow::InDropArea(int32_t n, int32_t px, int32_t py) const
{
    return craftslots::InDropSquare(slots[size_t(n)], x, y, px, py);
}

void CCraftSlotWindow::CopySheetDrag(CWindow* sheet)
{
    // While one of the window's own drop slots is dragged, the sheet's drag is not copied, so
    // dragBag and dragSlot keep their values.
    if (ownDrag < 0 || ownDrag >= layout.dropSlots)
        craftslots::CopyInventoryDrag(sheet, dragBag, dragSlot);
}

// One matching slot per frame: the notice stays set so that the next frame tests the others.
int32_t CCraftSlotWindow::RunItemMoveNotice(CWindow* sheet)
{
    CPlayerData* pd = ThePlayerData;
    // -1 tells Process that no notice is pending and processing goes on.
    if (!pd->CraftLock[0])
        return -1;
    const uint8_t* notice = pd->CraftLock;
    for (int32_t n = 0; n < layout.slotCount; ++n)
    {
        if (!craftslots::TouchedByMove(slots[size_t(n)], notice))
            continue;
        ClearSlot(n, true);
        craftslots::ResetSheetPick(sheet);
        dragSlot = kNoDrag;
        return 1;
    }
    pd->CraftLock[0] = 0;
    return -1;
}

// The drag ends with the release whatever it did: the dragged position serves the drop (the mix
// compares it with its slots) and is forgotten afterwards.
int32_t CCraftSlotWindow::RunRelease(CWindow* sheet)
{
    const int32_t r = DropOnRelease(sheet);
    ownDrag = -1;
    dragSlot = kNoDrag;
    return r;
}

int32_t CCraftSlotWindow::DropOnRelease(CWindow* sheet)
{
    const UiMouseState mouse = UiMouse();
    if (ownDrag >= 0)
    {
        // Released back on its own drop square, the slot keeps its item, and -1 lets Process go
        // on.
        if (InDropArea(ownDrag, mouse.x, mouse.y))
            return -1;
        ClearSlot(ownDrag, true);
        craftslots::ResetSheetPick(sheet);
        return 1;
    }
    if (dragSlot == kNoDrag)
        return -1;
    const uint8_t bag = dragBag, slot = dragSlot;
    for (int32_t n = 0; n < layout.dropSlots; ++n)
    {
        if (!InDropArea(n, mouse.x, mouse.y))
            continue;
        // A refused item still ends the drop: the release is used and the sheet's pick reset.
        if (CanPlace(n, bag, slot))
        {
            // The slot's previous position is unlocked before BeforeDrop runs and the new position
            // locks.
            ClearSlot(n, true);
            BeforeDrop(n);
            FillSlot(n, bag, slot);
        }
        craftslots::ResetSheetPick(sheet);
        return 1;
    }
    return -1;
}

int32_t CCraftSlotWindow::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    CopySheetDrag(sheet);
    if (const int32_t r = RunItemMoveNotice(sheet); r >= 0)
        return r;
    // Both buttons update every frame; if both fire, the action wins and back is not reported.
    const bool back = backButton.Update(x, y) != 0;
    const bool action = actionButton.Update(x, y) != 0;
    if (action)
    {
        Act();
        return 0;
    }
    if (back)
        return kBack;
    const UiMouseState mouse = UiMouse();
    // A fresh press first forgets any own drag, then picks the first slot whose press square holds
    // the pointer.
    if (mouse.FreshPress())
    {
        ownDrag = -1;
        for (int32_t n = 0; n < layout.slotCount; ++n)
            if (InPressArea(n, mouse.x, mouse.y))
            {
                ownDrag = n;
                return 1;
            }
    }
    if (mouse.left == uihelpers::kReleased)
        if (const int32_t r = RunRelease(sheet); r >= 0)
            return r;
    // The close button is reached only when no slot press or drop took the frame.
    if (closeButton.Update(x, y))
        return kClose;
    if (mouse.FreshPress() && (scrollBar.IsMouseOverArea(1) || backButton.IsMouseOver(1) ||
                               actionButton.IsMouseOver(1) || closeButton.IsMouseOver(1)))
        return 1;
    if (DragMove())
        return 1;
    // A release over the window that nothing else took still clears the sheet's pick.
    if (mouse.left == uihelpers::kReleased && uihelpers::Contains(*this, mouse.x, mouse.y))
    {
        craftslots::ResetSheetPick(sheet);
        return 1;
    }
    return 0;
}

// A slot whose item has no record any more is emptied (without a lock event).
void CCraftSlotWindow::DrawSlots()
{
    for (int32_t n = 0; n < layout.slotCount; ++n)
    {
        const SlotRecord& s = slots[size_t(n)];
        if (!s.filled)
            continue;
        if (!craftslots::RecordOf(s))
            ClearSlot(n, false);
        else
            craftslots::DrawSlotIcon(s, x, y, 0xFFFFFFFF, 1);
    }
}

void CCraftSlotWindow::ShowSlotTooltip()
{
    const UiMouseState mouse = UiMouse();
    for (int32_t n = 0; n < layout.slotCount; ++n)
        if (craftslots::ShowSlotTooltip(tooltip, slots[size_t(n)], x, y, mouse.x, mouse.y))
            return;
}

void CCraftSlotWindow::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kCraftTitleCentre);
    text.Render(x, y, 1, kCraftTextOutline);
    scrollBar.Render(x, y);
    backButton.Render(x, y);
    actionButton.Render(x, y);
    closeButton.Render(x, y);
    tooltip.shown = 0;
    BeforeSlots();
    DrawSlots();
    // The flash is drawn at the window-relative position of the layout's flashSlot.
    const SlotRecord& lit = slots[size_t(layout.flashSlot)];
    flash.Render(x + lit.x, y + lit.y);
    const UiMouseState mouse = UiMouse();
    // Looked up only for an own drag; the icon is drawn only if that slot is still filled.
    const ITEM_DATA* dragged =
        ownDrag >= 0 ? craftslots::InventoryItem(slots[size_t(ownDrag)].bag, slots[size_t(ownDrag)].slot)
                     : nullptr;
    if (dragged && slots[size_t(ownDrag)].filled)
        CInfoBox::DrawItemIcon(kDraggedIcon, mouse.x - kDragIconOffset, mouse.y - kDragIconOffset,
                               dragged->Type, dragged->TypeId, 1, 0, 1);
    ShowSlotTooltip();
}
