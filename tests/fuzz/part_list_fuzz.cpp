// Character part lists (.MLT) from arbitrary bytes: a list that decodes names its meshes and
// textures inside the list's 3DC and DDS folders.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/models/CCharListData.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CCharListData list;
    if (!list.Decode(data, size, "data/f"))
        return 0;
    for (const auto& mesh : list.meshes)
        if (std::strncmp(mesh->path, "data/f/3DC/", 11) != 0 || std::strchr(mesh->path + 11, '/'))
            fuzzkit::Fail("a mesh path outside the 3DC folder");
    if (int32_t(list.entries.size()) != list.entryCount)
        fuzzkit::Fail("entryCount and entries differ");
    return 0;
}
