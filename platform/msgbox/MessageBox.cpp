/*
 * Shows modal message boxes through SDL, or answers them at once and records them when running
 * headless. Show makes this choice on each call through IsHeadless. IsHeadless prefers an override
 * stored by SetHeadlessOverride and otherwise reads SDL_VIDEODRIVER. Recorded boxes go into a
 * mutex-guarded list that ShownBoxes copies out and ClearShownBoxes empties.
 */
#include "platform/msgbox/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::msgbox
{
namespace
{

// -1 means no override, so the environment decides; 0 forces a shown box and 1 forces headless.
std::atomic<int> g_headlessOverride{-1};
std::mutex g_shownLock;
// Grows by one entry per headless box until ClearShownBoxes runs; only accessed under g_shownLock.
std::vector<Shown> g_shown;

// Icon::None and any unlisted value give 0, meaning no icon flag.
Uint32 IconFlag(Icon icon)
{
    switch (icon)
    {
    case Icon::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    case Icon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case Icon::Error:
        return SDL_MESSAGEBOX_ERROR;
    default:
        return 0;
    }
}

} // namespace

bool IsHeadless()
{
    const int o = g_headlessOverride.load();
    if (o >= 0)
        return o != 0;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void SetHeadlessOverride(int mode)
{
    // Normalises any input: 5 stores 1, 0 stores 0, and -3 stores -1, which clears the override.
    g_headlessOverride.store(mode < 0 ? -1 : (mode ? 1 : 0));
}

int Show(const Request& request)
{
    if (IsHeadless())
    {
        // With defaultIndex 1 and two buttons the answer is buttons[1].result. With defaultIndex
        // -1, or an index past the end, the answer is escapeResult.
        int answer = request.escapeResult;
        if (request.defaultIndex >= 0 && request.defaultIndex < static_cast<int>(request.buttons.size()))
            answer = request.buttons[static_cast<size_t>(request.defaultIndex)].result;
        std::fprintf(stderr, "[message box] %s\n%s\n[answered %d]\n", request.caption.c_str(),
                     request.text.c_str(), answer);
        // The record copies the whole request, so tests can inspect the caption, text and buttons
        // afterwards.
        std::lock_guard<std::mutex> lock(g_shownLock);
        g_shown.push_back(Shown{request, answer});
        return answer;
    }

    std::vector<SDL_MessageBoxButtonData> buttons;
    buttons.reserve(request.buttons.size());
    for (size_t i = 0; i < request.buttons.size(); ++i)
    {
        // The text pointers borrow the request's strings, which stay alive because
        // SDL_ShowMessageBox returns before Show does.
        SDL_MessageBoxButtonData b{};
        // Only the button at defaultIndex gets the Enter flag; an out-of-range index marks no
        // button.
        b.flags = (request.enterPressesDefault && static_cast<int>(i) == request.defaultIndex)
                      ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                      : 0;
        // The button id is the caller's result, so the id SDL reports back can be returned as it
        // is.
        b.buttonid = request.buttons[i].result;
        b.text = request.buttons[i].text.c_str();
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = IconFlag(request.icon);
    data.window = nullptr;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        // Without a display (the case a box often reports) the text must still reach the person.
        std::fprintf(stderr, "[message box not shown: %s] %s\n%s\n", SDL_GetError(), request.caption.c_str(),
                     request.text.c_str());
        return -1;
    }
    // SDL reports -1 when the box is closed without pressing a button.
    if (pressed == -1)
        return request.escapeResult;
    return pressed;
}

// The readers of the record, declared for the tests in tests/kit/StateQueries.h.
std::vector<Shown> ShownBoxes()
{
    std::lock_guard<std::mutex> lock(g_shownLock);
    return g_shown;
}

void ClearShownBoxes()
{
    std::lock_guard<std::mutex> lock(g_shownLock);
    g_shown.clear();
}

} // namespace platform::msgbox
