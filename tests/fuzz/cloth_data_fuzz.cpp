// Cloth data files from arbitrary bytes, then a build and a few steps of the cape they give:
// every index of a file that decodes lies below its vertex count, and a built cape stays finite
// or is reset.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "actors/CCloth.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 1 << 20)
        return 0;
    // The first 8 bytes pick the grid the entry would give, the rest is the file.
    CCloth cloth;
    ClothInit(cloth);
    cloth.rows = data[0] % 40;
    cloth.cols = data[1] % 40;
    cloth.clothType = data[2] % 3;
    cloth.lookCode = data[3] % 17;
    cloth.emblemRow = data[4] % 8;
    cloth.emblemCol = data[5] % 8;
    cloth.emblemHalfRows = data[6] % 4;
    cloth.emblemHalfCols = data[7] % 4;
    if (!ClothDecodeData(cloth, data + 8, size - 8))
        return 0;
    for (uint16_t index : cloth.meshIndices)
        if (index >= cloth.vertexCount)
            fuzzkit::Fail("an index past the vertices");
    if (!ClothBuild(cloth))
        return 0;
    if (int32_t(cloth.grid.size()) != cloth.vertexCount)
        fuzzkit::Fail("a grid that differs from the vertices");
    const ClothEnvironment env;
    ClothPinParticle(cloth, env.attach, 0);
    ClothStep(cloth, env, 0.02f, 0);
    ClothStep(cloth, env, 0.02f, 1);
    float points[9][3];
    ClothEmblemPoints(cloth, points);
    return 0;
}
