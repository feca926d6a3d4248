/*
 * Each reader checks its override flag first and, only when a test has set a source, calls that
 * source under g_sourceLock; otherwise it reads steady_clock or time() directly. Each setter
 * stores its source under the same lock and sets the matching flag, so the flag is true exactly
 * when a source is installed, except for the perf pair (see SetPerfSource). The flag is atomic so
 * that the normal path never takes the lock.
 */
#include "platform/sys/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

namespace platform
{

// The replaceable sources: the tests' hand-driven clocks (declared in the test kit) put their own
// in; the program never does, so it always reads the system.
using TickSource = std::function<uint32_t()>;
using PerfSource = std::function<int64_t()>;
using SleepSource = std::function<void(uint32_t ms)>;
using WallSource = std::function<int64_t()>;

namespace
{

std::mutex g_sourceLock;
TickSource g_tickSource;
PerfSource g_perfSource;
SleepSource g_sleepSource;
WallSource g_wallSource;
int64_t g_perfFrequency = 0;
std::atomic<bool> g_tickOverride{false};
std::atomic<bool> g_perfOverride{false};
std::atomic<bool> g_sleepOverride{false};
std::atomic<bool> g_wallOverride{false};

// Set during static initialisation, so ticks count from roughly process start and not from
// steady_clock's own epoch.
const std::chrono::steady_clock::time_point g_origin = std::chrono::steady_clock::now();

} // namespace

uint32_t GetTickCount()
{
    if (g_tickOverride.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        // The source may have been cleared between the flag load and taking the lock; an empty
        // source then falls through to the real clock.
        if (g_tickSource)
            return g_tickSource();
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_origin)
            .count();
    // Only the low 32 bits of the millisecond count survive, so the value wraps: 4294967296 + 5 ms
    // since the origin reads as 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

int64_t PerfCounter()
{
    if (g_perfOverride.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        // While overridden, an empty counter reads as 0 rather than falling back to the real one.
        return g_perfSource ? g_perfSource() : 0;
    }
    // Nanoseconds since steady_clock's epoch, which matches the 1000000000 counts per second
    // PerfFrequency reports on this path.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t PerfFrequency()
{
    if (g_perfOverride.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        return g_perfFrequency;
    }
    return 1000000000;
}

void SleepMs(uint32_t ms)
{
    if (g_sleepOverride.load(std::memory_order_acquire))
    {
        SleepSource sleep;
        {
            std::lock_guard<std::mutex> lock(g_sourceLock);
            // The std::function is copied, so a setter running meanwhile cannot destroy it while
            // it is being called.
            sleep = g_sleepSource;
        }
        // Called outside the lock: the source may read the clock.
        if (sleep)
        {
            sleep(ms);
            return;
        }
    }
    // A zero sleep only gives up the time slice and never blocks.
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t WallClockSeconds()
{
    if (g_wallOverride.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        if (g_wallSource)
            return g_wallSource();
    }
    return static_cast<int64_t>(std::time(nullptr));
}

// The source setters are declared in the test kit (tests/kit/ManualClock.h).
void SetWallSource(WallSource source);
void SetTickSource(TickSource source);
void SetSleepSource(SleepSource sleep);
void SetPerfSource(PerfSource counter, int64_t frequency);

void SetWallSource(WallSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_wallSource = std::move(source);
    g_wallOverride.store(static_cast<bool>(g_wallSource), std::memory_order_release);
}

void SetTickSource(TickSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_tickSource = std::move(source);
    g_tickOverride.store(static_cast<bool>(g_tickSource), std::memory_order_release);
}

void SetSleepSource(SleepSource sleep)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_sleepSource = std::move(sleep);
    g_sleepOverride.store(static_cast<bool>(g_sleepSource), std::memory_order_release);
}

void SetPerfSource(PerfSource counter, int64_t frequency)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    // An empty counter with a non-zero frequency restores the real counter.
    const bool restore = !counter && frequency != 0;
    g_perfSource = std::move(counter);
    g_perfFrequency = frequency;
    g_perfOverride.store(!restore, std::memory_order_release);
}

// Declared for the tests in tests/kit/StateQueries.h.
void ClockSourcesForTest(bool& tick, bool& perf, bool& sleep, bool& wall)
{
    // Plain flag loads without the lock; each flag is read on its own, so the four are not one
    // snapshot.
    tick = g_tickOverride.load();
    perf = g_perfOverride.load();
    sleep = g_sleepOverride.load();
    wall = g_wallOverride.load();
}

} // namespace platform
