// The watch over the page processes while every page is hidden: a process is judged by the
// processor time it used, looked at four times a second as the engine's watchdog does, and ended
// once it used 60 % of a core's 3 s within the last 10 s, judged from 3 s on. Then the watch on
// processes of this test's own, as the kernel counts their time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/HiddenBusyWatch.h"

extern char** environ;

namespace
{

using platform::ChildProcess;
using platform::HiddenBusyWatch;

constexpr long kLookMs = 250, kWatchedMs = 60000;

// A stretch of time up to `untilMs` in which a process is given `share` of a core.
struct Stretch
{
    long untilMs;
    double share;
};

double ShareAt(const std::vector<Stretch>& stretches, long ms)
{
    for (const Stretch& stretch : stretches)
        if (ms < stretch.untilMs)
            return stretch.share;
    return 0.0;
}

// The first look (ms from the first) at which the watch finds a process that runs as `stretches`
// say busy, beside an idle one; -1 when none within a minute. `ranBefore` is what the process used
// before the watch began.
long EndedAtMs(const std::vector<Stretch>& stretches, double ranBefore = 0.0)
{
    HiddenBusyWatch watch;
    double ran = ranBefore;
    for (long ms = 0; ms <= kWatchedMs; ms += kLookMs)
    {
        if (ms > 0)
            ran += kLookMs * ShareAt(stretches, ms - kLookMs);
        const std::vector<ChildProcess> processes = {{.pid = 4242, .cpuMilliseconds = uint64_t(ran)},
                                                     {.pid = 4243, .cpuMilliseconds = 900}};
        if (watch.Look(processes, HiddenBusyWatch::Clock::time_point{} + std::chrono::milliseconds(ms)))
            return ms;
    }
    return -1;
}

TEST(HiddenBusyWatch, EndsAProcessThatRanTheBusyTimeEvenOnAShareOfACoreAndSparesAnIdleOne)
{
    struct Case
    {
        const char* what;
        std::vector<Stretch> stretches;
        long endedAtMs;
        double ranBefore = 0.0;
    };
    const Case cases[] = {
        {"busy on an idle machine: judged at 3 s", {{kWatchedMs, 1.0}}, 3000},
        {"busy, given half a core", {{kWatchedMs, 0.5}}, 3750},
        {"busy, given a fifth of a core", {{kWatchedMs, 0.2}}, 9000},
        {"busy, given a tenth of a core", {{kWatchedMs, 0.1}}, -1},
        {"an idle page", {{kWatchedMs, 0.008}}, -1},
        {"a page at 6 % of a core", {{kWatchedMs, 0.06}}, -1},
        {"a burst under the busy time", {{1500, 1.0}}, -1},
        {"a burst of the busy time in the first 3 s", {{2000, 1.0}}, 3000},
        {"busy after 20 s of rest", {{20000, 0.0}, {kWatchedMs, 1.0}}, 22000},
        {"long busy before the watch, idle since", {{kWatchedMs, 0.008}}, -1, 50000.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EndedAtMs(c.stretches, c.ranBefore), c.endedAtMs);
    }
}

// Forgotten (a page shown, or loading), a busy process is judged afresh, from 3 s after the next
// look; a process no longer listed is forgotten, and one listed later under its id is counted from
// its own first note.
TEST(HiddenBusyWatch, JudgesAfreshAfterForgettingAndForgetsAProcessNoLongerListed)
{
    const auto at = [](long ms)
    { return HiddenBusyWatch::Clock::time_point{} + std::chrono::milliseconds(ms); };
    const auto ran = [](uint64_t ms) { return std::vector<ChildProcess>{{.pid = 7, .cpuMilliseconds = ms}}; };
    HiddenBusyWatch watch;
    for (long ms = 0; ms < 2500; ms += kLookMs)
        EXPECT_FALSE(watch.Look(ran(ms), at(ms)));
    watch.Forget();
    for (long ms = 2500; ms < 5500; ms += kLookMs)
        EXPECT_FALSE(watch.Look(ran(ms), at(ms))) << ms;
    EXPECT_TRUE(watch.Look(ran(5500), at(5500)));

    HiddenBusyWatch reused;
    for (long ms = 0; ms < 2500; ms += kLookMs)
        EXPECT_FALSE(reused.Look(ran(100000 + ms), at(ms)));
    EXPECT_FALSE(reused.Look({}, at(2500)));
    for (long ms = 2750; ms < 5750; ms += kLookMs)
        EXPECT_FALSE(reused.Look(ran(ms - 2750), at(ms))) << ms;
    EXPECT_TRUE(reused.Look(ran(3000), at(5750)));
}

// Starts `args` in a process group of its own (so that what it starts ends with it); 0 when it
// cannot.
pid_t Start(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? child : 0;
}

void End(pid_t child)
{
    if (child <= 0)
        return;
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// What the threads `pid` has now waited, ready, for a core (ms), as their schedstat lines say.
long WaitedMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long ms = 0;
    DIR* folder = ::opendir(tasks.c_str());
    while (const dirent* task = folder ? ::readdir(folder) : nullptr)
    {
        std::ifstream schedstat(tasks + "/" + task->d_name + "/schedstat");
        unsigned long long runNs = 0, waitNs = 0;
        if (task->d_name[0] != '.' && schedstat >> runNs >> waitNs)
            ms += long(waitNs / 1000000);
    }
    if (folder)
        ::closedir(folder);
    return ms;
}

// Like an idle page's process on a busy machine: two dozen threads that wake together once a
// second and each work a few milliseconds (a hash, which Python works out without its lock), all
// on the core given, where they wait behind one another.
constexpr const char* kWaitingThreads = R"(
import hashlib, os, sys, threading, time
os.sched_setaffinity(0, {int(sys.argv[1])})
data = bytes(4 << 20)
tick = threading.Condition()
def work():
    while True:
        with tick:
            tick.wait()
        hashlib.sha256(data).digest()
for _ in range(24):
    threading.Thread(target=work, daemon=True).start()
for _ in range(60):
    time.sleep(1)
    with tick:
        tick.notify_all()
)";

