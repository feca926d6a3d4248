/*
 * Runs the item box window, a 6-by-6 grid over the player data's item box slots that acts as bag
 * 200 in item moves. Process handles a release before a press. A release that ends a box drag goes
 * to ReleaseBoxItem, which checks the target bag slot and the fee. Any other release over the
 * window goes to ReleaseInventoryItem. A fresh press on a filled cell starts a box drag, and
 * closing the window also clears the sheet's item box tab.
 */
#include "ui/trade/CITemBoxTest.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/BoxWindowDrawing.h"

namespace
{

constexpr int32_t kBoxWidth = 254, kBoxHeight = 292;
constexpr int32_t kBoxGridLeft = 15, kBoxGridTop = 32, kBoxGridSide = 6, kBoxGridRight = 242,
                  kBoxGridBottom = 259;
constexpr uint8_t kBoxFeeFreeKind = 94;
constexpr int32_t kBoxNotEnoughMoney = 303;

} // namespace

CITemBoxTest::CITemBoxTest() : CNpcWindow(kBoxWidth, kBoxHeight) {}

CITemBoxTest::~CITemBoxTest() = default;

void CITemBoxTest::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "web_inven.tga", 256.0f, 512.0f);
    CreateCloseButton(231, 1);
}

uint32_t CITemBoxTest::TakeOutFee(uint32_t price)
{
    // The rate is a float widened to double and the product is truncated: price 1000 gives 50, and
    // price 19 gives 0.
    return uint32_t(double(price) * double(0.05f));
}

bool CITemBoxTest::InGrid(int32_t px, int32_t py) const
{
    return x + kBoxGridLeft <= px && px <= x + kBoxGridRight && y + kBoxGridTop <= py &&
           py <= y + kBoxGridBottom;
}

int32_t CITemBoxTest::CellAt(int32_t px, int32_t py) const
{
    return GridCellAt(x + kBoxGridLeft, y + kBoxGridTop, kBoxGridSide, kBoxGridSide, px, py);
}

int32_t CITemBoxTest::ReleaseBoxItem(CWindow* sheet, int32_t px, int32_t py)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    CPlayerData* pd = ThePlayerData;
    const uint8_t slot = picked;
    // The pick is cleared first so that every return path ends the drag.
    picked = kNoPick;
    if (!inventory || !sheet->visible || !OverBagArea(*sheet, px, py) || slot >= kSlots)
        return 0;
    const int32_t bagSlot = inventory->BagSlotUnderMouse();
    const uint8_t bag = inventory->DragBag();
    // Only an empty slot in bag 1 or higher may receive the item. Bag 0 or an occupied slot takes
    // up the release (returns 1) without sending a request.
    if (bagSlot < 0 || bagSlot >= BagSlotCount || bag < 1 || bag >= BagCount ||
        pd->Bags[bag][bagSlot].Type != 0)
        return 1;
    const ITEM_DATA& item = pd->ItemBoxSlots[slot];
    const ITEM_INFO* record = pd->GameTables.GetItemInfo(item.Type, item.TypeId);
    if (!record)
        return 0;
    // Kind-94 items come out free; any other item needs money of at least TakeOutFee of its price.
    if (itemfields::Category(*record) != kBoxFeeFreeKind &&
        pd->Money < TakeOutFee(itemfields::Price(*record)))
    {
        Refuse(kBoxNotEnoughMoney);
        return 1;
    }
    SendItem_Move(kBoxBag, slot, bag, uint8_t(bagSlot));
    return 1;
}

int32_t CITemBoxTest::ReleaseInventoryItem(CWindow* sheet, int32_t px, int32_t py)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    if (!drag || *drag == kNoPick || !uihelpers::Contains(*this, px, py))
        return 0;
    const int32_t cell = CellAt(px, py);
    // An item goes in only onto an empty cell and only from inventory page 0. In every case the
    // inventory's drag ends and the release counts as handled.
    if (cell >= 0 && ThePlayerData->ItemBoxSlots[cell].Type == 0 && inventory->PageFlag() == 0)
        SendItem_Move(inventory->DragBag(), *drag, kBoxBag, uint8_t(cell));
    *drag = kNoPick;
    return 1;
}

int32_t CITemBoxTest::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    if (mouse.left == uihelpers::kReleased)
    {
        if (dragging)
        {
            dragging = 0;
            // A box drag's release result is returned at once, skipping the inventory drop, the
            // press and the close button.
            return ReleaseBoxItem(sheet, mouse.x, mouse.y);
        }
        if (ReleaseInventoryItem(sheet, mouse.x, mouse.y))
            return 1;
        picked = kNoPick;
    }
    if (mouse.FreshPress())
    {
        const int32_t cell = CellAt(mouse.x, mouse.y);
        // CellAt gives 0..35, so the cell indexes the box slots directly; an empty cell starts no
        // drag.
        if (cell >= 0 && ThePlayerData->ItemBoxSlots[cell].Type != 0)
        {
            picked = uint8_t(cell);
            dragging = 1;
        }
    }
    if (closeButton.Update(x, y))
    {
        if (auto* inventory = dynamic_cast<IInventoryWindow*>(sheet))
            inventory->ClearItemBoxTab();
        return 2;
    }
    if (closeButton.IsMouseOver(1) || InGrid(mouse.x, mouse.y))
        return 1;
    return DragMove();
}

void CITemBoxTest::Render()
{
    if (!visible)
        return;
    const int32_t hovered = DrawBoxWindowFrame(*this, background, infoBox,
                                               [this](int32_t px, int32_t py) { return CellAt(px, py); });
    const CPlayerData* pd = ThePlayerData;
    for (int32_t cell = 0; cell < kSlots; ++cell)
    {
        const ITEM_DATA& item = pd->ItemBoxSlots[cell];
        if (item.Type == 0)
            continue;
        const int32_t cx = x + kBoxGridLeft + (cell % kBoxGridSide) * kCellPitch;
        const int32_t cy = y + kBoxGridTop + (cell / kBoxGridSide) * kCellPitch;
        CInfoBox::DrawItemIcon(0xFFFFFFFF, cx, cy, item.Type, item.TypeId, item.Count, 0, 1);
        if (cell == hovered)
        {
            infoBox.shown = 1;
            infoBox.itemType = item.Type;
            infoBox.itemTypeId = item.TypeId;
        }
    }
    if (picked != kNoPick)
    {
        const ITEM_DATA& item = pd->ItemBoxSlots[picked];
        DrawPickedIcon(item.Type, item.TypeId, item.Count);
    }
    else
    {
        SetInterfaceCursor();
        if (infoBox.shown)
            infoBox.ShowItemInfo(6, 0, 0, hovered, 0, 0, 0, nullptr);
    }
}
