#include "platform/window/Window.h"

#include <SDL.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/GLDevice.h"
#include "platform/ime/Ime.h"
#include "platform/ime/ImeEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/net/NetSocket.h"
#include "platform/web/WebEvents.h"

// A link-time seam for the tests (tests/kit/ProgramTaps.cpp defines it; no program library does, so
// in the program it is null): run at the start of every queue read.
void PumpPassTap() __attribute__((weak));

namespace platform::window
{

struct AppWindow
{
    SDL_Window* sdl = nullptr;
    std::string className;
    std::string title;
    WindowProc proc = nullptr;
    bool iconic = false;
    bool zoomed = false;
};

namespace
{

struct WindowState
{
    std::map<std::string, WindowProc> classes;
    std::vector<std::unique_ptr<AppWindow>> windows;
    std::deque<WindowMessage> queue;
    // Destroyed windows whose SDL window is kept (hidden) until their class is unregistered: a
    // graphics device made on the window may still be released after the window is gone.
    std::vector<std::pair<std::string, SDL_Window*>> destroyed;
    bool videoStarted = false;
    std::string lastError;
    std::array<bool, 256> keyDown{};
    std::array<bool, 256> keyPressedSinceQuery{};
    // The keyboard device's code of the key that last went down under each virtual key, to ask the
    // input layer what the frame's keyboard read saw of it.
    std::array<uint8_t, 256> keyCode{};
    // An SDL event left queued until a frame reads the input before it (InputMustWait).
    bool holding = false;
    uint32_t readsWhenHeld = 0;
    // The queue ran dry while an event was held and no frame has read the input since: whatever
    // pumps now reads no input (a wait, a screen without input), so the held event goes on.
    bool dryWhileHolding = false;
};

WindowState& State()
{
    static WindowState state;
    return state;
}

AppWindow* Known(WindowHandle window)
{
    if (!window)
        return nullptr;
    for (auto& w : State().windows)
        if (w.get() == window)
            return w.get();
    return nullptr;
}

AppWindow* BySdlId(uint32_t id)
{
    for (auto& w : State().windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == id)
            return w.get();
    return nullptr;
}

// The offscreen and dummy video drivers show nothing. SDL falls back on them when no display can be
// reached (no DISPLAY, or an X server that does not take connections yet), and a program that went
// on there would run with nobody seeing it; they serve only when asked for by name (tests).
bool DriverShowsWindows()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
        return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::strstr(asked, driver) != nullptr;
}

// A driver with a real display has the pointer's own position on the screen; the offscreen and
// dummy drivers know only the events they were given.
bool DriverHasPointer()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

AppWindow* FirstWindow()
{
    return State().windows.empty() ? nullptr : State().windows.front().get();
}

void Post(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    State().queue.push_back(WindowMessage{window, message, wParam, lParam});
}

void TrackKeyCode(uint32_t vk, bool down, uint8_t code)
{
    if (vk == 0 || vk > 255)
        return;
    WindowState& s = State();
    if (down && !s.keyDown[vk])
    {
        s.keyPressedSinceQuery[vk] = true;
        s.keyCode[vk] = code;
    }
    s.keyDown[vk] = down;
}

void TrackKey(const SDL_KeyboardEvent& key)
{
    const bool down = key.type == SDL_KEYDOWN;
    const uint8_t code = KeyCodeFromScancode(key.keysym.scancode);
    TrackKeyCode(VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode), down, code);
    TrackKeyCode(SideVirtualKeyFromSdl(key.keysym.scancode), down, code);
}