// The process whose threads wait together for a busy core (a busy loop beside them on it, at the
// same priority) runs a few per cent of a core itself, while its threads' waits add up to more
// than 60 % of one: it is not judged busy. A process that spins is, within the longest watch.
TEST(HiddenBusyWatch, JudgesAProcessByTheTimeItRanNotByItsThreadsWait)
{
    cpu_set_t allowed;
    int core = -1;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int c = 0; c < CPU_SETSIZE && core < 0; ++c)
            core = CPU_ISSET(c, &allowed) ? c : -1;
    ASSERT_GE(core, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    struct Case
    {
        const char* what;
        const char* name;
        std::vector<std::string> args;
        bool besideALoop;
        long watchedMs;
        bool busy;
    };
    const Case cases[] = {
        {"threads that wait together",
         "python3",
         {"/usr/bin/python3", "-c", kWaitingThreads, std::to_string(core)},
         true,
         6000,
         false},
        {"a loop", "sh", {"/bin/sh", "-c", "while :; do :; done"}, false, 10500, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const pid_t loop = c.besideALoop ? Start({"/bin/sh", "-c", "while :; do :; done"}) : 0;
        if (loop > 0)
            ::sched_setaffinity(loop, sizeof one, &one);
        const pid_t child = Start(c.args);
        // Until it has started its threads.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        platform::HiddenBusyWatch watch;
        const auto start = HiddenBusyWatch::Clock::now();
        auto now = start;
        std::optional<long> busyAtMs;
        uint64_t ranFirst = 0, ran = 0;
        const long waitedFirst = WaitedMs(child);
        for (; !busyAtMs && now - start <= std::chrono::milliseconds(c.watchedMs);
             now = HiddenBusyWatch::Clock::now())
        {
            std::vector<ChildProcess> processes = platform::RunningChildren(c.name);
            std::erase_if(processes, [&](const ChildProcess& p) { return p.pid != child; });
            ranFirst = now == start && !processes.empty() ? processes[0].cpuMilliseconds : ranFirst;
            ran = processes.empty() ? ran : processes[0].cpuMilliseconds;
            if (watch.Look(processes, now))
                busyAtMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
        }
        const long waited = WaitedMs(child) - waitedFirst;
        End(child);
        End(loop);
        const long spanMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
        std::printf("%s: ran %llu ms and its threads waited %ld ms in %ld ms; %s\n", c.what,
                    static_cast<unsigned long long>(ran - ranFirst), waited, spanMs,
                    busyAtMs ? ("busy at " + std::to_string(*busyAtMs) + " ms").c_str() : "not busy");
        ASSERT_GT(child, 0);
        EXPECT_EQ(busyAtMs.has_value(), c.busy);
    }
}

} // namespace
