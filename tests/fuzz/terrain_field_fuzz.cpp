// The terrain section of field world files, read by SRoamSceneChunk::LoadField for a map of 1024:
// the input's first two bytes give the length of a pattern that fills the 513 x 513 heights and
// layer bytes (so that inputs stay small), the rest follows as the layer table and whatever comes
// after it. Detail textures "a.dds" and "b.tga" (loaded as "b.dds") and the block's light and alpha
// maps exist; the field is then rendered once on the recording backend and queried.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SCamera.h"
#include "engine/SFile.h"
#include "engine/SGraphic.h"
#include "engine/SRoamSceneChunk.h"
#include "engine/STerrainRenderer.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/TerrainKit.h"

namespace
{

struct Scene
{
    GfxRecordingDevice device{64, 64};
    SCamera camera;
    SRoamSceneChunk terrain;

    Scene()
    {
        const auto& root = fuzzkit::Scratch().Path();
        std::filesystem::current_path(root);
        terrainkit::WriteFile(root / "data.saf", "");
        for (const char* name : {"a.dds", "b.dds"})
            terrainkit::WriteFile(root / "data/Terrain/detail" / name, terrainkit::Solid(4, 4, 0xFF808080));
        terrainkit::WriteFile(root / "data/world/Field/7/7_00_L.dds", terrainkit::Solid(4, 4, 0xFFFFFFFF));
        for (int i = 0; i < 8; ++i)
            terrainkit::WriteFile(root / "data/world/Field/7" / ("7_00_A" + std::to_string(i) + ".dds"),
                                  terrainkit::Solid(4, 4, 0x80808080));
        SGraphic::GetInstance().SetDevice(&device);
        camera.SetPerspective(0.785f, 1.0f, 1.0f, 1000.0f);
        camera.eye = Vec3(300, 40, 300);
        camera.target = Vec3(600, 0, 500);
        camera.UpdateView();
        camera.BuildFrustum(600);
        terrainkit::SetUpTerrain(&camera);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene scene;
    if (size < 2 || size > 1 << 16)
        return 0;
    const size_t length = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 2);
    std::string bytes(size_t(513) * 513 * 3, '\0');
    for (size_t i = 0; length && i < bytes.size(); ++i)
        bytes[i] = char(data[2 + i % length]);
    bytes.append(reinterpret_cast<const char*>(data) + 2 + length, size - 2 - length);
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "field.bin",
                       reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    SFile file;
    if (!file.Open("field.bin", 0) || !scene.terrain.Create(1024))
        fuzzkit::Fail("set-up");
    if (scene.terrain.LoadField("data/world", "7", "data/Terrain/detail", &file))
    {
        scene.device.ClearRecording();
        SRoamScene::FrustumValid() = false;
        scene.terrain.Render();
        const float h = scene.terrain.GetHeight(500, 500);
        if (!std::isfinite(h) || h < -200.0f || h > 1111.0f)
            fuzzkit::Fail("height out of the raw range");
        int32_t layer = -1;
        scene.terrain.GetTile(100, 100, &layer);
        if (layer < 0 || layer > 255)
            fuzzkit::Fail("layer byte out of range");
        Ray ray{Vec3(300, 500, 300), Vec3(0.3f, -1, 0.2f)};
        Vec3 hit;
        scene.terrain.RayPick(&ray, &hit);
        scene.terrain.DrawPatch(500, 500, 0.01f);
    }
    scene.terrain.Unload();
    return 0;
}
