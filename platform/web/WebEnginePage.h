#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebBrowser.h"

// The web engine behind WebView (platform/web only): one off-screen page of the engine, which
// reports its frames, its navigations, the downloads it refused, whether its process answers (the
// engine's own report, and the answers to Ping) and the end of its process to the WebView it
// belongs to.
namespace platform
{

class WebView;

// Modifier bits of keyboard and pointer input.
constexpr uint32_t kWebModControl = 1u << 0;
constexpr uint32_t kWebModShift = 1u << 1;
constexpr uint32_t kWebModAlt = 1u << 2;
// Pointer buttons as the engine numbers them, and their bits in a held-buttons mask.
constexpr uint32_t kWebButtonLeft = 1, kWebButtonRight = 2, kWebButtonMiddle = 3;
constexpr uint32_t WebButtonBit(uint32_t button)
{
    return button >= 1 && button <= 5 ? 1u << (19 + button) : 0u;
}

class WebEnginePage
{
public:
    virtual ~WebEnginePage() = default;
    // A document of our own (the self-submitting form page), with no address of its own.
    virtual void LoadHtml(const std::string& html) = 0;
    virtual void LoadUrl(const std::string& url, const std::vector<FormField>& headers) = 0;
    virtual void SetActivity(bool visible, bool focused) = 0;
    // `keysym` is an X keysym (a Latin-1 character is its own keysym).
    virtual void Key(uint32_t keysym, bool pressed, uint32_t modifiers) = 0;
    // Pointer positions in page pixels; `held` is the mask of buttons down after the event.
    virtual void PointerMotion(int32_t x, int32_t y, uint32_t held) = 0;
    virtual void PointerButton(int32_t x, int32_t y, uint32_t button, bool pressed, uint32_t held) = 0;
    // Wheel notches, positive away from the user (scrolls up).
    virtual void Wheel(int32_t x, int32_t y, int32_t notches) = 0;
    // Asks the page's process for an answer, which the view hears of through OnPingAnswered: a
    // script of nothing, run in a world of its own that the page's scripts cannot see, once the
    // page's own script lets the process's main thread go.
    virtual void Ping() = 0;
    // How long the page's process has run its main thread (where the page's scripts run and the
    // process answers), in milliseconds from some start of the engine's: a count that only grows,
    // as last measured (a few times a second). On a loaded machine it grows slower than the clock.
    virtual uint64_t RunMilliseconds() const = 0;
    // Ends the page's process, which holds the page (it stopped answering, or did not take the form
    // page); the view hears of it through OnStopped, with `why`.
    virtual void End(const char* why) = 0;
};

// Starts the engine (once per process) and opens a page of width x height for `view`. Null, with
// `why`, when the engine cannot start; a start that failed is not tried again.
std::unique_ptr<WebEnginePage> OpenWebEnginePage(WebView& view, int32_t width, int32_t height,
                                                 std::string& why);

// Runs the engine's pending work once (its events, timers and the frames of its pages); nothing
// before the engine started.
void PumpWebEngineOnce();

} // namespace platform
