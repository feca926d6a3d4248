#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/sys/Clock.h"
#include "tests/kit/ManualClock.h"

namespace testkit
{

// While this lives, every sleep of the program (platform::SleepMs: the fixed sleeps and the
// millisecond a wait loop sleeps each pass) calls `sleep` instead, such as moving a hand-driven
// clock. The real sleep is back afterwards.
class ScopedSleeps
{
public:
    explicit ScopedSleeps(platform::SleepSource sleep) { Set(std::move(sleep)); }
    ~ScopedSleeps() { platform::SetSleepSource(nullptr); }
    ScopedSleeps(const ScopedSleeps&) = delete;
    ScopedSleeps& operator=(const ScopedSleeps&) = delete;

    void Set(platform::SleepSource sleep) { platform::SetSleepSource(std::move(sleep)); }
};

} // namespace testkit
