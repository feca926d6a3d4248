#pragma once

#include <cstdint>

namespace platform
{

// Milliseconds since an arbitrary origin (process start). Wraps after about 49.7 days: take
// differences as uint32_t (now - then), never compare two readings directly.
uint32_t GetTickCount();

// High-resolution counter and its counts per second. PerfFrequency() returns 0 when no counter
// is available; callers then fall back to GetTickCount().
int64_t PerfCounter();
int64_t PerfFrequency();

// Blocks the calling thread for at least the given number of milliseconds (0 yields).
void SleepMs(uint32_t ms);

// Seconds since 1970 (UTC) of the wall clock, the calendar time the C library's time() gives.
int64_t WallClockSeconds();

} // namespace platform
