#pragma once

#include <string>

// The guard of the web engine's helper programs: a library of ours (platform/webguard) that the
// engine's page and network processes load before their own code. It has the kernel end them the
// moment this process ends, however it ends (the limits on the pages are this process's watchdogs
// and end with it), and it gives them no shader cache of the GL driver's under the player's cache
// folder. The engine starts its helpers with this process's environment and from its main thread,
// so the library is named there before the engine starts any.
namespace platform
{

class WebHelperGuard
{
public:
    WebHelperGuard() = default;
    ~WebHelperGuard();
    WebHelperGuard(const WebHelperGuard&) = delete;
    WebHelperGuard& operator=(const WebHelperGuard&) = delete;

    // Opens the library, kLibrary in this program's own folder, and names it in this process's
    // environment for every program it starts from now on: in LD_PRELOAD (put first), and this
    // process's id in the variable the library checks its parent against. False, with `why`,
    // when the library cannot be opened.
    bool Arm(std::string& why);

    static constexpr const char* kLibrary = "libwebguard.so";

private:
    int m_library = -1;
};

} // namespace platform
