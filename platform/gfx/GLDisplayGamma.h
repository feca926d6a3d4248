#pragma once

// The display gamma guard of the OpenGL backend. The game sets the ramp of the whole display it
// runs on; whatever happens to the process, the player's desktop must get its own ramp back.
// The first change saves the ramp as it was; GfxRestoreDisplayGamma (GLDevice.h) puts it back
// and runs by itself at normal exit and on std::terminate.

struct SDL_Window;

// Saves the display's ramp of the window once, before the first change of any device.
void GLSaveDisplayGamma(SDL_Window* window);
// The device of the window is going away: its display gets the saved ramp back and the guard
// forgets the window.
void GLForgetDisplayGamma(SDL_Window* window);