// One SDL event as window messages.
void TranslateEvent(const SDL_Event& e)
{
    // A web page over the game window takes what is its own first, as a browser window over the
    // game window took it.
    if (platform::WebHandleEvent(e))
        return;
    InputHandleEvent(e);
    ImeHandleEvent(e);
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
        TrackKey(e.key);

    switch (e.type)
    {
    case SDL_QUIT:
        // The system asks the program to end (the last window closed, or a termination signal):
        // the same as closing the game window.
        if (AppWindow* w = FirstWindow())
            Post(w, WinMsg::Close, 0, 0);
        break;
    case SDL_WINDOWEVENT:
    {
        AppWindow* w = BySdlId(e.window.windowID);
        if (!w)
            break;
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            Post(w, WinMsg::Close, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(w, WinMsg::ActivateApp, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(w, WinMsg::ActivateApp, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        {
            uint32_t width = uint32_t(e.window.data1) & 0xFFFF;
            uint32_t height = uint32_t(e.window.data2) & 0xFFFF;
            Post(w, WinMsg::Size, 0, int64_t((height << 16) | width));
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            Post(w, WinMsg::WindowPosChanged, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Post(w, WinMsg::SysCommand, SysCmd::Minimize, SysCmd::AlreadyDone);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            Post(w, WinMsg::SysCommand, SysCmd::Maximize, SysCmd::AlreadyDone);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Post(w, WinMsg::SysCommand, SysCmd::Restore, SysCmd::AlreadyDone);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }

    // Key and character messages the input-method layer made of the event go to the game window.
    ImeMessage ime{};
    while (ImeTakeMessage(ime))
        Post(FirstWindow(), ime.message, ime.wParam, ime.lParam);
}

volatile std::sig_atomic_t HangupPending = 0;

void OnHangup(int)
{
    HangupPending = 1;
}

// The terminal that started the program closed: the program ends in order, as SDL has it end on
// SIGTERM and SIGINT (its quit event, the same as closing the game window). A hang-up the program
// was started to ignore (nohup) stays ignored.
void CatchHangup()
{
    struct sigaction old
    {
    };
    if (::sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
        return;
    struct sigaction sa
    {
    };
    sa.sa_handler = OnHangup;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &sa, nullptr);
}

// Takes SDL's waiting events in order, up to the first one that has to wait for a frame.
void Fill()
{
    NetPollEvents();
    platform::WebPumpEngine();
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    if (HangupPending)
    {
        HangupPending = 0;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    WindowState& s = State();
    bool release = false;
    if (s.holding)
    {
        release = s.dryWhileHolding && InputReadCount() == s.readsWhenHeld;
        s.holding = false;
        s.dryWhileHolding = false;
    }
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    {
        // The game's frames read no input of a page: nothing of a page waits for them.
        if (!release && !platform::WebClaimsEvent(e) && InputMustWait(e))
        {
            s.holding = true;
            s.readsWhenHeld = InputReadCount();
            break;
        }
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            break;
        TranslateEvent(e);
    }
    ImeMessage ime{};
    while (ImeTakeMessage(ime))
        Post(FirstWindow(), ime.message, ime.wParam, ime.lParam);
}

// Minimise, maximise or restore; a change the system made already is only recorded (carrying it
// out again could undo a later one still queued).
void CarryOutSysCommand(AppWindow* w, uint64_t command, bool alreadyDone)
{
    if (!w)
        return;
    switch (command)
    {
    case SysCmd::Minimize:
        if (!alreadyDone)
            SDL_MinimizeWindow(w->sdl);
        w->iconic = true;
        break;
    case SysCmd::Maximize:
        if (!alreadyDone)
            SDL_MaximizeWindow(w->sdl);
        w->iconic = false;
        w->zoomed = true;
        break;
    case SysCmd::Restore:
        if (!alreadyDone)
            SDL_RestoreWindow(w->sdl);
        // Restoring a minimised window brings back the size it had; a maximised one becomes
        // normal.
        if (w->iconic)
            w->iconic = false;
        else
            w->zoomed = false;
        break;
    default:
        break;
    }
}

} // namespace

int GetSystemMetrics(int metric)
{
    switch (metric)
    {
    case MetricScreenWidth:
    case MetricScreenHeight:
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            State().videoStarted = true;
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return metric == MetricScreenWidth ? 1024 : 768;
        return metric == MetricScreenWidth ? mode.w : mode.h;
    }
    default:
        return 0;
    }
}

bool RegisterClass(const char* className, WindowProc proc)
{
    if (!className || !*className || !proc)
        return false;
    State().classes[className] = proc;
    return true;
}

bool UnregisterClass(const char* className)
{
    if (!className)
        return false;
    WindowState& s = State();
    for (auto it = s.destroyed.begin(); it != s.destroyed.end();)
    {
        if (it->first == className)
        {
            SDL_DestroyWindow(it->second);
            it = s.destroyed.erase(it);
        }
        else
            ++it;
    }
    return s.classes.erase(className) != 0;
}

WindowHandle CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                          int height)
{
    WindowState& s = State();
    s.lastError.clear();
    auto cls = s.classes.find(className ? className : "");
    if (cls == s.classes.end())
    {
        s.lastError = "unknown window class";
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            s.lastError = SDL_GetError();
            return nullptr;
        }
        s.videoStarted = true;
    }
    CatchHangup();
    if (!DriverShowsWindows())
    {
        s.lastError = std::string("no display can show it (the video system fell back on its ") +
                      SDL_GetCurrentVideoDriver() + " driver)";
        return nullptr;
    }
    GfxPrepareWindowAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= (style & StyleVisible) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (style & StylePopup)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl =
        SDL_CreateWindow(title ? title : "", x, y, std::max(width, 1), std::max(height, 1), flags);
    if (!sdl)
    {
        s.lastError = SDL_GetError();
        return nullptr;
    }

    auto w = std::make_unique<AppWindow>();
    w->sdl = sdl;
    w->className = cls->first;
    w->title = title ? title : "";
    w->proc = cls->second;
    AppWindow* handle = w.get();
    s.windows.push_back(std::move(w));
    InputSetWindow(sdl);
    handle->proc(handle, WinMsg::Create, 0, 0);
    return handle;
}

std::string LastWindowError()
{
    return State().lastError;
}

bool DestroyWindow(WindowHandle window)
{
    AppWindow* w = Known(window);
    if (!w)
        return false;
    w->proc(w, WinMsg::Destroy, 0, 0);
    WindowState& s = State();
    // The procedure may have destroyed it already.
    auto it = std::find_if(s.windows.begin(), s.windows.end(), [&](auto& p) { return p.get() == window; });
    if (it == s.windows.end())
        return true;
    // A key or button held in a window that is gone is never released to us: the next window
    // starts with none held (a test process makes one client window after another).
    InputSetWindow(nullptr);
    InputResetState();
    SDL_HideWindow(w->sdl);
    s.destroyed.emplace_back(w->className, w->sdl);
    s.windows.erase(it);
    // Messages still queued for it go nowhere.
    for (WindowMessage& m : s.queue)
        if (m.window == window)
            m.window = nullptr;
    return true;
}

bool SetWindowPos(WindowHandle window, int x, int y, int width, int height)
{
    AppWindow* w = Known(window);
    if (!w)
        return false;
    SDL_SetWindowPosition(w->sdl, x, y);
    SDL_SetWindowSize(w->sdl, std::max(width, 1), std::max(height, 1));
    return true;
}

WindowHandle FindWindow(const char* className, const char* title)
{
    for (auto& w : State().windows)
        if ((!className || w->className == className) && (!title || w->title == title))
            return w.get();
    return nullptr;
}

bool IsWindow(WindowHandle window)
{
    return Known(window) != nullptr;
}

void* GetSdlWindow(WindowHandle window)
{
    AppWindow* w = Known(window);
    return w ? w->sdl : nullptr;
}

void ShowWindow(WindowHandle window, int command)
{
    AppWindow* w = Known(window);
    if (!w)
        return;
    if (command == 0)
    {
        SDL_HideWindow(w->sdl);
        return;
    }
    SDL_ShowWindow(w->sdl);
    Post(w, WinMsg::ActivateApp, 1, 0);
}

void UpdateWindow(WindowHandle window)
{
    (void)window; // nothing is painted by the system
}

void SetFocus(WindowHandle window)
{
    if (AppWindow* w = Known(window))
        SDL_RaiseWindow(w->sdl);
}

void SetCursor(const void* cursor)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
}

bool PeekMessage(WindowMessage& message, bool remove)
{
    WindowState& s = State();
    if (PumpPassTap)
        PumpPassTap();
    if (s.queue.empty())
        Fill();
    if (s.queue.empty())
    {
        if (s.holding)
            s.dryWhileHolding = true;
        return false;
    }
    message = s.queue.front();
    if (remove)
        s.queue.pop_front();
    return true;
}

bool GetMessage(WindowMessage& message)
{
    while (!PeekMessage(message, true))
    {
        if (SDL_WasInit(SDL_INIT_EVENTS))
            SDL_WaitEventTimeout(nullptr, 10);
        else
            SDL_Delay(10);
    }
    return message.message != WinMsg::Quit;
}

void TranslateMessage(const WindowMessage& message)
{
    (void)message;
}

bool PumpOne()
{
    WindowMessage message;
    if (!PeekMessage(message, false))
        return false;
    GetMessage(message);
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

intptr_t DispatchMessage(const WindowMessage& message)
{
    AppWindow* w = Known(message.window);
    if (!w)
        return 0;
    return w->proc(w, message.message, message.wParam, message.lParam);
}

bool PostMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (window && !Known(window))
        return false;
    Post(window, message, wParam, lParam);
    return true;
}

intptr_t SendMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    AppWindow* w = Known(window);
    return w ? w->proc(w, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    Post(nullptr, WinMsg::Quit, uint64_t(int64_t(exitCode)), 0);
}

intptr_t DefWindowProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (message == WinMsg::Close)
        DestroyWindow(window);
    else if (message == WinMsg::SysCommand)
        CarryOutSysCommand(Known(window), wParam, lParam == SysCmd::AlreadyDone);
    return 0;
}

bool GetWindowRect(WindowHandle window, WindowRect& rect)
{
    rect = WindowRect{};
    AppWindow* w = Known(window);
    if (!w)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowPosition(w->sdl, &rect.left, &rect.top);
    SDL_GetWindowSize(w->sdl, &width, &height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return true;
}

bool IsIconic(WindowHandle window)
{
    AppWindow* w = Known(window);
    return w && w->iconic;
}

bool IsZoomed(WindowHandle window)
{
    AppWindow* w = Known(window);
    return w && w->zoomed;
}

void GetCursorPos(int& x, int& y)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) && DriverHasPointer())
    {
        SDL_GetGlobalMouseState(&x, &y);
        return;
    }
    int32_t cx = 0, cy = 0;
    InputGetCursorPos(cx, cy);
    x = cx;
    y = cy;
}

