#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// This process's child processes as the kernel's /proc files describe them: the web engine's page
// processes are found and measured here, as the engine gives no way to ask it for them.
namespace platform
{

// What a /proc/<pid>/stat line says of a process: its name (the program's name, cut by the kernel to
// 15 bytes), its state letter, its parent's id, the processor time it has used (in user and kernel
// mode, in clock ticks), its number of threads and its resident memory in pages.
struct ProcStat
{
    std::string name;
    char state = 0;
    int parent = 0;
    uint64_t cpuTicks = 0;
    uint32_t threads = 0;
    uint64_t residentPages = 0;
};

// Reads a stat line: "pid (name) state parent ..." with the user and kernel time the 14th and 15th
// fields, the threads the 20th and the resident pages the 24th. The name may hold spaces and
// parentheses, so it runs to the last ')'. Nothing for a line that does not have that shape or whose
// numbers do not read; a sum of times past 64 bits is held at the largest.
std::optional<ProcStat> ParseProcStat(std::string_view text);

// What a /proc/<pid>/task/<tid>/schedstat line says of a thread: the time it has run on a core and
// the time it has waited, ready to run, for one (nanoseconds).
struct SchedStat
{
    uint64_t runNs = 0;
    uint64_t waitNs = 0;
};

// Reads a schedstat line: "run wait timeslices" and a line feed, three whole numbers between single
// spaces. Nothing for any other text.
std::optional<SchedStat> ParseSchedStat(std::string_view text);

// Whether a /proc/<pid>/maps listing holds a mapping of `path`: a line of five fields
// ("start-end perms offset major:minor inode"), the blanks the kernel pads them with, and the path
// to the line's end. Lines of another shape are passed over.
bool ProcMapsHold(std::string_view maps, std::string_view path);

// Reads a /proc/<pid>/task/<tid>/children list: process ids, each followed by a space. A last id
// without its space (a read cut short) is left out; reading stops at the first thing that is not a
// positive id, and after 4096 ids.
std::vector<int> ParseChildPids(std::string_view text);

struct ChildProcess
{
    int pid = 0;
    uint64_t residentBytes = 0;
    // Processor time used since it started, in user and kernel mode, by all its threads (those
    // that ended too).
    uint64_t cpuMilliseconds = 0;
    uint32_t threads = 0;
    // The time its main thread (the first, whose id is the process's) has run on a core: where a
    // page's scripts run, and where its process answers the engine.
    uint64_t mainRunMilliseconds = 0;
};

// The running children of this process (not those that ended and wait to be reaped) whose name is
// `name` (as far as the kernel keeps it: its first 15 bytes), with their resident memory, processor
// time and their main thread's time on a core.
std::vector<ChildProcess> RunningChildren(std::string_view name);

// Whether the memory map of the process `pid` holds a mapping of `path`. Nothing when the process
// has ended (no map, or an empty one: a process that is ending has let its memory go); false when
// the map cannot be read for another reason.
std::optional<bool> ProcessMapHolds(int pid, std::string_view path);

// Kills (SIGKILL) the child `pid` if it is still a running child of this process named `name`.
// The process is held by a process descriptor while it is checked, so an id that was reaped and
// reused in between is never signalled. False when it is no such child, or the kernel has no
// process descriptors (before Linux 5.3).
bool KillChild(int pid, std::string_view name);

} // namespace platform
