// Cape cloth lists (.pc) from arbitrary bytes: a list that decodes keeps its counts and records
// together, and every path it makes stays inside the list's folders.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/CClothListData.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CClothListData list;
    if (!list.Decode(data, size, "data/c"))
        return 0;
    if (int32_t(list.entries.size()) != list.entryCount ||
        int32_t(list.clothFiles.size()) != list.clothFileCount ||
        int32_t(list.staticMeshes.size()) != list.staticMeshCount)
        fuzzkit::Fail("a count and its records differ");
    for (int32_t i = 0; i < list.clothFileCount; ++i)
        if (std::strncmp(list.GetClothFileName(i), "data/c/3DC/", 11) != 0 ||
            std::strchr(list.GetClothFileName(i) + 11, '/'))
            fuzzkit::Fail("a cloth file outside the 3DC folder");
    for (const auto& mesh : list.staticMeshes)
        if (std::strncmp(mesh->path, "data/c/3DC/Static/", 18) != 0 || std::strchr(mesh->path + 18, '/'))
            fuzzkit::Fail("a static mesh outside the Static folder");
    return 0;
}
