#pragma once

#include <cstdint>
#include <functional>

namespace platform
{

// Milliseconds since an arbitrary origin (process start). Wraps after about 49.7 days: take
// differences as uint32_t (now - then), never compare two readings directly.
uint32_t GetTickCount();

// High-resolution counter and its counts per second. PerfFrequency() returns 0 when no counter
// is available (only when a test says so); callers then fall back to GetTickCount().
int64_t PerfCounter();
int64_t PerfFrequency();

// Blocks the calling thread for at least the given number of milliseconds (0 yields).
void SleepMs(uint32_t ms);

// Seconds since 1970 (UTC) of the wall clock, the calendar time the C library's time() gives.
int64_t WallClockSeconds();

// Test hooks. An empty function restores the real source.
using TickSource = std::function<uint32_t()>;
void SetTickSource(TickSource source);
// counter with its frequency. An empty counter with frequency 0 simulates a machine without a
// high-resolution counter; an empty counter with any other frequency restores the real one.
using PerfSource = std::function<int64_t()>;
void SetPerfSource(PerfSource counter, int64_t frequency);
// what SleepMs does instead of sleeping, such as moving a test's clock by the time asked for.
using SleepSource = std::function<void(uint32_t ms)>;
void SetSleepSource(SleepSource sleep);

// what WallClockSeconds returns instead of the system's calendar time.
using WallSource = std::function<int64_t()>;
void SetWallSource(WallSource source);

// A hand-driven clock for tests: while it lives, GetTickCount() returns its value and
// PerfCounter() its value in nanoseconds (PerfFrequency() 1,000,000,000 like the real counter).
class ScopedManualClock
{
public:
    explicit ScopedManualClock(uint32_t startMs = 0);
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    void Set(uint32_t ms);
    void Advance(uint32_t ms);
    uint32_t Now() const;

private:
    uint64_t m_us = 0; // microseconds
};

// A fixed wall clock for tests: while it lives, WallClockSeconds() returns its value.
class ScopedWallClock
{
public:
    explicit ScopedWallClock(int64_t seconds);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

    void Set(int64_t seconds);

private:
    int64_t m_seconds = 0;
};

} // namespace platform
