#pragma once

#include <cstdint>

#include "shell/FrameTime.h"

// The frame timer: a stopwatch on the high-resolution counter (the millisecond clock when there is
// none) with seven commands, and the two times every per-frame computation reads.
enum GameTimerCommand : int32_t
{
    TimerReset = 0,
    TimerStart = 1,
    TimerStop = 2,
    TimerAdvance = 3,
    TimerAbsolute = 4,
    TimerAppTime = 5,
    TimerElapsed = 6,
};

// Seconds; see GameTimerCommand. Commands 5 and 6 never give less than 0.01; an unknown command
// gives -1.
float GameTimer(int32_t command);

// Seconds until the point balance may be asked again; 60 at start, held at 0 by the main loop.
extern float PointsRefreshCountdown;
