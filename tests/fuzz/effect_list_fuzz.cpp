// libFuzzer target: an effect list (.EFT) from arbitrary bytes, then a system from each of its
// definitions (models and textures resolve to nothing: no files exist).

#include <cstddef>
#include <cstdint>

#include "render/CEffectData.h"
#include "render/CParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEffectData list;
    if (list.LoadFromMemory(data, size))
        for (int32_t i = 0; i < list.DefinitionCount && i < 16; ++i)
        {
            auto system = list.CreateParticleSystem(i);
            if (system)
                system->UpdateParticles();
        }
    return 0;
}
