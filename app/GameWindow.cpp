#include "app/GameWindow.h"

#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "corelibs/tqcommon/tqMessageDialog.h"
#include "engine/CTextInput.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/region/ServiceRegion.h"
#include "shell/GameTimer.h"
#include "world/CWorldMgr.h"

namespace win = platform::window;

namespace
{

// The main loop restarts the frame timer after a move: the frames the move held up are not game
// time. Before the machine exists the main loop has not started, and its first frame restarts the
// timer anyway.
void NoteWindowMoved()
{
    if (TheScreenMachine)
        TheScreenMachine->windowMoved = 1;
}

} // namespace

GameWindowRect ComputeGameWindowRect(bool fullScreen, int32_t screenWidth, int32_t screenHeight)
{
    GameWindowRect r;
    if (fullScreen)
    {
        r.style = win::StylePopup | win::StyleVisible;
        r.width = screenWidth;
        r.height = screenHeight;
        return r;
    }
    int32_t cxScreen = win::GetSystemMetrics(win::MetricScreenWidth);
    int32_t cyScreen = win::GetSystemMetrics(win::MetricScreenHeight);
    int32_t caption = win::GetSystemMetrics(win::MetricCaptionHeight);
    int32_t cxFrame = win::GetSystemMetrics(win::MetricFrameWidth);
    int32_t cyFrame = win::GetSystemMetrics(win::MetricFrameHeight);
    r.style = win::StyleVisible | win::StyleOverlappedWindow;
    r.x = cxScreen / 2 - screenWidth / 2;
    r.y = cyScreen / 2 - screenHeight / 2 - caption / 2;
    r.width = screenWidth + 2 * cxFrame;
    r.height = screenHeight + caption + 2 * cyFrame;
    if (r.x < 0)
    {
        r.x = 0;
        r.width = cxScreen;
    }
    if (r.y < 0)
    {
        r.y = 0;
        r.height = cyScreen;
    }
    return r;
}

WindowHandle RegisterGameWindowA(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height)
{
    win::RegisterClass(kGameWindowClass, WndProc);
    // The window starts hidden; the entry function shows it once the game is up.
    GameWindow = win::CreateWindow(kGameWindowClass, kGameWindowTitle, style & ~win::StyleVisible, x, y,
                                   width, height);
    return GameWindow;
}

WindowHandle RegisterGameWindowW(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Texts are UTF-8 inside the program either way.
    return RegisterGameWindowA(style, x, y, width, height);
}

WindowHandle CreateGameWindow(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height)
{
    WindowHandle w = ServiceRegion == 3 ? RegisterGameWindowW(style, x, y, width, height)
                                        : RegisterGameWindowA(style, x, y, width, height);
    SetMainWindow(w);
    return w;
}

void UnregisterGameWindow()
{
    win::UnregisterClass(kGameWindowClass);
}

int32_t PumpMessagesA()
{
    win::WindowMessage m;
    if (!win::PeekMessage(m, true))
        return 0;
    if (m.window)
    {
        win::TranslateMessage(m);
        win::DispatchMessage(m);
    }
    return 1;
}

int32_t PumpMessagesW()
{
    win::WindowMessage m;
    if (!win::PeekMessage(m, true))
        return 0;
    win::TranslateMessage(m);
    win::DispatchMessage(m);
    return 1;
}

bool PumpOneMessage()
{
    return win::PumpOne();
}

intptr_t WndProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (TheTextInput && TheTextInput->HandleMessage(window, message, wParam, lParam) == 0)
        return 0;

    switch (message)
    {
    case win::WinMsg::Create:
        win::SetCursor(nullptr);
        return 0;
    case win::WinMsg::Destroy:
        WorldRequest = 0;
        if (TheNetWork)
            TheNetWork->QuitRequested = 1;
        win::PostQuitMessage(0);
        return 0;
    case win::WinMsg::Size:
        ClientWidth = int32_t(uint64_t(lParam) & 0xFFFF);
        ClientHeight = int32_t((uint64_t(lParam) >> 16) & 0xFFFF);
        return 0;
    case win::WinMsg::Close:
        win::DestroyWindow(window);
        return 0;
    case win::WinMsg::ActivateApp:
        AppActive = int32_t(wParam);
        // Region 4's web cash-shop page is drawn inside the game window every frame, so there is no
        // browser window of its own to show again here.
        if (GetOwnCharacter() && AppActive && PointsRefreshCountdown == 0.0f)
        {
            TollanNet_SendOp(0x2605, nullptr, 0); // the point-balance request
            PointsRefreshCountdown = 60.0f;
        }
        return 0;
    case win::WinMsg::WindowPosChanged:
        return 0;
    case win::WinMsg::Command:
        return 0;
    case win::WinMsg::SysCommand:
        if (wParam == 0xF093)
            return 0;
        if (wParam == 0xF012 || wParam == 0xF020 || wParam == 0xF030 || wParam == 0xF050 || wParam == 0xF120)
            NoteWindowMoved();
        return win::DefWindowProc(window, message, wParam, lParam);
    case win::WinMsg::CaptureChanged:
        NoteWindowMoved();
        return win::DefWindowProc(window, message, wParam, lParam);
    default:
        return win::DefWindowProc(window, message, wParam, lParam);
    }
}
