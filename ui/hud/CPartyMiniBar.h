#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CResSprite.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

// One 52-pixel row per member of the own party: class icon, level, name (coloured for the
// selected member, the leader and members at 0 HP), HP, MP and SP bars and the member's effects.
// A click on a row targets that member; a right click also asks for the member's menu. Outside a
// party it shows nothing and takes nothing.
class CPartyMiniBar : public CWindow, public IFrameWindow
{
public:
    static constexpr int32_t kRowHeight = 52;
    static constexpr int32_t kBarsWidth = 160;

    CPartyMiniBar();
    ~CPartyMiniBar() override;

    // 2 right click on a member (its menu), 3 the selection changed, 1 the primary button released
    // over the bars, else 0.
    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    int32_t* SelectedSlot() override { return &selected; }
    // The primary or secondary button is down over the rows of a party of at least one member;
    // the manager then keeps the press from the world even when Process returned 0.
    bool IsMouseOverPressed() override;

    // The class icon's cell in "party_icon.tga" by class byte.
    static int32_t ClassIconIndex(uint8_t classByte);

    CImageQuad rows, graph;
    ResSpriteHandle classIcons;
    CInfoBox effectInfo;
    uint8_t memberCount = 0;
    int32_t selected = -1;
    int32_t previousSelected = -1;

private:
    bool InBars(int32_t mx, int32_t my, int32_t count) const;
    void DrawRow(int32_t index, int32_t top);
    // Draws an effect icon at place j of a row; true when the mouse is on it.
    bool DrawEffect(int32_t top, int32_t place, uint16_t skillId, uint8_t level, bool harmful);
};
