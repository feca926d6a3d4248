// libFuzzer target: the animated-prop definition reader (SMeshAnimation) on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "engine/SMeshAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SMeshAnimation definition;
    definition.LoadFromMemory(data, size, "fuzz.SMAN");
    return 0;
}
