// libFuzzer target: the animated model reader (SModelAnimation) on arbitrary bytes, then its
// collision mesh and every frame.
#include <cstddef>
#include <cstdint>

#include "engine/SGraphic.h"
#include "engine/SModelAnimation.h"
#include "platform/gfx/RecordingDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GfxRecordingDevice device;
    SGraphic::GetInstance().SetDevice(&device);
    SModelAnimation model;
    if (model.LoadFromMemory(data, size, "fuzz.SANI"))
    {
        model.BuildCollisionMesh();
        for (int32_t f = -1; f <= model.frameCount && f < 64; ++f)
            model.Render(f);
    }
    device.ClearRecording();
    return 0;
}
