#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IRaidWindow.h"
#include "ui/framework/MessageBox.h"

// The raid settings window: founds a raid from the own party or changes the raid's item division,
// auto-join, whether the overview is shown, the overview's mouse switch (feature 29) and its
// opacity; it also shows all thirty raid slots, where members are selected, targeted and moved
// as in the overview. Shown while the player data's UnionUiState is set; the interface manager
// fills its controls when it opens it and acts on its results.
class CUnionPartySet : public CWindow, public IRaidWindow
{
public:
    static constexpr int32_t kGridX = 20;
    static constexpr int32_t kGridY = 68;
    static constexpr int32_t kCellWidth = 111;
    static constexpr int32_t kCellHeight = 37;
    static constexpr int32_t kWindowWidth = 575;
    static constexpr int32_t kWindowHeight = 440;
    // The check boxes: division types 1, 2 and 4, auto-join, overview shown, overview mouse.
    enum Check : size_t
    {
        CheckDivision1,
        CheckDivision2,
        CheckDivision4,
        CheckAutoJoin,
        CheckOverview,
        CheckOverviewMouse,
        CheckCount
    };

    CUnionPartySet();
    ~CUnionPartySet() override;

    // 0 not used, 1 used, 2 a slot was right-clicked, 3 a slot was left-clicked while a member is
    // marked, 4 OK, 5 Cancel or close, 6 the slider moved.
    int32_t Process() override;
    void Render() override;
    // "FALSE" under "UNION_WINODW_VISIBLE" hides the overview; the place is not kept.
    void LoadConfig() override;
    bool IsMouseOverPressed() override;
    RaidSettingControls* RaidSettings() override { return &controls; }

    // The slot of the grid cell under a point of the screen, -1 outside; a point on a shared edge
    // belongs to the cell left of or above it.
    int32_t SlotAt(int32_t mx, int32_t my) const;

    CImageQuad background, cells, bars;
    CButton closeButton, okButton, cancelButton;
    std::array<CButton, CheckCount> checks;
    CScrollBar slider;
    std::unique_ptr<CMessageBox> messageBox;
    RaidSettingControls controls;

private:
    // The controls the manager keeps, into the check boxes and the slider, and back.
    void ShowControls();
    void KeepControls();
    int32_t Step();
    float shownSlider = -1.0f;
};
