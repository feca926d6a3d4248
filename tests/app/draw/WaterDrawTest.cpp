// The reflecting sea drawn on the OpenGL device: a red box above the water shows mirrored in it
// at the rows GLM predicts, darker at night; a box under the water is not reflected; after a
// forced device loss the seams' reset hook makes the water again and the mirror image is back.

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

#include "app/Seams.h"
#include "engine/SCamera.h"
#include "engine/SEntity.h"
#include "engine/SGraphic.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "world/CWorldMgr.h"
#include "world/WorldRender.h"

namespace
{

constexpr int kSize = 256;

// A solid box of one colour, drawn unlit, as the world's grass step draws its entities.
class ColourBox : public SEntity
{
public:
    ColourBox(const Vec3& low, const Vec3& high, GfxColour colour)
        : m_low(low), m_high(high), m_colour(colour)
    {
        position = (low + high) * 0.5f;
        boundingCentre = position;
        boundingRadius = glm::length(high - low) * 0.5f;
        fadeAlpha = 1.0f; // no fade-in: the frames here take no time
    }
    void Update(int32_t) override {}
    void Render() override
    {
        struct V
        {
            float x, y, z;
            GfxColour c;
        };
        const Vec3 a = m_low, b = m_high;
        const Vec3 p[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z},
                           {a.x, a.y, b.z}, {b.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}};
        static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                                        {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
        std::vector<V> v;
        for (const auto& f : faces)
            for (int i : {0, 1, 2, 2, 1, 3})
                v.push_back({p[f[i]].x, p[f[i]].y, p[f[i]].z, m_colour});
        GfxDevice* d = TheRenderer.Device();
        TheRenderer.SetWorldIdentity();
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        d->SetTexture(0, nullptr);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
        d->SetFVF(GFX_FVF_XYZ | GFX_FVF_DIFFUSE);
        d->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, uint32_t(v.size() / 3), v.data(), sizeof(V));
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    }

private:
    Vec3 m_low, m_high;
    GfxColour m_colour;
};

struct Pixel
{
    int r, g, b;
};

class WaterDrawTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSize, kSize);
        savedState = ScreenState;
        ScreenState = StateWorld;
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
        TextureLevel = 2;
        WaterReflection = true;
        ShadowsOn = false;
        FrameElapsed = 0.0f;
        AspectRatio = 1.0f;
        TheRenderer.clearColour = 0xFF000000;
        SGraphic::GetInstance().camera = &camera;
        camera.eye = kEye;
        camera.target = kTarget;
        camera.up = Vec3(0, 1, 0);
        TheRenderer.eye = kEye;
        TheRenderer.target = kTarget;
        InstallSeams();
        EntityQuadTree& tree = world->EntityTrees[CWorldMgr::GrassTree];
        tree.SetBounds(0, 0, 1024.0f, 1);
        tree.Build(&red);
        tree.Build(&green);
    }
    void TearDown() override
    {
        world->EntityTrees[CWorldMgr::GrassTree].Free();
        RemoveSeams();
        SGraphic::GetInstance().camera = nullptr;
        ScreenState = savedState;
        RendererFixture::TearDown();
    }
    // The water alone over a black frame: its reflection pass draws the world into the target.
    std::vector<uint32_t> WaterFrame(float brightness)
    {
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        camera.SetPerspective(FieldOfView, 1.0f, NearClip, 400.0f);
        camera.UpdateView();
        camera.ApplyProjection();
        world->Water.Render(world.World(), camera, brightness);
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        return px;
    }
    // Where GLM puts a world point on the 256 x 256 frame (top row 0).
    static glm::ivec2 Project(const glm::vec3& p)
    {
        const glm::mat4 view = glm::lookAtLH(glm::vec3(kEye), glm::vec3(kTarget), glm::vec3(0, 1, 0));
        const glm::mat4 projection = glm::perspectiveLH_ZO(FieldOfView, 1.0f, NearClip, 400.0f);
        const glm::vec4 c = projection * view * glm::vec4(p, 1.0f);
        return glm::ivec2(int((c.x / c.w * 0.5f + 0.5f) * kSize), int((0.5f - c.y / c.w * 0.5f) * kSize));
    }
    static Pixel At(const std::vector<uint32_t>& px, glm::ivec2 at)
    {
        const uint32_t c = px[size_t(at.y) * kSize + size_t(at.x)];
        return Pixel{int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
    }

    static constexpr Vec3 kEye{512, 3, 490};
    static constexpr Vec3 kTarget{512, 0, 510};
    testkit::SmallWorld world{-8.0f};
    SCamera camera;
    // Above the water ahead of the camera; and under it, to the side, where its mirror image
    // would lie over open water.
    ColourBox red{Vec3(510, 0.5f, 514), Vec3(514, 2.5f, 518), 0xFFFF0000};
    ColourBox green{Vec3(503, -2.5f, 512), Vec3(506, -0.5f, 515), 0xFF00FF00};
    uint8_t savedState = 0;
};

TEST_F(WaterDrawTest, TheSeaMirrorsABoxAboveItAndNothingBelowIt)
{
    ASSERT_TRUE(world->Water.Init());
    const std::vector<uint32_t> day = WaterFrame(1.0f);
    // The mirror image of the red box's middle, and the middle of the image of the green box's
    // mirror (which the clip plane keeps out of the reflection).
    const glm::ivec2 redMirror = Project(glm::vec3(512, -1.5f, 516));
    const glm::ivec2 greenMirror = Project(glm::vec3(504.5f, 1.5f, 513.5f));
    const Pixel r = At(day, redMirror);
    EXPECT_GT(r.r, 60) << "the red box shows in the water";
    EXPECT_GT(r.r, r.g + 30);
    const Pixel g = At(day, greenMirror);
    EXPECT_LT(g.g, g.r + 10) << "nothing below the water is reflected";
    // Above the mirror image's top row the water shows the cleared (white) target, not red.
    const glm::ivec2 beyond = Project(glm::vec3(512, 0.0f, 560));
    const Pixel w = At(day, beyond);
    EXPECT_LT(std::abs(w.r - w.g), 20) << "open water shows no red";

    const std::vector<uint32_t> night = WaterFrame(0.0f);
    const Pixel rn = At(night, redMirror);
    EXPECT_LT(rn.r, r.r - 20) << "the reflection is darker at night";
    EXPECT_GT(rn.r, 0);
}

TEST_F(WaterDrawTest, AForcedDeviceLossBringsTheWaterBack)
{
    ASSERT_TRUE(world->Water.Init());
    const glm::ivec2 redMirror = Project(glm::vec3(512, -1.5f, 516));
    const int before = At(WaterFrame(1.0f), redMirror).r;
    ASSERT_GT(before, 60);
    testkit::ForceDeviceLoss(TheRenderer.Device());
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    ASSERT_TRUE(TheRenderer.deviceLost);
    ASSERT_TRUE(TheRenderer.ResetDevice()) << "the hook released the water's targets before the reset";
    TheRenderer.deviceLost = false;
    EXPECT_TRUE(world->Water.IsReady()) << "made again with WATER on";
    EXPECT_EQ(At(WaterFrame(1.0f), redMirror).r, before);

    WaterReflection = false;
    testkit::ForceDeviceLoss(TheRenderer.Device());
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    ASSERT_TRUE(TheRenderer.ResetDevice());
    TheRenderer.deviceLost = false;
    EXPECT_FALSE(world->Water.IsReady()) << "not initialised with WATER off";
}

} // namespace
