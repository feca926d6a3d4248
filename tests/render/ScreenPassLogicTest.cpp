// The glow's sizes and levels, the screen distortion's grid and fade, and the portrait camera
// presets, on the recording backend.

#include <gtest/gtest.h>

#include "platform/gfx/RecordingDevice.h"
#include "render/CFaceRender.h"
#include "render/CGlow.h"
#include "render/CScreenDistortion.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::RendererFixture;

// Valid only while the renderer's device is a recording device, as each test here makes sure with
// CreateRenderer(true, ...) before calling it.
GfxRecordingDevice& PassRecorder()
{
    return *static_cast<GfxRecordingDevice*>(TheRenderer.Device());
}

TEST_F(RendererFixture, GlowTargetsAreHalfTheScreenAndLevelsTakeTheirAlphas)
{
    CreateRenderer(true, 1024, 768);
    CGlow glow;
    glow.Init();
    // At 1024x768 the glow is on and its two half-size dimensions are 512 and 384.
    EXPECT_EQ(glow.enabled, 1);
    EXPECT_EQ(glow.halfWidth, 512u);
    EXPECT_EQ(glow.halfHeight, 384u);
    struct Case
    {
        int32_t level;
        uint32_t pixelShader;
        uint32_t side, centre, composite;
        float effect;
        bool active;
    };
    // Levels 0 and 7 are inactive with all alphas zero; with pixel programs at 0x101, levels 3 and
    // 4 take level 2's alphas, 44/35/50, but keep their own effect alpha.
    const Case cases[] = {{0, 0x300, 0, 0, 0, 0.0f, false},   {1, 0x300, 22, 17, 25, 0.0f, true},
                          {2, 0x300, 44, 35, 50, 0.0f, true}, {3, 0x300, 26, 21, 30, 0.15f, true},
                          {4, 0x300, 33, 26, 37, 0.2f, true}, {3, 0x101, 44, 35, 50, 0.15f, true},
                          {4, 0x101, 44, 35, 50, 0.2f, true}, {7, 0x300, 0, 0, 0, 0.0f, false}};
    for (const Case& c : cases)
    {
        PassRecorder().MutableCaps().pixelShaderVersion = c.pixelShader;
        // A new glow is made for each case because the capabilities take effect in Init.
        CGlow g;
        g.Init();
        g.SetLevel(c.level);
        EXPECT_EQ(g.sideAlpha, c.side) << "level " << c.level;
        EXPECT_EQ(g.centreAlpha, c.centre) << "level " << c.level;
        EXPECT_EQ(g.compositeAlpha, c.composite) << "level " << c.level;
        EXPECT_FLOAT_EQ(g.effectAlpha, c.effect) << "level " << c.level;
        EXPECT_EQ(g.levelActive != 0, c.active) << "level " << c.level;
    }
    // Level 0 composites nothing, but the capture still blurs its five copies: in one pass
    // where pixel programs run, a pass each where they do not.
    glow.SetLevel(0);
    // Clearing the recording first makes Draws count only the next call.
    PassRecorder().ClearRecording();
    glow.Capture();
    EXPECT_EQ(PassRecorder().Draws().size(), 1u);
    PassRecorder().ClearRecording();
    glow.Composite();
    EXPECT_EQ(PassRecorder().Draws().size(), 0u);
    PassRecorder().MutableCaps().pixelShaderVersion = 0x101;
    CGlow fixedOnly;
    fixedOnly.Init();
    fixedOnly.SetLevel(2);
    PassRecorder().ClearRecording();
    fixedOnly.Capture();
    // With pixel programs at 0x101 the capture draws five times, where level 0 with pixel programs
    // drew once.
    EXPECT_EQ(PassRecorder().Draws().size(), 5u);
}

