#include "platform/web/WebView.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/web/WebEnginePage.h"
#include "platform/web/WebFrame.h"

namespace platform
{

namespace
{

constexpr const char* kEngineSwitch = "CLIENT_WEB_ENGINE";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
// A form page whose script did not submit it (scripts off, a page error) stops holding the
// requests behind it after this long: real time, as the engine's processes keep it, not the game's
// clock (which tests run on frames). Each limit counts from the start of the load it guards.
constexpr std::chrono::seconds kPostStartLimit{10};
// An answer that has not finished loading after this long (a server that streams it a byte at a
// time, or never ends it) stops holding the requests behind it; the next one replaces it.
constexpr std::chrono::seconds kAnswerLimit{10};
// Our own form page is loaded in a moment by a page process that answers; one that has not loaded it
// after this long (the server's page before it runs a script that never returns, or shows alert()
// after alert()) holds every later request, and the process is ended.
constexpr std::chrono::seconds kFormPageLimit{10};
// A page process that has run nothing of the server's (the engine still starts it, on a loaded
// machine for many seconds) is not ended for its time: past this long, the request it holds is
// passed over for one that waits behind it, whose load the engine then asks of the process instead.
constexpr std::chrono::seconds kStartUpLimit{10};
// The engine asks a page's process whether it answers only when it sends the page something (a
// load, input): a shown page the player does not touch may spin unseen. Its process is asked this
// often instead (a script of nothing, in a world of its own that the page cannot see).
constexpr std::chrono::seconds kPingInterval{2};
// A page's process that has run this long without answering is ended: since our question, or since
// the engine said it stopped answering (the engine's question came a few seconds before; they are
// not counted, as on a loaded machine the engine says so of a process that only waits for a core).
// Counted in the time the process itself ran its main thread, where the page's scripts run and the
// answer is made, not by the clock: a page that spins runs all the time, while one held back by a
// loaded machine runs a small share of it and is not ended for the machine's load. The engine's own
// limit (3 s) and the program's (2 s).
constexpr std::chrono::milliseconds kAnswerRunLimit{3000 + 2000};
// Why a page's process was ended, for the log.
constexpr const char* kSilentStop = "the page's process stopped answering";
constexpr const char* kFormPageStop = "the page's process did not load the form page within 10 s";
// The address of a document given as text (our form page).
constexpr const char* kOwnDocument = "about:blank";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// "Name: value" lines (a line feed after each, CR LF taken too); false for a line without a name
// and a colon.
bool ParseHeaders(const std::string& text, std::vector<FormField>& out)
{
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        out.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
    return true;
}

// A post carries the form's own content type and nothing else.
bool PostHeadersFit(const std::string& headers)
{
    std::vector<FormField> parsed;
    if (!ParseHeaders(headers, parsed))
        return false;
    for (const auto& [name, value] : parsed)
        if (::strcasecmp(name.c_str(), "Content-Type") != 0 ||
            ::strcasecmp(value.c_str(), kFormContentType) != 0)
            return false;
    return true;
}

bool EngineTurnedOff()
{
    const char* value = std::getenv(kEngineSwitch);
    return value && (std::strcmp(value, "off") == 0 || std::strcmp(value, "0") == 0);
}

} // namespace

std::vector<WebView*>& LiveWebViews()
{
    static std::vector<WebView*> views;
    return views;
}

WebView::WebView(int32_t width, int32_t height) : m_width(width), m_height(height) {}

std::unique_ptr<WebView> WebView::Create(int32_t width, int32_t height, std::string& why)
{
    if (width <= 0 || height <= 0)
    {
        why = "a web page needs a size";
        return nullptr;
    }
    if (EngineTurnedOff())
    {
        why = "the web engine is turned off (";
        why.append(kEngineSwitch).append("=off)");
        return nullptr;
    }
    std::unique_ptr<WebView> view(new WebView(width, height));
    view->m_page = OpenWebEnginePage(*view, width, height, why);
    if (!view->m_page)
        return nullptr;
    LiveWebViews().push_back(view.get());
    return view;
}

WebView::~WebView()
{
    auto& views = LiveWebViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    m_page.reset();
}

bool WebView::Load(const WebRequest& request)
{
    if (!m_alive || !IsOpenableUrl(request.url))
        return false;
    std::vector<FormField> headers;
    if (request.method == "POST")
    {
        if (!PostHeadersFit(request.headers))
            return false;
    }
    else if (request.method != "GET" || !request.fields.empty() || !ParseHeaders(request.headers, headers))
        return false;
    m_waiting.push_back(request);
    if (m_navigation == Navigation::Idle)
        StartNext();
    return true;
}

void WebView::StartNext()
{
    m_navigation = Navigation::Idle;
    if (m_waiting.empty() || !m_alive)
        return;
    const WebRequest request = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_loadStarted = false;
    m_refusalReported = false;
    m_since = std::chrono::steady_clock::now();
    if (request.method == "POST")
    {
        // The engine has no call that posts a body; a form page of our own that submits itself
        // makes it post the fields, encoded as a browser encodes a form.
        m_navigation = Navigation::FormPage;
        m_page->LoadHtml(AutoSubmitFormPage(request.url, request.fields));
        return;
    }
    std::vector<FormField> headers;
    ParseHeaders(request.headers, headers);
    m_navigation = Navigation::Answer;
    m_page->LoadUrl(request.url, headers);
}

void WebView::OnLoad(LoadStage stage)
{
    // A load the engine drops for a newer one (an answer cut off by its time limit) reports its end
    // after the newer one was asked for and before that one starts: it is not the newer one's end.
    if (stage == LoadStage::Started)
        m_loadStarted = true;
    else if (!m_loadStarted)
        return;
    const auto now = std::chrono::steady_clock::now();
    switch (m_navigation)
    {
    case Navigation::FormPage:
        // Counted from here on: before, the process may still have been starting.
        m_since = now;
        if (stage == LoadStage::Finished)
            m_navigation = Navigation::AwaitingPost;
        break;
    case Navigation::AwaitingPost:
        m_since = now;
        if (stage == LoadStage::Started)
            m_navigation = Navigation::Answer;
        else
            StartNext();
        break;
    case Navigation::Answer:
        if (stage == LoadStage::Finished)
            StartNext();
        else
            m_since = now;
        break;
    case Navigation::Idle:
        break;
    }
}

void WebView::OnCommitted(const char* address)
{
    if (m_serversPageRan || !address || std::strcmp(address, kOwnDocument) == 0)
        return;
    m_serversPageRan = true;
    m_serversPageSince = std::chrono::steady_clock::now();
    m_serversPageRun = m_page->RunMilliseconds();
}

// A page's process that has run nothing of the server's is not judged: a silence from before the
// server's page came counts from its coming.
bool WebView::Silent() const
{
    if (!m_serversPageRan)
        return false;
    const uint64_t ran = m_page->RunMilliseconds();
    const auto ranSince = [&](uint64_t at)
    { return std::chrono::milliseconds(ran - std::min(ran, std::max(at, m_serversPageRun))); };
    if (!m_answering && ranSince(m_silentSinceRun) > kAnswerRunLimit)
        return true;
    return m_shown && m_pingWaiting && ranSince(m_pingSentRun) > kAnswerRunLimit;
}

void WebView::Ping(std::chrono::steady_clock::time_point now)
{
    if (m_pingWaiting || now - m_pingAnswered < kPingInterval)
        return;
    m_pingWaiting = true;
    m_pingSentRun = m_page->RunMilliseconds();
    m_page->Ping();
}

void WebView::OnPingAnswered()
{
    m_pingWaiting = false;
    m_pingAnswered = std::chrono::steady_clock::now();
}

void WebView::CheckTimeouts()
{
    if (!m_alive)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_shown)
        Ping(now);
    if (Silent())
    {
        // The end comes back through OnStopped.
        m_page->End(kSilentStop);
        return;
    }
    CheckNavigation(now);
}

