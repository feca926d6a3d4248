#pragma once

// Clocks the tests drive by hand. The clock module (platform/sys/Clock.cpp) defines the source
// setters beside its state; no program header declares them, so only the tests reach them.
// An empty function restores the real source.

#include <cstdint>
#include <functional>

#include "platform/sys/Clock.h"

namespace platform
{

using TickSource = std::function<uint32_t()>;
void SetTickSource(TickSource source);
// The counter with its frequency. An empty counter with frequency 0 stands for a machine without a
// high-resolution counter; an empty counter with any other frequency restores the real one.
using PerfSource = std::function<int64_t()>;
void SetPerfSource(PerfSource counter, int64_t frequency);
// What SleepMs does instead of sleeping, such as moving a test's clock by the time asked for.
using SleepSource = std::function<void(uint32_t ms)>;
void SetSleepSource(SleepSource sleep);
// What WallClockSeconds returns instead of the system's calendar time.
using WallSource = std::function<int64_t()>;
void SetWallSource(WallSource source);

// A hand-driven clock: while it lives, GetTickCount() returns its value and PerfCounter() its
// value in nanoseconds (PerfFrequency() 1,000,000,000 like the real counter, so a reader that kept
// the frequency from an earlier reading stays right).
class ScopedManualClock
{
public:
    explicit ScopedManualClock(uint32_t startMs = 0) : m_us(static_cast<uint64_t>(startMs) * 1000)
    {
        SetTickSource([this] { return Now(); });
        SetPerfSource([this] { return static_cast<int64_t>(m_us) * 1000; }, 1000000000);
    }
    ~ScopedManualClock()
    {
        SetTickSource(nullptr);
        SetPerfSource(nullptr, 1);
    }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    void Set(uint32_t ms) { m_us = static_cast<uint64_t>(ms) * 1000; }
    void Advance(uint32_t ms) { m_us += static_cast<uint64_t>(ms) * 1000; }
    uint32_t Now() const { return static_cast<uint32_t>(m_us / 1000); }

private:
    uint64_t m_us = 0; // microseconds
};

// A fixed wall clock: while it lives, WallClockSeconds() returns its value.
class ScopedWallClock
{
public:
    explicit ScopedWallClock(int64_t seconds) { Set(seconds); }
    ~ScopedWallClock() { SetWallSource(nullptr); }
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

    // A new source each time: the module swaps it under its own lock.
    void Set(int64_t seconds)
    {
        SetWallSource([seconds] { return seconds; });
    }
};

} // namespace platform
