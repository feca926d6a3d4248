#pragma once

#include <SDL.h>

// The SDL side of the input-method layer, for the window's message pump only. Each SDL event is
// turned into the window messages Windows would send: keys into key-down and key-up messages
// with virtual-key codes (the system variants while Alt is held, and for F10), typed text into one
// character message per character (bytes in the region's code page, UTF-16 units in region 3),
// edited text into composition messages, committed compositions into a result; Backspace, Tab,
// Return and Escape into their control characters. The pump takes them with ImeTakeMessage.
void ImeHandleEvent(const SDL_Event& event);
