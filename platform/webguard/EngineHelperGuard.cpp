// Loaded, through LD_PRELOAD, into the web engine's helper programs the client starts (the client
// names it at its start, platform/web/WebHelperGuard.cpp), before that program's own code runs.
//
// In the engine's page and network processes it has the kernel kill the process the moment the
// client that started it ends, however it ends. The limits on the pages (memory, a core kept busy)
// are the client's watchdogs and end with it; a page whose script allocates in a loop that never
// returns would otherwise run on, taking memory, until the engine's own check of a lost client ends
// it some ten seconds later. The signal is bound to the thread that started the process: the
// engine starts its processes from the client's main thread, which ends only with the client.
// It also turns off the GL driver's shader cache for them: a page's WebGL programs would otherwise
// be written under the player's cache folder, one file each, and stay there. Last it leaves a mark
// in the process's memory map that the client looks for in each helper: a helper without it does
// not run this guard (an empty or foreign libwebguard.so beside the client), and the client ends
// the engine.
//
// Any other program that inherits the variables (the client names the library from its start; the
// programs it starts itself get neither, but a library of the client's may start one) takes the
// library and its variable out of its environment and is left alone. Nothing of the program's own
// but PreloadList.h may be included here: the library runs inside programs that are not ours.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/webguard/PreloadList.h"

namespace
{

// The same names as platform/web/WebHelperGuard.cpp's: the client's process id, the mark, and the
// engine's helper programs.
constexpr const char* kOwnerVariable = "CLIENT_WEB_ENGINE_OWNER";
constexpr const char* kMark = "client-web-engine-guard";
constexpr const char* kHelpers[] = {"WPEWebProcess", "WPENetworkProcess"};

bool IsEngineHelper()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = 0;
    const char* slash = ::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (const char* helper : kHelpers)
        if (::strcmp(name, helper) == 0)
            return true;
    return false;
}

// Takes `self` out of the list of libraries to preload, so that what this program starts does not
// load it again. A list too long to copy is left as it is.
void LeaveThePreloadList(const char* self)
{
    const char* list = ::getenv("LD_PRELOAD");
    char kept[8192];
    if (!webguard::WithoutPreloadEntry(list, self, kept, sizeof kept))
        return;
    if (kept[0])
        ::setenv("LD_PRELOAD", kept, 1);
    else
        ::unsetenv("LD_PRELOAD");
}

// A mapping of an empty memory file named kMark, which the map lists as "/memfd:<name> (deleted)".
// Never touched: it takes no memory.
void LeaveMark()
{
    const int file = ::memfd_create(kMark, MFD_CLOEXEC);
    if (file < 0)
        return;
    ::mmap(nullptr, 4096, PROT_NONE, MAP_SHARED, file, 0);
    ::close(file);
}

__attribute__((constructor)) void GuardEngineHelper()
{
    const long owner = webguard::ReadProcessId(::getenv(kOwnerVariable));
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&GuardEngineHelper), &self))
        LeaveThePreloadList(self.dli_fname);
    ::unsetenv(kOwnerVariable);
    if (owner <= 0 || !IsEngineHelper())
        return;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return;
    // The client may have ended after it started this process and before the line above, and no
    // signal comes then. (A parent that is not the client, a sandbox's launcher, is left to end
    // its child itself.)
    if (::getppid() != owner && ::kill(pid_t(owner), 0) != 0 && errno == ESRCH)
        ::_exit(1);
    // Both spellings: the driver's current one, and the one older drivers read.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    LeaveMark();
}

} // namespace
