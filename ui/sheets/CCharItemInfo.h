#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"

// Another player's equipment: one icon per worn item of the inspect list (with the item box under
// the mouse) and the player's figure. The interface manager opens it for request 26 after the
// server's inspect answer and deletes it when Process answers 2; it closes by itself once the two
// characters stand more than 3.0 units apart.
class CCharItemInfo : public CWindow
{
public:
    static constexpr int32_t kWidth = 256, kHeight = 287;
    static constexpr float kReach = 3.0f;
    static constexpr GfxColour kFaded = 0x99FFFFFF;

    CCharItemInfo();
    ~CCharItemInfo() override;
    CCharItemInfo(const CCharItemInfo&) = delete;
    CCharItemInfo& operator=(const CCharItemInfo&) = delete;

    // Places the window at (x, y), loads the background and makes the close button.
    void Init(int32_t atX, int32_t atY);

    int32_t Process() override;
    void Render() override;

    // The cell of an equipment position, window-relative: its corner and side (32 for positions 0
    // to 7, 16 for the others; a position above 13 lies at the window's own corner).
    struct Cell
    {
        int32_t x, y, side;
    };
    static Cell CellOf(uint8_t position);
    // The figure's world scale for a race: 100 for a DeathEater, else 120.
    static float FigureScale(uint8_t race);

    CInfoBox infoBox;
    CImageQuad background;
    CButton closeButton;

private:
    void RenderModel();
};
