#pragma once

// Injects keyboard, mouse and text events into SDL's own queue, as a person at the keyboard would
// make them. Header only: a suite that includes it links dep::sdl2. SDL's event system must be
// started (SDL_Init with SDL_INIT_EVENTS; the video subsystem under SDL_VIDEODRIVER=offscreen).

#include <SDL.h>

#include <cstring>

namespace testkit
{

inline void PushKey(SDL_Scancode scancode, SDL_Keycode keycode, bool down, uint16_t mod = 0,
                    bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushMouseButton(uint8_t button, bool down, int32_t x, int32_t y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void PushMouseMotion(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

// Wheel notches, positive away from the user.
inline void PushMouseWheel(int32_t notches)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// Typed (or committed) text, UTF-8, at most 31 bytes.
inline void PushText(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

// The input method's composition, UTF-8 (at most 31 bytes), with its cursor and selection.
inline void PushComposition(const char* utf8, int32_t start, int32_t length)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
    e.edit.start = start;
    e.edit.length = length;
    SDL_PushEvent(&e);
}

} // namespace testkit
