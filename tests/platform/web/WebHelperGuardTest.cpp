// The guard of the web engine's helpers, on the client's side: armed only while the program's one
// thread runs, from the library beside the program, named through this process's descriptor of it;
// and a helper's mark found in its memory map as the kernel lists it.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/web/ChildProcesses.h"
#include "platform/web/WebHelperGuard.h"
#include "tests/kit/ChildProcessRun.h"
#include "tests/kit/TempDir.h"

namespace
{

// The exit statuses of the child that arms.
enum Outcome
{
    kArmed = 1,
    kRefused = 2,
    kWrongEnvironment = 3,
    kWrongReason = 4,
};

struct ArmCase
{
    const char* what;
    bool library;
    bool otherThread;
    Outcome outcome;
    const char* reason; // part of the reason, when refused
};

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// In a child of its own (one thread, an environment of its own to change): arms from `folder` and
// checks the environment it leaves.
int ArmInChild(const std::string& folder, const ArmCase& c)
{
    ::setenv("LD_PRELOAD", "libm.so.6", 1);
    ::unsetenv("CLIENT_WEB_ENGINE_OWNER");
    std::atomic<bool> done{false};
    std::thread other;
    if (c.otherThread)
        other = std::thread(
            [&]
            {
                while (!done)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
    platform::ArmWebHelperGuard(folder);
    // A second call, from the one thread again, changes nothing.
    if (c.otherThread)
    {
        done = true;
        other.join();
        platform::ArmWebHelperGuard(folder);
    }
    std::string why;
    const bool armed = platform::WebHelperGuardArmed(why);
    const std::string preload = Env("LD_PRELOAD"), owner = Env("CLIENT_WEB_ENGINE_OWNER");
    if (!armed)
    {
        if (preload != "libm.so.6" || owner != "(unset)")
            return kWrongEnvironment;
        return why.find(c.reason) == std::string::npos ? kWrongReason : kRefused;
    }
    // "/proc/<pid>/fd/<n>", a descriptor of this process's open on the library, before what was there.
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    const size_t colon = preload.find(':');
    if (preload.rfind(own, 0) != 0 || colon == std::string::npos || preload.substr(colon) != ":libm.so.6" ||
        owner != std::to_string(::getpid()))
        return kWrongEnvironment;
    std::error_code error;
    const auto target = std::filesystem::read_symlink(preload.substr(0, colon), error);
    return !error && target == std::filesystem::path(folder) / "libwebguard.so" ? kArmed : kWrongEnvironment;
}

TEST(WebHelperGuard, IsArmedOnlyFromTheLibraryBesideTheProgramWhileOneThreadRuns)
{
    const ArmCase cases[] = {
        {"the library there, one thread", true, false, kArmed, ""},
        {"no library", false, false, kRefused, "libwebguard.so is missing beside the program"},
        {"another thread running", true, true, kRefused, "the program had started other threads"},
    };
    for (const ArmCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        if (c.library)
            dir.Write("libwebguard.so", "any bytes: the helpers' loader judges them");
        const std::string folder = std::filesystem::canonical(dir.Path()).string();
        EXPECT_EQ(testkit::RunInChildProcess([&] { return ArmInChild(folder, c); }), c.outcome);
    }
}

TEST(WebHelperGuard, SaysItWasNotArmedWhereNothingArmedIt)
{
    std::string why;
    EXPECT_EQ(testkit::RunInChildProcess([&] { return platform::WebHelperGuardArmed(why) ? 1 : 0; }), 0);
    // In this process (nothing arms it in this test program) too, with the reason.
    EXPECT_FALSE(platform::WebHelperGuardArmed(why));
    EXPECT_EQ(why, "the web engine's guard was not armed at the program's start");
}

TEST(WebHelperGuard, ReadsAMappingsPathFromTheKernelsMapLines)
{
    struct Case
    {
        const char* what;
        std::string maps;
        bool holds;
    };
    const std::string mark = "/memfd:client-web-engine-guard (deleted)";
    const std::string library = "7f1c2a000000-7f1c2a001000 r--p 00000000 fd:01 1835321                    "
                                "/usr/lib/x86_64-linux-gnu/libm.so.6\n";
    const std::string marked =
        "7f1c2a400000-7f1c2a401000 ---s 00000000 00:01 2049                       " + mark + "\n";
    const Case cases[] = {
        {"the mark among libraries", library + marked + library, true},
        {"the mark on the last line, no line feed", library + marked.substr(0, marked.size() - 1), true},
        {"libraries only", library + library, false},
        {"an anonymous mapping", "7ffd5e1f0000-7ffd5e211000 rw-p 00000000 00:00 0 \n", false},
        {"the mark as part of a longer path", library + "7f00-7f01 r--p 0 00:01 2 /tmp" + mark + "\n", false},
        {"the mark with something after it", "7f00-7f01 r--p 0 00:01 2 " + mark + "x\n", false},
        {"a line of four fields before the path", "7f00-7f01 r--p 0 00:01 " + mark + "\n", false},
        {"a line of two blanks in a field's place", "7f00-7f01  r--p 0 00:01 2 " + mark + "\n", false},
        {"nothing", "", false},
        {"the mark alone, no fields", mark + "\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::ProcMapsHold(c.maps, mark), c.holds);
    }
}

// A memory file's mapping as this process's own map lists it, while it is mapped.
TEST(WebHelperGuard, FindsAMemoryFilesMappingInAProcesssMap)
{
    const int file = ::memfd_create("client-web-engine-guard", MFD_CLOEXEC);
    ASSERT_GE(file, 0);
    void* mapped = ::mmap(nullptr, 4096, PROT_NONE, MAP_SHARED, file, 0);
    ::close(file);
    ASSERT_NE(mapped, MAP_FAILED);
    EXPECT_EQ(platform::HelperRunsWebGuard(::getpid()), std::optional<bool>(true));
    ::munmap(mapped, 4096);
    EXPECT_EQ(platform::HelperRunsWebGuard(::getpid()), std::optional<bool>(false));
}

// A helper that ended since it was listed is not judged: reaped (no map), or not yet (an empty one).
TEST(WebHelperGuard, JudgesNoHelperThatEnded)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    // Ended and not reaped: its map is empty.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, pid_t(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(platform::HelperRunsWebGuard(child), std::nullopt);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(platform::HelperRunsWebGuard(child), std::nullopt);
}

} // namespace
