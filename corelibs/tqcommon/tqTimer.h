#pragma once

#include <cstdint>
#include <ctime>

// The library's process-wide stopwatch over the high-resolution counter (falling back to the
// millisecond clock when there is none). All values are seconds.
class tqTimer
{
public:
    static bool Init();
    static float Reset();
    static float Start(); // start, or resume after Stop without counting the stopped time
    static float Stop();
    static float GetTime();    // seconds since the counter's own origin
    static float GetElapsed(); // seconds since the base, frozen while stopped
    static float GetDelta();   // seconds since the previous mark; sets a new mark
};

// Address of a static calendar time (seconds since 1970), just set to now.
int64_t* tqGetTimeNow();
// The current local time formatted with strftime, or "No Time". The text lives in a buffer of
// the calling thread and stays valid until that thread's next call. A result that does not fit
// in 127 characters gives "".
const char* tqGetTimeString(const char* format);
// Thread-safe local-time conversion; false when the time cannot be converted.
bool tqLocalTime(std::tm* out, int64_t time);
