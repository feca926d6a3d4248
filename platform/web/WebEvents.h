#pragma once

#include <SDL.h>

// The web pages' side of the window's message pump (platform/window only): the engine's work runs
// in every pass, and the input over a shown page, or meant for the page that has the focus, goes
// to that page instead of the game, as it went to a browser window over the game window.

namespace platform
{

// Once a pass of the message pump: the desktop browser's ended openers waited for, the engine's
// pending work, then the pages' own checks.
void WebPumpEngine();

// True when the event belongs to a page: a click or the wheel over a shown page, the release of a
// button pressed on one, a key or typed text while a page has the focus, the release of a key
// pressed into one. No effect.
bool WebClaimsEvent(const SDL_Event& event);

// Hands the event to the pages: what WebClaimsEvent claims goes to its page (true: the game must
// not see it); pointer motion over a page goes there and to the game; a click elsewhere takes the
// focus from the pages, giving the keyboard back to the game (false for both).
bool WebHandleEvent(const SDL_Event& event);

} // namespace platform
