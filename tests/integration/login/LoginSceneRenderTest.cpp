// Frames of the login scene on the offscreen GL device with the sample data's flat-coloured maps,
// textures and models, pixels read back: the third variant's sky backdrop along the view and its
// models where GLM projects them, the second variant's layer quads and a lightning bolt, the first
// variant's plain map.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/SAIndex.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/LoginScene.h"
#include "ui/login/CLogin.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int kWidth = 1024, kHeight = 768;
constexpr uint32_t kClear = 0xFF000000;

// Every region's table with feature 15 off: the second variant.
class SecondVariantTable : public CGlobalDefine
{
public:
    bool IsDefined(int32_t featureId) override
    {
        return featureId != 15 && CGlobalDefine::IsDefined(featureId);
    }
};

using SceneFrame = testkit::FrameImage;

int Channel(uint32_t c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// Each channel of a flat colour times a vertex colour, as the texture stage modulates them.
uint32_t Modulate(uint32_t texture, uint32_t vertex)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= uint32_t((Channel(texture, shift) * Channel(vertex, shift) + 127) / 255) << shift;
    return out;
}

class LoginSceneRender : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(false, kWidth, kHeight);
        mkdata::DataFolder folder;
        mkdata::WriteLoginScene(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        TheRenderer.clearColour = kClear;
        ASSERT_TRUE(TheWorldMgr->InitEnvironment());
        TheNetWork = new CNetWork();
        savedState = ScreenState;
        ScreenState = StateLogin;
        savedAspect = AspectRatio;
        AspectRatio = float(kWidth) / float(kHeight);
        FrameElapsed = 0.0f;
    }
    void TearDown() override
    {
        TheGlobalDefine = nullptr;
        table.reset();
        delete TheNetWork;
        TheNetWork = nullptr;
        ScreenState = savedState;
        AspectRatio = savedAspect;
        SAFreeIndex();
        UiFixture::TearDown();
    }

    // One frame of the scene alone, read back before it is presented.
    static SceneFrame Draw(CLogin& login)
    {
        SceneFrame f;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        login.RenderScene();
        TheRenderer.Device()->EndScene();
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(f.px, f.w, f.h), GFX_OK);
        return f;
    }
    // Where a world point lands on the screen with the scene's view and camera projection.
    static glm::ivec2 Project(const glm::vec3& p)
    {
        const glm::mat4 view =
            glm::lookAtLH(glm::vec3(TheRenderer.eye), glm::vec3(TheRenderer.target), glm::vec3(0, 1, 0));
        const glm::mat4 projection = glm::perspectiveLH_ZO(FieldOfView, AspectRatio, 10.0f, 100000.0f);
        const glm::vec4 clip = projection * view * glm::vec4(p, 1.0f);
        return {int((clip.x / clip.w + 1.0f) * 0.5f * kWidth),
                int((1.0f - clip.y / clip.w) * 0.5f * kHeight)};
    }

    ScopedServiceRegion region{7};
    std::unique_ptr<CGlobalDefine> table;
    int32_t savedState = 0;
    float savedAspect = 1.0f;
};

// After the fly-in: the sky backdrop fills what the map leaves free, the smoke model sits at the
// pivot and the back model 250 further along z, and the ground shows at the bottom.
TEST_F(LoginSceneRender, ThirdVariantShowsTheSkyBackdropAndTheModels)
{
    table = std::make_unique<CGlobalDefine>();
    TheGlobalDefine = table.get();
    CLogin login;
    ASSERT_EQ(login.LoadScene(1), 1);
    login.flyIn = 1.0f;
    login.UpdateCameraSwing();
    ASSERT_NEAR(TheRenderer.eye.z, 255.0f, 0.01f);
    const SceneFrame f = Draw(login);

    const uint32_t sky = Modulate(mkdata::kLoginSkyColour, 0xFFBBBBBB);
    for (const glm::ivec2 p : {glm::ivec2(512, 8), glm::ivec2(40, 100), glm::ivec2(1000, 300)})
        EXPECT_TRUE(testkit::ColourNear(f.At(p.x, p.y), sky, 3))
            << p.x << "," << p.y << " " << testkit::RgbHex(f.At(p.x, p.y));

    const glm::vec3 pivot = CLogin::ScenePivot(3);
    const glm::ivec2 smoke = Project(pivot);
    EXPECT_NEAR(smoke.x, 512, 1);
    EXPECT_NEAR(smoke.y, 384, 1);
    EXPECT_TRUE(testkit::ColourNear(f.At(smoke.x, smoke.y), mkdata::kLoginSmokeModelColour, 4))
        << testkit::RgbHex(f.At(smoke.x, smoke.y));
    const glm::ivec2 back = Project(pivot + glm::vec3(0, 15, 250));
    EXPECT_TRUE(testkit::ColourNear(f.At(back.x, back.y), mkdata::kLoginBackModelColour, 4))
        << testkit::RgbHex(f.At(back.x, back.y));

    // The ground of the map: not the backdrop, blue like its texture.
    const uint32_t ground = f.At(512, kHeight - 4);
    EXPECT_FALSE(testkit::ColourNear(ground, sky, 8)) << testkit::RgbHex(ground);
    EXPECT_GT(Channel(ground, 0), Channel(ground, 16)) << testkit::RgbHex(ground);
}

// The red sky above, a lightning bolt straight ahead adding its blue, nothing of it to the side.
TEST_F(LoginSceneRender, SecondVariantShowsTheLayerQuadsAndALightningBolt)
{
    table = std::make_unique<SecondVariantTable>();
    TheGlobalDefine = table.get();
    CLogin login;
    ASSERT_EQ(login.LoadScene(1), 1);
    login.SetSceneView();
    login.lastFlashTick = now;
    login.bolts[0] = {1.0f, 0, TheRenderer.eye.x, 0.0f, TheRenderer.eye.z + 3000.0f};
    // The sand smoke out of the way.
    for (CLogin::SmokeParticle& p : login.smoke)
        p = {};
    const SceneFrame f = Draw(login);

    const uint32_t bolt = f.At(512, 600), aside = f.At(900, 600), above = f.At(512, 118);
    EXPECT_GE(Channel(bolt, 0), 250) << testkit::RgbHex(bolt);
    EXPECT_LT(Channel(aside, 0), 40) << testkit::RgbHex(aside);
    // The red sky's red with the glow's green over it, high up.
    EXPECT_GE(Channel(above, 16), 25) << testkit::RgbHex(above);
    EXPECT_GT(Channel(above, 16), Channel(above, 0)) << testkit::RgbHex(above);
}

// The plain map: the rising ground in front of the low camera, the clear colour above it.
TEST_F(LoginSceneRender, FirstVariantShowsThePlainMap)
{
    TheGlobalDefine = nullptr;
    CLogin login;
    ASSERT_EQ(login.LoadScene(1), 1);
    const SceneFrame f = Draw(login);
    const uint32_t ground = f.At(512, 600), sky = f.At(512, 4);
    EXPECT_GT(Channel(ground, 8), Channel(sky, 8) + 10)
        << testkit::RgbHex(ground) << " " << testkit::RgbHex(sky);
    EXPECT_GT(Channel(ground, 8), Channel(ground, 16)) << testkit::RgbHex(ground);
}

} // namespace
