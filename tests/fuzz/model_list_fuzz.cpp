// Model lists (.MON) from arbitrary bytes: every model read keeps at most ten meshes and only
// plain file names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actors/models/CMonsterData.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CMonsterData list;
    list.Decode(data, size);
    for (int32_t i = 0; i < list.count; ++i)
    {
        const CMonsterModel* m = list.Model(i);
        if (!m || m->meshCount < 0 || m->meshCount > kMonsterMeshSlots)
            fuzzkit::Fail("a model with a mesh count outside 0..10");
        for (const std::string& name : m->meshNames)
            if (name.find_first_of("/\\:") != std::string::npos)
                fuzzkit::Fail("a mesh name that is not a plain file name");
    }
    return 0;
}
