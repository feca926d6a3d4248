#pragma once

// The two times every per-frame computation reads, written by the main loop from the frame timer.

// Seconds since the previous frame, written by the main loop (and the fades) before each frame.
extern float FrameElapsed;
// Seconds since the timer was started.
extern float AppTime;
