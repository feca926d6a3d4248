#pragma once

#include <SDL.h>

// The SDL side of the input layer, for the window's message pump only.

// Hands one SDL event to the keyboard and mouse devices. Call it for every event the pump takes.
void InputHandleEvent(const SDL_Event& event);
// The window whose cursor the layer moves, shows and clips (may be null).
void InputSetWindow(SDL_Window* window);
