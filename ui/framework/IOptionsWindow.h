#pragma once

#include <cstdint>
#include <memory>

#include "ui/framework/CWindow.h"

class CInterfaceMgr;

// The options window as the interface manager drives it (window id 7). The window itself lives
// above the framework; the manager and the character selection make it through the window-maker
// table (WindowMakers.h); without a row there is none.
class IOptionsWindow
{
public:
    virtual ~IOptionsWindow() = default;
    virtual CWindow* Window() = 0;
    // Opening (the window becomes visible on its menu) and closing.
    virtual void LoadTextures() = 0;
    virtual void ReleaseTextures() = 0;
    // Ends a running leave or quit countdown: 1 when there was one.
    virtual int32_t CancelExit() = 0;
    // The options hot key: opens the hidden window; on the shown one it cancels a countdown, else
    // returns from a page to the menu, else hides the window.
    virtual void OnOptionsHotKey() = 0;
    // The manager that owns the in-world window (null for the character selection's own).
    virtual void SetOwner(CInterfaceMgr* owner) = 0;
};
