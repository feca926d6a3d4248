/*
 * Runs the gift box window. Each frame Process handles a release before a fresh press, so a drag
 * picked up on one frame ends on a later release. A press on a filled cell of the current page
 * picks that gift entry, and a press in the tab band switches the page. Releasing the pick over a
 * visible sheet's bag area sends a take-out request, while an inventory item dropped on the grid
 * is cancelled. Render draws the page's icons and the six tabs, then shows either the picked icon
 * or the hovered entry's tooltip.
 */
#include "ui/trade/CGift.h"

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/BoxWindowDrawing.h"

namespace
{

constexpr int32_t kGiftWidth = 333, kGiftHeight = 314;
constexpr int32_t kGiftGridLeft = 15, kGiftGridTop = 80, kGiftGridRows = 5, kGiftGridColumns = 8;
constexpr int32_t kGiftGridRight = 320, kGiftGridBottom = 268;
constexpr int32_t kGiftTabLeft = 11, kGiftTabTop = 48, kGiftTabBottom = 76, kGiftTabPitch = 52;
constexpr int32_t kGiftClaimTop = 48;
constexpr int32_t kGiftTabWidth = 64, kGiftTabHeight = 32;

bool GiftInRect(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

} // namespace

CGift::CGift() : CNpcWindow(kGiftWidth, kGiftHeight)
{
    ThePlayerData->GiftFlag = 0;
}

CGift::~CGift() = default;

void CGift::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "ins_market_store.tga", 512.0f, 512.0f);
    tabImage.Load("data/interface", "store_slot_button2.tga", 128.0f, 256.0f);
    selectedTabImage.Load("data/interface", "store_slot_button1.tga", 128.0f, 256.0f);
    bagIcon.Load("data/interface", "inven_bag.tga", 64.0f, 32.0f);
    CreateCloseButton(309, 5);
}

int32_t CGift::TabAt(int32_t relativeX)
{
    // Pointer x outside 11..320 hits no tab. For example, x 115 gives 2 + 52/52 = tab 3, and x 320
    // gives 2 + 257/52 = tab 6.
    if (relativeX < kGiftTabLeft || relativeX > kGiftGridRight)
        return 0;
    // Tab 1 reaches x 62, each next one 52 pixels further; the last ends at the grid's edge.
    const int32_t tab = relativeX <= 62 ? 1 : 2 + (relativeX - 63) / kGiftTabPitch;
    return tab > kPages ? kPages : tab;
}

int32_t CGift::SelectTab(int32_t px)
{
    const int32_t tab = TabAt(px - x);
    if (tab == 0)
        return 0;
    page = tab;
    return 1;
}

int32_t CGift::EntryAt(int32_t px, int32_t py) const
{
    const int32_t cell =
        GridCellAt(x + kGiftGridLeft, y + kGiftGridTop, kGiftGridRows, kGiftGridColumns, px, py);
    if (cell < 0)
        return -1;
    // Pages hold 40 entries each, so cell 5 of page 2 is gift slot 45. An empty slot (type 0)
    // gives -1, so only filled entries can be picked or hovered.
    const int32_t index = (page - 1) * kPageEntries + cell;
    return ThePlayerData->GiftSlots[index].Type != 0 ? index : -1;
}

int32_t CGift::ProcessRelease(CWindow* sheet, int32_t px, int32_t py)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    // Nothing goes into the gift box: an inventory item dropped on it is refused silently.
    if (drag && *drag != kNoPick &&
        GiftInRect(px, py, x + kGiftGridLeft, y + kGiftGridTop, x + kGiftGridRight, y + kGiftGridBottom))
    {
        *drag = kNoPick;
        return 1;
    }
    if (picked == kNoPick)
        return 0;
    // The pick is cleared before the bag check, so a release anywhere else drops it without a
    // request.
    const uint8_t entry = picked;
    picked = kNoPick;
    if (sheet && sheet->visible && OverBagArea(*sheet, px, py))
    {
        SendGift_Take(entry);
        return 1;
    }
    return 0;
}

