#pragma once

#include <cstdint>

#include "shell/GameWindowState.h"

// The game window: class "GAME", title "Orvane", its window procedure and the two message pumps.
inline constexpr const char* kGameWindowClass = "GAME";
inline constexpr const char* kGameWindowTitle = "Orvane";

struct GameWindowRect
{
    uint32_t style = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
};
// The style and rectangle of the window for the screen size: a popup at (0, 0) in full screen, an
// overlapped window centred on the desktop otherwise.
GameWindowRect ComputeGameWindowRect(bool fullScreen, int32_t screenWidth, int32_t screenHeight);

WindowHandle CreateGameWindow(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height);
WindowHandle RegisterGameWindowA(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height);
WindowHandle RegisterGameWindowW(uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height);
void UnregisterGameWindow();

// One message from the queue: 1 when one was taken, 0 when the queue was empty. The A form drops
// messages without a window (the quit message among them); the W form dispatches every message.
int32_t PumpMessagesA();
int32_t PumpMessagesW();

intptr_t WndProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// Peek without removing, then get, translate and dispatch: the one-message step of the waits.
// Returns false when the queue was empty.
bool PumpOneMessage();
