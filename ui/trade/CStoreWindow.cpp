/*
 * Shared logic of the store windows: a paged grid of entries, a press that picks an entry or
 * switches the page, and a take-out of the picked entry to an inventory bag place that may charge
 * a fee and may ask first. Process runs once a frame in a fixed order. An open fee confirmation is
 * updated first. Then a release goes to the subclass's OnRelease and a fresh press to OnPress,
 * followed by the close button and Idle. The picked slot, the page and the confirmation box are
 * shared by Process and Render, and Render shows no drag icon or tooltip while the box is open.
 * Subclasses supply the entries, the tooltips, the release handling and the moves that are sent.
 */
#include "ui/trade/CStoreWindow.h"

#include <string>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/SettingsSave.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/InterfaceHelpers.h"

namespace
{

constexpr uint8_t kFeeFreeKind = 94;
constexpr int32_t kConfirmationKind = 3;
constexpr int32_t kTooPoor = 303;
constexpr uint8_t kDraggingCursor = 6;

// The edges count as inside, so a point exactly on box.x + box.width still hits the box.
bool InsideBox(const CMessage& box, int32_t mx, int32_t my)
{
    return box.x <= mx && mx <= box.x + box.width && box.y <= my && my <= box.y + box.height;
}

} // namespace

CStoreWindow::CStoreWindow(int32_t tabLeft, int32_t selectedShift)
    : CNpcWindow(kWidth, kHeight), grid(tabLeft, selectedShift)
{
}

CStoreWindow::~CStoreWindow()
{
    grid.Release();
}

void CStoreWindow::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    // The background file comes from a pure virtual, so it can only be asked for from Init, on the
    // finished object, and not from the constructor.
    grid.Load(BackgroundFile());
    LoadFace();
    CreateCloseButton(309, 5);
}

bool CStoreWindow::ReadShowMessageStore()
{
    const std::string value =
        platform::profile::GetString("INTERFACE", "SHOW_MESSAGE_STORE", "", ConfigIniPath);
    // A missing or empty key is written back empty and treated as asking. Any other value asks
    // only when it is exactly "TRUE", so "true" or "1" turns the prompt off.
    if (value.empty())
    {
        SaveSetting("INTERFACE", "SHOW_MESSAGE_STORE", "");
        return true;
    }
    return value == "TRUE";
}

uint32_t CStoreWindow::WithdrawalFee(uint32_t price)
{
    // The float 0.05f widens to about 0.0500000007. A price of 20 gives 1.0000000149 and a fee of
    // 1, a price of 19 gives 0.95 and a fee of 0, and a price of 1000 gives a fee of 50.
    const double rate = double(0.05f);
    return uint32_t(double(price) * rate);
}

const ITEM_INFO* CStoreWindow::RecordOf(const ITEM_DATA& item)
{
    if (item.Type == 0)
        return nullptr;
    return ThePlayerData->GameTables.GetItemInfo(item.Type, item.TypeId);
}

bool CStoreWindow::IsFeeFree(const ITEM_INFO& record)
{
    return itemfields::Category(record) == kFeeFreeKind;
}

bool CStoreWindow::IsNotStorable(const ITEM_INFO* record)
{
    return record && itemfields::NotTradeable(*record) != 0;
}

int32_t CStoreWindow::TakeOutStep(const ITEM_INFO& record)
{
    // Fee-free kinds skip both the money check and the SHOW_MESSAGE_STORE prompt.
    if (IsFeeFree(record))
        return 1;
    // The record's price is read as unsigned: a negative price is a large fee, never a refund.
    const uint32_t fee = WithdrawalFee(uint32_t(itemfields::BasePrice(record)));
    if (ThePlayerData->Money < fee)
    {
        uihelpers::PrintSystemMessage(kTooPoor, 17);
        return 0;
    }
    // The money only has to cover the fee here; nothing is deducted. 2 asks first, 1 sends at
    // once.
    return ReadShowMessageStore() ? 2 : 1;
}

