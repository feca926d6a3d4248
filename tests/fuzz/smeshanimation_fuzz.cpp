// Animated-prop definitions (SMeshAnimation) from arbitrary bytes: only files of at least 108
// bytes load, and a refused file leaves the defaults.
#include <cstddef>
#include <cstdint>

#include "engine/SMeshAnimation.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SMeshAnimation definition;
    const bool loaded = definition.LoadFromMemory(data, size, "fuzz.SMAN");
    if (loaded != (size >= kMeshAnimationFileSize))
        fuzzkit::Fail("a definition loaded from the wrong number of bytes");
    if (!loaded && definition.updateInterval != 33)
        fuzzkit::Fail("a refused definition changed");
    return 0;
}
