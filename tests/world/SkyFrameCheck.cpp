// The sky drawn under the offscreen driver, pixels read back: the dome below the horizon at noon
// and at night (its flat texture times the time of day's material under a white light at the
// dome's centre, whose every normal faces it), a cloud layer over it at alpha 80, the overcast dome
// half in, and the lens flare added over black.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/models/C3DOMesh.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/CSky.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int kSkySize = 256;
constexpr uint32_t kDome = 0xFFC08040, kOvercast = 0xFF204080, kCloud = 0xFFFF0000;

int SkyChannel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

class SkyFrameCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSkySize, kSkySize);
        mkdata::DataFolder folder;
        mkdata::WriteSky(folder);
        folder.AddMember("data/sky/flat.bmp", mkdata::EncodeBmp24(mkdata::SolidImage(8, 8, kDome)));
        folder.AddMember("data/sky/sky_001.bmp", mkdata::EncodeBmp24(mkdata::SolidImage(8, 8, kOvercast)));
        folder.AddMember("data/sky/red.tga", mkdata::EncodeTga32(mkdata::SolidImage(8, 8, kCloud)));
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        player.AsThePlayerData();
        AspectRatio = 1.0f;
        FrameElapsed = 0.0f;
        // No weather list here: the snow and rain are missing, the dome, clouds and flare are not.
        world->Sky.Create();
        ASSERT_FALSE(SkyDome.IsEmpty());
        TheRenderer.clearColour = 0xFF000000;
    }
    void TearDown() override
    {
        world->Sky.ReleaseResources();
        SAFreeIndex();
        RendererFixture::TearDown();
    }
    // The view from the dome's centre along +z, tilted by `pitch` (positive: up).
    void Look(float pitch)
    {
        const GfxVector3 eye(0.0f, 0.0f, 0.0f);
        TheRenderer.eye = GfxVector3(0.0f, 10.0f, 0.0f); // above the water
        TheRenderer.view = MatrixLookAtLH(eye, GfxVector3(0.0f, pitch, 1.0f), GfxVector3(0.0f, 1.0f, 0.0f));
        TheRenderer.Device()->SetTransform(GFX_TS_VIEW, TheRenderer.view);
    }
    std::vector<uint32_t> DrawSky(uint32_t secondsInBlock)
    {
        player->GameTimeParts.SecondsInBlock = secondsInBlock;
        const float at[3] = {0.0f, 10.0f, 0.0f};
        world->Sky.UpdateTimeOfDay(at);
        EXPECT_TRUE(TheRenderer.BeginFrame());
        GfxDevice* d = TheRenderer.Device();
        d->SetMaterial(TheRenderer.material);
        GfxLight light;
        light.type = GFX_LIGHT_POINT;
        light.range = 1.0e7f;
        light.attenuation0 = 1.0f;
        d->SetLight(0, light);
        d->LightEnable(0, true);
        d->SetRenderState(GFX_RS_LIGHTING, 1);
        d->SetRenderState(GFX_RS_AMBIENT, 0);
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
        d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        world->Sky.Draw();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y)
    {
        return px[size_t(y) * kSkySize + size_t(x)];
    }

    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
};

TEST_F(SkyFrameCheck, DomeAtNoonAndAtNightIsItsTextureTimesTheLight)
{
    ASSERT_TRUE(world->Sky.LoadTexture("flat.bmp", "clouds01.tga", "clouds02.tga"));
    Look(0.0f);
    // A little below the horizon only the dome is seen.
    struct Case
    {
        uint32_t time;
        float g, b;
    } cases[] = {{7200, 0.9f, 0.9f}, {600, 0.55f, 0.65f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        const uint32_t p = At(DrawSky(c.time), kSkySize / 2, kSkySize / 2 + 20);
        const float level[3] = {c.g, c.g, c.b}; // red, green, blue
        const int shifts[3] = {16, 8, 0};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(SkyChannel(p, shifts[i]), int(SkyChannel(kDome, shifts[i]) * level[i]), 3)
                << "channel at bit " << shifts[i];
    }
}

TEST_F(SkyFrameCheck, ACloudLayerBlendsAtAlphaEightyAndTheOvercastDomeAtHalf)
{
    // The cloud layers red and opaque in their texture, the vertex alpha 80: straight up, both
    // layers lie over the dome.
    ASSERT_TRUE(world->Sky.LoadTexture("flat.bmp", "red.tga", "red.tga"));
    Look(50.0f);
    uint32_t dome = 0;
    for (float blend : {0.0f, 0.5f})
    {
        SCOPED_TRACE(blend);
        features.Set(37, blend > 0.0f);
        world->Sky.WeatherBlend = blend;
        const uint32_t p = At(DrawSky(7200), kSkySize / 2, kSkySize / 2);
        if (blend == 0.0f)
        {
            // The clear dome by day: texture x 0.9, under two red layers of alpha 80 each.
            for (int shift : {16, 8, 0})
            {
                int under = int(SkyChannel(kDome, shift) * 0.9f);
                for (int layer = 0; layer < 2; ++layer)
                    under = (SkyChannel(kCloud, shift) * 80 + under * 175) / 255;
                EXPECT_NEAR(SkyChannel(p, shift), under, 4) << "channel at bit " << shift;
            }
            dome = p;
            continue;
        }
        // The overcast dome at half, then the same clouds: its blue pulls the pixel towards it.
        EXPECT_LT(SkyChannel(p, 16), SkyChannel(dome, 16));
        EXPECT_NE(p, dome);
    }
}

TEST_F(SkyFrameCheck, FlareIsAddedOverBlack)
{
    world->Sky.Lensflare.Fade = 1.0f;
    EXPECT_TRUE(TheRenderer.BeginFrame());
    GfxDevice* d = TheRenderer.Device();
    // Straight at the sun: a square 90-degree view puts it at (0, 0.5), three quarters up.
    const GfxMatrix view =
        MatrixLookAtLH(GfxVector3(0, 0, 0), GfxVector3(0, 0.5f, 1.0f), GfxVector3(0, 1, 0));
    TheRenderer.view = view;
    TheRenderer.projection = MatrixPerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100000.0f);
    d->SetTransform(GFX_TS_VIEW, view);
    d->SetTransform(GFX_TS_PROJECTION, TheRenderer.projection);
    TheRenderer.eye = GfxVector3(0.0f, 10.0f, 0.0f);
    world->Sky.Render();
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    d->ReadBackBuffer(px, w, h);
    TheRenderer.EndFrame();
    // The sun's glow is brightest at the sun, the corner far from it stays black.
    const uint32_t sun = At(px, kSkySize / 2, kSkySize / 2);
    EXPECT_GT(SkyChannel(sun, 16), 200);
    EXPECT_GT(SkyChannel(sun, 8), 150);
    EXPECT_EQ(At(px, 2, kSkySize - 3) & 0x00FFFFFF, 0u);
    // Without sight of the sun nothing is added.
    world->Sky.Lensflare.Fade = 0.0f;
    EXPECT_TRUE(TheRenderer.BeginFrame());
    world->Sky.Render();
    d->ReadBackBuffer(px, w, h);
    TheRenderer.EndFrame();
    EXPECT_EQ(At(px, kSkySize / 2, kSkySize / 2) & 0x00FFFFFF, 0u);
}

} // namespace