void CStoreWindow::SendMove(uint8_t, uint8_t, uint8_t, uint8_t) {}

bool CStoreWindow::MayTakeOutTo(const ITEM_INFO&, uint8_t, uint8_t)
{
    return true;
}

void CStoreWindow::TakeOut(uint8_t storeBag, uint8_t bag, uint8_t bagSlot)
{
    const CStoreGrid::Entry entry = EntryAt(picked);
    const ITEM_INFO* record =
        entry.type != 0 ? ThePlayerData->GameTables.GetItemInfo(entry.type, uint8_t(entry.typeId)) : nullptr;
    if (!record || !MayTakeOutTo(*record, bag, bagSlot))
        return;
    // A 0 from TakeOutStep falls to the default branch: nothing is sent, and the reason was
    // already printed there.
    switch (TakeOutStep(*record))
    {
    case 1:
        SendMove(storeBag, picked, bag, bagSlot);
        break;
    case 2:
        OpenFeeConfirmation(picked, bag, bagSlot);
        break;
    default:
        break;
    }
}

bool CStoreWindow::DropOntoBags(uint8_t storeBag, CWindow* sheet, IInventoryWindow* inventory,
                                const UiMouseState& mouse)
{
    if (!sheet || !inventory || !OverBagArea(*sheet, mouse.x, mouse.y))
        return false;
    const int32_t slot = inventory->BagSlotUnderMouse();
    const uint8_t bag = inventory->DragBag();
    // Only the first inventory page and bags 1 to BagCount-1 accept the entry. Bag 0 or an
    // out-of-range slot moves nothing, but the release is still claimed by the true below.
    if (inventory->PageFlag() == 0 && bag >= 1 && bag < BagCount && slot >= 0 && slot < BagSlotCount)
        TakeOut(storeBag, bag, uint8_t(slot));
    return true;
}

void CStoreWindow::OpenFeeConfirmation(uint8_t slot, uint8_t bag, uint8_t bagSlot)
{
    // At most one confirmation can be open. A second take-out while one is open is dropped, and
    // the pending move is not overwritten.
    if (confirmBox)
        return;
    auto box = uihelpers::Make<CMessage>();
    if (!box)
        return;
    box->Create(kConfirmationKind);
    pendingSlot = slot;
    pendingBag = bag;
    pendingBagSlot = bagSlot;
    confirmBox = std::move(box);
}

void CStoreWindow::CloseConfirmation()
{
    confirmBox.reset();
}

int32_t CStoreWindow::CloseSubDialog()
{
    if (!confirmBox)
        return 0;
    CloseConfirmation();
    return 1;
}

int32_t CStoreWindow::FirstEmptyOf(int32_t tab) const
{
    for (int32_t cell = 0; cell < CStoreGrid::kPerPage; ++cell)
        if (EntryAt(CStoreGrid::SlotOf(tab, cell)).type == 0)
            return CStoreGrid::SlotOf(tab, cell);
    return -1;
}

int32_t CStoreWindow::MoveTarget(int32_t rx, int32_t ry) const
{
    if (CStoreGrid::InGrid(rx, ry))
    {
        const int32_t cell = CStoreGrid::CellAt(rx, ry);
        const int32_t target = cell >= 0 ? CStoreGrid::SlotOf(page, cell) : -1;
        // Letting go on the entry's own cell, or between cells, is no move.
        return target != picked ? target : -1;
    }
    const int32_t tab = CStoreGrid::TabAt(rx, ry);
    // TabAt gives 0 off the tabs. The current page's tab is no move, and another tab targets that
    // page's first empty slot, or nothing when that page is full.
    return tab != 0 && tab != page ? FirstEmptyOf(tab) : -1;
}

int32_t CStoreWindow::DepositTarget(int32_t stored, int32_t fullMessage, int32_t rx, int32_t ry) const
{
    if (stored >= CStoreGrid::kSlots)
    {
        uihelpers::PrintSystemMessage(fullMessage, 17);
        return -1;
    }
    const int32_t cell = CStoreGrid::CellAt(rx, ry);
    return cell >= 0 ? CStoreGrid::SlotOf(page, cell) : -1;
}

