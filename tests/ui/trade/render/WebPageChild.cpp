// A client in little for the web shop's tests, run as a program of its own so that a test can kill
// it, or place another guard library beside it: it arms the engine's guard at its start as the
// client does, opens one page as the shop's viewer does (the log-in form posted to the shop's page,
// the page shown) and runs the engine as the window pump does, until it is killed or the page stops.
//
//     web_page_child URL ID CHECK
//
// Where the engine cannot start it says why and exits with kEngineMissing. Where the page stops it
// says why, asks for another page (which an ended engine refuses, saying why), runs the engine for
// up to kHelpersEndMs while a helper of the engine still runs, says how many do, and exits with
// kPageStopped.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/process/ProgramStart.h"
#include "platform/web/ChildProcesses.h"
#include "platform/web/WebEvents.h"
#include "platform/web/WebHelperGuard.h"
#include "platform/web/WebView.h"

namespace
{

constexpr int kEngineMissing = 77;
constexpr int kPageStopped = 3;
constexpr long kHelpersEndMs = 3000;

size_t RunningHelpers()
{
    return platform::RunningChildren("WPEWebProcess").size() +
           platform::RunningChildren("WPENetworkProcess").size();
}

int Stopped(const platform::WebView& view)
{
    std::fprintf(stderr, "stopped: %s\n", view.StopReason().c_str());
    std::string why;
    std::fprintf(stderr, "another page: %s\n",
                 platform::WebView::Create(780, 580, why) ? "opened" : ("refused: " + why).c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHelpersEndMs);
    while (RunningHelpers() > 0 && std::chrono::steady_clock::now() < end)
    {
        platform::WebPumpEngine();
        ::usleep(5000);
    }
    std::fprintf(stderr, "helpers left: %zu\n", RunningHelpers());
    return kPageStopped;
}

} // namespace

int main(int argc, char** argv)
{
    platform::ArmWebHelperGuard(platform::ProgramFolder());
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: web_page_child URL ID CHECK\n");
        return 2;
    }
    std::string why;
    const std::unique_ptr<platform::WebView> view = platform::WebView::Create(780, 580, why);
    if (!view)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        return kEngineMissing;
    }
    view->Show(true);
    if (!view->Load({"POST",
                     argv[1],
                     "Content-Type: application/x-www-form-urlencoded\n",
                     {{"id", argv[2]}, {"chk", argv[3]}}}))
        return 2;
    for (;;)
    {
        platform::WebPumpEngine();
        if (!view->IsAlive())
            return Stopped(*view);
        ::usleep(5000);
    }
}
