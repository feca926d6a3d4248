#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The game window and its message queue, in the manner of a Windows window with a window procedure
// and a thread message queue, on SDL2. SDL events become window messages with the Windows numbers
// (WinMsg below); keyboard and text messages come from the input-method layer; socket
// notifications are delivered by the network layer's poll, which every queue read runs first.
//
// Main thread only.
namespace platform::window
{

// An opaque window; null is "no window" (thread messages).
struct AppWindow;
using WindowHandle = AppWindow*;

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

struct WindowMessage
{
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

namespace WinMsg
{
constexpr uint32_t Create = 0x0001;
constexpr uint32_t Destroy = 0x0002;
constexpr uint32_t Size = 0x0005;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t Quit = 0x0012;
constexpr uint32_t ActivateApp = 0x001C;
constexpr uint32_t WindowPosChanged = 0x0046;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t Command = 0x0111;
constexpr uint32_t SysCommand = 0x0112;
constexpr uint32_t CaptureChanged = 0x0215;
} // namespace WinMsg

// System commands (wParam of WinMsg::SysCommand).
namespace SysCmd
{
constexpr uint64_t Minimize = 0xF020;
constexpr uint64_t Maximize = 0xF030;
constexpr uint64_t Restore = 0xF120;
// lParam of a system command the window layer posts for a change the system has already made
// (the player minimised the window through the desktop): default processing only records it.
constexpr int64_t AlreadyDone = -1;
} // namespace SysCmd

// Window styles the game uses.
constexpr uint32_t StylePopup = 0x80000000u;
constexpr uint32_t StyleVisible = 0x10000000u;
constexpr uint32_t StyleOverlappedWindow = 0x00CF0000u;

// System metrics. The window's size is its client area here (no frame or caption is added by the
// window layer), so the caption and frame metrics are 0.
enum SystemMetric
{
    MetricScreenWidth = 0,
    MetricScreenHeight = 1,
    MetricCaptionHeight = 4,
    MetricFrameWidth = 32,
    MetricFrameHeight = 33,
};
int GetSystemMetrics(int metric);

// Registers a window class; registering a name again replaces its procedure. False for an empty
// name or a null procedure.
bool RegisterClass(const char* className, WindowProc proc);
// Also frees the SDL windows of destroyed windows of the class.
bool UnregisterClass(const char* className);

// Creates the window (an SDL window ready for the OpenGL device; hidden until ShowWindow unless the
// style has StyleVisible). The procedure receives WinMsg::Create before this returns. Null when the
// class is unknown or SDL cannot make the window, and when no display can show it: the video
// system found no display (no DISPLAY, an X server that takes no connections yet) and fell back on
// a driver without one that nobody asked for by name (LastWindowError says why). `style` with
// StylePopup makes a borderless window.
WindowHandle CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                          int height);
// Why the last CreateWindow gave null (empty after one that succeeded).
std::string LastWindowError();
// Sends WinMsg::Destroy to the procedure, then destroys the window: the handle is no longer valid
// and the window is hidden; its SDL window (and any graphics context on it) lives on until the
// class is unregistered. False for an unknown handle.
bool DestroyWindow(WindowHandle window);
// A window of this process with the class and title (either may be null for "any"); null if none.
WindowHandle FindWindow(const char* className, const char* title);
bool IsWindow(WindowHandle window);
// The SDL window (for the graphics device), null for an unknown handle.
void* GetSdlWindow(WindowHandle window);

// Moves the window to (x, y) and gives it the outer size width x height (its client area here:
// the window layer adds no frame). The size change reaches the procedure as WinMsg::Size through
// the queue. False for an unknown handle.
bool SetWindowPos(WindowHandle window, int x, int y, int width, int height);

// The window's rectangle on the screen (right and bottom exclusive); its client area, as the
// layer adds no frame. False (and an empty rectangle) for an unknown handle.
struct WindowRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool GetWindowRect(WindowHandle window, WindowRect& rect);
// Minimised and maximised, as the last system command carried out or reported left the window
// (kept by this layer, so a display without a window manager answers the same).
bool IsIconic(WindowHandle window);
bool IsZoomed(WindowHandle window);
// The cursor's position on the screen: the display's own pointer where there is a display, else
// the input layer's cursor in the window moved by the window's position.
void GetCursorPos(int& x, int& y);

// Show commands: 0 hide, anything else shows. Showing activates the application: the procedure
// gets WinMsg::ActivateApp (1) through the queue, as a window brought to the front does.
void ShowWindow(WindowHandle window, int command);
void UpdateWindow(WindowHandle window);
void SetFocus(WindowHandle window);
// The system cursor over the window: null hides it (the game draws its own).
void SetCursor(const void* cursor);

// The queue. PeekMessage first runs the network poll and moves the waiting SDL events into the
// queue, then looks at the oldest message; with remove it takes it. SDL events are taken in order
// up to one that must wait until a frame has read the input before it (text typed after a click
// or after Enter, a second press of a key no frame has seen pressed yet); that one and those after
// it come with the next read of the queue after the input was read, or after one more pass of a
// pump that reads no input. GetMessage takes the next message, waiting for one; false when it
// is WinMsg::Quit.
bool PeekMessage(WindowMessage& message, bool remove);
bool GetMessage(WindowMessage& message);
// Nothing to do: character messages are made by the input-method layer already.
void TranslateMessage(const WindowMessage& message);
// Calls the window's procedure; a message without a window (or for a window that is gone) is
// dropped and gives 0.
intptr_t DispatchMessage(const WindowMessage& message);
// One pass of a synchronous wait: when a message is waiting, get, translate and dispatch it (false
// when the queue was empty).
bool PumpOne();
bool PostMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Calls the procedure at once.
intptr_t SendMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
void PostQuitMessage(int exitCode);
// Default processing: WinMsg::Close destroys the window; WinMsg::SysCommand minimises, maximises
// or restores it (SysCmd codes); every other message gives 0.
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// The key's state as the window's key events left it: bit 15 while it is down, bit 0 when it went
// down since the previous query of that key (the query clears it). `virtualKey` is a Windows
// virtual-key code (platform/input/VirtualKeys.h); 0 for codes outside 1..255. Keys change as the
// queue reads SDL's events, so the state is as fresh as the last pump pass. The left mouse button
// (code 1) answers bit 15 only, from the input layer's button.
int16_t GetAsyncKeyState(int virtualKey);

} // namespace platform::window
