// This process's children as the kernel's /proc files describe them: the input is read as a stat
// line, a schedstat line, a children list and a memory map (looked through for the web engine's
// guard's mark, and for its own last line's path).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/web/ChildProcesses.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto stat = platform::ParseProcStat(text))
    {
        if (stat->name.size() > size)
            fuzzkit::Fail("a name longer than the line");
        if (text.find(stat->name) == std::string_view::npos)
            fuzzkit::Fail("a name that is not in the line");
        // The fields read are counted from the name on: one more field at the end changes none.
        const auto longer = platform::ParseProcStat(std::string(text) + " 1");
        if (!longer || longer->name != stat->name || longer->state != stat->state ||
            longer->parent != stat->parent || longer->cpuTicks != stat->cpuTicks ||
            longer->threads != stat->threads || longer->residentPages != stat->residentPages)
            fuzzkit::Fail("a field read differently with one more after it");
    }
    if (platform::ParseSchedStat(text))
    {
        // Three whole numbers between single spaces, and the line feed.
        if (text.back() != '\n' || std::count(text.begin(), text.end(), ' ') != 2 ||
            std::count_if(text.begin(), text.end(),
                          [](char c) { return c != ' ' && (c < '0' || c > '9'); }) != 1)
            fuzzkit::Fail("a schedstat line of another shape read");
    }
    const auto pids = platform::ParseChildPids(text);
    if (pids.size() > 4096 || pids.size() * 2 > size)
        fuzzkit::Fail("more ids than the list holds");
    for (int pid : pids)
        if (pid <= 0)
            fuzzkit::Fail("an id that is no process's");
    constexpr std::string_view kMark = "/memfd:client-web-engine-guard (deleted)";
    const bool marked = platform::ProcMapsHold(text, kMark);
    if (marked && text.find(kMark) == std::string_view::npos)
        fuzzkit::Fail("a mapping found whose path is not in the map");
    // A line of the kernel's shape after the map (on a line of its own) is found, and changes
    // nothing of what was found before it.
    const std::string more =
        std::string(text) + "\n7f00-7f01 ---s 00000000 00:01 2049   " + std::string(kMark);
    if (!platform::ProcMapsHold(more, kMark))
        fuzzkit::Fail("a mapping of the kernel's shape not found");
    const std::string other = std::string(text) + "\n7f00-7f01 r--p 00000000 fd:01 7 /usr/lib/libm.so.6\n";
    if (platform::ProcMapsHold(other, kMark) != marked)
        fuzzkit::Fail("another mapping after the map changed what was found");
    return 0;
}
