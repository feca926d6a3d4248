#pragma once

#include <array>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

// The bar along the bottom edge of the game screen: the experience strip of the current level
// with its percentage in digit images, the own faction's blessing gauge (points towards the next
// blessing, or the time left of a running one, flashing), and the eight menu buttons the
// interface manager's hot-key step polls. Its layout follows the resolution index and is built
// again when that changes.
class CExp : public CWindow, public IFrameWindow
{
public:
    // Layout kinds by resolution index: A for 800 x 600, B for the 1024-wide bars, C for the
    // 1280-wide ones; none above index 7.
    enum LayoutKind : int32_t
    {
        KindNone = -1,
        KindA = 0,
        KindB = 1,
        KindC = 2,
    };
    static constexpr int32_t kMenuButtons = 8;
    static constexpr uint32_t kBlessingMs = 600000;

    CExp();
    ~CExp() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    int32_t ClickedMenuButton() override { return GetClickedMenuButton(); }

    // The menu button pressed this frame (the press fresh after an idle frame, over a button's hit
    // box), -1 none.
    int32_t GetClickedMenuButton();

    static LayoutKind KindOf(int32_t resolutionIndex);

    // The geometry of the current layout, in screen pixels.
    struct Geometry
    {
        int32_t originX = 0, originY = 0; // the bar origin
        int32_t expBox[4]{}, gaugeBox[4]{};
        int32_t fillX = 0, fillY = 0, gaugeX = 0, gaugeY = 0;
        int32_t percentX = 0, percentY = 0;
        int32_t fillLength = 0, fillHeight = 0, textureWidth = 0;
        int32_t gaugeLength = 0, gaugeHeight = 0;
        float fillV0 = 0, fillV1 = 0, gaugeV0 = 0, gaugeV1 = 0;
    };
    Geometry Layout() const;

    CImageQuad background, emblems, strips, digits;
    std::array<CButton, kMenuButtons> menuButtons;
    int32_t layoutIndex = -1;
    // The gauge's flash level and the clock of the previous Process (taken at construction, so
    // that the first Process takes nothing off a running blessing).
    float flashLevel = 0.0f;
    uint32_t previousProcessTime = 0;

private:
    void BuildLayout();
    void ReleaseLayout();
    void DrawGauge(const Geometry& g);
    void DrawExpBox(int32_t mx, int32_t my);
    void DrawKillRankBox(int32_t mx, int32_t my);
};
