#pragma once

#include <array>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CResSprite.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IRaidWindow.h"

// The raid group panel: six 52-pixel rows of one raid group with class icon, leader mark, level,
// name, HP, MP and SP bars and the member's effects. Without feature 29 it shows the own group;
// with it a group chosen with five group buttons or F held with 5 to 9. A click on a row selects
// and targets its member. Shown while the player data's UnionUiReady is set; its place is not kept.
class CUnionPartyGroup : public CWindow, public IRaidWindow
{
public:
    static constexpr int32_t kRowHeight = 52;
    static constexpr int32_t kPanelWidth = 160;
    static constexpr int32_t kButtonsHeight = 24;

    CUnionPartyGroup();
    ~CUnionPartyGroup() override;

    // Always the drag result (0 or 1).
    int32_t Process() override;
    void Render() override;
    bool IsMouseOverPressed() override;
    void SelectGroup(int32_t group) override;

    // The slot of the row under a point of the screen, -1 outside the rows; a point on the line two
    // rows share belongs to the upper row.
    int32_t SlotAt(int32_t mx, int32_t my) const;
    // The group the rows show: the chosen group with feature 29, else the own group.
    static int32_t ShownGroup();

    CImageQuad rows, bars;
    std::array<CButton, 5> groupButtons;
    ResSpriteHandle classIcons, leaderMarks;
    CInfoBox effectInfo;

private:
    int32_t RowsTop() const;
    void DrawRow(int32_t top, int32_t slot);
    void DrawEffect(int32_t top, int32_t place, uint16_t skillId, uint8_t level, bool harmful);
};
