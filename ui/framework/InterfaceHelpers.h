#pragma once

// Small helpers and constants the interface sources share: window allocation that may fail,
// hit tests against a window, the interface's sounds and the primary button's states.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/CSoundManager.h"
#include "render/CRenderer.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/UiMouse.h"

namespace uihelpers
{

constexpr int32_t kClickSound = 30;
constexpr int32_t kWindowSound = 32;
// Primary button states.
constexpr int32_t kPressed = 1;
constexpr int32_t kReleased = 2;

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

// A sound of the interface, played at the eye.
inline void PlayWave(const char* file)
{
    if (!TheSoundManager)
        return;
    const SoundVec eye{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z};
    TheSoundManager->PlaySound3D(file, eye, 1000.0f, false);
}

} // namespace uihelpers
