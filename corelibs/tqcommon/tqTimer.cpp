/*
 * A process-wide stopwatch kept in file-scope counts: a base for elapsed time, a last mark for
 * deltas, and a stop mark where zero means running. Every method first calls Init, which on its
 * first call picks the counter and sets base and mark to now. Helpers format wall-clock time for
 * each thread.
 */
#include "corelibs/tqcommon/tqTimer.h"

#include <cstring>
#include <ctime>

#include "platform/sys/Clock.h"

namespace
{

bool g_initialised = false;
int64_t g_frequency = 0;
int64_t g_base = 0;
int64_t g_last = 0;
int64_t g_stopMark = 0;

// Without a performance-counter frequency, the tick count is used and Seconds divides by 1000
// instead.
int64_t CurrentCount()
{
    if (g_frequency != 0)
        return platform::PerfCounter();
    return static_cast<int64_t>(platform::GetTickCount());
}

float Seconds(int64_t counts)
{
    const double divisor = g_frequency != 0 ? static_cast<double>(g_frequency) : 1000.0;
    return static_cast<float>(static_cast<double>(counts) / divisor);
}

} // namespace

bool tqTimer::Init()
{
    if (!g_initialised)
    {
        g_initialised = true;
        g_frequency = platform::PerfFrequency();
        const int64_t now = CurrentCount();
        g_base = g_last = now;
        g_stopMark = 0;
    }
    return g_initialised;
}

float tqTimer::Reset()
{
    Init();
    const int64_t now = CurrentCount();
    g_base = g_last = now;
    g_stopMark = 0;
    return 0.0f;
}

float tqTimer::Start()
{
    Init();
    const int64_t now = CurrentCount();
    // Resuming shifts the base by the stopped span. With base 1000, stopped at 1500 and resumed at
    // 1800, the base becomes 1300, so elapsed time excludes the 300 stopped counts.
    if (g_stopMark != 0)
        g_base += now - g_stopMark;
    g_last = now;
    g_stopMark = 0;
    return 0.0f;
}

float tqTimer::Stop()
{
    Init();
    // A second Stop keeps the first mark.
    if (g_stopMark != 0)
        return 0.0f;
    const int64_t now = CurrentCount();
    g_last = now;
    g_stopMark = now;
    return 0.0f;
}

float tqTimer::GetTime()
{
    Init();
    return Seconds(CurrentCount());
}

float tqTimer::GetElapsed()
{
    Init();
    const int64_t t = g_stopMark != 0 ? g_stopMark : CurrentCount();
    return Seconds(t - g_base);
}

float tqTimer::GetDelta()
{
    Init();
    // While stopped, the first call measures up to the stop mark, and later calls return 0.
    const int64_t t = g_stopMark != 0 ? g_stopMark : CurrentCount();
    const float d = Seconds(t - g_last);
    g_last = t;
    return d;
}

int64_t* tqGetTimeNow()
{
    // One static for all callers; each call overwrites it.
    static int64_t now = 0;
    now = static_cast<int64_t>(std::time(nullptr));
    return &now;
}

bool tqLocalTime(std::tm* out, int64_t time)
{
    if (out == nullptr)
        return false;
    const std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, out) != nullptr;
}

const char* tqGetTimeString(const char* format)
{
    // One buffer per thread: loader threads log while the main thread does.
    thread_local char buffer[128];
    std::memset(buffer, 0, sizeof(buffer));
    std::tm tm{};
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (!tqLocalTime(&tm, now))
    {
        std::strcpy(buffer, "No Time");
        return buffer;
    }
    // A null format leaves the zeroed buffer, which gives "".
    if (format != nullptr && std::strftime(buffer, sizeof(buffer), format, &tm) == 0)
        buffer[0] = 0; // did not fit: empty text
    return buffer;
}
