// Water files, read by SWater::Load: the input is the file; frame names may use "f.tga" (loaded as
// "f.dds", which exists). The plane is then drawn for a few steps on the recording backend.
#include <cstddef>
#include <cstdint>

#include "engine/SGraphic.h"
#include "engine/SSeaScene.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/TerrainKit.h"

namespace
{

struct Scene
{
    GfxRecordingDevice device{64, 64};
    SSeaScene sea;

    Scene()
    {
        const auto& root = fuzzkit::Scratch().Path();
        std::filesystem::current_path(root);
        terrainkit::WriteFile(root / "data.saf", "");
        terrainkit::WriteFile(root / "data/entity/water/f.dds", terrainkit::Solid(4, 4, 0x80808080));
        SGraphic::GetInstance().SetDevice(&device);
        if (!sea.Create(1024, 256, 0x50FFFFFF, 100))
            fuzzkit::Fail("set-up");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene scene;
    if (size > 1 << 16)
        return 0;
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/entity/water/w.wtr", data, size);
    scene.sea.FreeFrames();
    scene.sea.Load("data/entity/water", "w.wtr");
    if (scene.sea.frameCount < 0 || scene.sea.frameCount > kWaterFrameCapacity)
        fuzzkit::Fail("frame count beyond the plane");
    for (int i = 0; i < 3; ++i)
        scene.sea.Render(60);
    scene.device.ClearRecording();
    return 0;
}
