// Indoor scenes drawn on the OpenGL device under the offscreen driver: a light-mapped floor is
// base texture x diffuse x light map, a node outside the frustum draws nothing, and a placed scene
// appears where its matrix puts it.
#include "engine/SDungeonScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/SCamera.h"
#include "engine/SEntDungeon.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "engine/SceneMath.h"
#include "platform/gfx/GLDevice.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace
{

// Back-buffer size; At indexes pixels in rows kWidth wide.
constexpr int kWidth = 160, kHeight = 120;
// Opaque black clear colour; any pixel that differs from it was drawn.
constexpr uint32_t kBackground = 0xFF000000;

class SceneDrawCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GfxPresentParams p;
        p.backBufferWidth = kWidth;
        p.backBufferHeight = kHeight;
        std::string error;
        // The GL device, created with no window; on failure error holds the reason.
        device = GfxCreateGLDevice(nullptr, p, &error);
        ASSERT_TRUE(device) << error;
        SGraphic::GetInstance().SetDevice(device.get());
        SGraphic::GetInstance().camera = &camera;
        dir.Write("data.saf", "");
        dir.Write("data/entity/texture/base.dds", mkdata::EncodeDds(mkdata::SolidImage(8, 8, 0xFFC86432),
                                                                    mkdata::DdsFormat::A8R8G8B8, false));
        // A uniform grey light map: its 0x80 gives the 128 / 255 factor in the expected colour.
        dir.Write(
            "data/world/dungeon/room./room._L0.dds",
            mkdata::EncodeDds(mkdata::SolidImage(8, 8, 0xFF808080), mkdata::DdsFormat::A8R8G8B8, false));
        // A floor 10 x 10 around the origin, diffuse half grey, and a second node far away.
        mkdata::DungeonSource source;
        // The root box covers x from -100 to 5, so it holds both leaves.
        source.box.min[0] = -100, source.box.min[1] = -1, source.box.min[2] = -5;
        source.box.max[0] = 5, source.box.max[1] = 1, source.box.max[2] = 5;
        source.textures = {"base.dds"};
        source.lightMaps = 1;
        source.root = std::make_shared<mkdata::DungeonNodeSource>();
        source.root->subtree = source.box;
        // A leaf whose own and subtree boxes are equal, holding one grey floor quad over x0..x1
        // and z -5..5.
        auto leaf = [](float x0, float x1)
        {
            auto n = std::make_shared<mkdata::DungeonNodeSource>();
            n->subtree.min[0] = n->own.min[0] = x0;
            n->subtree.max[0] = n->own.max[0] = x1;
            n->subtree.min[1] = n->own.min[1] = -1;
            n->subtree.max[1] = n->own.max[1] = 1;
            n->subtree.min[2] = n->own.min[2] = -5;
            n->subtree.max[2] = n->own.max[2] = 5;
            n->groups.push_back({0, {mkdata::FloorQuad(x0, x1, -5, 5, 0, 0, 0, 0xFF808080)}});
            return n;
        };
        source.root->children[0] = leaf(-5, 5);
        // The far leaf, at x -100..-90, lies outside the camera's view.
        source.root->children[1] = leaf(-100, -90);
        dir.Write("data/world/dungeon/room.dgn", mkdata::EncodeDungeon(source));
        // The working directory changes only after every file is written; loads use relative
        // paths.
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());

        // Looks straight down on the origin from 10 units above, nudged slightly in z.
        camera.eye = Vec3(0, 10, -0.001f);
        camera.target = Vec3(0, 0, 0);
        camera.UpdateView();
        camera.SetPerspective(0.785398f, float(kWidth) / kHeight, 1, 100);
        camera.ApplyProjection();
        // The frustum is built after the view and projection are set.
        camera.BuildFrustum(100);
        // Lighting is off, so the vertex diffuse colour is used as given; culling is off, so the
        // quad's winding does not matter.
        device->SetRenderState(GFX_RS_LIGHTING, 0);
        device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        device->SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    }
    void TearDown() override
    {
        // Scene and textures are released while the device is still installed; the device goes
        // next and the working directory last.
        scene.Release();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().camera = nullptr;
        SGraphic::GetInstance().SetDevice(nullptr);
        device.reset();
        cwd.reset();
    }

    // Clears, brackets the given drawing with the device's and the scene's begin and end calls,
    // and returns the back buffer as ARGB pixels in rows.
    template <typename F> std::vector<uint32_t> Draw(F&& draw)
    {
        device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->BeginScene();
        scene.BeginRender();
        draw();
        scene.EndRender();
        device->EndScene();
        std::vector<uint32_t> px;
        uint32_t w, h;
        EXPECT_EQ(device->ReadBackBuffer(px, w, h), GFX_OK);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }

    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    std::unique_ptr<GfxDevice> device;
    SCamera camera;
    SDungeonScene scene;
};

void ExpectColour(uint32_t pixel, int r, int g, int b)
{
    // Red sits in bits 16-23, green in 8-15 and blue in 0-7; each may differ by 3.
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), r, 3) << std::hex << pixel;
    EXPECT_NEAR(int((pixel >> 8) & 0xFF), g, 3) << std::hex << pixel;
    EXPECT_NEAR(int(pixel & 0xFF), b, 3) << std::hex << pixel;
}

TEST_F(SceneDrawCheck, ALightMappedFloorIsBaseTimesDiffuseTimesLightMap)
{
    ASSERT_TRUE(scene.Load("data/world/dungeon", "room.dgn"));
    ASSERT_NE(scene.lightMaps[0].Texture(), nullptr);
    const std::vector<uint32_t> px = Draw([&] { scene.Render(camera.frustum); });
    // 0xC8, 0x64, 0x32 x (128 / 255) x (128 / 255)
    const auto scale = [](int c) { return int(c * (128.0 / 255) * (128.0 / 255) + 0.5); };
    // A 3 x 3 grid of samples around the centre (80, 60), all on the floor.
    for (int y : {40, 60, 80})
        for (int x : {60, 80, 100})
            ExpectColour(At(px, x, y), scale(0xC8), scale(0x64), scale(0x32));
    // Two triangles: only the near floor quad was drawn.
    EXPECT_EQ(scene.renderedTriangles, 2) << "the far node lies outside the frustum";
}

TEST_F(SceneDrawCheck, APlacedSceneAppearsWhereItsMatrixPutsIt)
{
    ASSERT_TRUE(scene.Load("data/world/dungeon", "room.dgn"));
    SEntDungeon e;
    // The floor is now 30 units from the eye instead of 10.
    e.position = Vec3(0, -20, 0); // the floor sinks to y = -20: smaller on screen
    e.Init(&scene);
    const std::vector<uint32_t> near = Draw([&] { scene.Render(camera.frustum); });
    const std::vector<uint32_t> placed = Draw([&] { e.Render(); });
    int nearCount = 0, placedCount = 0;
    for (size_t i = 0; i < near.size(); ++i)
    {
        nearCount += near[i] != kBackground;
        placedCount += placed[i] != kBackground;
    }
    // Guards against a pass in which hardly anything was drawn.
    EXPECT_GT(placedCount, 100);
    // A 10 x 10 floor seen from 10 and from 30 units: a ninth of the area.
    EXPECT_NEAR(double(placedCount) / nearCount, 1.0 / 9, 0.03);
    // The centre is still covered by the floor; a corner pixel is not.
    EXPECT_NE(At(placed, 80, 60), kBackground);
    EXPECT_EQ(At(placed, 10, 10), kBackground);
}

} // namespace
