#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/web/ChildProcesses.h"

namespace platform
{

// Whether a page process keeps a core busy while every page is hidden and at rest: nothing the
// player sees needs it then, and it takes a core from the game.
//
// A process is judged by the processor time it used itself, in all its threads (those that ended
// too): a busy page may burn in a worker or in the GL driver's threads, not only on the main
// thread where its scripts run. Not by the time its threads waited, ready, for a core: on a loaded
// machine each of an idle page's two dozen threads waits whenever it wakes, and summed over them
// that came to more than a core's time.
//
// Its busy time is what 60 % of a core comes to over 3 s. A process that used it within the last
// 10 s is ended, once it has been watched for 3 s: on an idle machine a busy page uses it in those
// first 3 s; on a loaded one, where it is given a share of a core, it takes longer, and given a
// fifth of one it still uses it within 10 s. An idle hidden page uses under 1 % of a core (some
// 100 ms in 10 s).
class HiddenBusyWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // Notes the processor time each of `processes` has used by `now` (the watchdog looks a few
    // times a second); true when one of them used the busy time within the window. A process no
    // longer listed is forgotten; one new to the watch is counted from this look on.
    bool Look(const std::vector<ChildProcess>& processes, Clock::time_point now);
    // Forgets every note: a page is shown or loads, or the pages were ended.
    void Forget() { m_processes.clear(); }

private:
    // The processor time a process had used at a look.
    struct Note
    {
        Clock::time_point at;
        uint64_t ranMilliseconds = 0;
    };
    struct Process
    {
        int pid = 0;
        std::deque<Note> notes;
    };

    static bool UsedTheBusyTime(std::deque<Note>& notes, uint64_t ran, Clock::time_point now);

    std::vector<Process> m_processes;
};

} // namespace platform
