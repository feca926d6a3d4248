/*
 * Routes the window's SDL input to the live web views and runs the engine once a pass. Claimant
 * picks the view an event belongs to from shared state: the pointer's last place kept here, each
 * view's shown and focus flags, and the buttons and keys each view records as held. WebClaimsEvent
 * only asks that question. WebHandleEvent first records the pointer, then passes motion to every
 * view under or dragging it, and sends a claimed event to its view's engine page. Recording held
 * buttons and keys on press lets the matching release find the same view later, even after the
 * pointer or the focus moved.
 */
#include "platform/web/WebEvents.h"

#include "platform/web/WebBrowser.h"
#include "platform/web/WebEnginePage.h"
#include "platform/web/WebKeys.h"
#include "platform/web/WebView.h"

namespace platform
{

namespace
{

// The pointer's last place in the window, for the wheel (its event has none in every SDL version).
struct PointerPlace
{
    // Window coordinates, updated by WebHandleEvent on every motion and button event.
    int32_t x = -1, y = -1;
};

PointerPlace& Pointer()
{
    static PointerPlace place;
    return place;
}

// Only the left, right and middle buttons map to engine buttons; any other gives 0, whose
// WebButtonBit is 0, so such clicks stay with the game.
uint32_t EngineButton(uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return kWebButtonLeft;
    case SDL_BUTTON_RIGHT:
        return kWebButtonRight;
    case SDL_BUTTON_MIDDLE:
        return kWebButtonMiddle;
    default:
        return 0;
    }
}

// Walks the list from its end: WebView::Show moves the view shown last to the back, so of
// overlapping pages the topmost wins.
WebView* ShownAt(int32_t x, int32_t y)
{
    const auto& views = LiveWebViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->IsShown() && (*it)->Contains(x, y))
            return *it;
    return nullptr;
}

WebView* Focused()
{
    for (WebView* view : LiveWebViews())
        if (view->IsShown() && view->HasFocus())
            return view;
    return nullptr;
}

// The view whose held mask has this button's bit, so a release goes where the press went even if
// the pointer left that page or the page was hidden meanwhile.
WebView* HolderOfButton(uint32_t button)
{
    for (WebView* view : LiveWebViews())
        if (view->Held().buttons & WebButtonBit(button))
            return view;
    return nullptr;
}

WebView* HolderOfKey(SDL_Scancode scancode)
{
    // Scancodes outside the held-keys bitset can never have been recorded, so no view holds them.
    if (scancode < 0 || size_t(scancode) >= WebView::HeldInput{}.keys.size())
        return nullptr;
    for (WebView* view : LiveWebViews())
        if (view->Held().keys.test(size_t(scancode)))
            return view;
    return nullptr;
}

WebView* Claimant(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        return EngineButton(e.button.button) ? ShownAt(e.button.x, e.button.y) : nullptr;
    case SDL_MOUSEBUTTONUP:
        return HolderOfButton(EngineButton(e.button.button));
    case SDL_MOUSEWHEEL:
        return ShownAt(Pointer().x, Pointer().y);
    case SDL_KEYDOWN:
        // A key held since before the page had the focus repeats for the game, which gets its
        // release too.
        if (e.key.repeat && !HolderOfKey(e.key.keysym.scancode))
            return nullptr;
        // A first press goes to the shown page that has the focus, if any.
        return Focused();
    // Composition events are claimed so the game does not see them, though WebHandleEvent passes
    // nothing of them on.
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT:
        return Focused();
    case SDL_KEYUP:
        return HolderOfKey(e.key.keysym.scancode);
    default:
        return nullptr;
    }
}

uint32_t Modifiers(uint16_t mod)
{
    return (mod & KMOD_CTRL ? kWebModControl : 0) | (mod & KMOD_SHIFT ? kWebModShift : 0) |
           (mod & KMOD_ALT ? kWebModAlt : 0);
}

// A key that types text types it through the text event that follows; with Control held it types
// nothing and goes as its key (Ctrl+A, Ctrl+C ...).
uint32_t KeysymOfKey(const SDL_Keysym& key)
{
    // Example: Ctrl+C has no entry in the key table, so with Control held its code 0x63 is sent as
    // a key; a plain C returns 0 here and reaches the page through Text.
    if (const uint32_t keysym = KeysymForSdlKey(key.sym))
        return keysym;
    if ((key.mod & KMOD_CTRL) && key.sym >= 0x20 && key.sym <= 0x7E)
        return uint32_t(key.sym);
    return 0;
}