void WebView::CheckNavigation(std::chrono::steady_clock::time_point now)
{
    if (m_navigation == Navigation::Idle)
        return;
    if (!m_serversPageRan)
    {
        // The process is starting, or loads only our own form page: nothing of the page's doing.
        // Its request is passed over only for one behind it; alone, it is waited for.
        if (!m_waiting.empty() && now - m_since > (m_loadStarted ? kFormPageLimit : kStartUpLimit))
            StartNext();
        return;
    }
    const auto waited = now - std::max(m_since, m_serversPageSince);
    if (m_navigation == Navigation::FormPage && waited > kFormPageLimit)
        m_page->End(kFormPageStop);
    else if ((m_navigation == Navigation::AwaitingPost && waited > kPostStartLimit) ||
             (m_navigation == Navigation::Answer && waited > kAnswerLimit))
        StartNext();
}

void WebView::OnDownloadRefused()
{
    if (m_refusalReported || !m_refusalReport)
        return;
    m_refusalReported = true;
    m_refusalReport("a download was refused (the shop saves no files)");
}

void WebView::OnAnswering(bool answering)
{
    if (m_answering && !answering)
        m_silentSinceRun = m_page->RunMilliseconds();
    m_answering = answering;
}

void WebView::OnStopped(const std::string& why)
{
    m_alive = false;
    m_stopReason = why;
    m_waiting.clear();
    m_navigation = Navigation::Idle;
    m_pingWaiting = false;
}

void WebView::OnFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                      uint32_t format)
{
    // The self-submitting form page is blank and lasts a moment: the page shown before stays up
    // until the answer paints.
    if (m_navigation == Navigation::FormPage || m_navigation == Navigation::AwaitingPost)
        return;
    if (CopyWebFrame(data, size, width, height, stride, format, m_width, m_height, m_frame))
        ++m_frameSerial;
}

void WebView::Place(int32_t left, int32_t top)
{
    m_left = left;
    m_top = top;
}

bool WebView::Contains(int32_t x, int32_t y) const
{
    return x >= m_left && y >= m_top && x < m_left + m_width && y < m_top + m_height;
}

void WebView::Show(bool shown)
{
    // An answer awaited while hidden is judged from the showing on.
    if (shown && !m_shown && m_pingWaiting)
        m_pingSentRun = m_page->RunMilliseconds();
    m_shown = shown;
    if (!shown)
        m_focused = false;
    else
    {
        // The page shown last is the one on top.
        auto& views = LiveWebViews();
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
        views.push_back(this);
    }
    m_page->SetActivity(m_shown, m_focused);
}

void WebView::Focus(bool focused)
{
    m_focused = focused && m_shown;
    m_page->SetActivity(m_shown, m_focused);
}

} // namespace platform