TEST_F(RendererFixture, DistortionFadesInOverThreeSecondsAndDrawsItsGrid)
{
    CreateRenderer(true, 640, 480);
    CScreenDistortion d;
    EXPECT_EQ(CScreenDistortion::TriangleCount, 988);
    d.fadingIn = 1;
    // 334 steps of 0.01 make 3.34 seconds, just past the three-second fade, so strength has
    // reached exactly 1.
    for (int i = 0; i < 334; ++i)
        d.Update(0.01f);
    EXPECT_FLOAT_EQ(d.strength, 1.0f);
    PassRecorder().ClearRecording();
    d.Render(0.01f, TheRenderer.Device());
    ASSERT_EQ(PassRecorder().Draws().size(), 1u);
    EXPECT_EQ(PassRecorder().Draws()[0].primitiveCount, 988u);
    // The border keeps its place, the inside moves between frames.
    const auto before = d.vertices;
    d.Update(0.01f);
    EXPECT_EQ(before[0].u, d.vertices[0].u);
    EXPECT_EQ(before[CScreenDistortion::Columns - 1].u, d.vertices[CScreenDistortion::Columns - 1].u);
    const size_t inner = CScreenDistortion::Columns + 1;
    EXPECT_NE(before[inner].u, d.vertices[inner].u);

    // Strength 0.004 draws nothing and keeps the phases.
    d.strength = 0.004f;
    d.fadingIn = 0;
    const float phase = d.phaseU[1][1];
    d.Update(0.0f);
    // Update with strength 0.004, no fade in and a zero step leaves the phase where it was, and
    // Render then draws nothing.
    EXPECT_EQ(d.phaseU[1][1], phase);
    PassRecorder().ClearRecording();
    d.Render(0.01f, TheRenderer.Device());
    EXPECT_TRUE(PassRecorder().Draws().empty());
}

TEST(FacePortrait, PresetsByRaceJobAndSex)
{
    struct Case
    {
        uint8_t race, job, sex;
        GfxVector3 eye;
        float tx, ty;
    };
    // Race 9 gets the same eye and target as race 1, job 0, sex 1, and every target here has z of
    // 0.
    const Case cases[] = {
        {0, 5, 0, {-0.3f, 1.5f, -0.3f}, 0.01f, 1.55f}, {0, 2, 1, {-0.2f, 1.45f, -0.35f}, 0.11f, 1.5f},
        {1, 5, 0, {0.1f, 1.55f, -0.35f}, 0.01f, 1.6f}, {1, 0, 1, {0.1f, 1.45f, -0.3f}, 0.01f, 1.5f},
        {3, 3, 0, {0.1f, 1.75f, -0.4f}, -0.09f, 1.8f}, {3, 5, 0, {-0.04f, 1.8f, -0.48f}, -0.04f, 1.9f},
        {9, 3, 0, {0.1f, 1.45f, -0.3f}, 0.01f, 1.5f}};
    for (const Case& c : cases)
    {
        GfxVector3 eye, target;
        CFaceRender::Preset(c.race, c.job, c.sex, eye, target);
        EXPECT_EQ(eye, c.eye) << int(c.race) << "/" << int(c.job) << "/" << int(c.sex);
        EXPECT_EQ(target, GfxVector3(c.tx, c.ty, 0.0f)) << int(c.race);
    }
}

// A forced device loss: the portrait is empty (not ready) until the next Render / End pair.
TEST_F(RendererFixture, PortraitIsEmptyAfterAResetUntilDrawnAgain)
{
    CreateRenderer(true, 320, 240);
    ASSERT_TRUE(TheFaceRender.Create());
    TheFaceRender.Render(0, 0, 0);
    TheFaceRender.End();
    EXPECT_EQ(TheFaceRender.ready, 1u);
    ASSERT_TRUE(TheRenderer.ResetDevice());
    // ResetDevice clears ready but keeps the texture; the next Render/End pair sets ready again.
    EXPECT_EQ(TheFaceRender.ready, 0u);
    EXPECT_TRUE(TheFaceRender.texture);
    TheFaceRender.Render(1, 0, 0);
    TheFaceRender.End();
    EXPECT_EQ(TheFaceRender.ready, 1u);
    TheFaceRender.Release();
}

} // namespace
