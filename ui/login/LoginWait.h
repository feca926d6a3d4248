#pragma once

#include <cstdint>
#include <functional>

// The synchronous waits of the screens before the world: one window message per pass (peek, get,
// translate, dispatch), so that the socket notifications and the packet handlers run inside the
// wait, until the condition holds, the network object asks to quit or the limit has passed on the
// millisecond clock. The screen is not drawn meanwhile.
enum class WaitResult : int32_t
{
    Done = 0,     // the condition held
    Quit = 1,     // the network object's quit flag was set first
    TimedOut = 2, // more than the limit passed since `start`
};

// `start` is a reading of platform::GetTickCount; the differences wrap safely.
WaitResult WaitFor(const std::function<bool()>& done, uint32_t limitMs, uint32_t start);
// The same, started now.
WaitResult WaitFor(const std::function<bool()>& done, uint32_t limitMs);

// Back to the login server: closes the connection, connects to LoginServerAddress again and waits
// up to 30 s for the new key exchange. A failed connect shows `connectFailText`, a missing key
// exchange `noKeyText`, each in a message box captioned "ERROR!!!"; true when the exchange finished.
bool ReconnectLoginServer(const char* connectFailText, const char* noKeyText);
