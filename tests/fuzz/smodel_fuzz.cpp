// libFuzzer target: the static model reader (SModel) on arbitrary bytes, then its collision mesh.
#include <cstddef>
#include <cstdint>

#include "engine/SGraphic.h"
#include "engine/SModel.h"
#include "platform/gfx/RecordingDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GfxRecordingDevice device;
    SGraphic::GetInstance().SetDevice(&device);
    SModel model;
    if (model.LoadFromMemory(data, size, "fuzz.SMOD"))
    {
        model.BuildCollisionMesh();
        model.Render();
    }
    device.ClearRecording();
    return 0;
}
