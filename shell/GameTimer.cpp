/*
 * Implements the frame timer as a stopwatch driven by command codes. On its first call, GameTimer
 * asks for the counter frequency and routes every command to the counter version. It uses the
 * millisecond-clock version instead when no frequency is reported. Both versions share the stopped
 * flag and keep a base, last-elapsed and stop mark in their own units. The test hooks return all
 * of them to the starting state.
 */
#include "shell/GameTimer.h"

#include <cfloat>

#include "platform/sys/Clock.h"

float PointsRefreshCountdown = 60.0f;

namespace
{

bool Asked = false;
bool CounterAvailable = false;
int64_t Frequency = 0;
bool Stopped = true;
// With the counter: counts; without: seconds of the millisecond clock.
int64_t BaseCount = 0, LastElapsedCount = 0, StopCount = 0;
double BaseSeconds = 0.0, LastElapsedSeconds = 0.0, StopSeconds = 0.0;

// The quotient as float, at least 0.01 once it falls below the float epsilon.
float Floored(double seconds)
{
    float f = static_cast<float>(seconds);
    // A zero or negative interval reads as 0.01 instead.
    return f < FLT_EPSILON ? 0.01f : f;
}

float CounterCommand(int32_t command)
{
    int64_t now = 0;
    // While a stop mark is set, every command except Start and Absolute reads the frozen mark, so
    // AppTime and Elapsed do not move during a pause.
    if (StopCount != 0 && command != TimerStart && command != TimerAbsolute)
        now = StopCount;
    else
        now = platform::PerfCounter();

    switch (command)
    {
    case TimerReset:
        BaseCount = now;
        LastElapsedCount = now;
        StopCount = 0;
        Stopped = false;
        return 0.0f;
    case TimerStart:
        if (Stopped)
            BaseCount += now - StopCount;
        StopCount = 0;
        LastElapsedCount = now;
        Stopped = false;
        return 0.0f;
    case TimerStop:
        if (!Stopped)
        {
            StopCount = now;
            LastElapsedCount = now;
            Stopped = true;
        }
        return 0.0f;
    case TimerAdvance:
        // Moves the stop mark on by a tenth of a second's worth of counts.
        StopCount += Frequency / 10;
        return 0.0f;
    case TimerAbsolute:
        return static_cast<float>(static_cast<double>(now) / static_cast<double>(Frequency));
    case TimerAppTime:
        return Floored(static_cast<double>(now - BaseCount) / static_cast<double>(Frequency));
    case TimerElapsed:
    {
        // Measures from the previous Elapsed or from Reset, Start or Stop, each of which moves
        // that mark.
        double elapsed = static_cast<double>(now - LastElapsedCount) / static_cast<double>(Frequency);
        LastElapsedCount = now;
        return Floored(elapsed);
    }
    default:
        return -1.0f;
    }
}

float ClockCommand(int32_t command)
{
    double now = 0.0;
    if (StopSeconds != 0.0 && command != TimerStart && command != TimerAbsolute)
        now = StopSeconds;
    else
        now = platform::GetTickCount() * 0.001;

    switch (command)
    {
    case TimerReset:
        BaseSeconds = now;
        LastElapsedSeconds = now;
        StopSeconds = 0.0;
        Stopped = false;
        return 0.0f;
    case TimerStart:
        if (Stopped)
            BaseSeconds += now - StopSeconds;
        StopSeconds = 0.0;
        LastElapsedSeconds = now;
        Stopped = false;
        return 0.0f;
    case TimerStop:
        if (!Stopped)
        {
            StopSeconds = now;
            LastElapsedSeconds = now;
            Stopped = true;
        }
        return 0.0f;
    case TimerAdvance:
        StopSeconds += 0.1;
        return 0.0f;
    case TimerAbsolute:
        return static_cast<float>(now);
    case TimerAppTime:
        return Floored(now - BaseSeconds);
    case TimerElapsed:
    {
        double elapsed = now - LastElapsedSeconds;
        LastElapsedSeconds = now;
        return Floored(elapsed);
    }
    default:
        return -1.0f;
    }
}

} // namespace

float GameTimer(int32_t command)
{
    if (!Asked)
    {
        Frequency = platform::PerfFrequency();
        CounterAvailable = Frequency > 0;
        Asked = true;
    }
    // Every later call uses the same path, since the frequency is only asked for once.
    return CounterAvailable ? CounterCommand(command) : ClockCommand(command);
}

// Declared for the tests in tests/kit/StateQueries.h.
void GameTimerResetForTest()
{
    Asked = false;
    CounterAvailable = false;
    Frequency = 0;
    Stopped = true;
    BaseCount = LastElapsedCount = StopCount = 0;
    BaseSeconds = LastElapsedSeconds = StopSeconds = 0.0;
    FrameElapsed = 0.0f;
    AppTime = 0.0f;
    PointsRefreshCountdown = 60.0f;
}

// Declared for the tests in tests/kit/StateQueries.h.
bool GameTimerAtRestForTest()
{
    return Stopped && BaseCount == 0 && LastElapsedCount == 0 && StopCount == 0 && BaseSeconds == 0.0 &&
           LastElapsedSeconds == 0.0 && StopSeconds == 0.0;
}
