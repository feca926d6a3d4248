// A client in little for the web shop's tests, run as a program of its own so that a test can kill
// it: it opens one page as the shop's viewer does (the log-in form posted to the shop's page, the
// page shown) and runs the engine as the window pump does, until it is killed.
//
//     web_page_child URL ID CHECK
//
// Where the engine cannot start it says why and exits with kEngineMissing.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/web/WebEvents.h"
#include "platform/web/WebView.h"

namespace
{

constexpr int kEngineMissing = 77;

} // namespace

int main(int argc, char** argv)
{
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
        ::usleep(5000);
    }
}
