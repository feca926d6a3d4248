// Emblem lists from arbitrary bytes: a list that decodes holds at least one texture, each inside
// the list's folder, and a number past its count selects nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/CEmblemList.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CEmblemList list;
    if (!list.Decode(CEmblemList::Emblem, data, size))
        return 0;
    const int32_t count = list.Count(CEmblemList::Emblem);
    if (count < 1 || list.Get(CEmblemList::Emblem, count + 1) || !list.Get(CEmblemList::Emblem, count))
        fuzzkit::Fail("the count and the textures differ");
    for (const auto& texture : list.Textures[CEmblemList::Emblem])
        if (std::strncmp(texture->path, "data/cloak/emblem/emblemtex/", 28) != 0 ||
            std::strchr(texture->path + 28, '/'))
            fuzzkit::Fail("a texture outside its folder");
    return 0;
}
