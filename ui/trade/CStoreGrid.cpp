/*
 * Draws and hit-tests the paged grid shared by the storage windows. After Load, each frame draws
 * DrawBackground, DrawCells and DrawTabs with the window's corner, and Release frees the four
 * images. The static hit tests take window-relative points with edges included. Pages count from
 * 1, and SlotOf maps a page and cell to a storage slot: page 2, cell 5 is slot 45. DrawCells asks
 * the caller's EntryOf for each slot, so the grid holds no item data of its own.
 */
#include "ui/trade/CStoreGrid.h"

#include "ui/framework/CInfoBox.h"
#include "ui/framework/UiMouse.h"
#include "ui/services/CNpcWindow.h"

namespace
{

constexpr GfxColour kGridWhite = 0xFFFFFFFF;
constexpr GfxColour kLockedRed = 0xFFFF0000;
constexpr int32_t kTabWidth = 64, kTabHeight = 32, kOtherTabDrop = 6;
constexpr int32_t kSelectedBagOffset = 14, kOtherBagOffset = 16;

} // namespace

CStoreGrid::CStoreGrid(int32_t tabLeft, int32_t selectedShift)
    : tabLeft(tabLeft), selectedShift(selectedShift)
{
}

void CStoreGrid::Load(const char* backgroundFile)
{
    // The background image is 512 by 512; the tab images are 128 by 256; the bag image is 64 by
    // 32.
    background.Load("data/interface", backgroundFile, 512.0f, 512.0f);
    selectedTab.Load("data/interface", "store_slot_button1.tga", 128.0f, 256.0f);
    otherTab.Load("data/interface", "store_slot_button2.tga", 128.0f, 256.0f);
    bag.Load("data/interface", "inven_bag.tga", 64.0f, 32.0f);
}

void CStoreGrid::Release()
{
    background.Release();
    selectedTab.Release();
    otherTab.Release();
    bag.Release();
}

bool CStoreGrid::InGrid(int32_t rx, int32_t ry)
{
    return rx >= kGridLeft && rx <= kGridRight && ry >= kGridTop && ry <= kGridBottom;
}

bool CStoreGrid::InTabStrip(int32_t rx, int32_t ry)
{
    return rx >= kTabStripLeft && rx <= kGridRight && ry >= kTabTop && ry <= kTabBottom;
}

bool CStoreGrid::InContent(int32_t rx, int32_t ry)
{
    return rx >= kGridLeft && rx <= kGridRight && ry >= kTabTop && ry <= kGridBottom;
}

int32_t CStoreGrid::CellAt(int32_t rx, int32_t ry)
{
    // The grid bounds are checked first, so points outside the grid are -1 before GridCellAt runs.
    if (!InGrid(rx, ry))
        return -1;
    return CNpcWindow::GridCellAt(kGridLeft, kGridTop, kRows, kColumns, rx, ry);
}

int32_t CStoreGrid::TabAt(int32_t rx, int32_t ry)
{
    if (!InTabStrip(rx, ry))
        return 0;
    // Tab 1 reaches x 62, each further tab 52 pixels from x 63; the last ends at the strip's end.
    constexpr int32_t kFirstTabRight = 62;
    if (rx <= kFirstTabRight)
        return 1;
    // Worked values: rx 62 gives tab 1, rx 63 gives (0 / 52) + 2 = 2, rx 115 gives 3, and rx 320
    // gives (257 / 52) + 2 = 6.
    const int32_t tab = (rx - kFirstTabRight - 1) / kTabPitch + 2;
    return tab > kPages ? kPages : tab;
}

void CStoreGrid::DrawBackground(int32_t wx, int32_t wy)
{
    background.Draw(float(wx), float(wy));
}

int32_t CStoreGrid::DrawCells(int32_t wx, int32_t wy, int32_t page, const EntryOf& entry) const
{
    const UiMouseState mouse = UiMouse();
    // The hovered cell is computed once per frame from window-relative mouse coordinates.
    const int32_t hoveredCell = CellAt(mouse.x - wx, mouse.y - wy);
    int32_t hovered = -1;
    for (int32_t cell = 0; cell < kPerPage; ++cell)
    {
        const int32_t slot = SlotOf(page, cell);
        const Entry e = entry(slot);
        // Slots whose entry type is 0 are skipped, so an empty slot is never reported as hovered.
        if (e.type == 0)
            continue;
        const int32_t cx = wx + kGridLeft + CNpcWindow::kCellPitch * (cell % kColumns);
        const int32_t cy = wy + kGridTop + CNpcWindow::kCellPitch * (cell / kColumns);
        CInfoBox::DrawItemIcon(kGridWhite, cx, cy, e.type, e.typeId, e.count, 0, 1);
        if (cell == hoveredCell)
            hovered = slot;
    }
    return hovered;
}

bool CStoreGrid::TabHovered(int32_t tab, int32_t rx, int32_t ry) const
{
    // Unlike TabAt, this uses the window's own tabLeft, so each tab's hover area starts where that
    // tab is drawn.
    const int32_t left = tabLeft + kTabPitch * (tab - 1);
    return rx >= left && rx <= left + kTabPitch - 1 && ry >= kTabTop && ry <= kTabBottom;
}

void CStoreGrid::DrawTabs(int32_t wx, int32_t wy, int32_t page, bool redAfterFirst)
{
    const UiMouseState mouse = UiMouse();
    const int32_t rx = mouse.x - wx, ry = mouse.y - wy;
    for (int32_t tab = 1; tab <= kPages; ++tab)
    {
        // The tab image is split into eighths vertically, and tab n uses row n - 1.
        const float v0 = float(tab - 1) / 8.0f, v1 = float(tab) / 8.0f;
        const bool hovered = TabHovered(tab, rx, ry);
        const GfxColour tint = redAfterFirst && tab >= 2 ? kLockedRed : kGridWhite;
        const int32_t left = wx + tabLeft + kTabPitch * (tab - 1);
        if (tab == page)
        {
            // The hovered selected tab uses the right half of its image and the plain one the left
            // half; it is drawn selectedShift further right, and its bag uses the left half of the
            // bag image.
            const float u0 = hovered ? 0.5f : 0.0f;
            selectedTab.DrawPart(tint, float(left + selectedShift), float(wy + kTabTop), kTabWidth,
                                 kTabHeight, u0, u0 + 0.5f, v0, v1);
            bag.DrawPart(tint, float(left + kSelectedBagOffset), float(wy + kTabTop), kTabHeight, kTabHeight,
                         0.0f, 0.5f, 0.0f, 1.0f);
            continue;
        }
        // Unselected tabs are drawn kOtherTabDrop pixels lower, their tab image only when hovered,
        // and their bag always from the right half of the bag image.
        const float top = float(wy + kTabTop + kOtherTabDrop);
        if (hovered)
            otherTab.DrawPart(tint, float(left), top, kTabWidth, kTabHeight, 0.5f, 1.0f, v0, v1);
        bag.DrawPart(tint, float(left + kOtherBagOffset), top, kTabHeight, kTabHeight, 0.5f, 1.0f, 0.0f,
                     1.0f);
    }
}
