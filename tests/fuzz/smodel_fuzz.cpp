// Static scenery models (SModel) from arbitrary bytes: a model that loads gets its collision mesh
// from the geometry and draws on the recording device; every collision index must address a vertex.
#include <cstddef>
#include <cstdint>

#include "engine/SGraphic.h"
#include "engine/SModel.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static GfxRecordingDevice device;
    SGraphic::GetInstance().SetDevice(&device);
    SModel model;
    if (model.LoadFromMemory(data, size, "fuzz.SMOD"))
    {
        model.BuildCollisionMesh();
        for (int32_t i = 0; i < model.collision.indexCount; ++i)
            if (model.collision.indices[i] >= model.collision.vertexCount)
                fuzzkit::Fail("a collision index past the vertices");
        model.Render();
    }
    device.ClearRecording();
    return 0;
}
