// Item model lists (.ITM) from arbitrary bytes: a list that decodes names its meshes and textures
// inside the list's 3DO and DDS folders, and its counts match its tables.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/models/CObjectData.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CObjectData list;
    if (!list.Decode(data, size, "data/f"))
        return 0;
    for (const auto& mesh : list.meshes)
        if (std::strncmp(mesh->path, "data/f/3DO/", 11) != 0 || std::strchr(mesh->path + 11, '/'))
            fuzzkit::Fail("a mesh path outside the 3DO folder");
    for (const auto& texture : list.textures)
        if (std::strncmp(texture->path, "data/f/DDS/", 11) != 0 || std::strchr(texture->path + 11, '/'))
            fuzzkit::Fail("a texture path outside the DDS folder");
    if (int32_t(list.entries.size()) != list.entryCount || int32_t(list.meshes.size()) != list.meshCount ||
        int32_t(list.textures.size()) != list.textureCount)
        fuzzkit::Fail("a count that differs from its table");
    return 0;
}
