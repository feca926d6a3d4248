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
// 15 bytes), its state letter, its parent's id and its resident memory in pages.
struct ProcStat
{
    std::string name;
    char state = 0;
    int parent = 0;
    uint64_t residentPages = 0;
};

// Reads a stat line: "pid (name) state parent ..." with the resident pages the 24th field. The name
// may hold spaces and parentheses, so it runs to the last ')'. Nothing for a line that does not
// have that shape or whose numbers do not read.
std::optional<ProcStat> ParseProcStat(std::string_view text);

// Reads a /proc/<pid>/task/<tid>/children list: process ids, each followed by a space. A last id
// without its space (a read cut short) is left out; reading stops at the first thing that is not a
// positive id, and after 4096 ids.
std::vector<int> ParseChildPids(std::string_view text);

struct ChildProcess
{
    int pid = 0;
    uint64_t residentBytes = 0;
};

// The running children of this process (not those that ended and wait to be reaped) whose name is
// `name`, with their resident memory.
std::vector<ChildProcess> RunningChildren(std::string_view name);

} // namespace platform
