#include "platform/web/ChildProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <limits>

namespace platform
{

namespace
{

// A stat line is a few hundred bytes (a name of 15 bytes, 52 numbers); a children list holds a few
// ids of ours.
constexpr size_t kStatReadLimit = 4096;
constexpr size_t kChildrenReadLimit = 64 * 1024;
constexpr size_t kMostChildren = 4096;
// A schedstat line is three numbers of at most 20 digits.
constexpr size_t kSchedStatReadLimit = 128;
// The name's longest form, with room to spare: the kernel cuts a program's name to 15 bytes
// ("WPENetworkProcess" reads "WPENetworkProce").
constexpr size_t kLongestName = 64, kNameBytes = 15;
// A page process's map lists a few thousand mappings of some hundred bytes each; the kernel allows
// some 65,000.
constexpr size_t kMapsReadLimit = 16 << 20;
// Fields after the name: the state is the 3rd of the line, the parent the 4th, the user and kernel
// times the 14th and 15th, the threads the 20th, the resident pages the 24th.
constexpr size_t kParentField = 4 - 3, kUserTimeField = 14 - 3, kKernelTimeField = 15 - 3,
                 kThreadsField = 20 - 3, kResidentField = 24 - 3;

// Up to `limit` bytes of a /proc file; false when it cannot be opened.
bool ReadProcFile(const std::string& path, size_t limit, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char chunk[16384];
    while (text.size() < limit)
    {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, size_t(n));
    }
    ::close(fd);
    return true;
}

template <class Number> bool ReadWhole(std::string_view token, Number& value)
{
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    return !token.empty() && error == std::errc() && stop == end;
}

// The words of `text` between spaces and line feeds, at most `most`.
std::vector<std::string_view> Words(std::string_view text, size_t most)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (words.size() < most)
    {
        at = text.find_first_not_of(" \n", at);
        if (at == std::string_view::npos)
            break;
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool IsNumberName(const char* name)
{
    for (const char* c = name; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return *name != '\0';
}

// The ids the kernel lists as children of this process's threads; false when it keeps no such lists
// (a kernel built without them).
bool ListedChildren(std::vector<int>& pids)
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    bool listed = false;
    std::string text;
    while (const dirent* task = ::readdir(tasks))
    {
        if (!IsNumberName(task->d_name) ||
            !ReadProcFile(std::string("/proc/self/task/") + task->d_name + "/children", kChildrenReadLimit,
                          text))
            continue;
        listed = true;
        for (int pid : ParseChildPids(text))
            if (pids.size() < kMostChildren && std::find(pids.begin(), pids.end(), pid) == pids.end())
                pids.push_back(pid);
    }
    ::closedir(tasks);
    return listed;
}

// Every process id, for a kernel without children lists: the parent is checked on each.
std::vector<int> AllProcesses()
{
    std::vector<int> pids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return pids;
    while (const dirent* entry = ::readdir(proc))
    {
        int pid = 0;
        if (IsNumberName(entry->d_name) && ReadWhole(entry->d_name, pid) && pid > 0)
            pids.push_back(pid);
    }
    ::closedir(proc);
    return pids;
}

// What /proc/<pid>/stat says of `pid` when it is a running child of this process named `name`. An
// ended process not yet reaped is not running: it holds no memory (and its id is still ours).
std::optional<ProcStat> RunningChild(int pid, std::string_view name)
{
    std::string text;
    if (!ReadProcFile("/proc/" + std::to_string(pid) + "/stat", kStatReadLimit, text))
        return std::nullopt;
    std::optional<ProcStat> stat = ParseProcStat(text);
    if (!stat || stat->parent != int(::getpid()) || stat->name != name.substr(0, kNameBytes) ||
        stat->state == 'Z' || stat->state == 'X')
        return std::nullopt;
    return stat;
}

// The time the main thread of `pid` (the first, whose id is the process's) has run on a core
// (milliseconds; 0 when its schedstat line cannot be read).
uint64_t MainThreadRunMilliseconds(int pid)
{
    const std::string id = std::to_string(pid);
    std::string text;
    if (!ReadProcFile("/proc/" + id + "/task/" + id + "/schedstat", kSchedStatReadLimit, text))
        return 0;
    const std::optional<SchedStat> stat = ParseSchedStat(text);
    return stat ? stat->runNs / 1000000 : 0;
}

} // namespace

std::optional<SchedStat> ParseSchedStat(std::string_view text)
{
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    text.remove_suffix(1);
    const size_t first = text.find(' ');
    const size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
    SchedStat stat;
    uint64_t slices = 0;
    if (second == std::string_view::npos || !ReadWhole(text.substr(0, first), stat.runNs) ||
        !ReadWhole(text.substr(first + 1, second - first - 1), stat.waitNs) ||
        !ReadWhole(text.substr(second + 1), slices))
        return std::nullopt;
    return stat;
}

std::optional<ProcStat> ParseProcStat(std::string_view text)
{
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
        close - open - 1 > kLongestName)
        return std::nullopt;
    const std::vector<std::string_view> fields = Words(text.substr(close + 1), kResidentField + 1);
    ProcStat stat;
    uint64_t userTicks = 0, kernelTicks = 0;
    if (fields.size() <= kResidentField || fields[0].size() != 1 ||
        !ReadWhole(fields[kParentField], stat.parent) || !ReadWhole(fields[kUserTimeField], userTicks) ||
        !ReadWhole(fields[kKernelTimeField], kernelTicks) ||
        !ReadWhole(fields[kThreadsField], stat.threads) ||
        !ReadWhole(fields[kResidentField], stat.residentPages))
        return std::nullopt;
    stat.name = std::string(text.substr(open + 1, close - open - 1));
    stat.state = fields[0][0];
    stat.cpuTicks = userTicks > std::numeric_limits<uint64_t>::max() - kernelTicks
                        ? std::numeric_limits<uint64_t>::max()
                        : userTicks + kernelTicks;
    return stat;
}

