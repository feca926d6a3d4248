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
// mode, in clock ticks) and its resident memory in pages.
struct ProcStat
{
    std::string name;
    char state = 0;
    int parent = 0;
    uint64_t cpuTicks = 0;
    uint64_t residentPages = 0;
};

// Reads a stat line: "pid (name) state parent ..." with the user and kernel time the 14th and 15th
// fields and the resident pages the 24th. The name may hold spaces and parentheses, so it runs to
// the last ')'. Nothing for a line that does not have that shape or whose numbers do not read; a
// sum of times past 64 bits is held at the largest.
std::optional<ProcStat> ParseProcStat(std::string_view text);

// Reads a /proc/<pid>/task/<tid>/children list: process ids, each followed by a space. A last id
// without its space (a read cut short) is left out; reading stops at the first thing that is not a
// positive id, and after 4096 ids.
std::vector<int> ParseChildPids(std::string_view text);

struct ChildProcess
{
    int pid = 0;
    uint64_t residentBytes = 0;
    // Processor time used since it started, in user and kernel mode.
    uint64_t cpuMilliseconds = 0;
};

// The running children of this process (not those that ended and wait to be reaped) whose name is
// `name` (as far as the kernel keeps it: its first 15 bytes), with their resident memory and
// processor time.
std::vector<ChildProcess> RunningChildren(std::string_view name);

// Kills (SIGKILL) the child `pid` if it is still a running child of this process named `name`.
// The process is held by a process descriptor while it is checked, so an id that was reaped and
// reused in between is never signalled. False when it is no such child, or the kernel has no
// process descriptors (before Linux 5.3).
bool KillChild(int pid, std::string_view name);

} // namespace platform
