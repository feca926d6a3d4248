// Scenery drawn on the OpenGL device under the offscreen driver: a model seen through the engine
// camera, a flip-book frame after k frame times, and a mesh without a texture.
#include "engine/SCamera.h"
#include "engine/SModel.h"
#include "engine/SModelAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/SAIndex.h"
#include "engine/SMeshAnimation.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/GfxMath.h"
#include "tests/engine/EngineTestKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ModelWriter.h"

namespace
{

constexpr int kWidth = 160, kHeight = 120;
// This is opaque black, which the fixture's Draw clears to and which checks compare as the empty
// background.
constexpr uint32_t kBackground = 0xFF000000;

class EngineDrawCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GfxPresentParams p;
        p.backBufferWidth = kWidth;
        p.backBufferHeight = kHeight;
        std::string error;
        // This creates the OpenGL device with no window, sized 160 by 120, and makes it the
        // engine's device.
        device = GfxCreateGLDevice(nullptr, p, &error);
        ASSERT_TRUE(device) << error;
        SGraphic::GetInstance().SetDevice(device.get());
        dir.Write("data.saf", "");
        // Writes a solid green texture where models naming "tex.dds" find it.
        dir.Write("data/entity/texture/tex.dds",
                  mkdata::EncodeDds(mkdata::SolidImage(8, 8, 0xFF00FF00), mkdata::DdsFormat::A8R8G8B8, true));
        // The working directory changes after the files are written, so relative data paths
        // resolve inside the temporary directory until TearDown.
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());

        // The eye sits ten units before the origin, looking along +z, with a 160/120 aspect. Quads
        // at z = 0 are therefore ten units away.
        camera.eye = Vec3(0, 0, -10);
        camera.target = Vec3(0, 0, 0);
        camera.UpdateView();
        camera.SetPerspective(0.785398f, float(kWidth) / kHeight, 1, 100);
        camera.ApplyProjection();
        // Lighting and blending are off, so each pixel is exactly its vertex or texture colour.
        device->SetRenderState(GFX_RS_LIGHTING, 0);
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        device->SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    }
    void TearDown() override
    {
        // Textures are released while the device is still attached. The device is then detached
        // before it is destroyed, and the working directory is restored last.
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        device.reset();
        cwd.reset();
    }

    template <typename F> std::vector<uint32_t> Draw(F&& draw)
    {
        // Every draw starts from a cleared target and depth buffer. The back buffer is read row by
        // row, kWidth pixels per row.
        device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->BeginScene();
        draw();
        device->EndScene();
        std::vector<uint32_t> px;
        uint32_t w, h;
        EXPECT_EQ(device->ReadBackBuffer(px, w, h), GFX_OK);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }

    static mkdata::ModelMeshSource Quad(float x0, float y0, float x1, float y1, const std::string& texture,
                                        uint32_t colour)
    {
        mkdata::ModelMeshSource q;
        q.texture = texture;
        // Each vertex lists position, a normal facing the eye at -z, colour and texture
        // coordinates. The two triangles 0,1,2 and 0,2,3 cover the rectangle.
        q.vertices = {{x0, y0, 0, 0, 0, -1, colour, 0, 1},
                      {x0, y1, 0, 0, 0, -1, colour, 0, 0},
                      {x1, y1, 0, 0, 0, -1, colour, 1, 0},
                      {x1, y0, 0, 0, 0, -1, colour, 1, 1}};
        q.indices = {0, 1, 2, 0, 2, 3};
        return q;
    }
    static const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    std::unique_ptr<GfxDevice> device;
    SCamera camera;
};

TEST_F(EngineDrawCheck, AModelCoversThePixelsItsBoxProjectsTo)
{
    mkdata::ModelSource source;
    source.box.min[0] = -1.5f, source.box.min[1] = -1, source.box.min[2] = -1;
    source.box.max[0] = 1.5f, source.box.max[1] = 1, source.box.max[2] = 1;
    source.meshes.push_back(mkdata::BoxMesh(source.box, "", 0xFFFF0000));
    const std::string file = mkdata::EncodeModel(source);
    SModel model;
    ASSERT_TRUE(model.LoadFromMemory(Bytes(file), file.size(), "box"));
    std::vector<uint32_t> px = Draw([&] { model.Render(); });

    // The screen rectangle of the box's corners.
    Vec3 corners[8];
    // These are the screen bounds of the eight corners, used to split pixels into those surely
    // inside and those surely outside the box.
    MakeBoxCorners(corners, Vec3(-1.5f, -1, -1), Vec3(1.5f, 1, 1));
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec3& c : corners)
    {
        Vec3 s = Vec3Project(c, device->GetViewport(), camera.projection, camera.view, GfxMatrix(1.0f));
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    // The box must cover more than 20 pixels, so the inner band is not empty.
    ASSERT_GT(x1 - x0, 20);
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Pixels are tested at their centres. A one-pixel band on each side of an edge is left
            // unchecked, since edge pixels depend on rasterisation.
            float cx = x + 0.5f, cy = y + 0.5f;
            // The near face (z = -1) spans the whole rectangle: the box looks like a rectangle.
            if (cx > x0 + 1 && cx < x1 - 1 && cy > y0 + 1 && cy < y1 - 1)
            {
                ++inside;
                EXPECT_EQ(At(px, x, y), 0xFFFF0000u) << x << "," << y;
            }
            else if (cx < x0 - 1 || cx > x1 + 1 || cy < y0 - 1 || cy > y1 + 1)
            {
                ++outside;
                EXPECT_EQ(At(px, x, y), kBackground) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 500);
}

