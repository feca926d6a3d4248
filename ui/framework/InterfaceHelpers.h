#pragma once

// Small helpers and constants the interface sources share: window allocation that may fail,
// hit tests against a window, the interface's sounds and the primary button's states.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/UiMouse.h"

namespace uihelpers
{

constexpr int32_t kClickSound = 30;
constexpr int32_t kWindowSound = 32;
// Primary button states.
constexpr int32_t kPressed = 1;
constexpr int32_t kReleased = 2;

// A push button's five states from the four horizontal bands of the texture columns u0..u1, top
// to bottom (normal, hover, pressed, disabled), the pressed band serving the selected state too.
inline CButton::UvTable ColumnBands(float u0, float u1)
{
    static constexpr int kBand[5] = {0, 1, 2, 2, 3};
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = u0;
        uv[s * 4 + 1] = u1;
        uv[s * 4 + 2] = float(kBand[s]) * 0.25f;
        uv[s * 4 + 3] = float(kBand[s] + 1) * 0.25f;
    }
    return uv;
}

// A window whose allocation fails stays null; everything that uses one tests it.
template <class T, class... Args> std::unique_ptr<T> Make(Args&&... args)
{
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

inline bool Contains(const CWindow& w, int32_t mx, int32_t my)
{
    return w.x <= mx && int64_t(mx) <= int64_t(w.x) + w.width && w.y <= my &&
           int64_t(my) <= int64_t(w.y) + w.height;
}

// The primary button went down this frame over the window.
inline bool PressedOver(const CWindow* w)
{
    const UiMouseState mouse = UiMouse();
    return w && mouse.left == kPressed && Contains(*w, mouse.x, mouse.y);
}

// A system message printed in the chat's system pane as `type` (7 notices, 17 refusals).
inline void PrintSystemMessage(int32_t message, int32_t type)
{
    PrintText(type, GetMsg(message));
}

// A sound of the interface, played at the eye.
inline void PlayWave(const char* file)
{
    if (!TheSoundManager)
        return;
    const SoundVec eye{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z};
    TheSoundManager->PlaySound3D(file, eye, 1000.0f, false);
}

// A button image of four rows stacked vertically: normal, hover, pressed (for both pressed
// states) and disabled.
inline CButton::UvTable FourRowStrip()
{
    const int rows[5] = {0, 1, 2, 2, 3};
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 1] = 1.0f;
        uv[s * 4 + 2] = float(rows[s]) * 0.25f;
        uv[s * 4 + 3] = float(rows[s] + 1) * 0.25f;
    }
    return uv;
}

// A check box that draws only its tick: states 0, 1 and 4 are empty, 2 and 3 the whole image.
inline CButton::UvTable TickOnly()
{
    CButton::UvTable uv{};
    for (size_t s : {size_t(2), size_t(3)})
    {
        uv[s * 4 + 1] = 1.0f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

// The cancel key (KEY19 of [OPTION], Escape by default) went down this frame.
inline bool CancelKeyPressed()
{
    constexpr int32_t kCancelKey = 19;
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    const int32_t code = KeyBindings[kCancelKey];
    return keyboard && code >= 0 && code < 256 && keyboard->IsKeyPressed(uint8_t(code));
}

} // namespace uihelpers
