/*
 * Runs the blocking waits of the screens before the world by pumping window messages until a
 * condition holds, and uses such a wait to reconnect to the login server. Each pass of WaitFor
 * checks quit, then the condition, then the time, so a condition that already holds returns Done
 * even after the limit. ReconnectLoginServer sets LoginStep to 0 and then waits for the packet
 * handlers, run inside the pump, to set it again.
 */
#include "ui/login/LoginWait.h"

#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"

namespace
{

namespace win = platform::window;

constexpr uint32_t kReconnectKeyLimitMs = 30000;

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
        // Unsigned subtraction keeps the elapsed time right across the tick counter's wrap: start
        // 0xFFFFFFF0 and now 0x10 give 0x20.
        if (platform::GetTickCount() - start > limitMs)
            return WaitResult::TimedOut;
        // An empty queue gives the processor back instead of spinning for the whole wait.
        if (!win::PumpOne())
            platform::SleepMs(1);
    }
}

WaitResult WaitFor(const std::function<bool()>& done, uint32_t limitMs)
{
    return WaitFor(done, limitMs, platform::GetTickCount());
}

bool ReconnectLoginServer(const char* connectFailText, const char* noKeyText)
{
    TollanNet_Close();
    if (TollanNet_Connect(LoginServerAddress, kLoginServerPort) != TollanNet_ConnectOk)
    {
        win::MessageBox(GameWindow, connectFailText, "ERROR!!!", win::MbIconStop);
        return false;
    }
    if (!TheNetWork)
        return false;
    CNetWork& net = *TheNetWork;
    net.LoginStep = 0;
    switch (WaitFor([&net] { return net.LoginStep != 0; }, kReconnectKeyLimitMs))
    {
    case WaitResult::Done:
        return true;
    case WaitResult::TimedOut:
        win::MessageBox(GameWindow, noKeyText, "ERROR!!!", win::MbIconStop);
        return false;
    case WaitResult::Quit:
        break;
    }
    return false;
}
