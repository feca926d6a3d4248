// libFuzzer target: an emitter table (.Seff) from arbitrary bytes, then an effect from each of
// its first rows, updated once (no device: nothing is drawn or loaded).

#include <cstddef>
#include <cstdint>

#include "render/CSeffEffect.h"
#include "render/CSeffTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSeffTable table;
    if (table.LoadFromMemory(data, size))
        for (int32_t row = 0; row < 8; ++row)
            if (auto effect = table.CreateEffect(row))
                effect->Update(0.016f);
    return 0;
}
