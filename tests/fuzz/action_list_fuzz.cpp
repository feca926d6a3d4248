// Action lists (.ALT) from arbitrary bytes: a list that decodes has count entries, each path
// under the list's ANI folder.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/models/CAniListData.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CAniListData list;
    if (!list.Decode(data, size, "data/f"))
        return 0;
    if (int32_t(list.entries.size()) != list.count)
        fuzzkit::Fail("count and entries differ");
    for (const auto& entry : list.entries)
        if (entry &&
            (std::strncmp(entry->path, "data/f/ANI/", 11) != 0 || std::strchr(entry->path + 11, '/')))
            fuzzkit::Fail("an entry path outside the ANI folder");
    return 0;
}
