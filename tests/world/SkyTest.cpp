// The sky on the recording backend: the light of each time of day against numpy's float32 with
// byte truncation, the weather's ramps over simulated seconds, the slow transition, the clouds'
// wrap, and the lens flare's placement against GLM's own projection of the sun.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "actors/models/C3DOMesh.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/CSky.h"
#include "world/CWorldMgr.h"

namespace
{

// One line per case (a, daynight) of CASES: L G B, the scene fog colour, the light colour, IsDay.
constexpr const char* kTimeOfDayOracle = R"(
import numpy as np
f = np.float32
def byte(v):
    return int(f(min(max(v, f(0)), f(1))) * f(255))
def argb(a, r, g, b):
    return (a << 24) | (r << 16) | (g << 8) | b
for a, daynight in CASES:
    if not daynight or a < 1801 or a >= 12600:
        L, G, B = f(0.5), f(0.55), f(0.65)
    elif 3600 <= a <= 10800:
        L, G, B = f(1), f(0.9), f(0.9)
    else:
        g = f(1) - f(3600 - a) / f(1800) if a < 3600 else f(12600 - a) / f(1800)
        L, G, B = min(f(0.5) + g, f(1)), min(f(0.55) + g, f(0.9)), min(f(0.65) + g, f(0.9))
    fog = argb(byte(L), byte(min(G, f(0.5))), byte(min(G, f(0.5))), byte(min(B, f(0.5))))
    light = argb(byte(L), byte(G), byte(G), byte(B))
    day = 1 if 2000 <= a <= 12600 else 0
    print('%.9g %.9g %.9g %d %d %d' % (L, G, B, fog, light, day))
)";

class SkyTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        player.AsThePlayerData();
        savedElapsed = FrameElapsed;
        FrameElapsed = 0.05f;
        TheRenderer.eye = GfxVector3(0.0f, 10.0f, 0.0f);
    }
    void TearDown() override
    {
        FrameElapsed = savedElapsed;
        RendererFixture::TearDown();
    }
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    void AtTime(uint32_t secondsInBlock)
    {
        player->GameTimeParts.SecondsInBlock = secondsInBlock;
        const float p[3] = {0.0f, 10.0f, 0.0f};
        world->Sky.UpdateTimeOfDay(p);
    }
    // `seconds` of world updates in steps of `step`.
    void Run(float seconds, float step)
    {
        FrameElapsed = step;
        const float p[3] = {0.0f, 10.0f, 0.0f};
        for (int i = 0; i < int(seconds / step + 0.5f); ++i)
            world->Sky.UpdateTimeOfDay(p);
    }

    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    float savedElapsed = 0.0f;
};

