#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IQuickSlotBar.h"

struct QUICKSLOT_DATA;

// A quick bar: ten 32 x 32 cells showing one page of the player data's five pages of shortcuts
// (QuickSlots) to inventory items, the equipped mount, learned skills and basic actions. Bar 0 is
// the main bar (keys 1..9, 0; its keypad +/- and its plus button show the plus bar), bar 1 the
// plus bar (the ten ADD_KEY keys). Each bar keeps its own page (QuickSlotPage, QuickSlotPlusPage)
// and lies horizontally or vertically. Entries are dropped on the cells from the inventory, the
// skill and action sheets and the other slot bars, moved or exchanged between cells, and removed
// by dropping them outside every window. The layout stays in the player data, which sends it to
// the server at the end of the game.
class CQuickSlot : public CWindow, public IQuickSlotBar
{
public:
    static constexpr int32_t kCells = 10;
    static constexpr int32_t kPages = 5;
    static constexpr uint8_t kNone = 255;
    // Cell i's top-left corner relative to the window, and the buttons', for the two layouts.
    struct Point
    {
        int32_t x, y;
    };

    // Bar 0 the main bar, bar 1 the plus bar.
    explicit CQuickSlot(int32_t bar);
    ~CQuickSlot() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    uint8_t* DragSlot() override { return &draggedCell; }
    uint8_t DragPage() override { return page; }
    uint8_t PlusBarShown() const override { return plusBarShown; }
    int32_t DropQuickSlotEntry(uint8_t sourcePage, uint8_t index, int32_t sourceKind) override;
    int32_t DropItem(uint8_t bag, uint8_t slot) override;
    int32_t UseSlot(int32_t cell) override;

    // The cell under screen point (px, py), -1 none; edges count.
    int32_t CellAt(int32_t px, int32_t py) const;
    Point CellOrigin(int32_t cell) const;
    // This bar's page byte of the player data, a page above 4 read as 0.
    uint8_t CurrentPage() const;
    // The entry of (page, cell) when it names something a cell can hold (an item bag 1..5 below
    // slot 24, the equipment below 14, a skill of the list, an action below 16); null otherwise.
    static QUICKSLOT_DATA* UsableEntry(uint8_t page, int32_t cell);

    CImageQuad barImage;
    CImageQuad plusImage; // the main bar only
    uint8_t page = 0;
    uint8_t draggedCell = kNone;
    CInfoBox infoBox;
    uint8_t vertical = 0;
    uint8_t plusBarShown = 0;
    float pressTimer = 0.0f;
    uint8_t orientationArmed = 0;
    uint8_t plusArmed = 0;
    uint8_t hoveredBag = 0, hoveredSlot = 0;
    uint8_t barIndex = 0;

private:
    void ApplyOrientation();
    void SetPage(int32_t p);
    // The cell whose key went down this frame (the highest when several), -1 none; with `held`,
    // whether cell's key is down now.
    int32_t KeyCell() const;
    bool CellKeyDown(int32_t cell) const;
    bool OnButton(Point at, int32_t size, int32_t px, int32_t py) const;
    Point PrevPageButton() const;
    Point NextPageButton() const;
    Point OrientationButton() const;
    Point PlusButton() const;
    int32_t UseMount(uint16_t position);
    int32_t UseItemEntry(uint8_t bag, uint8_t slot);
    void RenderCell(int32_t cell, QUICKSLOT_DATA& entry, int32_t mx, int32_t my, bool& hoverSkill);
};
