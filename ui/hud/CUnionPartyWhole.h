#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CResSprite.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IRaidWindow.h"

// The raid overview: all thirty raid slots as five columns of six cells (one column a group), each
// with the member's class icon, HP bar, name and leader mark, drawn with an opacity of its own.
// A click selects and targets a member; a right click asks for the slot's menu; a left click while
// a member is marked asks to move it there. Shown while the player data's UnionUiVisible is set.
class CUnionPartyWhole : public CWindow, public IRaidWindow
{
public:
    static constexpr int32_t kCellWidth = 98;
    static constexpr int32_t kCellHeight = 35;
    static constexpr int32_t kGridWidth = 5 * kCellWidth;
    static constexpr int32_t kGridHeight = 6 * kCellHeight;

    CUnionPartyWhole();
    ~CUnionPartyWhole() override;

    // 0 not used, 1 used (dragging too), 2 a slot was right-clicked, 3 a slot was left-clicked
    // while a member is marked for moving.
    int32_t Process() override;
    void Render() override;
    // The opacity from "ALPAH_VALUE" of [UNIONPARTY] (written as "100" when missing); the window's
    // place is not kept.
    void LoadConfig() override;
    // Writes the opacity (percent, rounded) and, in a raid, whether the overview is shown.
    void SaveConfig() override;
    bool IsMouseOverPressed() override;
    WindowAlpha* Alpha() override { return &alpha; }

    // The slot of the cell under a point of the screen, -1 outside the grid.
    int32_t SlotAt(int32_t mx, int32_t my) const;

    CImageQuad cells, bars;
    ResSpriteHandle classIcons, leaderMarks;
    WindowAlpha alpha;
};
