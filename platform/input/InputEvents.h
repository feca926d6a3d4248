#pragma once

#include <SDL.h>

// The SDL side of the input layer, for the window's message pump only.

// Hands one SDL event to the keyboard and mouse devices. Call it for every event the pump takes.
void InputHandleEvent(const SDL_Event& event);
// True when the event must stay queued until a frame has read the input before it, so that the
// events of a frame are handled in the order they came: text after a click or after a key that
// types nothing (the frame's click may move the focus, its Enter may send the field), pointer
// motion after a click (the frame reads the pointer where the button went down or up), and a
// second press of a key or button whose first press no read has reported yet.
bool InputMustWait(const SDL_Event& event);
// True when the last read of the keyboard reported the key (a key code) down: for the rest of that
// frame the key counts as down, though it may be up again by now.
bool InputKeySeenDown(uint8_t code);
// Counts the reads of the keyboard and the mouse; a change tells the pump that a frame has read
// the input.
uint32_t InputReadCount();
// The window whose cursor the layer moves, shows and clips (may be null).
void InputSetWindow(SDL_Window* window);