void Key(WebView& view, const SDL_KeyboardEvent& key)
{
    const bool pressed = key.type == SDL_KEYDOWN;
    // Recorded before the engine call, so HolderOfKey claims the release even for keys that send
    // no keysym.
    if (key.keysym.scancode >= 0 && size_t(key.keysym.scancode) < view.Held().keys.size())
        view.Held().keys.set(size_t(key.keysym.scancode), pressed);
    if (const uint32_t keysym = KeysymOfKey(key.keysym))
        view.Engine().Key(keysym, pressed, Modifiers(key.keysym.mod));
}

void Text(WebView& view, const char* text)
{
    // Text events carry no modifiers, so the state at handling time is used; each character goes
    // as a press followed at once by its release.
    const uint32_t modifiers = Modifiers(uint16_t(SDL_GetModState()));
    for (uint32_t c : Utf8CodePoints(text))
        if (const uint32_t keysym = KeysymForCodePoint(c))
        {
            view.Engine().Key(keysym, true, modifiers);
            view.Engine().Key(keysym, false, modifiers);
        }
}

void Button(WebView& view, const SDL_MouseButtonEvent& button)
{
    const uint32_t b = EngineButton(button.button);
    const bool pressed = button.type == SDL_MOUSEBUTTONDOWN;
    if (pressed)
    {
        // A press on one page takes the focus from every other page, so Focused then finds this
        // one.
        for (WebView* other : LiveWebViews())
            if (other != &view)
                other->Focus(false);
        view.Focus(true);
        view.Held().buttons |= WebButtonBit(b);
    }
    else
        view.Held().buttons &= ~WebButtonBit(b);
    // Positions become page-relative by subtracting the view's placement; the mask sent is the one
    // after this press or release.
    view.Engine().PointerButton(button.x - view.Left(), button.y - view.Top(), b, pressed,
                                view.Held().buttons);
}

void Motion(const SDL_MouseMotionEvent& motion)
{
    for (WebView* view : LiveWebViews())
        if (view->Held().buttons || (view->IsShown() && view->Contains(motion.x, motion.y)))
            view->Engine().PointerMotion(motion.x - view->Left(), motion.y - view->Top(),
                                         view->Held().buttons);
}

} // namespace

void WebPumpEngine()
{
    // The desktop browser's openers end on their own time, shown shop or not.
    ReapOpeners();
    // Runs before the checks, so loads and answers it delivers update each view before its time
    // limits are judged.
    PumpWebEngineOnce();
    // A copy: a check may start a navigation, whose callbacks may change the list.
    const std::vector<WebView*> views = LiveWebViews();
    for (WebView* view : views)
        view->CheckTimeouts();
}

bool WebClaimsEvent(const SDL_Event& event)
{
    return Claimant(event) != nullptr;
}

bool WebHandleEvent(const SDL_Event& e)
{
    // Recorded before anything else, even with no live view, so a later wheel event always has the
    // latest position.
    if (e.type == SDL_MOUSEMOTION)
        Pointer() = {e.motion.x, e.motion.y};
    else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
        Pointer() = {e.button.x, e.button.y};
    if (LiveWebViews().empty())
        return false;
    if (e.type == SDL_MOUSEMOTION)
    {
        Motion(e.motion);
        return false;
    }
    WebView* view = Claimant(e);
    if (!view)
    {
        // A click no page claims, whether on the game or with an unmapped button over a page,
        // removes every page's focus.
        if (e.type == SDL_MOUSEBUTTONDOWN)
            for (WebView* each : LiveWebViews())
                each->Focus(false);
        return false;
    }
    switch (e.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Button(*view, e.button);
        break;
    case SDL_MOUSEWHEEL:
    {
        // Flipped scrolling reports y reversed, so it is negated: y = 1 flipped gives -1 notch,
        // scrolling down.
        const int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        view->Engine().Wheel(Pointer().x - view->Left(), Pointer().y - view->Top(), notches);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(*view, e.key);
        break;
    case SDL_TEXTINPUT:
        Text(*view, e.text.text);
        break;
    default: // composition of an input method: the page takes no composition
        break;
    }
    // Every handled event, swallowed composition included, is kept from the game.
    return true;
}

} // namespace platform
