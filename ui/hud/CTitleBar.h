#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CWindow.h"

// The game's own title bar in windowed mode (feature 12): a 32-pixel bar that slides in when the
// mouse reaches the top edge and slides out two seconds after it leaves. It drags the game window,
// minimises, maximises or restores it, and quits: closing seats the character first, then a
// countdown box runs while the server ends the game. The interface manager holds one outside its
// z order (the window-maker table's title bar row), runs Process first in its frame step and draws
// it last. Its place is its own (barX, barY and the slide), not the window rectangle.
class CTitleBar : public CWindow
{
public:
    // The bar's states.
    enum State : int32_t
    {
        Hidden = 0,
        SlidingIn = 1,
        Shown = 2,
        SlidingOut = 3,
    };
    static constexpr int32_t kUsedMouse = 99;
    static constexpr int32_t kHeight = 32;
    // The bar stays this long after the mouse leaves its band, in ms.
    static constexpr uint32_t kLinger = 2000;

    CTitleBar();
    ~CTitleBar();

    // 1 in full-screen mode (nothing else happens); 99 when the bar used the mouse this frame;
    // otherwise 0, or the countdown's result (1) while quitting with the bar hidden.
    int32_t Process() override;
    // Only when feature 12 is on and the game is windowed (the manager checks).
    void Render() override;

    int32_t state = Hidden;
    int32_t barX = 0, barY = -kHeight;
    int32_t lastCursorX = 0, lastCursorY = 0;
    float slide = 0.0f;
    // The game window is dragged by the bar while CWindow's `dragging` is set.
    uint8_t offScreen = 0;
    uint8_t minimised = 0;
    uint8_t maximised = 0;
    int32_t quitting = 0;
    std::unique_ptr<CMessage> quitBox;
    CImageQuad barImage;
    CButton closeButton, minimiseButton, maximiseButton, restoreButton;
    CButton tabButton;
    CButton logoButton;
    uint32_t lastActivity = 0;

private:
    // The shown bar's buttons and the window drag; kUsedMouse when a button was used.
    int32_t ProcessShown(uint32_t now);
    void DragWindow();
    // The quit countdown's step (1).
    int32_t ProcessQuit();
    // Whether the cursor is inside the client area's top band (the bar's rows scaled to the
    // window's client size).
    bool CursorInTopBand() const;
};
