#include "ui/login/LoginWait.h"

#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"

namespace
{

namespace win = platform::window;

// One pass of the pump; false when the queue was empty.
bool PumpOnePass()
{
    win::WindowMessage message;
    if (!win::PeekMessage(message, false))
        return false;
    win::GetMessage(message);
    win::TranslateMessage(message);
    win::DispatchMessage(message);
    return true;
}

bool QuitRequested()
{
    return TheNetWork && TheNetWork->QuitRequested != 0;
}

} // namespace

WaitResult WaitFor(const std::function<bool()>& done, uint32_t limitMs, uint32_t start)
{
    for (;;)
    {
        if (QuitRequested())
            return WaitResult::Quit;
        if (done())
            return WaitResult::Done;
        if (platform::GetTickCount() - start > limitMs)
            return WaitResult::TimedOut;
        // An empty queue gives the processor back instead of spinning for the whole wait.
        if (!PumpOnePass())
            platform::SleepMs(1);
    }
}

WaitResult WaitFor(const std::function<bool()>& done, uint32_t limitMs)
{
    return WaitFor(done, limitMs, platform::GetTickCount());
}