int32_t CGift::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    // The release is handled before the press, so a drag begun earlier ends before a new press can
    // replace the pick. A handled release ends the frame with 1.
    if (mouse.left == uihelpers::kReleased && ProcessRelease(sheet, mouse.x, mouse.y))
        return 1;
    if (mouse.FreshPress())
    {
        // Every fresh press clears the pick first, so a press on an empty cell leaves nothing
        // picked.
        picked = kNoPick;
        if (const int32_t entry = EntryAt(mouse.x, mouse.y); entry >= 0)
            picked = uint8_t(entry);
        else if (GiftInRect(mouse.x, mouse.y, x + kGiftTabLeft, y + kGiftTabTop, x + kGiftGridRight,
                            y + kGiftTabBottom) &&
                 SelectTab(mouse.x))
            return 1;
    }
    if (closeButton.Update(x, y))
        return 2;
    if (closeButton.IsMouseOver(1))
        return 1;
    // Over the tab band and grid (y 48..268 from the top) the window returns 1 and is not moved.
    // Anywhere else, control falls through to DragMove.
    if (GiftInRect(mouse.x, mouse.y, x + kGiftGridLeft, y + kGiftClaimTop, x + kGiftGridRight,
                   y + kGiftGridBottom))
        return 1;
    return DragMove();
}

void CGift::DrawTabs()
{
    const UiMouseState mouse = UiMouse();
    const bool inBand = GiftInRect(mouse.x, mouse.y, x + kGiftTabLeft, y + kGiftTabTop, x + kGiftGridRight,
                                   y + kGiftTabBottom);
    const int32_t hoveredTab = inBand ? TabAt(mouse.x - x) : 0;
    for (int32_t i = 1; i <= kPages; ++i)
    {
        const float tx = float(x + 9 + kGiftTabPitch * (i - 1));
        // Each tab reads its own eighth of the tab textures' height; for example, tab 3 uses v
        // 0.25..0.375.
        const float v0 = float(i - 1) / 8.0f, v1 = float(i) / 8.0f;
        if (i == page)
        {
            // The selected tab draws 6 pixels higher than the others (y + 48 instead of y + 54).
            // It switches to the right half of its texture when hovered. Unselected tabs show a
            // highlight only when hovered.
            const float u0 = hoveredTab == i ? 0.5f : 0.0f;
            selectedTabImage.DrawPart(0xFFFFFFFF, tx + 2, float(y + 48), kGiftTabWidth, kGiftTabHeight, u0,
                                      u0 + 0.5f, v0, v1);
            bagIcon.DrawPart(0xFFFFFFFF, tx + 14, float(y + 48), 32, 32, 0.0f, 0.5f, 0.0f, 1.0f);
            continue;
        }
        if (hoveredTab == i)
            tabImage.DrawPart(0xFFFFFFFF, tx, float(y + 54), kGiftTabWidth, kGiftTabHeight, 0.5f, 1.0f, v0,
                              v1);
        bagIcon.DrawPart(0xFFFFFFFF, tx + 16, float(y + 54), 32, 32, 0.5f, 1.0f, 0.0f, 1.0f);
    }
}

void CGift::Render()
{
    if (!visible)
        return;
    // hovered is the gift slot under the pointer from EntryAt, or -1. The loop arms the tooltip
    // only when it reaches that slot.
    const int32_t hovered = DrawBoxWindowFrame(*this, background, infoBox,
                                               [this](int32_t px, int32_t py) { return EntryAt(px, py); });
    const CPlayerData* pd = ThePlayerData;
    for (int32_t cell = 0; cell < kPageEntries; ++cell)
    {
        const int32_t index = (page - 1) * kPageEntries + cell;
        const BANK_SLOT& entry = pd->GiftSlots[index];
        if (entry.Type == 0)
            continue;
        // Cells run 8 to a row, so cell 13 sits in column 5 of row 1.
        const int32_t cx = x + kGiftGridLeft + (cell % kGiftGridColumns) * kCellPitch;
        const int32_t cy = y + kGiftGridTop + (cell / kGiftGridColumns) * kCellPitch;
        CInfoBox::DrawItemIcon(0xFFFFFFFF, cx, cy, entry.Type, entry.TypeId, entry.Count, 0, 1);
        if (index == hovered)
        {
            infoBox.shown = 1;
            infoBox.itemType = entry.Type;
            infoBox.itemTypeId = entry.TypeId;
        }
    }
    DrawTabs();
    if (picked != kNoPick)
    {
        const BANK_SLOT& entry = pd->GiftSlots[picked];
        DrawPickedIcon(entry.Type, entry.TypeId, entry.Count);
    }
    else
    {
        SetInterfaceCursor();
        if (infoBox.shown)
            infoBox.ShowItemInfo(5, 0, 0, hovered, 0, 0, 0, nullptr);
    }
}