int16_t GetAsyncKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    if (uint32_t(virtualKey) == VirtualKey::LeftButton)
        return InputIsButtonDown(0) ? int16_t(0x8000) : int16_t(0);
    WindowState& s = State();
    auto vk = size_t(virtualKey);
    // Down for the whole frame whose keyboard read saw it down: a tap that went down and up again
    // between two slow frames is down for the frame that reads it, as it is on the keyboard device,
    // so that the frame's code sees the key alike through either.
    const bool down = s.keyDown[vk] || (s.keyCode[vk] != 0 && InputKeySeenDown(s.keyCode[vk]));
    int16_t state = down ? int16_t(0x8000) : int16_t(0);
    if (s.keyPressedSinceQuery[vk])
        state = int16_t(state | 1);
    s.keyPressedSinceQuery[vk] = false;
    return state;
}

// Declared for the tests in tests/kit/StateQueries.h.
void ResetForTest()
{
    WindowState& s = State();
    s.keyDown.fill(false);
    s.keyPressedSinceQuery.fill(false);
    s.keyCode.fill(0);
    s.holding = false;
    s.dryWhileHolding = false;
    while (!s.windows.empty())
    {
        AppWindow* w = s.windows.back().get();
        InputSetWindow(nullptr);
        SDL_DestroyWindow(w->sdl);
        s.windows.pop_back();
    }
    InputResetState();
    for (auto& d : s.destroyed)
        SDL_DestroyWindow(d.second);
    s.destroyed.clear();
    s.queue.clear();
    s.classes.clear();
}

// Declared for the tests in tests/kit/StateQueries.h.
bool AtRestForTest()
{
    const WindowState& s = State();
    return s.windows.empty() && s.queue.empty() && !s.holding &&
           std::find(s.keyDown.begin(), s.keyDown.end(), true) == s.keyDown.end();
}

} // namespace platform::window
