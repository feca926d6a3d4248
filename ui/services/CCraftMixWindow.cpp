/*
 * Holds the part the combination windows share. CreateFrame builds the frame and slot places,
 * Process handles one frame of input and Render draws it. Input slots come before the result slot,
 * which is the last one. FillResult copies the server's answer from the shared player data into
 * the result slot each frame, and placing or releasing inputs clears it. Drags are tracked two
 * ways: ownDrag for a slot of this window being pulled out, and dragBag/dragSlot for an item
 * mirrored from the inventory sheet. Every slot change ends in SlotsChanged, so the subclass can
 * update its mix button.
 */
#include "ui/services/CCraftMixWindow.h"

#include "gamedata/CPlayerData.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kMixWindowWidth = 505, kMixWindowHeight = 363;
constexpr int32_t kMixTitleCentre = 142;

// Clears the shared answer. With CraftMode at 0, FillResult stops filling the result slot, and the
// bag and slot go to -1 so no stale position remains.
void ResetResultNotice()
{
    if (CPlayerData* pd = ThePlayerData)
    {
        pd->CraftMode = 0;
        pd->CraftBag = -1;
        pd->CraftSlot = -1;
    }
}

} // namespace

// ownDrag and noDrag both start at the slot count, an index one past the last slot, which serves
// as the no-drag value.
CCraftMixWindow::CCraftMixWindow(int32_t count)
    : CNpcWindow(kMixWindowWidth, kMixWindowHeight), ownDrag(count), noDrag(count), slotCount(count)
{
}

