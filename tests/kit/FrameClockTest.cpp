#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/gfx/RecordingDevice.h"
#include "platform/sys/Clock.h"
#include "tests/kit/FrameClock.h"

namespace
{

constexpr uint64_t kFrameUs = uint64_t{testkit::FrameClock::kFrameMs} * 1000;

// The program's clock leaps with the frames drawn; a device seen for the first time, or one that
// started again, only sets its count; the high-resolution counter tells the same time.
TEST(FrameClock, FramesDrawnMoveTheProgramsClock)
{
    testkit::FrameClock clock;
    GfxRecordingDevice device(64, 48);
    const uint32_t t0 = platform::GetTickCount();
    const int64_t c0 = platform::PerfCounter();
    clock.PumpPass(&device);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(device.Present(), GFX_OK);
    clock.PumpPass(&device);
    EXPECT_EQ(clock.LeapUs(), 30 * kFrameUs);
    EXPECT_GE(platform::GetTickCount() - t0, 30 * testkit::FrameClock::kFrameMs);
    EXPECT_GE(platform::PerfCounter() - c0, int64_t(30 * kFrameUs * 1000));
    EXPECT_EQ(platform::PerfFrequency(), 1000000000);

    GfxRecordingDevice other(64, 48);
    ASSERT_EQ(other.Present(), GFX_OK);
    clock.PumpPass(&other);
    clock.PumpPass(nullptr);
    clock.PumpPass(&device);
    EXPECT_EQ(clock.LeapUs(), 30 * kFrameUs);
    ASSERT_EQ(device.Present(), GFX_OK);
    clock.PumpPass(&device);
    EXPECT_EQ(clock.LeapUs(), 31 * kFrameUs);
}

// Every sleep counts what it asked for, a wait for the outside (after a look at the messages) as
// much as a wait for time alone; without the clock, the real one is back.
TEST(FrameClock, SleepsCountWhatTheyAskFor)
{
    uint32_t programTime = 0;
    {
        testkit::FrameClock clock;
        const uint32_t t0 = platform::GetTickCount();
        clock.PumpPass(nullptr);
        platform::SleepMs(1);
        EXPECT_EQ(clock.LeapUs(), 1000u);
        // Ten minutes of a logo, with no look at the messages.
        platform::SleepMs(600000);
        platform::SleepMs(0);
        EXPECT_EQ(clock.LeapUs(), 600001000u);
        EXPECT_GE(platform::GetTickCount() - t0, 600001u);
        programTime = platform::GetTickCount();
    }
    // The real clock never saw the ten minutes.
    EXPECT_LT(platform::GetTickCount(), programTime);
}

// Fixed frames leave real time out: the clock stands still between frames, each frame counts what
// was fixed and each sleep what it asked; freed, real time runs on from where it stood and frames
// count as before.
TEST(FrameClock, FixedFramesLeaveRealTimeOut)
{
    testkit::FrameClock clock;
    GfxRecordingDevice device(64, 48);
    clock.PumpPass(&device);
    clock.FixFrames(40);
    const uint64_t t0 = clock.NowUs();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(clock.NowUs(), t0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(device.Present(), GFX_OK);
    clock.PumpPass(&device);
    EXPECT_EQ(clock.NowUs() - t0, 120000u);
    platform::SleepMs(2);
    EXPECT_EQ(clock.NowUs() - t0, 122000u);
    EXPECT_EQ(uint64_t(platform::PerfCounter()) / 1000, clock.NowUs());

    clock.FreeFrames();
    EXPECT_GE(clock.NowUs(), t0 + 122000);
    const uint64_t leap = clock.LeapUs();
    ASSERT_EQ(device.Present(), GFX_OK);
    clock.PumpPass(&device);
    EXPECT_EQ(clock.LeapUs() - leap, kFrameUs);
}

} // namespace
