/*
 * Tests the GameTimer command interface, in which one call with a Timer... code starts, stops,
 * steps or reads the timer. Each test drives time through a ScopedManualClock, so every reading is
 * exact. Elapsed readings have a floor of 0.01 s, and app time leaves out the time the timer is
 * stopped. The fixture clears the timer's shared state before and after each test, so one test's
 * stopped timer or clock source cannot reach the next.
 */
#include "shell/GameTimer.h"
#include "platform/sys/Clock.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/StateQueries.h"

#include <gtest/gtest.h>

namespace
{

class GameTimerTest : public ::testing::Test
{
protected:
    void SetUp() override { GameTimerResetForTest(); }
    // This undoes the counterless source that MillisecondClockWithoutCounter selects with
    // SetPerfSource({}, 0).
    void TearDown() override
    {
        platform::SetPerfSource({}, 1);
        GameTimerResetForTest();
    }
};

TEST_F(GameTimerTest, ElapsedAndAppTimeWithTheFloor)
{
    platform::ScopedManualClock clock(5000);
    GameTimer(TimerStart);
    // Elapsed counts from the last elapsed reading, so a second read right after the 0.25 s one
    // falls to the 0.01 floor. An unknown command reads as -1.
    EXPECT_FLOAT_EQ(GameTimer(TimerElapsed), 0.01f); // same tick
    clock.Advance(250);
    EXPECT_NEAR(GameTimer(TimerElapsed), 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(GameTimer(TimerElapsed), 0.01f);
    EXPECT_NEAR(GameTimer(TimerAppTime), 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(GameTimer(99), -1.0f);
}

TEST_F(GameTimerTest, StoppedTimeStandsStillAndStartLeavesItOut)
{
    platform::ScopedManualClock clock(0);
    GameTimer(TimerReset);
    clock.Advance(1000);
    GameTimer(TimerStop);
    clock.Advance(4000);
    EXPECT_NEAR(GameTimer(TimerAppTime), 1.0f, 1e-6);
    GameTimer(TimerAdvance); // a stopped timer steps by a tenth of a second
    EXPECT_NEAR(GameTimer(TimerAppTime), 1.1f, 1e-6);
    // Start after a stop carries app time on from 1.1, leaving the 4 s the timer stood still out
    // of it.
    GameTimer(TimerStart);
    EXPECT_NEAR(GameTimer(TimerAppTime), 1.1f, 1e-3);
    clock.Advance(500);
    EXPECT_NEAR(GameTimer(TimerElapsed), 0.5f, 1e-6);
}

TEST_F(GameTimerTest, MillisecondClockWithoutCounter)
{
    platform::ScopedManualClock clock(2000);
    platform::SetPerfSource({}, 0);
    GameTimer(TimerStart);
    EXPECT_FLOAT_EQ(GameTimer(TimerElapsed), 0.01f);
    clock.Advance(3000);
    EXPECT_NEAR(GameTimer(TimerElapsed), 3.0f, 1e-6);
    // Absolute time follows the clock itself (2000 + 3000 ms = 5 s), not the time since start.
    EXPECT_NEAR(GameTimer(TimerAbsolute), 5.0f, 1e-6);
}

} // namespace