CCraftMixWindow::~CCraftMixWindow()
{
    for (CraftSlotRecord& s : slots)
        craftslots::Clear(s);
    backButton.ReleaseSprites();
    mixButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CCraftMixWindow::CreateFrame(int32_t wx, int32_t wy, const char* backgroundFile, int32_t helpMessage,
                                  const int32_t (*positions)[2])
{
    CNpcWindow::Init(wx, wy);
    for (int32_t i = 0; i < slotCount; ++i)
    {
        slots[i].x = positions[i][0];
        slots[i].y = positions[i][1];
    }
    background.Load("data/interface", backgroundFile, 512.0f, 512.0f);
    LoadFace();
    backButton.Create(x, y, 97, 302, 128, 32, 66, 26, nullptr, "repair_button1.tga", 0,
                      uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    mixButton.Create(x, y, 349, 390, 128, 32, 65, 27, nullptr, "Btn_Mix.tga", 1,
                     uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    CreateCloseButton(483, 3);
    text.Create(x, y, 26, 92, 193, 10, 255, 255, 255);
    text.SetLineHeight(16);
    text.SetText(GetMsg(helpMessage));
    craftslots::CreateHelpScrollBar(scrollBar, x, y);
    // A fresh window starts without an earlier answer, then lets the subclass set up its button
    // from the empty slots.
    ResetResultNotice();
    SlotsChanged();
}

void CCraftMixWindow::Place(int32_t slot, uint8_t bag, uint8_t inventorySlot, int32_t count)
{
    // Any new input drops the shown product; Release also clears the shared answer, so FillResult
    // does not bring it back.
    Release(ResultSlot());
    craftslots::Clear(slots[slot]);
    craftslots::Put(slots[slot], bag, inventorySlot, count);
    SlotsChanged();
}

void CCraftMixWindow::Release(int32_t slot)
{
    craftslots::Clear(slots[slot]);
    if (slot == ResultSlot())
        ResetResultNotice();
    SlotsChanged();
}

void CCraftMixWindow::TakeOutElsewhere(uint8_t bag, uint8_t inventorySlot, int32_t keep)
{
    for (int32_t s = 0; s < ResultSlot(); ++s)
        if (s != keep && craftslots::Holds(slots[s], bag, inventorySlot))
            Release(s);
}

void CCraftMixWindow::FillResult()
{
    const CPlayerData* pd = ThePlayerData;
    // The answer's position is used only inside the bags.
    if (!pd->CraftMode || pd->CraftBag < 0 || pd->CraftBag >= BagCount || pd->CraftSlot < 0 ||
        pd->CraftSlot >= BagSlotCount)
        return;
    CraftSlotRecord& result = slots[ResultSlot()];
    // The bounds checks above keep both values within uint8_t range before the cast.
    const uint8_t bag = uint8_t(pd->CraftBag), slot = uint8_t(pd->CraftSlot);
    // A different position replaces the old one; the same position is only put again.
    if (result.filled && !craftslots::Holds(result, bag, slot))
        craftslots::Clear(result);
    // Locked again each frame: the answer may have come while the position was let go.
    craftslots::Put(result, bag, slot, 1);
}

int32_t CCraftMixWindow::Process(CWindow* sheet)
{
    if (!visible)
        return kClose;
    if (!sheet)
        return kFree;
    // While the count dialog is open it takes all input; a positive answer is a chosen count.
    if (countDialog)
    {
        if (const int32_t r = RunCountDialog(); r > 0)
            TakeCount(r);
        return kUsed;
    }
    // Order matters: the result is refreshed first, buttons win over slot handling, and window
    // dragging comes last.
    FillResult();
    if (const int32_t r = RunButtons(); r != kFree)
        return r;
    if (HandleSlots(sheet) == kUsed)
        return kUsed;
    return DragMove() ? kUsed : kFree;
}

int32_t CCraftMixWindow::RunButtons()
{
    if (backButton.Update(x, y))
        return kBack;
    if (mixButton.Update(x, y))
    {
        Mix();
        return kUsed;
    }
    if (closeButton.Update(x, y))
        return kClose;
    // A first press on a control that did not fire is still kept from the windows below.
    if (UiMouse().FreshPress() && (backButton.IsMouseOver(1) || mixButton.IsMouseOver(1) ||
                                   closeButton.IsMouseOver(1) || scrollBar.IsMouseOverArea(1)))
        return kUsed;
    return kFree;
}

int32_t CCraftMixWindow::RunItemMove(CWindow* sheet)
{
    CPlayerData* pd = ThePlayerData;
    if (!pd->CraftLock[0])
        return kFree;
    for (int32_t s = 0; s < slotCount; ++s)
        if (craftslots::TouchedByMove(slots[s], pd->CraftLock))
        {
            // The notice stays: another slot it touches goes in the next frame.
            Release(s);
            ResetPicks(sheet);
            return kUsed;
        }
    // The notice is dropped only once no slot matches it.
    pd->CraftLock[0] = 0;
    return kFree;
}

void CCraftMixWindow::ResetPicks(CWindow* sheet)
{
    craftslots::ResetSheetPick(sheet);
    // 255 is the sheet-drag none value; noDrag is the own-drag one.
    dragSlot = 255;
    ownDrag = noDrag;
}

int32_t CCraftMixWindow::HandleSlots(CWindow* sheet)
{
    // While no own slot is dragged, the sheet's current drag is mirrored into dragBag and
    // dragSlot.
    if (ownDrag == noDrag)
        craftslots::CopyInventoryDrag(sheet, dragBag, dragSlot);
    if (RunItemMove(sheet) == kUsed)
        return kUsed;
    const UiMouseState mouse = UiMouse();
    if (mouse.left == uihelpers::kPressed)
    {
        // A held button that was pressed in an earlier frame starts nothing.
        if (!mouse.FreshPress())
            return kFree;
        for (int32_t s = 0; s < slotCount; ++s)
            if (craftslots::InSlotSquare(slots[s], x, y, mouse.x, mouse.y))
            {
                ownDrag = s;
                return kUsed;
            }
        return kFree;
    }
    return mouse.left == uihelpers::kReleased ? HandleRelease(sheet) : kFree;
}

int32_t CCraftMixWindow::HandleRelease(CWindow* sheet)
{
    const UiMouseState mouse = UiMouse();
    const int32_t own = ownDrag;
    // An own slot dropped outside its drop square is emptied; dropping it back on its square
    // leaves it and falls through.
    if (own != noDrag && !craftslots::InDropSquare(slots[own], x, y, mouse.x, mouse.y))
    {
        Release(own);
        ResetPicks(sheet);
        return kUsed;
    }
    if (dragSlot != 255)
        for (int32_t s = 0; s < ResultSlot(); ++s)
            if (craftslots::InDropSquare(slots[s], x, y, mouse.x, mouse.y))
            {
                // Copied first because ResetPicks sets dragSlot to 255.
                const uint8_t bag = dragBag, slot = dragSlot;
                ResetPicks(sheet);
                DropOn(s, bag, slot);
                return kUsed;
            }
    // A release elsewhere over the window is swallowed and ends any drag.
    if (uihelpers::Contains(*this, mouse.x, mouse.y))
    {
        ResetPicks(sheet);
        return kUsed;
    }
    // Outside the window, drags end but the release is left to others.
    ownDrag = noDrag;
    dragSlot = 255;
    return kFree;
}

void CCraftMixWindow::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kMixTitleCentre);
    text.Render(x, y, 1, 0xFF2A2A2A);
    scrollBar.Render(x, y);
    backButton.Render(x, y);
    mixButton.Render(x, y);
    closeButton.Render(x, y);
    RenderSlots();
    if (countDialog)
        countDialog->Render();
    const UiMouseState mouse = UiMouse();
    // The dragged own slot's item follows the pointer half transparent, drawn 16 pixels up and
    // left of it.
    if (ownDrag != noDrag && slots[ownDrag].filled)
        if (const ITEM_DATA* item = craftslots::InventoryItem(slots[ownDrag].bag, slots[ownDrag].slot))
            CInfoBox::DrawItemIcon(0x7FFFFFFF, mouse.x - 16, mouse.y - 16, item->Type, item->TypeId, 1, 0, 1);
    // Reset each frame; the first slot that shows its tooltip stops the loop.
    tooltip.shown = 0;
    for (int32_t s = 0; s < slotCount; ++s)
        if (craftslots::ShowSlotTooltip(tooltip, slots[s], x, y, mouse.x, mouse.y))
            break;
    ShowMoreTooltips();
}

void CCraftMixWindow::RenderSlots()
{
    for (int32_t s = 0; s < slotCount; ++s)
    {
        if (slots[s].filled && !craftslots::RecordOf(slots[s]))
            Release(s); // the place was emptied under the slot
        if (slots[s].filled)
            craftslots::DrawSlotIcon(slots[s], x, y, 0xFFFFFFFF, ShownCount(s));
        else
            DrawEmptySlot(s);
    }
}