TEST_F(EngineDrawCheck, AFlipBookShowsFrameKAfterKFrameTimes)
{
    // Frame f is a quad over the f-th third of the width.
    mkdata::AnimatedModelSource source;
    source.frameCount = 3;
    source.frameTime = 100;
    mkdata::AnimatedMeshSource part;
    part.indices = {0, 1, 2, 0, 2, 3};
    for (int f = 0; f < 3; ++f)
    {
        // The centre of the f-th third of the screen, in the plane z = 0 ten units from the eye.
        float c = (float(f) - 1.0f) * 3.68f;
        part.frames.push_back(Quad(c - 1, -1, c + 1, 1, "", 0xFFFFFFFF).vertices);
    }
    source.meshes.push_back(part);
    const std::string file = mkdata::EncodeAnimatedModel(source);
    SModelAnimation anim;
    ASSERT_TRUE(anim.LoadFromMemory(Bytes(file), file.size(), "flag"));
    // With k = 3 the book has wrapped back to frame 0, hence k % 3.
    for (int k = 0; k < 4; ++k)
    {
        int32_t frame = 0, acc = 0;
        for (int i = 0; i < k; ++i)
            anim.StepFrame(frame, acc, anim.frameTime);
        std::vector<uint32_t> px = Draw([&] { anim.Render(frame); });
        for (int third = 0; third < 3; ++third)
        {
            // The sampled x values are 26, 79 and 132, the middle of each third.
            int x = kWidth / 6 + third * kWidth / 3;
            EXPECT_EQ(At(px, x, kHeight / 2) != kBackground, third == k % 3)
                << "k " << k << " third " << third;
        }
    }
}

TEST_F(EngineDrawCheck, AMeshWithoutATextureDrawsUntextured)
{
    mkdata::ModelSource source;
    source.box.max[0] = source.box.max[1] = 1;
    source.meshes.push_back(Quad(-3, -1, -0.5f, 1, "tex.dds", 0xFFFFFFFF));
    source.meshes.push_back(Quad(0.5f, -1, 3, 1, "", 0xFFFFFFFF));
    const std::string file = mkdata::EncodeModel(source);
    SModel model;
    ASSERT_TRUE(model.LoadFromMemory(Bytes(file), file.size(), "two"));
    ASSERT_NE(model.meshes[0].texture, nullptr);
    std::vector<uint32_t> px = Draw([&] { model.Render(); });
    // Twenty pixels left of centre is about 1.4 units left of the axis, inside the textured quad
    // (-3 to -0.5). Twenty pixels right of centre is inside the untextured one.
    EXPECT_EQ(At(px, kWidth / 2 - 20, kHeight / 2), 0xFF00FF00u) << "textured";
    EXPECT_EQ(At(px, kWidth / 2 + 20, kHeight / 2), 0xFFFFFFFFu) << "vertex colour only";
}

TEST_F(EngineDrawCheck, TheSampleSceneryLoadsFromTheArchiveAndDraws)
{
    testkit::TempDir data;
    mkdata::DataFolder folder;
    mkdata::WriteEntities(folder);
    std::string error;
    ASSERT_TRUE(folder.Write(data.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    testkit::ScopedWorkingDir inData(data.Path());
    ASSERT_TRUE(SALoadIndex());
    {
        struct Scenery
        {
            const char* folder;
            const char* name;
            float distance; // eye distance in front of the model's centre
        };
        for (Scenery k :
             {Scenery{"data/entity/building", "House.SMOD", 20}, Scenery{"data/entity/tree", "Tree.SMOD", 10},
              Scenery{"data/entity/object", "Door.SMOD", 6}, Scenery{"data/entity/object", "Ladder.SMOD", 8}})
        {
            SModel model;
            ASSERT_TRUE(model.LoadAndPrepare(k.folder, k.name)) << k.name;
            EXPECT_GT(model.collision.triangleCount, 0) << k.name;
            camera.target = model.sphere.centre;
            // The eye is set back along -z from the bounding sphere's centre, looking at that
            // centre.
            camera.eye = model.sphere.centre - Vec3(0, 0, k.distance);
            camera.UpdateView();
            std::vector<uint32_t> px = Draw([&] { model.Render(); });
            // A model must cover more than 300 pixels yet leave the corner pixel empty, so it is
            // seen whole rather than filling the screen.
            EXPECT_GT(std::count_if(px.begin(), px.end(), [](uint32_t c) { return c != kBackground; }), 300)
                << k.name;
            EXPECT_EQ(At(px, 0, 0), kBackground) << k.name;
        }
        SModelAnimation flag;
        ASSERT_TRUE(flag.LoadAndPrepare("data/entity/vani", "Flag.SANI"));
        camera.target = Vec3(2, 3, 0);
        camera.eye = Vec3(2, 3, -8);
        camera.UpdateView();
        for (int32_t frame = 0; frame < flag.frameCount; ++frame)
        {
            std::vector<uint32_t> px = Draw([&] { flag.Render(frame); });
            // Every frame of the flag must show the same colour at the screen centre.
            EXPECT_EQ(At(px, kWidth / 2, kHeight / 2), 0xFFC02020u) << frame;
        }
        SMeshAnimation windmill;
        EXPECT_TRUE(windmill.Load("data/entity/mani", "Windmill.SMAN"));
        // Textures are released inside the scope, while the device is still attached and before
        // the index is freed.
        EngineTextureList().ReleaseAll();
    }
    SAFreeIndex();
}

} // namespace
