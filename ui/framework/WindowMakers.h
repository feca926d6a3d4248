#pragma once

// The window-maker table: how the interface manager makes the game windows that live above the
// framework (ui/hud, ui/sheets, ui/social, ui/trade, ui/services), whose headers the framework
// never includes. A row per window id (the windows the manager holds) and per request code (the
// on-demand NPC windows), each a plain function returning the window. The manager drives a made
// window as a CWindow, and through the interface of its kind where it needs more (IOptionsWindow
// for window id 7). The program fills the whole table at start-up (InstallSeams); a row still
// empty keeps the framework's stand-in.

#include <array>
#include <cstdint>
#include <memory>

class CWindow;

using WindowMaker = std::unique_ptr<CWindow> (*)();

class CWindowMakers
{
public:
    // The manager's window ids (0 .. 36) and the request codes of PendingUiRequest (0 .. 255).
    static constexpr int32_t kWindowIds = 37;
    static constexpr int32_t kRequestCodes = 256;

    // A row out of range is ignored (set) or empty (read).
    void SetWindow(int32_t windowId, WindowMaker maker);
    void SetRequest(int32_t code, WindowMaker maker);
    WindowMaker Window(int32_t windowId) const;
    WindowMaker Request(int32_t code) const;
    // Every row empty again.
    void Clear();

    // The window of a row; null when the row is empty or its window could not be made.
    std::unique_ptr<CWindow> MakeWindow(int32_t windowId) const;
    std::unique_ptr<CWindow> MakeRequestWindow(int32_t code) const;
    // The window of a window-id row through the interface of its kind; null (and nothing kept)
    // when the row is empty or its window lacks the interface.
    template <typename Interface> std::unique_ptr<Interface> MakeWindowAs(int32_t windowId) const
    {
        std::unique_ptr<CWindow> window = MakeWindow(windowId);
        auto* kind = dynamic_cast<Interface*>(window.get());
        if (!kind)
            return nullptr;
        window.release();
        return std::unique_ptr<Interface>(kind);
    }

private:
    std::array<WindowMaker, kWindowIds> m_windows{};
    std::array<WindowMaker, kRequestCodes> m_requests{};
};

// The one table, filled by the program at start-up.
extern CWindowMakers WindowMakers;
