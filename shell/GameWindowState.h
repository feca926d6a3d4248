#pragma once

#include <cstdint>

#include "platform/window/Window.h"

using platform::window::WindowHandle;

// The game window and its sizes, kept current by the window procedure in app/.
extern WindowHandle GameWindow;
// The last activation state (non-zero: the application is active). The screens draw only while it
// is set.
extern int32_t AppActive;
extern int32_t ClientWidth, ClientHeight;
extern int32_t DisplayWidth, DisplayHeight;
