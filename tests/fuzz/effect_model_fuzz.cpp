// libFuzzer target: an effect model (.3DE) from arbitrary bytes on the recording device, then
// animated at a few times.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/CEffectModel.h"
#include "render/CRenderer.h"
#include "render/EffectShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool created = []
    {
        TheRenderer.settings.recordingDevice = true;
        return TheRenderer.Create();
    }();
    if (!created)
        return 0;
    CEffectModel model;
    if (model.LoadFromMemory(data, size, "fuzz.3DE"))
    {
        const float colour[4] = {1, 1, 1, 1};
        std::vector<EffectVertex> out(size_t(model.VertexCount));
        for (float t : {0.0f, 1.5f, 2.5f, 1000.0f})
            model.BuildVertices(t, colour, 1.0f, out.data());
        model.Animate(2.5f, colour, 1.0f);
        model.Draw();
    }
    return 0;
}
