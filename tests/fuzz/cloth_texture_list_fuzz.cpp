// Cape texture lists (.CTL) from arbitrary bytes: a list that decodes holds at least one texture,
// each inside its race's folder.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/CClothTextureList.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CClothTextureList list;
    if (!list.Decode(CClothTextureList::Elf, data, size))
        return 0;
    if (list.Textures[CClothTextureList::Elf].empty())
        fuzzkit::Fail("an empty list accepted");
    for (const auto& texture : list.Textures[CClothTextureList::Elf])
        if (std::strncmp(texture->path, "data/cloak/clothtexture/el/", 27) != 0 ||
            std::strchr(texture->path + 27, '/'))
            fuzzkit::Fail("a texture outside its folder");
    return 0;
}
