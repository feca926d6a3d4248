// What the guard of the web engine's helpers reads from its environment: the input is the entry to
// take out, a line feed, and the list of libraries to preload; its first byte sets the size of the
// buffer the rest goes into. The whole input is read as a process id too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/webguard/PreloadList.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

std::vector<std::string_view> Entries(std::string_view list)
{
    std::vector<std::string_view> entries;
    for (size_t at = 0; at <= list.size();)
    {
        const size_t end = std::min(list.find_first_of(": ", at), list.size());
        if (end > at)
            entries.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 14)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (text.find('\0') != std::string::npos)
        return 0;
    const size_t outSize = size_t(data[0]) + 1;
    const size_t feed = text.find('\n');
    if (feed != std::string::npos)
    {
        const std::string entry = text.substr(0, feed), list = text.substr(feed + 1);
        std::vector<char> out(outSize + 1, 'x');
        const bool found = webguard::WithoutPreloadEntry(list.c_str(), entry.c_str(), out.data(), outSize);
        if (out[outSize] != 'x')
            fuzzkit::Fail("written past the buffer");
        const std::string_view kept(out.data(), std::string_view(out.data(), outSize).find('\0'));
        if (kept.size() >= outSize)
            fuzzkit::Fail("a list without its terminating zero");
        std::vector<std::string_view> rest;
        bool listed = false;
        for (const std::string_view e : Entries(list))
        {
            if (e == entry)
                listed = true;
            else
                rest.push_back(e);
        }
        std::string joined;
        for (const std::string_view e : rest)
            joined += (joined.empty() ? "" : ":") + std::string(e);
        if (found && !listed)
            fuzzkit::Fail("found an entry that is not listed");
        if (found && kept != joined)
            fuzzkit::Fail("the rest of the list changed");
        if (!found && !kept.empty())
            fuzzkit::Fail("a list written where the entry was not taken out");
        // A listed entry stays only where the rest does not fit.
        if (!found && listed && joined.size() + 1 <= outSize)
            fuzzkit::Fail("a listed entry left in a list that fits");
    }
    const long id = webguard::ReadProcessId(text.c_str());
    if (id != 0)
    {
        const std::string digits = std::to_string(id);
        if (id > 1L << 22 || text.find_first_not_of("0123456789") != std::string::npos ||
            text.substr(text.size() - std::min(text.size(), digits.size())) != digits)
            fuzzkit::Fail("an id read from text that is not one");
    }
    return 0;
}
