// libFuzzer target: an effect model (.3DE) from arbitrary bytes on the recording device, then
// its mesh built at a few times and drawn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/RecordingDevice.h"
#include "render/CEffectModel.h"
#include "render/CRenderer.h"
#include "render/EffectShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!TheRenderer.device)
        TheRenderer.device = std::make_unique<GfxRecordingDevice>(64, 64);
    auto& device = static_cast<GfxRecordingDevice&>(*TheRenderer.device);
    CEffectModel model;
    if (model.LoadFromMemory(data, size, "fuzz.3DE"))
    {
        const float colour[4] = {1, 1, 1, 1};
        std::vector<EffectVertex> out(size_t(model.VertexCount));
        for (float t : {0.0f, 1.5f, 2.5f, 1000.0f})
            model.BuildVertices(t, colour, 1.0f, out.data());
        model.Draw();
    }
    device.ClearRecording();
    return 0;
}
