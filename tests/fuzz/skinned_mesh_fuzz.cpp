// Skinned meshes (.3DC) from arbitrary bytes, both variants: a mesh that decodes has every index
// below its vertex count and every bone (or palette slot) inside its skeleton (or palette).
#include <cstddef>
#include <cstdint>

#include "actors/models/C3DCMesh.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    for (bool hardware : {false, true})
    {
        C3DCMesh mesh;
        if (!mesh.Decode(data, size, hardware))
            continue;
        for (uint16_t i : mesh.indices)
            if (i >= mesh.vertexCount)
                fuzzkit::Fail("an index past the vertices");
        const int32_t limit = hardware ? mesh.paletteCount : mesh.boneCount;
        for (const SKIN_VERTEX& v : mesh.vertices)
            if (v.firstBone >= limit || v.secondBone >= limit)
                fuzzkit::Fail("a bone past the skeleton");
        if (!hardware && mesh.vertexCount > kMaxSoftwareVertices)
            fuzzkit::Fail("a software mesh larger than the shared buffer");
    }
    return 0;
}