bool ProcMapsHold(std::string_view maps, std::string_view path)
{
    constexpr size_t kFieldsBeforePath = 5;
    while (!maps.empty())
    {
        const size_t end = std::min(maps.find('\n'), maps.size());
        std::string_view line = maps.substr(0, end);
        maps.remove_prefix(std::min(end + 1, maps.size()));
        size_t fields = 0;
        for (; fields < kFieldsBeforePath; ++fields)
        {
            const size_t space = line.find(' ');
            if (space == 0 || space == std::string_view::npos)
                break;
            line.remove_prefix(space + 1);
        }
        if (fields < kFieldsBeforePath)
            continue;
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        if (line == path)
            return true;
    }
    return false;
}

std::vector<int> ParseChildPids(std::string_view text)
{
    std::vector<int> pids;
    size_t at = 0;
    while (pids.size() < kMostChildren)
    {
        const size_t space = text.find(' ', at);
        if (space == std::string_view::npos)
            break;
        int pid = 0;
        if (!ReadWhole(text.substr(at, space - at), pid) || pid <= 0)
            break;
        pids.push_back(pid);
        at = space + 1;
    }
    return pids;
}

std::vector<ChildProcess> RunningChildren(std::string_view name)
{
    std::vector<int> pids;
    if (!ListedChildren(pids))
        pids = AllProcesses();
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const uint64_t pageBytes = pageSize > 0 ? uint64_t(pageSize) : 4096;
    const long tickRate = ::sysconf(_SC_CLK_TCK);
    const uint64_t ticksPerSecond = tickRate > 0 ? uint64_t(tickRate) : 100;
    std::vector<ChildProcess> found;
    for (int pid : pids)
    {
        const std::optional<ProcStat> stat = RunningChild(pid, name);
        if (!stat)
            continue;
        const uint64_t mostPages = std::numeric_limits<uint64_t>::max() / pageBytes;
        const uint64_t mostTicks = std::numeric_limits<uint64_t>::max() / 1000;
        found.push_back({pid, std::min(stat->residentPages, mostPages) * pageBytes,
                         std::min(stat->cpuTicks, mostTicks) * 1000 / ticksPerSecond, stat->threads,
                         MainThreadRunMilliseconds(pid)});
    }
    return found;
}

std::optional<bool> ProcessMapHolds(int pid, std::string_view path)
{
    std::string maps;
    if (!ReadProcFile("/proc/" + std::to_string(pid) + "/maps", kMapsReadLimit, maps))
        return errno == ENOENT || errno == ESRCH ? std::nullopt : std::optional<bool>(false);
    if (maps.empty())
        return std::nullopt;
    return ProcMapsHold(maps, path);
}

bool KillChild(int pid, std::string_view name)
{
    // The descriptor holds the process that has the id now; if that one ends and is reaped, the
    // signal below fails instead of reaching another process given the same id.
    const int process = int(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0)
        return false;
    const bool killed =
        RunningChild(pid, name) && ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0) == 0;
    ::close(process);
    return killed;
}

} // namespace platform
