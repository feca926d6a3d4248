// Animated scenery models (SModelAnimation) from arbitrary bytes: a model that loads gets its
// collision mesh from frame 0 and draws every frame (and one on each side) on the recording
// device; every collision index must address a vertex.
#include <cstddef>
#include <cstdint>

#include "engine/SGraphic.h"
#include "engine/SModelAnimation.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static GfxRecordingDevice device;
    SGraphic::GetInstance().SetDevice(&device);
    SModelAnimation model;
    if (model.LoadFromMemory(data, size, "fuzz.SANI"))
    {
        model.BuildCollisionMesh();
        for (int32_t i = 0; i < model.collision.indexCount; ++i)
            if (model.collision.indices[i] >= model.collision.vertexCount)
                fuzzkit::Fail("a collision index past the vertices");
        for (int32_t f = -1; f <= model.frameCount && f < 64; ++f)
            model.Render(f);
        int32_t frame = 0, accumulated = 0;
        for (int i = 0; i < 8; ++i)
            model.StepFrame(frame, accumulated, 70);
        if (model.frameCount > 0 && (frame < 0 || frame >= model.frameCount))
            fuzzkit::Fail("the flip-book left its frames");
    }
    device.ClearRecording();
    return 0;
}
