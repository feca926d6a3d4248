#include "platform/web/HiddenBusyWatch.h"

#include <algorithm>

namespace platform
{

namespace
{

// The shortest watch judged, and the busy time: 60 % of a core over it.
constexpr std::chrono::seconds kShortestWatch{3};
constexpr uint64_t kBusyMilliseconds = 3000 * 60 / 100;
// How far back the busy time is counted.
constexpr std::chrono::seconds kLongestWatch{10};

} // namespace

bool HiddenBusyWatch::Look(const std::vector<ChildProcess>& processes, Clock::time_point now)
{
    const auto gone = [&](const Process& kept)
    {
        return std::none_of(processes.begin(), processes.end(),
                            [&](const ChildProcess& p) { return p.pid == kept.pid; });
    };
    std::erase_if(m_processes, gone);
    bool busy = false;
    for (const ChildProcess& process : processes)
    {
        auto it = std::find_if(m_processes.begin(), m_processes.end(),
                               [&](const Process& kept) { return kept.pid == process.pid; });
        if (it == m_processes.end())
            it = m_processes.insert(m_processes.end(), Process{process.pid, {}});
        busy = UsedTheBusyTime(it->notes, process.cpuMilliseconds, now) || busy;
    }
    return busy;
}

// The oldest note kept is the last one at least the longest watch old, so a process has a few
// more notes than the looks in that time.
bool HiddenBusyWatch::UsedTheBusyTime(std::deque<Note>& notes, uint64_t ran, Clock::time_point now)
{
    notes.push_back({now, ran});
    while (notes.size() > 2 && now - notes[1].at >= kLongestWatch)
        notes.pop_front();
    const uint64_t used = ran - std::min(ran, notes.front().ranMilliseconds);
    return now - notes.front().at >= kShortestWatch && used >= kBusyMilliseconds;
}

} // namespace platform
