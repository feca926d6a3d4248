// Static meshes (.3DO) from arbitrary bytes: a mesh that decodes has every index below its vertex
// count and full key frames, and animates at any time without reading past them.
#include <cstddef>
#include <cstdint>

#include "actors/models/C3DOMesh.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    C3DOMesh mesh;
    if (!mesh.Decode(data, size))
        return 0;
    for (uint16_t i : mesh.indices)
        if (i >= mesh.vertexCount)
            fuzzkit::Fail("an index past the vertices");
    for (const KEY_FRAME& k : mesh.frames)
        if (k.positions.size() != size_t(mesh.vertexCount) * 3 || k.normals.size() != k.positions.size())
            fuzzkit::Fail("a key frame without every vertex");
    for (float t : {-5.0f, 0.0f, 0.5f, 7.0f, 1e9f})
        mesh.Animate(t);
    return 0;
}
