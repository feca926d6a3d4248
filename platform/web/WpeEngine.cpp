// The web engine: WPE WebKit with the freedesktop.org view backend, which hands each painted frame
// over as a shared-memory buffer (no graphics display needed). The libraries are loaded with dlopen
// when the first page is opened: linking them would add a good part of a second to the start of
// every process of the program and its tests, most of which never show a page. The engine's GLib
// main context is the default one and runs only when the window pump calls PumpWebEngineOnce, so
// every callback below comes on the main thread.
#include "platform/web/WebEnginePage.h"

#if __has_include(<wpe/webkit.h>) && __has_include(<wpe/fdo.h>) && __has_include(<wayland-server.h>)
#define CLIENT_HAS_WPE 1
#endif

#ifdef CLIENT_HAS_WPE

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include "platform/sys/Clock.h"
#include "platform/web/ChildProcesses.h"
#include "platform/web/HiddenBusyWatch.h"
#include "platform/web/WebHelperGuard.h"
#include "platform/web/WebView.h"

namespace platform
{

namespace
{

constexpr const char* kWebKitLibrary = "libWPEWebKit-1.1.so.0";
constexpr const char* kBackendLibrary = "libWPEBackend-fdo-1.0.so.1";
// The engine's helper programs, beside the library unless WEBKIT_EXEC_PATH names their folder.
constexpr const char* kHelperFolder = "wpe-webkit-1.1";
constexpr const char* kHelpers[] = {"WPEWebProcess", "WPENetworkProcess"};
// The script world of the program's questions to a page's process, apart from the page's own.
constexpr const char* kPingWorld = "client-ping";
// The memory a page's process may take (MB), and how often the engine measures it (seconds): a
// process that cannot shrink below the limit is ended, and the page reports it ran out of memory.
// The shop's pages need a small part of it; a page that keeps allocating (its own script, a
// third-party one, an advert) reaches it within seconds instead of taking the machine. The engine
// measures on the page's own thread, between its tasks, so a script that allocates inside one loop
// that never returns is never measured there: the program measures the page processes too
// (WatchPageMemory) and ends them at the same point.
constexpr unsigned kPageMemoryLimitMb = 512;
constexpr double kPageMemoryKillThreshold = 1.0;
constexpr double kPageMemoryPollSeconds = 1.0;
constexpr uint64_t kPageMemoryKillBytes = uint64_t(kPageMemoryLimitMb * kPageMemoryKillThreshold) << 20;
// How often the program measures: a page allocating as fast as it can gains a few hundred MB
// between two looks.
constexpr std::chrono::milliseconds kPageMemoryWatchInterval{250};
// The engine's network process keeps what the pages hand it, the data of their Blobs among it, for
// as long as their processes live. It has the same settings and the same limit: past it the pages
// are ended, which frees what they made there; if it is still over this long after, the engine is
// ended too (no page is opened any more), so that nothing of it keeps the memory.
constexpr std::chrono::seconds kNetworkShrinkTime{3};

// The time a page process's main thread had run at the watchdog's last look.
struct MainThreadRun
{
    int pid = 0;
    uint64_t milliseconds = 0;
};

// Every engine call the program makes, looked up in the loaded libraries (and the libraries they
// load: GLib, libsoup, libwpe, libwayland-server).
#define CLIENT_WPE_CALLS(X)                                                                                  \
    X(wpe_loader_init)                                                                                       \
    X(wpe_fdo_initialize_shm)                                                                                \
    X(wpe_view_backend_exportable_fdo_create)                                                                \
    X(wpe_view_backend_exportable_fdo_get_view_backend)                                                      \
    X(wpe_view_backend_exportable_fdo_destroy)                                                               \
    X(wpe_view_backend_exportable_fdo_dispatch_frame_complete)                                               \
    X(wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer)                                  \
    X(wpe_fdo_shm_exported_buffer_get_shm_buffer)                                                            \
    X(wpe_view_backend_add_activity_state)                                                                   \
    X(wpe_view_backend_remove_activity_state)                                                                \
    X(wpe_view_backend_dispatch_keyboard_event)                                                              \
    X(wpe_view_backend_dispatch_pointer_event)                                                               \
    X(wpe_view_backend_dispatch_axis_event)                                                                  \
    X(wl_shm_buffer_begin_access)                                                                            \
    X(wl_shm_buffer_end_access)                                                                              \
    X(wl_shm_buffer_get_data)                                                                                \
    X(wl_shm_buffer_get_stride)                                                                              \
    X(wl_shm_buffer_get_width)                                                                               \
    X(wl_shm_buffer_get_height)                                                                              \
    X(wl_shm_buffer_get_format)                                                                              \
    X(webkit_web_context_get_type)                                                                           \
    X(webkit_website_data_manager_new_ephemeral)                                                             \
    X(webkit_memory_pressure_settings_new)                                                                   \
    X(webkit_memory_pressure_settings_set_memory_limit)                                                      \
    X(webkit_memory_pressure_settings_set_conservative_threshold)                                            \
    X(webkit_memory_pressure_settings_set_strict_threshold)                                                  \
    X(webkit_memory_pressure_settings_set_kill_threshold)                                                    \
    X(webkit_memory_pressure_settings_set_poll_interval)                                                     \
    X(webkit_memory_pressure_settings_free)                                                                  \
    X(webkit_website_data_manager_set_memory_pressure_settings)                                              \
    X(webkit_web_context_get_website_data_manager)                                                           \
    X(webkit_website_data_manager_clear)                                                                     \
    X(webkit_web_view_terminate_web_process)                                                                 \
    X(webkit_web_view_get_is_web_process_responsive)                                                         \
    X(webkit_web_view_get_uri)                                                                               \
    X(webkit_web_view_run_javascript_in_world)                                                               \
    X(webkit_web_view_run_javascript_in_world_finish)                                                        \
    X(webkit_javascript_result_unref)                                                                        \
    X(g_error_free)                                                                                          \
    X(webkit_policy_decision_use)                                                                            \
    X(webkit_policy_decision_ignore)                                                                         \
    X(webkit_response_policy_decision_get_response)                                                          \
    X(webkit_response_policy_decision_is_mime_type_supported)                                                \
    X(webkit_uri_response_get_http_headers)                                                                  \
    X(soup_message_headers_get_content_disposition)                                                          \
    X(webkit_download_cancel)                                                                                \
    X(webkit_download_get_web_view)                                                                          \
    X(webkit_web_view_backend_new)                                                                           \
    X(webkit_web_view_new_with_context)                                                                      \
    X(webkit_web_view_load_html)                                                                             \
    X(webkit_web_view_load_request)                                                                          \
    X(webkit_uri_request_new)                                                                                \
    X(webkit_uri_request_get_http_headers)                                                                   \
    X(soup_message_headers_append)                                                                           \
    X(g_signal_connect_data)                                                                                 \
    X(g_signal_handlers_disconnect_matched)                                                                  \
    X(g_object_new)                                                                                          \
    X(g_object_unref)                                                                                        \
    X(g_free)                                                                                                \
    X(g_ascii_strcasecmp)                                                                                    \
    X(g_main_context_pending)                                                                                \
    X(g_main_context_iteration)

struct WpeCalls
{
#define CLIENT_WPE_DECLARE(name) decltype(&::name) name = nullptr;
    CLIENT_WPE_CALLS(CLIENT_WPE_DECLARE)
#undef CLIENT_WPE_DECLARE
};

class WpePage;

using WatchTime = std::chrono::steady_clock::time_point;

// The process's engine: loaded once; a start that failed keeps its reason, and so does an engine
// the watchdog ended (it still runs, to let its pages go, but opens none). Its pages, and the
// watchdog's state: when it looks next, since when the network process is over its limit, what
// the page processes ran while hidden, how long their main threads had run at its last look, with
// the pages' run time (WpePage::RunMilliseconds) that follows from it, and the helpers found to run
// their guard (an engine ended for one that does not keeps no helper running).
struct WpeEngine
{
    bool tried = false;
    bool started = false;
    bool ended = false;
    bool unguarded = false;
    std::string failure;
    WpeCalls call;
    WebKitWebContext* context = nullptr;
    std::vector<WpePage*> pages;
    WatchTime nextMemoryWatch{};
    std::optional<WatchTime> networkOverSince;
    HiddenBusyWatch hiddenBusy;
    std::vector<int> guardedHelpers;
    std::vector<MainThreadRun> mainThreadRun;
    uint64_t pageRunMilliseconds = 0;
};

WpeEngine& Engine()
{
    static WpeEngine engine;
    return engine;
}

std::string HelperFolder(void* webkit)
{
    const char* exec = std::getenv("WEBKIT_EXEC_PATH");
    if (exec && *exec)
        return exec;
    Dl_info info{};
    void* symbol = ::dlsym(webkit, "webkit_web_view_new_with_context");
    if (!symbol || !::dladdr(symbol, &info) || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + kHelperFolder;
}

// Loads the libraries and every call; the engine's helper programs must be there too, as the engine
// ends the whole process when it cannot start one, and their guard must have been armed at the
// program's start.
bool Load(WpeEngine& e)
{
    void* webkit = ::dlopen(kWebKitLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!webkit)
    {
        const char* error = ::dlerror();
        e.failure =
            std::string("the web engine library cannot be loaded (") + (error ? error : kWebKitLibrary) + ")";
        return false;
    }
    void* backend = ::dlopen(kBackendLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!backend)
    {
        const char* error = ::dlerror();
        e.failure = std::string("the web engine's view backend cannot be loaded (") +
                    (error ? error : kBackendLibrary) + ")";
        return false;
    }
    auto find = [&](const char* name) -> void*
    {
        void* symbol = ::dlsym(webkit, name);
        return symbol ? symbol : ::dlsym(backend, name);
    };
#define CLIENT_WPE_FIND(name)                                                                                \
    e.call.name = reinterpret_cast<decltype(e.call.name)>(find(#name));                                      \
    if (!e.call.name)                                                                                        \
    {                                                                                                        \
        e.failure = "the web engine library lacks " #name;                                                   \
        return false;                                                                                        \
    }
    CLIENT_WPE_CALLS(CLIENT_WPE_FIND)
#undef CLIENT_WPE_FIND
    const std::string helpers = HelperFolder(webkit);
    for (const char* helper : kHelpers)
        if (helpers.empty() || ::access((helpers + "/" + helper).c_str(), X_OK) != 0)
        {
            e.failure = "the web engine's helper program " + std::string(helper) + " is missing from " +
                        (helpers.empty() ? std::string("its folder") : helpers);
            return false;
        }
    return WebHelperGuardArmed(e.failure);
}

// Ephemeral (cookies, cache and storage stay in memory and go with the process), with the memory
// limit of the pages' processes and of the network process.
WebKitWebContext* MakeContext(const WpeCalls& c)
{
    WebKitMemoryPressureSettings* memory = c.webkit_memory_pressure_settings_new();
    c.webkit_memory_pressure_settings_set_memory_limit(memory, kPageMemoryLimitMb);
    // Fractions of the limit: the engine frees its caches from the first two on, and ends the
    // process at the limit itself. Each must stay below the next as it is set (the engine's
    // defaults are 0.33 and 0.5), so the strict one comes first.
    c.webkit_memory_pressure_settings_set_strict_threshold(memory, 0.75);
    c.webkit_memory_pressure_settings_set_conservative_threshold(memory, 0.5);
    c.webkit_memory_pressure_settings_set_kill_threshold(memory, kPageMemoryKillThreshold);
    c.webkit_memory_pressure_settings_set_poll_interval(memory, kPageMemoryPollSeconds);
    // Copied for the network process, which must not have started yet: the context starts it.
    c.webkit_website_data_manager_set_memory_pressure_settings(memory);
    WebKitWebsiteDataManager* data = c.webkit_website_data_manager_new_ephemeral();
    // The context copies the settings and holds the data manager.
    auto* context =
        static_cast<WebKitWebContext*>(c.g_object_new(c.webkit_web_context_get_type(), "website-data-manager",
                                                      data, "memory-pressure-settings", memory, nullptr));
    c.g_object_unref(data);
    c.webkit_memory_pressure_settings_free(memory);
    return context;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);

bool Start(std::string& why)
{
    WpeEngine& e = Engine();
    if (!e.tried)
    {
        e.tried = true;
        if (Load(e))
        {
            if (!e.call.wpe_loader_init(kBackendLibrary))
                e.failure = "the web engine cannot load its view backend";
            else if (!e.call.wpe_fdo_initialize_shm())
                e.failure = "the web engine's view backend cannot start";
            else
            {
                e.context = MakeContext(e.call);
                e.started = e.context != nullptr;
                if (!e.started)
                    e.failure = "the web engine cannot make its context";
                else
                    e.call.g_signal_connect_data(e.context, "download-started", G_CALLBACK(OnDownloadStarted),
                                                 nullptr, nullptr, GConnectFlags(0));
            }
        }
    }
    if (!e.started || e.ended)
        why = e.failure;
    return e.started && !e.ended;
}

// What the view backend's frame callback reaches: outlives the page (the engine may finish with
// the backend after the page object is gone) and forgets it when the page goes.
struct BackendLink
{
    WebView* view = nullptr;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
};

void OnShmFrame(void* data, wpe_fdo_shm_exported_buffer* buffer)
{
    const WpeCalls& c = Engine().call;
    auto* link = static_cast<BackendLink*>(data);
    wl_shm_buffer* shm = c.wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    if (shm && link->view)
    {
        // The compositor checked at the buffer's creation that stride x height bytes lie in the
        // client's pool; begin/end access guard against a pool shrunk since.
        c.wl_shm_buffer_begin_access(shm);
        const int32_t width = c.wl_shm_buffer_get_width(shm), height = c.wl_shm_buffer_get_height(shm);
        const int32_t stride = c.wl_shm_buffer_get_stride(shm);
        const size_t size = stride > 0 && height > 0 ? size_t(stride) * size_t(height) : 0;
        link->view->OnFrame(static_cast<const uint8_t*>(c.wl_shm_buffer_get_data(shm)), size, width, height,
                            stride, c.wl_shm_buffer_get_format(shm));
        c.wl_shm_buffer_end_access(shm);
    }
    c.wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(link->exportable, buffer);
    c.wpe_view_backend_exportable_fdo_dispatch_frame_complete(link->exportable);
}

void DestroyBackend(void* data)
{
    auto* link = static_cast<BackendLink*>(data);
    Engine().call.wpe_view_backend_exportable_fdo_destroy(link->exportable);
    delete link;
}

void OnLoadChanged(WebKitWebView* page, WebKitLoadEvent event, gpointer data)
{
    auto* view = static_cast<WebView*>(data);
    if (event == WEBKIT_LOAD_STARTED)
        view->OnLoad(WebView::LoadStage::Started);
    else if (event == WEBKIT_LOAD_COMMITTED)
        view->OnCommitted(Engine().call.webkit_web_view_get_uri(page));
    else if (event == WEBKIT_LOAD_FINISHED)
        view->OnLoad(WebView::LoadStage::Finished);
}

// Whether the page shows a response itself: a type it can show, not sent as an attachment (a file
// to save). The engine's own choice would save anything else into the player's folders.
bool Showable(WebKitResponsePolicyDecision* decision)
{
    const WpeCalls& c = Engine().call;
    if (!c.webkit_response_policy_decision_is_mime_type_supported(decision))
        return false;
    WebKitURIResponse* response = c.webkit_response_policy_decision_get_response(decision);
    SoupMessageHeaders* headers = response ? c.webkit_uri_response_get_http_headers(response) : nullptr;
    // libsoup's reading of the header: its first word, as the engine reads it.
    char* disposition = nullptr;
    const bool attachment = headers &&
                            c.soup_message_headers_get_content_disposition(headers, &disposition, nullptr) &&
                            disposition && c.g_ascii_strcasecmp(disposition, "attachment") == 0;
    c.g_free(disposition);
    return !attachment;
}

// A download that starts anyway (a link with a download attribute) is given no destination: the
// engine's own handler, which would pick the download folder, does not run.
gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer)
{
    Engine().call.webkit_download_cancel(download);
    return TRUE;
}

const char* EndOfProcess(WebKitWebProcessTerminationReason reason)
{
    switch (reason)
    {
    case WEBKIT_WEB_PROCESS_CRASHED:
        return "the page's process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return "the page's process ran out of memory";
    default:
        return "the page's process was ended";
    }
}

uint32_t EventTime()
{
    return GetTickCount();
}

uint32_t PointerModifiers(uint32_t held)
{
    uint32_t m = 0;
    for (uint32_t button = 1; button <= 5; ++button)
        if (held & WebButtonBit(button))
            m |= wpe_input_pointer_modifier_button1 << (button - 1);
    return m;
}

void ForgetStoredDataAfter(const char* why);

class WpePage final : public WebEnginePage
{
public:
    WpePage(WebView& view, int32_t width, int32_t height) : m_view(view)
    {
        const WpeCalls& c = Engine().call;
        static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, OnShmFrame, nullptr,
                                                                      nullptr};
        m_link = new BackendLink{&view, nullptr};
        m_link->exportable =
            c.wpe_view_backend_exportable_fdo_create(&client, m_link, uint32_t(width), uint32_t(height));
        m_backend = c.wpe_view_backend_exportable_fdo_get_view_backend(m_link->exportable);
        // The engine owns the backend from here and destroys it (and the link) with the page.
        WebKitWebViewBackend* backend = c.webkit_web_view_backend_new(m_backend, DestroyBackend, m_link);
        m_page = c.webkit_web_view_new_with_context(backend, Engine().context);
        c.g_signal_connect_data(m_page, "load-changed", G_CALLBACK(OnLoadChanged), &view, nullptr,
                                GConnectFlags(0));
        c.g_signal_connect_data(m_page, "web-process-terminated", G_CALLBACK(OnProcessEnded), this, nullptr,
                                GConnectFlags(0));
        c.g_signal_connect_data(m_page, "decide-policy", G_CALLBACK(OnDecidePolicy), this, nullptr,
                                GConnectFlags(0));
        c.g_signal_connect_data(m_page, "notify::is-web-process-responsive", G_CALLBACK(OnResponsiveChanged),
                                this, nullptr, GConnectFlags(0));
        c.wpe_view_backend_add_activity_state(m_backend, wpe_view_activity_state_in_window);
        SetActivity(false, false);
        Engine().pages.push_back(this);
    }
    ~WpePage() override
    {
        const WpeCalls& c = Engine().call;
        auto& pages = Engine().pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
        m_link->view = nullptr;
        if (m_ping)
            m_ping->page = nullptr;
        c.g_signal_handlers_disconnect_matched(m_page, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &m_view);
        c.g_signal_handlers_disconnect_matched(m_page, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        // Ended here, not asked to close: a page whose script keeps its thread busy never reads
        // the request, and its process would live on (and keep allocating) for a while after the
        // viewer, or the whole program, is gone.
        c.webkit_web_view_terminate_web_process(m_page);
        c.g_object_unref(m_page);
    }
    WpePage(const WpePage&) = delete;
    WpePage& operator=(const WpePage&) = delete;

    // Ends the page's process for the watchdog; the page says `why` it stopped.
    void EndFor(const char* why)
    {
        if (!m_view.IsAlive())
            return;
        m_endedFor = why;
        Engine().call.webkit_web_view_terminate_web_process(m_page);
    }
    // Hidden, with no navigation in flight: the only state in which its process should be idle. A
    // process that has run nothing of the server's is not judged: what it does is the engine's.
    bool AtRest() const { return !m_view.IsShown() && m_view.IsSettled() && m_view.HasRunServersPage(); }

    bool Shows(const WebKitWebView* page) const { return page == m_page; }
    void RefuseDownload() { m_view.OnDownloadRefused(); }
    void End(const char* why) override { EndFor(why); }
    uint64_t RunMilliseconds() const override { return Engine().pageRunMilliseconds; }
    void Ping() override
    {
        if (m_ping)
            return;
        m_ping = new PingLink{this};
        Engine().call.webkit_web_view_run_javascript_in_world(m_page, "0", kPingWorld, nullptr,
                                                              OnPingAnswered, m_ping);
    }

    void LoadHtml(const std::string& html) override
    {
        Engine().call.webkit_web_view_load_html(m_page, html.c_str(), nullptr);
    }
    void LoadUrl(const std::string& url, const std::vector<FormField>& headers) override
    {
        const WpeCalls& c = Engine().call;
        WebKitURIRequest* request = c.webkit_uri_request_new(url.c_str());
        if (SoupMessageHeaders* h = c.webkit_uri_request_get_http_headers(request))
            for (const auto& [name, value] : headers)
                c.soup_message_headers_append(h, name.c_str(), value.c_str());
        c.webkit_web_view_load_request(m_page, request);
        c.g_object_unref(request);
    }
    void SetActivity(bool visible, bool focused) override
    {
        const WpeCalls& c = Engine().call;
        (visible ? c.wpe_view_backend_add_activity_state
                 : c.wpe_view_backend_remove_activity_state)(m_backend, wpe_view_activity_state_visible);
        (focused ? c.wpe_view_backend_add_activity_state
                 : c.wpe_view_backend_remove_activity_state)(m_backend, wpe_view_activity_state_focused);
    }
    void Key(uint32_t keysym, bool pressed, uint32_t modifiers) override
    {
        uint32_t m = 0;
        m |= modifiers & kWebModControl ? wpe_input_keyboard_modifier_control : 0;
        m |= modifiers & kWebModShift ? wpe_input_keyboard_modifier_shift : 0;
        m |= modifiers & kWebModAlt ? wpe_input_keyboard_modifier_alt : 0;
        wpe_input_keyboard_event event{EventTime(), keysym, 0, pressed, m};
        Engine().call.wpe_view_backend_dispatch_keyboard_event(m_backend, &event);
    }
    void PointerMotion(int32_t x, int32_t y, uint32_t held) override
    {
        wpe_input_pointer_event event{
            wpe_input_pointer_event_type_motion, EventTime(), x, y, 0, 0, PointerModifiers(held)};
        Engine().call.wpe_view_backend_dispatch_pointer_event(m_backend, &event);
    }
    void PointerButton(int32_t x, int32_t y, uint32_t button, bool pressed, uint32_t held) override
    {
        wpe_input_pointer_event event{wpe_input_pointer_event_type_button,
                                      EventTime(),
                                      x,
                                      y,
                                      button,
                                      pressed ? 1u : 0u,
                                      PointerModifiers(held)};
        Engine().call.wpe_view_backend_dispatch_pointer_event(m_backend, &event);
    }
    void Wheel(int32_t x, int32_t y, int32_t notches) override
    {
        wpe_input_axis_event event{wpe_input_axis_event_type_motion, EventTime(), x, y, 0, notches, 0};
        Engine().call.wpe_view_backend_dispatch_axis_event(m_backend, &event);
    }

private:
    static void OnProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
    {
        auto* page = static_cast<WpePage*>(data);
        const char* why = page->m_endedFor && reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API
                              ? page->m_endedFor
                              : EndOfProcess(reason);
        ForgetStoredDataAfter(why);
        page->m_view.OnStopped(why);
    }
    // The shop shows its pages in place: a response the page cannot show, or one sent as a file to
    // save, is refused instead of downloaded, and so is a new window (there is none to open it in).
    // Navigations, to other sites too (a payment page), go on.
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data)
    {
        const WpeCalls& c = Engine().call;
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            c.webkit_policy_decision_ignore(decision);
        else if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            c.webkit_policy_decision_use(decision);
        else if (Showable(reinterpret_cast<WebKitResponsePolicyDecision*>(decision)))
            c.webkit_policy_decision_use(decision);
        else
        {
            c.webkit_policy_decision_ignore(decision);
            static_cast<WpePage*>(data)->RefuseDownload();
        }
        return TRUE;
    }
    // The engine says the page's process has not answered for some seconds, or answers again.
    static void OnResponsiveChanged(WebKitWebView* view, GParamSpec*, gpointer data)
    {
        auto* page = static_cast<WpePage*>(data);
        page->m_view.OnAnswering(Engine().call.webkit_web_view_get_is_web_process_responsive(view));
    }

    // A ping's answer (an error too: the process answered, or ended) comes after the page may have
    // gone; the link, which the answer frees, forgets the page then.
    struct PingLink
    {
        WpePage* page = nullptr;
    };
    static void OnPingAnswered(GObject* source, GAsyncResult* result, gpointer data)
    {
        const WpeCalls& c = Engine().call;
        GError* error = nullptr;
        if (WebKitJavascriptResult* answer = c.webkit_web_view_run_javascript_in_world_finish(
                reinterpret_cast<WebKitWebView*>(source), result, &error))
            c.webkit_javascript_result_unref(answer);
        if (error)
            c.g_error_free(error);
        auto* link = static_cast<PingLink*>(data);
        if (link->page)
        {
            link->page->m_ping = nullptr;
            link->page->m_view.OnPingAnswered();
        }
        delete link;
    }

    WebView& m_view;
    const char* m_endedFor = nullptr;
    PingLink* m_ping = nullptr;
    BackendLink* m_link = nullptr;
    wpe_view_backend* m_backend = nullptr;
    WebKitWebView* m_page = nullptr;
};

constexpr const char* kNetworkMemoryStop = "the engine's network process ran out of memory";
constexpr const char* kHiddenBusyStop = "the page's process kept a core busy while the shop was hidden";
constexpr const char* kEngineEnded =
    "the web engine was ended, as its network process stayed over its memory limit";
constexpr const char* kUnguardedStop =
    "the web engine was ended, as a helper of it does not run its guard (the libwebguard.so beside the "
    "program is empty or not the program's own)";

// A page ended for memory may have stored data (IndexedDB, caches) that outlives its process in the
// engine's network process, in memory, as the store is ephemeral: all of it is cleared, so that the
// network process falls back to its idle size and the next page starts within the limit. (An
// ended engine's network process was killed, and its data with it; asking would start another.)
void ForgetStoredDataAfter(const char* why)
{
    const WpeCalls& c = Engine().call;
    if (Engine().ended)
        return;
    if (std::string_view(why) == kNetworkMemoryStop ||
        std::string_view(why) == EndOfProcess(WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT))
        c.webkit_website_data_manager_clear(c.webkit_web_context_get_website_data_manager(Engine().context),
                                            WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

// The engine does not say which process is a page's, so the watchdog ends every page: the program
// shows one at a time.
void EndPages(WpeEngine& e, const char* why)
{
    // A copy: ending a page calls back into its view.
    const std::vector<WpePage*> pages = e.pages;
    for (WpePage* page : pages)
        page->EndFor(why);
}

// Whether a page process kept a core busy while every page was hidden and done loading. The notes
// are kept only while every page is so: a page still loading (the engine starting its process, the
// post at a hiding) is not judged, as on a loaded machine its work takes long.
bool BusyWhileHidden(WpeEngine& e, const std::vector<ChildProcess>& processes, WatchTime now)
{
    if (std::any_of(e.pages.begin(), e.pages.end(), [](const WpePage* page) { return !page->AtRest(); }))
    {
        e.hiddenBusy.Forget();
        return false;
    }
    return e.hiddenBusy.Look(processes, now);
}

// Whether every helper in `helpers` runs its guard. Each is looked at once, on the first look of the
// watchdog after it started its own code (a thread of its own: the guard runs before that code). A
// helper that the kernel does not end with this process would outlive a killed client, pages that
// allocate without end among them.
bool HelpersRunTheGuard(WpeEngine& e, const std::vector<ChildProcess>& helpers)
{
    for (const ChildProcess& helper : helpers)
    {
        if (helper.threads < 2 ||
            std::find(e.guardedHelpers.begin(), e.guardedHelpers.end(), helper.pid) != e.guardedHelpers.end())
            continue;
        // One that ended since it was listed (a page's process replaced, or let go) is not judged.
        const std::optional<bool> guarded = HelperRunsWebGuard(helper.pid);
        if (guarded && !*guarded)
            return false;
        if (guarded)
            e.guardedHelpers.push_back(helper.pid);
    }
    return true;
}

// Ends the engine for a helper without its guard: its pages are ended, they say why (the next
// showing writes it to the log and opens the desktop's browser), and every helper is killed, as
// are any it starts later.
void EndUnguarded(WpeEngine& e, const std::vector<ChildProcess>& pages,
                  const std::vector<ChildProcess>& network)
{
    if (!e.unguarded)
    {
        e.unguarded = true;
        e.ended = true;
        e.failure = kUnguardedStop;
        e.networkOverSince.reset();
        EndPages(e, kUnguardedStop);
    }
    for (const ChildProcess& process : pages)
        KillChild(process.pid, kHelpers[0]);
    for (const ChildProcess& process : network)
        KillChild(process.pid, kHelpers[1]);
}

// Adds to the pages' run time what the busiest page process's main thread ran since the last look.
// A process new since the last look is counted from this one. The main thread, not the process:
// the page's scripts run there and the answer is made there, while the others (painting, the GL
// driver's, the script compiler's) may be busy for a page whose main thread waits for a core.
// Known compromise: the engine does not say which process is a page's, so every page is given the
// busiest one's time (no less than its own; the program shows one page at a time). Where the engine
// names a page's process, each page should be given its own process's time.
void AdvancePageRunTime(WpeEngine& e, const std::vector<ChildProcess>& processes)
{
    uint64_t grown = 0;
    std::vector<MainThreadRun> seen;
    for (const ChildProcess& process : processes)
    {
        const auto before = std::find_if(e.mainThreadRun.begin(), e.mainThreadRun.end(),
                                         [&](const MainThreadRun& run) { return run.pid == process.pid; });
        if (before != e.mainThreadRun.end())
            grown = std::max(grown, process.mainRunMilliseconds -
                                        std::min(process.mainRunMilliseconds, before->milliseconds));
        seen.push_back({process.pid, process.mainRunMilliseconds});
    }
    e.mainThreadRun = std::move(seen);
    e.pageRunMilliseconds += grown;
}

// The engine measures a page's memory only when the page's script lets it; a script that allocates
// in a loop that never returns would take the machine. The program looks at the resident memory of
// its own page processes (children of this process by the engine's page program's name), and past
// the engine's limit ends the pages through the engine. With every page hidden, it also ends them
// when one keeps a core busy.
void WatchPageProcesses(WpeEngine& e, const std::vector<ChildProcess>& processes, WatchTime now)
{
    AdvancePageRunTime(e, processes);
    for (const ChildProcess& process : processes)
        if (process.residentBytes > kPageMemoryKillBytes)
        {
            EndPages(e, EndOfProcess(WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT));
            return;
        }
    if (BusyWhileHidden(e, processes, now))
    {
        e.hiddenBusy.Forget();
        EndPages(e, kHiddenBusyStop);
    }
}

// The network process past the limit: the pages are ended at once, which frees what they made
// there; if it stays over, the pages' stop is final for the engine as well, and its network
// process is killed (the engine has no call that ends it).
void WatchNetworkProcess(WpeEngine& e, std::vector<ChildProcess> over, WatchTime now)
{
    over.erase(std::remove_if(over.begin(), over.end(),
                              [](const ChildProcess& p) { return p.residentBytes <= kPageMemoryKillBytes; }),
               over.end());
    if (over.empty())
    {
        e.networkOverSince.reset();
        return;
    }
    if (!e.networkOverSince)
    {
        e.networkOverSince = now;
        EndPages(e, kNetworkMemoryStop);
        return;
    }
    if (now - *e.networkOverSince < kNetworkShrinkTime)
        return;
    e.ended = true;
    e.failure = kEngineEnded;
    e.networkOverSince.reset();
    EndPages(e, kNetworkMemoryStop);
    for (const ChildProcess& process : over)
        KillChild(process.pid, kHelpers[1]);
}

// A few times a second, the engine's processes as the kernel sees them.
void WatchPageMemory(WpeEngine& e)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < e.nextMemoryWatch)
        return;
    e.nextMemoryWatch = now + kPageMemoryWatchInterval;
    const std::vector<ChildProcess> pages = RunningChildren(kHelpers[0]);
    const std::vector<ChildProcess> network = RunningChildren(kHelpers[1]);
    // The helpers that ended are forgotten: their ids may come again.
    const auto running = [&](int pid)
    {
        const auto is = [pid](const ChildProcess& p) { return p.pid == pid; };
        return std::any_of(pages.begin(), pages.end(), is) || std::any_of(network.begin(), network.end(), is);
    };
    std::erase_if(e.guardedHelpers, [&](int pid) { return !running(pid); });
    if (e.unguarded || !HelpersRunTheGuard(e, pages) || !HelpersRunTheGuard(e, network))
    {
        EndUnguarded(e, pages, network);
        return;
    }
    if (!e.pages.empty())
        WatchPageProcesses(e, pages, now);
    if (!e.ended)
        WatchNetworkProcess(e, network, now);
}

// The shop needs no downloads: one the engine starts anyway is cancelled before it has a
// destination, so no file is made, and the page it came from says so.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    const WpeCalls& c = Engine().call;
    c.g_signal_connect_data(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr, nullptr,
                            GConnectFlags(0));
    c.webkit_download_cancel(download);
    const WebKitWebView* from = c.webkit_download_get_web_view(download);
    for (WpePage* page : Engine().pages)
        if (page->Shows(from))
            page->RefuseDownload();
}

} // namespace

std::unique_ptr<WebEnginePage> OpenWebEnginePage(WebView& view, int32_t width, int32_t height,
                                                 std::string& why)
{
    if (!Start(why))
        return nullptr;
    return std::make_unique<WpePage>(view, width, height);
}

void PumpWebEngineOnce()
{
    WpeEngine& e = Engine();
    if (!e.started)
        return;
    // Bounded, so that a page that keeps the engine busy cannot hold the game's frame.
    for (int i = 0; i < 64 && e.call.g_main_context_pending(nullptr); ++i)
        e.call.g_main_context_iteration(nullptr, FALSE);
    WatchPageMemory(e);
}

} // namespace platform

#else // no engine headers at build time

namespace platform
{

std::unique_ptr<WebEnginePage> OpenWebEnginePage(WebView&, int32_t, int32_t, std::string& why)
{
    why = "the program was built without a web engine (WPE WebKit's development files were missing)";
    return nullptr;
}

void PumpWebEngineOnce() {}

} // namespace platform

#endif
