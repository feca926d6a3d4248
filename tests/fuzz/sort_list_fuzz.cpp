// SORT_LIST.INI: the input is the file, read with the profile functions as the server list does;
// its "SORT" value is split and checked against every server count the list can show in order.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/profile/Profile.h"
#include "tests/fuzz/FuzzKit.h"
#include "ui/login/ServerRows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string path = (fuzzkit::Scratch().Path() / "SORT_LIST.INI").string();
    fuzzkit::WriteFile(path, data, size);
    const serverrows::SortOrder sort =
        serverrows::ParseSortOrder(platform::profile::GetString("LIST_SORT", "SORT", "", path));
    if (sort.count < 0)
        fuzzkit::Fail("a negative part count");
    for (int32_t servers = 0; servers <= serverrows::kMaxSortEntries + 1; ++servers)
    {
        if (!serverrows::SortOrderUsable(sort, servers))
            continue;
        // A usable order names every server exactly once.
        std::set<int32_t> named(sort.order, sort.order + sort.count);
        if (int32_t(named.size()) != servers || *named.begin() != 1 || *named.rbegin() != servers)
            fuzzkit::Fail("a usable order that is no permutation");
    }
    return 0;
}
