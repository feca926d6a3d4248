#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "tests/kit/ManualClock.h"

namespace
{

TEST(Clock, RealClockAdvancesWithSleep)
{
    const uint32_t t0 = platform::GetTickCount();
    const int64_t c0 = platform::PerfCounter();
    platform::SleepMs(20);
    const uint32_t elapsed = platform::GetTickCount() - t0;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
    ASSERT_GT(platform::PerfFrequency(), 0);
    const double seconds =
        static_cast<double>(platform::PerfCounter() - c0) / static_cast<double>(platform::PerfFrequency());
    EXPECT_GE(seconds, 0.019);
}

TEST(Clock, ManualClockDrivesBothCountersAndWrapsSafely)
{
    {
        platform::ScopedManualClock clock(0xFFFFFFF0u);
        const uint32_t before = platform::GetTickCount();
        EXPECT_EQ(before, 0xFFFFFFF0u);
        clock.Advance(0x20);
        // Differences stay right across the wrap.
        EXPECT_EQ(static_cast<uint32_t>(platform::GetTickCount() - before), 0x20u);
        EXPECT_EQ(platform::GetTickCount(), 0x10u);
        EXPECT_EQ(platform::PerfFrequency(), 1000000000);
        clock.Set(1500);
        EXPECT_EQ(platform::PerfCounter(), INT64_C(1500000000));
    }
    // The real clock is back.
    EXPECT_GT(platform::PerfCounter(), INT64_C(1500000000));
}

TEST(Clock, PerfSourceWithoutCounter)
{
    platform::SetPerfSource(nullptr, 0);
    EXPECT_EQ(platform::PerfFrequency(), 0);
    platform::SetPerfSource(nullptr, 1);
    EXPECT_GT(platform::PerfFrequency(), 0);
}

// A sleep source takes every sleep with its length; without one, SleepMs sleeps again.
TEST(Clock, SleepSourceTakesTheSleeps)
{
    std::vector<uint32_t> asked;
    platform::SetSleepSource([&asked](uint32_t ms) { asked.push_back(ms); });
    platform::SleepMs(60000);
    platform::SleepMs(0);
    EXPECT_EQ(asked, (std::vector<uint32_t>{60000, 0}));
    platform::SetSleepSource(nullptr);
    const uint32_t t0 = platform::GetTickCount();
    platform::SleepMs(20);
    EXPECT_GE(platform::GetTickCount() - t0, 20u);
    EXPECT_EQ(asked.size(), 2u);
}

// The run-time library's well-known sequence: seed 1 (the default) gives 41, 18467, 6334, ...
TEST(CrtRand, MatchesTheRunTimeLibrarySequence)
{
    platform::Srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected)
        EXPECT_EQ(platform::Rand(), e);

    // The formula itself for another seed, with the state kept across calls.
    platform::Srand(12345);
    uint32_t state = 12345;
    for (int i = 0; i < 1000; ++i)
    {
        state = state * 214013u + 2531011u;
        const int r = platform::Rand();
        ASSERT_EQ(r, static_cast<int>((state >> 16) & 0x7FFF));
    }

    // The ends of the range: seeds whose first state is 0xFFFF8000 and 0x80000000 (bit 31 is not
    // part of the result) draw RAND_MAX, 32767, and 0.
    platform::Srand(0x08C67641u);
    EXPECT_EQ(platform::Rand(), 32767);
    platform::Srand(0x2170F641u);
    EXPECT_EQ(platform::Rand(), 0);
    EXPECT_EQ(platform::kRandMax, 32767);
}

} // namespace
