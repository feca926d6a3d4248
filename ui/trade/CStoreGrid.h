#pragma once

#include <cstdint>
#include <functional>

#include "render/CImageQuad.h"

// The paged item grid the warehouse, the storage and the guild warehouse share: 240 entries on
// six pages of 40 (five rows of eight cells), the six page tabs above the cells, their images
// and the hit tests of both. Positions are relative to the window's top-left corner.
class CStoreGrid
{
public:
    static constexpr int32_t kPages = 6, kPerPage = 40, kColumns = 8, kRows = 5;
    static constexpr int32_t kSlots = kPages * kPerPage;
    static constexpr int32_t kGridLeft = 15, kGridTop = 146, kGridRight = 320, kGridBottom = 334;
    static constexpr int32_t kTabTop = 114, kTabBottom = 142, kTabStripLeft = 11;
    static constexpr int32_t kTabPitch = 52;

    // What a cell shows.
    struct Entry
    {
        uint8_t type = 0;
        uint16_t typeId = 0;
        uint8_t count = 0;
    };
    using EntryOf = std::function<Entry(int32_t slot)>;

    // tabLeft: where tab 1 stands when not selected (the warehouse's 11, the stores' 9);
    // selectedShift: how much further right the selected tab is drawn.
    CStoreGrid(int32_t tabLeft, int32_t selectedShift);

    // The window's background (512 x 512) and the tab and bag images from "data/interface".
    void Load(const char* backgroundFile);
    void Release();

    // Window-relative tests, edges included.
    static bool InGrid(int32_t rx, int32_t ry);
    static bool InTabStrip(int32_t rx, int32_t ry);
    // The grid and the tab strip together: the area the windows always claim.
    static bool InContent(int32_t rx, int32_t ry);
    // The cell (0 .. 39, row by row) under the point, -1 between or outside the cells.
    static int32_t CellAt(int32_t rx, int32_t ry);
    // The tab (1 .. 6) under the point, 0 outside the strip.
    static int32_t TabAt(int32_t rx, int32_t ry);
    static int32_t SlotOf(int32_t page, int32_t cell) { return (page - 1) * kPerPage + cell; }

    // The background at the window's corner.
    void DrawBackground(int32_t wx, int32_t wy);
    // The 40 cells of the page with their icons; the filled slot under the pointer, or -1.
    int32_t DrawCells(int32_t wx, int32_t wy, int32_t page, const EntryOf& entry) const;
    // The six tabs, the page's selected; red tints tabs 2 to 6 (a locked part of the store).
    void DrawTabs(int32_t wx, int32_t wy, int32_t page, bool redAfterFirst);

    CImageQuad background, selectedTab, otherTab, bag;

private:
    bool TabHovered(int32_t tab, int32_t rx, int32_t ry) const;

    int32_t tabLeft;
    int32_t selectedShift;
};
