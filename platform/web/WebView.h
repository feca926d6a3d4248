#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebBrowser.h"

// A web page drawn off-screen inside the game window, in place of a native browser control: the
// page is laid out at a fixed size, its painted frames are handed to the caller as pixels (the
// caller draws them as a texture), and the window's message pump hands it the mouse, the wheel and
// the keys while it is shown and has the focus (platform/web/WebEvents.h).
//
// The engine (WPE WebKit) is loaded when the first view is made; where it cannot start (the library
// is missing, it cannot spawn its page process, the environment turns it off with
// CLIENT_WEB_ENGINE=off) no view is made and the caller is told why. Main thread only.
namespace platform
{

// One navigation: GET of `url` (with `headers`, "Name: value" lines), or POST of the form `fields`
// to `url` as application/x-www-form-urlencoded (the engine encodes the body; `headers` may name
// that content type and nothing else).
struct WebRequest
{
    std::string method = "GET";
    std::string url;
    std::string headers;
    std::vector<FormField> fields;
};

class WebEnginePage;

class WebView
{
public:
    // A page of width x height, hidden, without the focus. Null (and `why` says why) when the
    // engine cannot start.
    static std::unique_ptr<WebView> Create(int32_t width, int32_t height, std::string& why);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Navigates to the request once the navigation before it is done (a form post is done when its
    // answer has loaded, or has loaded for some seconds without finishing; a request the page's
    // process, still starting, held for some seconds is passed over for the next), so that every
    // request reaches the server. False (nothing queued) for an
    // address IsOpenableUrl refuses, a method other than GET and POST, headers a POST cannot
    // carry, or a page that has stopped.
    bool Load(const WebRequest& request);

    // The page's top-left corner in the game window's client area: where pointer input is taken.
    void Place(int32_t left, int32_t top);
    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool Contains(int32_t x, int32_t y) const;

    // A shown page paints and takes the pointer over its area; hiding it also takes its focus away.
    void Show(bool shown);
    bool IsShown() const { return m_shown; }
    // No navigation in flight or waiting: the last request's answer has loaded (or had its time).
    bool IsSettled() const { return m_navigation == Navigation::Idle; }
    // Whether a document of the server's (or of a site it led to) has been in the page's process:
    // until then the process has run nothing but the engine's start-up and our own form page, and
    // nothing in it is the page's doing.
    bool HasRunServersPage() const { return m_serversPageRan; }
    // The keyboard goes to the page while it is shown and has the focus; a click on it gives it the
    // focus and a click elsewhere gives the focus back to the game.
    void Focus(bool focused);
    bool HasFocus() const { return m_focused; }

    // False once the page's process has ended (a crash, a sandbox that kills it, a process that
    // stopped answering or did not load a form page in time, a watchdog's limit); StopReason says
    // why. A process that is only slow to start is not ended: the requests it holds are passed over
    // for the ones behind them, and the view goes on.
    bool IsAlive() const { return m_alive; }
    const std::string& StopReason() const { return m_stopReason; }

    // The page saves no files and opens no windows: a download it starts is refused, and `report`
    // is given one line for the log about it, once per request.
    void SetRefusalReport(std::function<void(const std::string&)> report)
    {
        m_refusalReport = std::move(report);
    }

    // The last painted frame: Width() x Height() pixels 0xAARRGGBB, top row first. The serial
    // grows with every new frame (0: nothing painted yet). A post's form page is never shown: the
    // frame before it stays until the answer paints.
    uint64_t FrameSerial() const { return m_frameSerial; }
    const std::vector<uint32_t>& FramePixels() const { return m_frame; }

    // The engine's side (WebEnginePage): a painted frame in the engine's own layout, the stages of
    // a navigation (and the address of each document the page took), a download it refused,
    // whether the page's process answers (the engine's own report, and the answer to our Ping),
    // and the end of that process.
    void OnFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                 uint32_t format);
    enum class LoadStage
    {
        Started,
        Finished
    };
    void OnLoad(LoadStage stage);
    void OnCommitted(const char* address);
    void OnDownloadRefused();
    void OnAnswering(bool answering);
    void OnPingAnswered();
    void OnStopped(const std::string& why);

    // The window pump's side (platform/web/WebEvents.cpp): the engine page that takes the input,
    // what was routed to the page and must go there again (the buttons pressed on it and the keys,
    // by SDL scancode, pressed while it had the focus: their releases are the page's too), and the
    // check, once a pass, of a form page that never loaded or never submitted itself, of an answer
    // that never finished loading, and of a page's process that stopped answering (asking a shown
    // page's process for an answer every few seconds: a page the player leaves alone is sent nothing
    // else).
    WebEnginePage& Engine() { return *m_page; }
    struct HeldInput
    {
        uint32_t buttons = 0;
        std::bitset<512> keys;
    };
    HeldInput& Held() { return m_held; }
    void CheckTimeouts();

private:
    WebView(int32_t width, int32_t height);
    void StartNext();
    bool Silent() const;
    void CheckNavigation(std::chrono::steady_clock::time_point now);
    void Ping(std::chrono::steady_clock::time_point now);

    // Where the request in flight stands: a form post goes through its self-submitting page first.
    enum class Navigation
    {
        Idle,
        FormPage,
        AwaitingPost,
        Answer
    };

    std::unique_ptr<WebEnginePage> m_page;
    int32_t m_width, m_height;
    int32_t m_left = 0, m_top = 0;
    bool m_shown = false, m_focused = false, m_alive = true;
    std::string m_stopReason;
    std::deque<WebRequest> m_waiting;
    Navigation m_navigation = Navigation::Idle;
    // Whether the navigation in flight has started loading, and since when it stands where it does
    // (its request, then the start of its load).
    bool m_loadStarted = false;
    std::chrono::steady_clock::time_point m_since{};
    // Whether a document not our own was in the page's process, and since when (by the clock and by
    // the process's run time, WebEnginePage::RunMilliseconds).
    bool m_serversPageRan = false;
    std::chrono::steady_clock::time_point m_serversPageSince{};
    uint64_t m_serversPageRun = 0;
    // Whether the engine last said the page's process answers, and since what run time it does not.
    bool m_answering = true;
    uint64_t m_silentSinceRun = 0;
    // Our own question to the page's process while it is shown: whether one waits for its answer,
    // since what run time, and when the last was answered.
    bool m_pingWaiting = false;
    uint64_t m_pingSentRun = 0;
    std::chrono::steady_clock::time_point m_pingAnswered{};
    std::function<void(const std::string&)> m_refusalReport;
    bool m_refusalReported = false;
    std::vector<uint32_t> m_frame;
    uint64_t m_frameSerial = 0;
    HeldInput m_held;
};

// The views alive, the one shown last at the end.
std::vector<WebView*>& LiveWebViews();

} // namespace platform
