// This process's children as /proc describes them: stat lines and children lists read from the
// kernel's own format, malformed and cut-short ones refused, and a child of this test found with its
// memory while its own child is not.
#include <gtest/gtest.h>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/ChildProcesses.h"

extern char** environ;

namespace
{

// A stat line of the kernel's shape: fields 5 to 23 as a real one has them, negative ones among them,
// with the user and kernel times `times`.
std::string StatLine(const std::string& name, const std::string& state, const std::string& parent,
                     const std::string& resident, const std::string& times = "10 5")
{
    return "4242 (" + name + ") " + state + " " + parent + " 4242 4242 0 -1 4194560 1234 0 0 0 " + times +
           " 0 0 20 0 17 0 232037 3133440 " + resident +
           " 18446744073709551615 94494942052352 94494942072233 0 0 0 0 0 0 0 0 0 17 7 0 0 0 0 0\n";
}

TEST(ChildProcesses, ReadsTheKernelsStatLineAndRefusesOthers)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool read;
        std::string name;
        int parent;
        uint64_t resident;
        uint64_t cpu = 15;
    };
    const Case cases[] = {
        {"a page process", StatLine("WPEWebProcess", "S", "77", "131072"), true, "WPEWebProcess", 77, 131072},
        {"a name with spaces and parentheses", StatLine("a) (b c)", "R", "1", "5"), true, "a) (b c)", 1, 5},
        {"an empty name", StatLine("", "Z", "9", "0"), true, "", 9, 0},
        {"the largest resident count", StatLine("x", "S", "9", "18446744073709551615"), true, "x", 9,
         18446744073709551615ull},
        {"the times of a busy process", StatLine("x", "R", "9", "5", "4000000000 123"), true, "x", 9, 5,
         4000000123},
        {"times whose sum passes 64 bits, held", StatLine("x", "R", "9", "5", "18446744073709551615 2"), true,
         "x", 9, 5, 18446744073709551615ull},
        {"no closing parenthesis", "4242 (WPEWebProcess S 77 1 2 3", false, "", 0, 0},
        {"no name at all", "4242 S 77", false, "", 0, 0},
        {"a parenthesis closed before it opens", ") 4242 ( S 77", false, "", 0, 0},
        {"cut before the resident count", StatLine("x", "S", "77", "5").substr(0, 60), false, "", 0, 0},
        {"a parent that is no number", StatLine("x", "S", "7x", "5"), false, "", 0, 0},
        {"a parent too large for an id", StatLine("x", "S", "99999999999", "5"), false, "", 0, 0},
        {"a resident count that is no number", StatLine("x", "S", "7", "12k"), false, "", 0, 0},
        {"a resident count past 64 bits", StatLine("x", "S", "7", "18446744073709551616"), false, "", 0, 0},
        {"a negative resident count", StatLine("x", "S", "7", "-5"), false, "", 0, 0},
        {"a user time that is no number", StatLine("x", "S", "7", "5", "1e3 5"), false, "", 0, 0},
        {"a negative kernel time", StatLine("x", "S", "7", "5", "10 -5"), false, "", 0, 0},
        {"a state of two letters", StatLine("x", "SS", "7", "5"), false, "", 0, 0},
        {"a name longer than any", StatLine(std::string(200, 'n'), "S", "7", "5"), false, "", 0, 0},
        {"nothing", "", false, "", 0, 0},
        {"bytes of no line", std::string("\0\xff(\x01)\n", 6), false, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<platform::ProcStat> stat = platform::ParseProcStat(c.text);
        ASSERT_EQ(stat.has_value(), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(stat->name, c.name);
        EXPECT_EQ(stat->parent, c.parent);
        EXPECT_EQ(stat->residentPages, c.resident);
        EXPECT_EQ(stat->cpuTicks, c.cpu);
        EXPECT_EQ(stat->threads, 17u);
    }
}

// The kernel's own line for this process: its threads as /proc lists them, one more with a thread
// started.
TEST(ChildProcesses, ReadsTheThreadsOfTheKernelsOwnLine)
{
    const auto threads = []
    {
        std::ifstream file("/proc/self/stat");
        std::string line;
        std::getline(file, line);
        const std::optional<platform::ProcStat> stat = platform::ParseProcStat(line);
        return stat ? stat->threads : 0u;
    };
    const uint32_t before = threads();
    ASSERT_GE(before, 1u);
    std::atomic<bool> done{false};
    std::thread other(
        [&]
        {
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    EXPECT_EQ(threads(), before + 1);
    done = true;
    other.join();
}

TEST(ChildProcesses, ReadsChildrenListsUpToTheFirstFaultAndLeavesACutIdOut)
{
    std::string many;
    for (int i = 1; i <= 5000; ++i)
        many += std::to_string(i) + " ";
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<int> pids;
    };
    const Case cases[] = {
        {"the kernel's list", "15346 15387 ", {15346, 15387}},
        {"an empty list", "", {}},
        {"a last id cut short", "15346 153", {15346}},
        {"a word that is no id", "15346 x 15387 ", {15346}},
        {"a negative id", "-5 15387 ", {}},
        {"id zero", "0 15387 ", {}},
        {"an id too large", "99999999999 15387 ", {}},
        {"two spaces", "15346  15387 ", {15346}},
        {"a line feed in place of a space", "15346\n15387 ", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::ParseChildPids(c.text), c.pids);
    }
    const std::vector<int> most = platform::ParseChildPids(many);
    ASSERT_EQ(most.size(), 4096u);
    EXPECT_EQ(most.back(), 4096);
}

TEST(ChildProcesses, ReadsTheKernelsSchedStatLineAndRefusesOthers)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool read;
        uint64_t run = 0, wait = 0;
    };
    const Case cases[] = {
        {"a thread's line", "5213944181 98764 4242\n", true, 5213944181, 98764},
        {"a thread that never waited", "1078642 0 1\n", true, 1078642, 0},
        {"the largest times", "18446744073709551615 18446744073709551615 7\n", true, 18446744073709551615ull,
         18446744073709551615ull},
        {"cut before its line feed", "5213944181 98764 4242", false},
        {"two numbers", "5213944181 98764\n", false},
        {"four numbers", "1 2 3 4\n", false},
        {"two spaces", "1  2 3\n", false},
        {"a negative wait", "1 -2 3\n", false},
        {"a time past 64 bits", "18446744073709551616 2 3\n", false},
        {"a line feed inside", "1\n2 3 4\n", false},
        {"a word that is no number", "1 2 x\n", false},
        {"nothing", "", false},
        {"only a line feed", "\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<platform::SchedStat> stat = platform::ParseSchedStat(c.text);
        ASSERT_EQ(stat.has_value(), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(stat->runNs, c.run);
        EXPECT_EQ(stat->waitNs, c.wait);
    }
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Whether `pid` is among this process's running children named `name`, and its memory.
std::optional<uint64_t> ChildMemory(const char* name, int pid)
{
    for (const platform::ChildProcess& child : platform::RunningChildren(name))
        if (child.pid == pid)
            return child.residentBytes;
    return std::nullopt;
}

TEST(ChildProcesses, FindsItsOwnRunningChildByNameAndNotAGrandchild)
{
    // sh starts a sleep of its own and waits: sh is this test's child, the sleep is not. Both in a
    // group of their own, ended together below.
    const char* argv[] = {"sh", "-c", "sleep 30 & wait", nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "sh", nullptr, &attributes, const_cast<char**>(argv), environ);
    ::posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    // Until sh has started its sleep.
    const std::string grandchildren =
        "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
    std::optional<uint64_t> memory;
    for (int i = 0; i < 200 && (!memory || platform::ParseChildPids(FileText(grandchildren)).empty()); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        memory = ChildMemory("sh", child);
    }
    if (!memory)
        ::kill(-child, SIGKILL);
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(*memory, 0u);
    EXPECT_LT(*memory, uint64_t(1) << 30);
    EXPECT_FALSE(ChildMemory("other", child).has_value());
    EXPECT_TRUE(platform::RunningChildren("sleep").empty()) << "a grandchild taken for a child";

    // Ended and not yet reaped: no longer running.
    ASSERT_EQ(::kill(-child, SIGKILL), 0);
    std::optional<uint64_t> after = memory;
    for (int i = 0; i < 200 && after; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = ChildMemory("sh", child);
    }
    EXPECT_FALSE(after.has_value());
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Starts `sh -c script` in a process group of its own (so that what it starts can be ended with it).
pid_t StartShell(const char* script)
{
    const char* argv[] = {"sh", "-c", script, nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "sh", nullptr, &attributes, const_cast<char**>(argv), environ);
    ::posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? child : 0;
}

std::optional<platform::ChildProcess> Child(const char* name, int pid)
{
    for (const platform::ChildProcess& child : platform::RunningChildren(name))
        if (child.pid == pid)
            return child;
    return std::nullopt;
}

// The kernel's count for the reaped child (wait4's resource use) is the oracle: the last reading
// while it ran is at most that, and a busy child's time grows. The shell has one thread, whose run
// time is all of it.
TEST(ChildProcesses, ReadsAChildsProcessorTimeAsTheKernelCountsItAtItsEnd)
{
    const pid_t child = StartShell("while :; do :; done");
    ASSERT_GT(child, 0);
    std::optional<uint64_t> cpu, mainRun;
    for (int i = 0; i < 300 && (!cpu || *cpu < 200); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::optional<platform::ChildProcess> found = Child("sh", child);
        cpu = found ? std::optional<uint64_t>(found->cpuMilliseconds) : std::nullopt;
        mainRun = found ? std::optional<uint64_t>(found->mainRunMilliseconds) : std::nullopt;
    }
    ::kill(-child, SIGKILL);
    int status = 0;
    rusage used{};
    ASSERT_EQ(::wait4(child, &status, 0, &used), child);
    ASSERT_TRUE(cpu.has_value());
    const uint64_t total = uint64_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000 +
                           uint64_t(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
    EXPECT_GE(*cpu, 200u);
    EXPECT_LE(*cpu, total + 10) << "more than the kernel counted at the end";
    ASSERT_TRUE(mainRun.has_value());
    // The ticks of the stat line and the nanoseconds of schedstat are counted apart: a tick or two.
    EXPECT_GE(*mainRun + 30, *cpu);
    EXPECT_LE(*mainRun, total + 10) << "more than the kernel counted at the end";
}

// Only a running child of this process, by its name, is killed: not a grandchild, not one of
// another name, not one already reaped.
TEST(ChildProcesses, KillsOnlyItsOwnRunningChildOfTheName)
{
    const pid_t child = StartShell("sleep 30 & wait");
    ASSERT_GT(child, 0);
    const std::string grandchildren =
        "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
    std::vector<int> sleeps;
    for (int i = 0; i < 200 && sleeps.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sleeps = platform::ParseChildPids(FileText(grandchildren));
    }
    if (sleeps.empty())
        ::kill(-child, SIGKILL);
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_FALSE(platform::KillChild(sleeps[0], "sleep")) << "a grandchild";
    EXPECT_FALSE(platform::KillChild(child, "other"));
    EXPECT_TRUE(ChildMemory("sh", child).has_value());
    EXPECT_TRUE(platform::KillChild(child, "sh"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(platform::KillChild(child, "sh")) << "reaped";
    EXPECT_EQ(::kill(sleeps[0], 0), 0) << "the grandchild still runs";
    ::kill(-child, SIGKILL);
}

// The kernel keeps the first 15 bytes of a program's name (the engine's network process reads
// "WPENetworkProce"): a child is found, and killed, by its whole name.
TEST(ChildProcesses, FindsAChildByANameLongerThanTheKernelKeeps)
{
    char folder[] = "/tmp/childprocs-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string program = std::string(folder) + "/WPENetworkProcess";
    ASSERT_EQ(::symlink("/bin/sleep", program.c_str()), 0);
    const char* argv[] = {"WPENetworkProcess", "30", nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    std::optional<uint64_t> memory;
    for (int i = 0; i < 200 && !memory; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        memory = ChildMemory("WPENetworkProcess", child);
    }
    EXPECT_TRUE(memory.has_value());
    EXPECT_TRUE(platform::KillChild(child, "WPENetworkProcess"));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ::unlink(program.c_str());
    ::rmdir(folder);
}

// Two busy children on one core: each runs for about half the time and waits, ready, for the rest.
// Its processor time is the time it ran, not the time it wanted the core (which is about all of
// it), and the shell's one thread ran all of it.
TEST(ChildProcesses, ReadsTheRunTimeNotTheWaitOfABusyChildThatSharesACore)
{
    const pid_t children[] = {StartShell("while :; do :; done"), StartShell("while :; do :; done")};
    // The first core this test may run on.
    cpu_set_t allowed, one;
    CPU_ZERO(&one);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int core = 0; core < CPU_SETSIZE && !CPU_COUNT(&one); ++core)
            if (CPU_ISSET(core, &allowed))
                CPU_SET(core, &one);
    bool pinned = true;
    for (pid_t child : children)
        pinned = child > 0 && ::sched_setaffinity(child, sizeof one, &one) == 0 && pinned;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<platform::ChildProcess> before = Child("sh", children[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::optional<platform::ChildProcess> after = Child("sh", children[0]);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    for (pid_t child : children)
        if (child > 0)
        {
            ::kill(-child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    ASSERT_TRUE(pinned);
    ASSERT_TRUE(before && after);
    const uint64_t ran = after->cpuMilliseconds - before->cpuMilliseconds;
    const uint64_t mainRan = after->mainRunMilliseconds - before->mainRunMilliseconds;
    EXPECT_GE(ran, uint64_t(elapsed.count()) / 10);
    EXPECT_LE(ran, uint64_t(elapsed.count()) * 7 / 10) << "more than its share of the core";
    // The ticks of the stat line and the nanoseconds of schedstat are counted apart: a tick or two
    // at each end.
    EXPECT_NEAR(double(mainRan), double(ran), 40.0);
}

} // namespace