TEST_F(SkyTest, TimeOfDayMatchesFloat32WithTruncatedBytes)
{
    // The boundaries of every range, the documented cases, and the day-night switch off.
    const std::vector<std::pair<int, int>> cases = {
        {0, 1},     {1800, 1},  {1801, 1},  {1999, 1},  {2000, 1},  {3000, 1},
        {3599, 1},  {3600, 1},  {10800, 1}, {10801, 1}, {11700, 1}, {12599, 1},
        {12600, 1}, {12601, 1}, {14399, 1}, {3000, 0},  {11700, 0},
    };
    std::string list = "CASES = [";
    for (const auto& [a, dayNight] : cases)
        list += "(" + std::to_string(a) + ", " + std::to_string(dayNight) + "), ";
    int status = 0;
    const std::string out =
        testkit::RunPython(dir, "time_of_day.py", list + "]\n" + kTimeOfDayOracle, {}, &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    for (const auto& [a, dayNight] : cases)
    {
        SCOPED_TRACE(std::to_string(a) + (dayNight ? "" : " with the day-night switch off"));
        float L = 0, G = 0, B = 0;
        uint32_t fog = 0, light = 0;
        int day = 0;
        ASSERT_TRUE(lines >> L >> G >> B >> fog >> light >> day);
        world->LensFlareAllowed = dayNight;
        AtTime(uint32_t(a));
        const SkyLevels levels = CSky::TimeOfDayLevels(uint16_t(a), dayNight != 0);
        EXPECT_EQ(levels.L, L);
        EXPECT_EQ(levels.G, G);
        EXPECT_EQ(levels.B, B);
        EXPECT_EQ(world->Sky.Brightness, L);
        EXPECT_EQ(TheRenderer.sceneFogColour, fog);
        EXPECT_EQ(world->Sky.LightColour, light);
        EXPECT_EQ(world->Sky.IsDay, day);
        EXPECT_EQ(TheRenderer.material.diffuse.r, G);
        EXPECT_EQ(TheRenderer.material.diffuse.b, B);
        EXPECT_EQ(TheRenderer.material.ambient.g, 1.0f);
    }
}

TEST_F(SkyTest, UnderWaterTheLightIsTheSeaGreenAndTheSunIsDown)
{
    TheRenderer.eye = GfxVector3(0.0f, -1.0f, 0.0f);
    AtTime(6000);
    EXPECT_EQ(TheRenderer.sceneFogColour, 0x02608289u);
    EXPECT_EQ(world->Sky.LightColour, 0x02608289u);
    EXPECT_EQ(world->Sky.Brightness, 0.01f);
    EXPECT_EQ(world->Sky.IsDay, 0);
    EXPECT_FLOAT_EQ(TheRenderer.material.diffuse.g, 0.509804f);
    // Inside a dungeon the camera's height says nothing of water.
    world->Dungeon = 1;
    AtTime(6000);
    EXPECT_EQ(world->Sky.IsDay, 1);
    EXPECT_EQ(world->Sky.Brightness, 1.0f);
}

TEST_F(SkyTest, WeatherOvercastsTheSkyAndGreysAndThickensTheFog)
{
    features.Set(37, true);
    CSky& sky = world->Sky;
    const float configured = GetViewRange(1);
    sky.FogDistance = configured;
    sky.SetFogTarget(100, 150, 200);
    sky.Rain.Active = 1;

    // One step: each channel moves a fifth of its way per second towards grey 75.
    Run(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(sky.FogCurrent[0], 100.0f + (75.0f - 100.0f) * 0.1f);
    EXPECT_FLOAT_EQ(sky.FogCurrent[2], 200.0f + (75.0f - 200.0f) * 0.1f);
    EXPECT_EQ(TheRenderer.worldFogColour, 0xFF618EBBu); // whole parts 97, 142, 187
    EXPECT_EQ(Recorder().GetRenderState(GFX_RS_FOGCOLOR), 0xFF618EBBu);
    // The overcast dome is fully in after 5 seconds, the fog start reaches 20 at 10 a second.
    Run(4.5f, 0.5f);
    EXPECT_FLOAT_EQ(sky.WeatherBlend, 1.0f);
    EXPECT_FLOAT_EQ(sky.FogDistance, configured - 50.0f);
    Run(30.0f, 0.5f);
    EXPECT_FLOAT_EQ(sky.FogDistance, 20.0f);
    for (float c : sky.FogCurrent)
        EXPECT_EQ(int(c), 75) << "the channel rests once its whole part is grey";
    EXPECT_EQ(TheRenderer.worldFogColour, 0xFF4B4B4Bu);

    // A long frame moves a fixed tenth of the way.
    sky.Rain.Active = 0;
    const float grey = sky.FogCurrent[1];
    Run(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(sky.FogCurrent[1], grey + (150.0f - grey) * 0.1f);
    EXPECT_FLOAT_EQ(sky.WeatherBlend, 0.6f);
    EXPECT_FLOAT_EQ(sky.FogDistance, 40.0f);

    // Clear again: everything returns, the colour to the loader's target.
    Run(120.0f, 0.5f);
    EXPECT_FLOAT_EQ(sky.WeatherBlend, 0.0f);
    EXPECT_FLOAT_EQ(sky.FogDistance, configured);
    // Rising towards its target a channel closes in from below and never quite gets there.
    EXPECT_NEAR(sky.FogCurrent[0], 100.0f, 1.0f);
    EXPECT_NEAR(sky.FogCurrent[1], 150.0f, 1.0f);
    EXPECT_NEAR(sky.FogCurrent[2], 200.0f, 1.0f);
}

TEST_F(SkyTest, WithoutTheWeatherFeatureTheFogIsLeftAlone)
{
    CSky& sky = world->Sky;
    sky.SetFogTarget(100, 150, 200);
    sky.Rain.Active = 1;
    const float before = sky.FogDistance;
    Run(5.0f, 0.5f);
    EXPECT_EQ(sky.WeatherBlend, 0.0f);
    EXPECT_EQ(sky.FogDistance, before);
    EXPECT_EQ(sky.FogCurrent[0], 100.0f);
}

TEST_F(SkyTest, TransitionPassesTakeFifteenSeconds)
{
    CSky& sky = world->Sky;
    FrameElapsed = 1.0f;
    sky.TransitionState = 1;
    for (int i = 0; i < 15; ++i)
        sky.UpdateTransition();
    EXPECT_EQ(sky.TransitionCounter, 15u * 4369u);
    EXPECT_EQ(sky.TransitionState, 1);
    sky.UpdateTransition();
    EXPECT_EQ(sky.TransitionCounter, 16u * 4369u - 65535u);
    EXPECT_EQ(sky.TransitionState, 0);
    sky.UpdateTransition();
    EXPECT_EQ(sky.TransitionCounter, 16u * 4369u - 65535u) << "state 0 rests";

    sky.TransitionCounter = 0;
    sky.TransitionState = 2;
    for (int i = 0; i < 8; ++i)
        sky.UpdateTransition();
    EXPECT_EQ(sky.TransitionCounter, 32767u);
    EXPECT_EQ(sky.TransitionState, 0);
}

TEST_F(SkyTest, CloudsScrollAndWrapByOneTiling)
{
    CSky& sky = world->Sky;
    const float p[3] = {0.0f, 0.0f, 0.0f};
    FrameElapsed = 100.0f; // one texture unit on the first layer, half on the second
    for (int i = 0; i < 5; ++i)
        sky.UpdateClouds(p);
    // Layer 1: corner 0 rests at (0, 4): u 5 -> 1, v 9 -> 5; corner 3 at (4, 0): u 9 -> 5, v 5 -> 1.
    EXPECT_FLOAT_EQ(sky.CloudVertices[0][0].u, 1.0f);
    EXPECT_FLOAT_EQ(sky.CloudVertices[0][0].v, 5.0f);
    EXPECT_FLOAT_EQ(sky.CloudVertices[0][3].u, 5.0f);
    EXPECT_FLOAT_EQ(sky.CloudVertices[0][3].v, 1.0f);
    // Layer 2 moved 2.5 and has not wrapped.
    EXPECT_FLOAT_EQ(sky.CloudVertices[1][0].u, 2.5f);
    EXPECT_FLOAT_EQ(sky.CloudVertices[1][1].u, 6.5f);
    EXPECT_EQ(sky.CloudVertices[1][2].colour, 0x50FFFFFFu);
    EXPECT_FLOAT_EQ(sky.CloudVertices[0][1].y, 1000.0f);
    EXPECT_FLOAT_EQ(sky.CloudVertices[1][1].y, 1100.0f);
}

TEST_F(SkyTest, DrawsTheDomeThenTheOvercastDomeThenBothCloudLayers)
{
    features.Set(37, true);
    world->Sky.Create(); // no data here: it fails, and the draw skips what did not load
    world->Sky.WeatherBlend = 0.5f;
    Recorder().ClearRecording();
    world->Sky.Draw();
    const auto& draws = Recorder().Draws();
    ASSERT_EQ(draws.size(), 2u) << "the dome did not load; the clouds draw from their buffers";
    for (const GfxRecordedDraw& d : draws)
    {
        EXPECT_EQ(d.fvf, 0x142u);
        EXPECT_EQ(d.stride, 24u);
        EXPECT_EQ(d.render[GFX_RS_ZENABLE], 0u);
        EXPECT_EQ(d.render[GFX_RS_ALPHABLENDENABLE], 1u);
        EXPECT_EQ(d.render[GFX_RS_TEXTUREFACTOR], 0x7FFFFFFFu);
    }
    EXPECT_EQ(Recorder().GetRenderState(GFX_RS_ZENABLE), 1u);
    // Inside a dungeon without a sky nothing is drawn.
    world->Dungeon = 1;
    Recorder().ClearRecording();
    world->Sky.Draw();
    EXPECT_TRUE(Recorder().Draws().empty());
}

// The overcast dome is drawn at alpha 0 under a clear sky, where it would change no pixel: it is
// left out then, and drawn as soon as its alpha reaches one step.
TEST_F(SkyTest, TheClearSkyLeavesOutTheInvisibleOvercastDome)
{
    mkdata::DataFolder folder;
    mkdata::WriteSky(folder);
    std::string error;
    ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    ASSERT_TRUE(SALoadIndex());
    features.Set(37, true);
    world->Sky.Create();
    ASSERT_FALSE(SkyDome.IsEmpty());
    struct Case
    {
        float blend;
        size_t domes;
        uint32_t factor;
    } cases[] = {{0.0f, 1, 0x00FFFFFFu},
                 {0.5f / 255.0f, 1, 0x00FFFFFFu},
                 {1.0f / 255.0f, 2, 0x01FFFFFFu},
                 {1.0f, 2, 0xFFFFFFFFu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blend);
        world->Sky.WeatherBlend = c.blend;
        Recorder().ClearRecording();
        world->Sky.Draw();
        size_t domes = 0;
        for (const GfxRecordedDraw& d : Recorder().Draws())
            domes += d.fvf != 0x142u ? 1 : 0; // the clouds are the screen-space layers
        EXPECT_EQ(domes, c.domes);
        // The states after the sky are the same either way.
        EXPECT_EQ(Recorder().GetRenderState(GFX_RS_TEXTUREFACTOR), c.factor);
        EXPECT_EQ(Recorder().GetTextureStageState(0, GFX_TSS_ALPHAARG1), uint32_t(GFX_TA_TEXTURE));
    }
    world->Sky.ReleaseResources();
    SAFreeIndex();
}

// The flare's sun against GLM: the view's sideways translation dropped and its height scaled,
// then GLM's projection.
TEST_F(SkyTest, FlareFollowsTheSunThroughTheScaledView)
{
    CLensflare& flare = world->Sky.Lensflare;
    flare.Fade = 1.0f;
    const glm::vec3 eye(30.0f, 40.0f, -50.0f), at(30.0f, 60.0f, 100.0f), up(0.0f, 1.0f, 0.0f);
    const GfxMatrix view = MatrixLookAtLH(eye, at, up);
    const GfxMatrix projection = MatrixPerspectiveFovLH(FieldOfView, 4.0f / 3.0f, 1.0f, 1000.0f);
    float intensity = 0.0f;
    ASSERT_TRUE(flare.PlaceSun(view, projection, intensity));

    glm::mat4 v = glm::lookAtLH(eye, at, up);
    v[3][0] = 0.0f;
    v[3][2] = 0.0f;
    v[3][1] *= 0.015f;
    const glm::vec4 clip = glm::perspectiveLH_ZO(FieldOfView, 4.0f / 3.0f, 1.0f, 1000.0f) *
                           (v * glm::vec4(0.0f, 5000.0f, 10000.0f, 1.0f));
    EXPECT_NEAR(flare.SunScreen[0], clip.x / clip.w, 1e-5f);
    EXPECT_NEAR(flare.SunScreen[1], clip.y / clip.w, 1e-5f);
    EXPECT_FLOAT_EQ(intensity, 1.0f);

    // Looking away: the sun lies behind, whatever the fade.
    EXPECT_FALSE(flare.PlaceSun(MatrixLookAtLH(eye, eye - (at - eye), up), projection, intensity));
}

TEST_F(SkyTest, FlareFadesBeyondTheScreenEdgeAndStopsPastIt)
{
    CLensflare& flare = world->Sky.Lensflare;
    flare.Fade = 1.0f;
    // A square 90-degree view turned about the vertical so that the sun lands at x = 1.1, then 1.3.
    const GfxMatrix projection = MatrixPerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100000.0f);
    struct Case
    {
        float x;
        bool drawn;
        float intensity;
    } cases[] = {{0.5f, true, 1.0f}, {1.1f, true, 0.5f}, {1.19f, true, 0.05f}, {1.3f, false, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        const GfxMatrix view = MatrixRotationY(std::atan(c.x));
        float intensity = -1.0f;
        const bool drawn = flare.PlaceSun(view, projection, intensity);
        ASSERT_EQ(drawn, c.drawn);
        EXPECT_NEAR(std::fabs(flare.SunScreen[0]), c.x, 1e-4f);
        if (drawn)
        {
            EXPECT_NEAR(intensity, c.intensity, 1e-3f);
        }
    }
}

TEST_F(SkyTest, FlareFadesInAQuarterSecondAndDrawsSevenAdditiveQuads)
{
    CLensflare& flare = world->Sky.Lensflare;
    FrameElapsed = 0.05f;
    for (int i = 0; i < 4; ++i)
        flare.UpdateFade(1);
    EXPECT_LT(flare.Fade, 1.0f);
    flare.UpdateFade(1);
    EXPECT_FLOAT_EQ(flare.Fade, 1.0f);
    flare.UpdateFade(0);
    EXPECT_FLOAT_EQ(flare.Fade, 0.8f);
    flare.Fade = 1.0f;

    GfxDevice& d = *TheRenderer.Device();
    d.SetTransform(GFX_TS_VIEW, GfxMatrix(1.0f));
    d.SetTransform(GFX_TS_PROJECTION, MatrixPerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100000.0f));
    Recorder().ClearRecording();
    flare.Render();
    const auto& draws = Recorder().Draws();
    ASSERT_EQ(draws.size(), 7u);
    const float sunY = 0.5f; // 5000 / 10000 through a square 90-degree view
    const float h = 0.6f * 1.5707964f / AspectRatio;
    const GfxRecordedDraw& first = draws[0];
    EXPECT_EQ(first.fvf, 0x142u);
    EXPECT_EQ(first.render[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_ONE));
    EXPECT_EQ(first.render[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_ONE));
    EXPECT_EQ(first.render[GFX_RS_ZENABLE], 0u);
    EXPECT_NEAR(first.VertexFloat(0, 0), -0.6f, 1e-5f);
    EXPECT_NEAR(first.VertexFloat(0, 4), sunY - h, 1e-5f);
    EXPECT_FLOAT_EQ(first.VertexFloat(0, 8), 0.8f);
    EXPECT_EQ(first.VertexUint(0, 12), 0xFFB26666u); // (0.7, 0.4, 0.4) x 255, truncated
    // The last flare sits a fifth of the way from the centre to the sun.
    EXPECT_NEAR(draws[6].VertexFloat(3, 4), sunY * 0.2f + 0.06f * 1.5707964f / AspectRatio, 1e-5f);
    EXPECT_EQ(Recorder().GetRenderState(GFX_RS_ZENABLE), 1u);
    EXPECT_EQ(Recorder().GetRenderState(GFX_RS_SHADEMODE), 2u);
}

} // namespace
