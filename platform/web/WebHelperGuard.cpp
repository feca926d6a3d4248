#include "platform/web/WebHelperGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/web/ChildProcesses.h"

namespace platform
{

namespace
{

// The same names as platform/webguard/EngineHelperGuard.cpp's: the variable that carries this
// process's id, and the mark the library leaves in a helper's memory map (a memory file's mapping,
// listed under the file's name).
constexpr const char* kOwnerVariable = "CLIENT_WEB_ENGINE_OWNER";
constexpr const char* kMarkPath = "/memfd:client-web-engine-guard (deleted)";

struct ArmState
{
    bool tried = false;
    bool armed = false;
    std::string failure = "the web engine's guard was not armed at the program's start";
};

ArmState& State()
{
    static ArmState state;
    return state;
}

// This process's threads as the kernel lists them; 0 when it cannot tell.
int ThreadCount()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* task = ::readdir(tasks))
        count += task->d_name[0] != '.';
    ::closedir(tasks);
    return count;
}

} // namespace

void ArmWebHelperGuard(const std::string& folder)
{
    ArmState& state = State();
    if (state.tried)
        return;
    state.tried = true;
    if (ThreadCount() != 1)
    {
        state.failure = "the web engine's guard was not armed: the program had started other threads";
        return;
    }
    const std::string library = folder + "/" + kWebGuardLibrary;
    // Held open for the process's life: the helpers load it through this descriptor.
    const int fd = ::open(library.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        state.failure = "the web engine's guard library " + std::string(kWebGuardLibrary) +
                        " is missing beside the program (" + folder + ")";
        return;
    }
    // Named through this process's open file: the list separates its entries by colons and spaces,
    // which the program's folder may hold. The engine's helpers load it while this process lives
    // (a helper whose starter is gone ends anyway).
    std::string preload = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    if (const char* before = std::getenv("LD_PRELOAD"); before && *before)
        preload += std::string(":") + before;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::setenv(kOwnerVariable, std::to_string(::getpid()).c_str(), 1);
    state.armed = true;
    state.failure.clear();
}

bool WebHelperGuardArmed(std::string& why)
{
    if (!State().armed)
        why = State().failure;
    return State().armed;
}

std::optional<bool> HelperRunsWebGuard(int pid)
{
    return ProcessMapHolds(pid, kMarkPath);
}

} // namespace platform