void CStoreWindow::DropSheetPick(IInventoryWindow* inventory)
{
    if (uint8_t* drag = inventory ? inventory->DragSlot() : nullptr)
        *drag = kNoPick;
}

int32_t CStoreWindow::OnPress(const UiMouseState& mouse)
{
    const int32_t rx = mouse.x - x, ry = mouse.y - y;
    // A press in the grid returns 0 even when it picks an entry, so the close button and Idle
    // still run this frame. Empty cells and gaps leave any earlier pick as it was.
    if (CStoreGrid::InGrid(rx, ry))
    {
        const int32_t cell = CStoreGrid::CellAt(rx, ry);
        const int32_t slot = cell >= 0 ? CStoreGrid::SlotOf(page, cell) : -1;
        if (slot >= 0 && EntryAt(slot).type != 0)
        {
            picked = uint8_t(slot);
            dragging = 1;
        }
        return 0;
    }
    if (const int32_t tab = CStoreGrid::TabAt(rx, ry))
    {
        page = tab;
        return 1;
    }
    return 0;
}

int32_t CStoreWindow::Idle(const UiMouseState& mouse)
{
    return CStoreGrid::InContent(mouse.x - x, mouse.y - y) ? 1 : 0;
}

int32_t CStoreWindow::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    if (confirmBox)
    {
        const int32_t answer = confirmBox->Update();
        if (answer == kBoxOk)
            SendPendingMove();
        // Both OK and Cancel close the box, after OK has sent the pending move. Any other answer,
        // such as the check box's 1, keeps it open.
        if (answer == kBoxOk || answer == kBoxCancel)
            confirmBox.reset();
        // The box does not block the grid: only a press on it stays with it.
        if (confirmBox && mouse.FreshPress() && InsideBox(*confirmBox, mouse.x, mouse.y))
            return 1;
    }
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    // A release and a fresh press are handled one or the other; a nonzero result from either ends
    // the frame with that value.
    if (mouse.left == uihelpers::kReleased)
    {
        if (const int32_t r = OnRelease(sheet, inventory, mouse))
            return r;
    }
    else if (mouse.FreshPress())
    {
        if (const int32_t r = OnPress(mouse))
            return r;
    }
    if (closeButton.Update(x, y))
        return 2;
    if (mouse.FreshPress() && closeButton.IsMouseOver(1))
        return 1;
    return Idle(mouse);
}

void CStoreWindow::Render()
{
    if (!visible)
        return;
    // Cleared every frame, and set again below only when a cell is hovered while nothing is picked
    // and no confirmation is open.
    infoBox.shown = 0;
    grid.DrawBackground(x, y);
    DrawFaceAndTitles(kTitleCentre);
    closeButton.Render(x, y);
    const int32_t hovered = grid.DrawCells(x, y, page, [this](int32_t slot) { return EntryAt(slot); });
    grid.DrawTabs(x, y, page, TabsLocked());
    // While the confirmation is open it is drawn over the grid, and the drag icon, the tooltip and
    // RenderSubDialogs are all skipped.
    if (confirmBox)
    {
        confirmBox->Render();
        return;
    }
    if (picked != kNoPick)
    {
        const CStoreGrid::Entry e = EntryAt(picked);
        const UiMouseState mouse = UiMouse();
        if (e.type != 0)
            CInfoBox::DrawItemIcon(PickedColour(), mouse.x - 16, mouse.y - 16, e.type, e.typeId, e.count, 0,
                                   1);
        CursorMode = kDraggingCursor;
    }
    else if (hovered >= 0)
    {
        const CStoreGrid::Entry e = EntryAt(hovered);
        infoBox.shown = 1;
        infoBox.itemType = e.type;
        infoBox.itemTypeId = uint8_t(e.typeId);
        ShowTooltip(hovered);
        SetInterfaceCursor();
    }
    RenderSubDialogs();
}
