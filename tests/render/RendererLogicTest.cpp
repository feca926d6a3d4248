// Renderer logic on the recording backend: presets, initial states, gamma, transforms, the
// frame-rate meter, the lost-device reset and text measuring.

#include <cmath>
#include <cstring>

#include "engine/SGraphic.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/sys/Clock.h"
#include "render/CTextTextureBuilder.h"
#include "render/RenderScreenshot.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::RendererFixture;

// The cast holds only after CreateRenderer(true), when the renderer runs on the recording backend.
GfxRecordingDevice& Recorder()
{
    return static_cast<GfxRecordingDevice&>(*TheRenderer.device);
}

// Right after Create the engine's shared graphic uses the renderer's device, and the baseline
// states, light 0, the two dynamic buffers and the fonts are in place.
TEST_F(RendererFixture, CreatePublishesDeviceAndBaseline)
{
    CreateRenderer(true, 640, 480);
    ASSERT_NE(TheRenderer.Device(), nullptr);
    EXPECT_EQ(SGraphic::GetInstance().GetDevice(), TheRenderer.Device()) << "the engine draws on it too";
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(TheRenderer.sceneFogColour, 0xFF528BADu);
    GfxDevice& d = *TheRenderer.Device();
    EXPECT_EQ(d.GetRenderState(GFX_RS_ALPHAREF), 8u);
    EXPECT_EQ(d.GetRenderState(GFX_RS_ALPHAFUNC), uint32_t(GFX_CMP_GREATEREQUAL));
    EXPECT_EQ(d.GetRenderState(GFX_RS_AMBIENT), 0x00C0C0C0u);
    EXPECT_EQ(d.GetTextureStageState(1, GFX_TSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(d.GetTextureStageState(2, GFX_TSS_TEXCOORDINDEX), 2u);
    GfxLight l;
    ASSERT_EQ(d.GetLight(0, &l), GFX_OK);
    EXPECT_EQ(l.direction, GfxVector3(-1, -1, -1));
    EXPECT_TRUE(d.GetLightEnable(0));
    ASSERT_NE(TheRenderer.dynamicBufferLit, nullptr);
    EXPECT_EQ(TheRenderer.dynamicBufferLit->Size(), 320000u);
    EXPECT_EQ(TheRenderer.dynamicBufferColoured->Size(), 240000u);
    // Region 7's fonts: default 13, small 12, bold and large 17.
    EXPECT_EQ(TheRenderer.defaultFont->LineHeight(), 13);
    EXPECT_EQ(TheRenderer.boldFont->LineHeight(), 17);
    ASSERT_NE(TheRenderer.largeFont, nullptr);
    EXPECT_GT(TheRenderer.defaultCellWidth, 0);
    EXPECT_EQ(TheRenderer.defaultCellHeight, 13);
}

TEST_F(RendererFixture, PresetsSetTheirTables)
{
    CreateRenderer(true);
    GfxDevice& d = *TheRenderer.Device();
    struct Row
    {
        GfxRenderState state;
        uint32_t in3D, in2D;
    };
    // Each row gives a render state and its value after Begin3D and after Begin2D; culling,
    // blending and dithering are the same in both.
    const Row rows[] = {
        {GFX_RS_CULLMODE, GFX_CULL_CCW, GFX_CULL_CCW},
        {GFX_RS_LIGHTING, 1, 0},
        {GFX_RS_ZENABLE, 1, 0},
        {GFX_RS_ZWRITEENABLE, 1, 0},
        {GFX_RS_ALPHABLENDENABLE, 1, 1},
        {GFX_RS_ALPHATESTENABLE, 1, 0},
        {GFX_RS_DITHERENABLE, 0, 0},
    };
    // Begin2D first means the 3D values must be set by Begin3D itself, not left over from
    // creation; the second Begin2D must then switch each row back.
    TheRenderer.Begin2D();
    TheRenderer.Begin3D();
    for (const Row& r : rows)
        EXPECT_EQ(d.GetRenderState(r.state), r.in3D) << r.state;
    EXPECT_EQ(d.GetFVF(), uint32_t(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1));
    EXPECT_EQ(d.GetSamplerState(0, GFX_SAMP_MIPFILTER), uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(d.GetTextureStageState(0, GFX_TSS_COLOROP), uint32_t(GFX_TOP_MODULATE));
    TheRenderer.Begin2D();
    for (const Row& r : rows)
        EXPECT_EQ(d.GetRenderState(r.state), r.in2D) << r.state;
    // 2D uses pre-transformed vertices with colour and one texture set, and no magnification
    // filter.
    EXPECT_EQ(d.GetFVF(), uint32_t(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1));
    EXPECT_EQ(d.GetSamplerState(0, GFX_SAMP_MAGFILTER), uint32_t(GFX_TEXF_NONE));
}

TEST_F(RendererFixture, GammaRamps)
{
    CreateRenderer(true);
    GfxDevice& d = *TheRenderer.Device();
    // Windowed: the desktop ramp. GAMMA 2 gives v = i / 256 x 255 + 10, limited.
    ASSERT_EQ(TheRenderer.useDesktopGamma, 1u);
    GfxGammaRamp r;
    d.GetDisplayGammaRamp(&r);
    // Index 0 gives 10, scaled to 16 bits by 256: 2560.
    EXPECT_EQ(r.red[0], 10 * 256);
    // 100 / 256 x 255 + 10 = 109.6, truncated to 109, times 256 = 27904.
    EXPECT_EQ(r.red[100], uint16_t(uint32_t(100.0f / 256.0f * 255.0f + 10.0f) * 256));
    // 245 gives 244.04 + 10 = 254.04, so 254: the last value still under the limit.
    EXPECT_EQ(r.red[245], uint16_t(uint32_t(245.0f / 256.0f * 255.0f + 10.0f) * 256));
    // From 246 the formula passes 255 (246 gives 255.04) and is held at 255, or 65280 scaled.
    for (int i = 246; i < 256; ++i)
        EXPECT_EQ(r.green[i], 255 * 256) << i;
    // The device path: identity ramp 255 x i at gamma 1.
    TheRenderer.useDesktopGamma = 0;
    TheRenderer.SetGamma(1.0f);
    d.GetGammaRamp(&r);
    // 255 x i gives 0, 255, 32640 and 65025.
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(r.blue[i], 255 * i);
    // Leaving puts the saved desktop ramp back.
    TheRenderer.useDesktopGamma = 1;
    // A copy of the saved ramp, taken before SetGamma, to compare against after RestoreGamma.
    GfxGammaRamp saved = TheRenderer.desktopGammaRamp;
    TheRenderer.SetGamma(1.3f);
    TheRenderer.RestoreGamma();
    d.GetDisplayGammaRamp(&r);
    // memcmp compares all three channels of the ramp at once.
    EXPECT_EQ(std::memcmp(&r, &saved, sizeof(r)), 0);
}

TEST_F(RendererFixture, ProjectionAndBillboard)
{
    CreateRenderer(true);
    AspectRatio = 1.25f;
    // A square 64 x 64 target gives equal x and y scales.
    TheRenderer.SetProjectionEx(64, 64, FieldOfView, 0.1f, 400.0f);
    EXPECT_FLOAT_EQ(TheRenderer.projection[0][0], TheRenderer.projection[1][1]);
    TheRenderer.SetDefaultProjection();
    // The default projection uses AspectRatio 1.25 instead, so the y scale is 1.25 times the x
    // scale.
    EXPECT_FLOAT_EQ(TheRenderer.projection[0][0] * 1.25f, TheRenderer.projection[1][1]);
    GfxMatrix onDevice;
    TheRenderer.Device()->GetTransform(GFX_TS_PROJECTION, &onDevice);
    EXPECT_EQ(onDevice, TheRenderer.projection);
    // View and its inverse.
    TheRenderer.SetViewLookAt({1, 2, -5}, {0, 0, 0}, {0, 1, 0});
    // view times its inverse must give the identity within 1e-5.
    GfxMatrix id = MatrixMultiply(TheRenderer.view, TheRenderer.inverseView);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(id[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
    // A billboard faces along the direction given and sits at the position.
    TheRenderer.MakeBillboard({3, 4, 5}, {0, 0, 1}, {0, 1, 0});
    // Row 3 holds the translation, so the billboard's position shows up in world[3][0] and
    // world[3][2].
    EXPECT_FLOAT_EQ(TheRenderer.world[3][0], 3.0f);
    EXPECT_FLOAT_EQ(TheRenderer.world[3][2], 5.0f);
    float x = 1, y = 0, z = 0;
    // Translating (1, 0, 0) by (1, 2, 3) gives (2, 2, 3).
    TransformCoords(MatrixTranslation(1, 2, 3), x, y, z);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(z, 3.0f);
}

TEST_F(RendererFixture, FrameRateUpdatesOnlyAfterMoreThanOneSecond)
{
    // The frame-rate meter reads the frame timer's absolute time: the high-resolution counter.
    platform::ScopedManualClock clock(10000);
    GameTimerResetForTest();
    CreateRenderer(true);
    TheRenderer.BeginFrame();
    TheRenderer.EndFrame(); // starts the measurement at 10.0
    // Nine frames 125 ms apart end at 11.125 s; the ninth is the first past one second, so the
    // meter takes 9 frames over 1.125 s = 8.
    for (int i = 0; i < 9; ++i)
    {
        clock.Advance(125);
        TheRenderer.BeginFrame();
        TheRenderer.EndFrame();
    }
    // 11.125 > 1 s: updated; now a frame at exactly one second after that.
    EXPECT_NEAR(TheRenderer.framesPerSecond, 9.0f / 1.125f, 1e-4f);
    // Exactly 1000 ms more is not more than one second, so the value stays 8.
    clock.Advance(1000);
    TheRenderer.BeginFrame();
    TheRenderer.EndFrame();
    EXPECT_NEAR(TheRenderer.framesPerSecond, 9.0f / 1.125f, 1e-4f);
    // 250 ms more makes 1.25 s since the last update over 2 frames: 2 / 1.25 = 1.6.
    clock.Advance(250);
    TheRenderer.BeginFrame();
    TheRenderer.EndFrame();
    EXPECT_NEAR(TheRenderer.framesPerSecond, 2.0f / 1.25f, 1e-4f);
    // Reset again so later tests do not read the manual clock.
    GameTimerResetForTest();
}

TEST_F(RendererFixture, LostDeviceIsResetAndAspectFollowsTheResolutionIndex)
{
    CreateRenderer(true, 800, 600);
    // A window size differing from the device's makes the next frame lose the device.
    Recorder().SetWindowSize(1280, 720);
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    EXPECT_TRUE(TheRenderer.deviceLost);
    EXPECT_EQ(TheRenderer.TestCooperativeLevel(), GFX_DEVICE_NOT_RESET);
    // Layout 1 is below 3, so the aspect stays 1.25 although 1280 x 720 is wider.
    ScreenLayout = 1;
    ASSERT_TRUE(TheRenderer.ResetDevice());
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_EQ(ScreenHeight, 720);
    EXPECT_FLOAT_EQ(AspectRatio, 1.25f);                                  // index below 3, whatever the size
    EXPECT_EQ(TheRenderer.Device()->GetRenderState(GFX_RS_ALPHAREF), 8u); // initial states again
    ASSERT_NE(TheRenderer.dynamicBufferLit, nullptr);
    // Layout 4 takes the aspect from the resolution: 1280 / 720, about 1.78.
    ScreenLayout = 4;
    testkit::ForceDeviceLoss(&Recorder());
    TheRenderer.BeginFrame();
    TheRenderer.EndFrame();
    ASSERT_TRUE(TheRenderer.ResetDevice());
    EXPECT_FLOAT_EQ(AspectRatio, 1280.0f / 720.0f);
}

TEST_F(RendererFixture, ResetFailsWhileSomeoneHoldsADefaultPoolResource)
{
    CreateRenderer(true);
    GfxSurface* rt = nullptr;
    // A default-pool render target held by the test makes the reset fail; once it is released the
    // same reset succeeds.
    ASSERT_EQ(TheRenderer.Device()->CreateRenderTarget(16, 16, GFX_FMT_A8R8G8B8, &rt), GFX_OK);
    testkit::ForceDeviceLoss(&Recorder());
    TheRenderer.BeginFrame();
    TheRenderer.EndFrame();
    EXPECT_FALSE(TheRenderer.ResetDevice());
    rt->Release();
    EXPECT_TRUE(TheRenderer.ResetDevice());
}

TEST_F(RendererFixture, MeasureTextByRegion)
{
    CreateRenderer(true);
    int w = 0, h = 0, wordOnly = 0;
    // Each trailing space counts one default cell, so "ab  " measures "ab" plus two cells and one
    // line of 13.
    TheRenderer.MeasureText("ab  ", 4, &w, &h, 0);
    TheRenderer.MeasureText("ab", 2, &wordOnly, nullptr, 0);
    EXPECT_GT(wordOnly, 0);
    EXPECT_EQ(w, wordOnly + 2 * TheRenderer.defaultCellWidth);
    EXPECT_EQ(h, 13);
    {
        ScopedServiceRegion region(1);
        TheRenderer.MeasureText("ab  ", 4, &w, &h, 0);
        EXPECT_EQ(w, 24);
        EXPECT_EQ(h, 12);
    }
    // Empty text measures 0 wide.
    TheRenderer.MeasureText("", 0, &w, &h, 0);
    EXPECT_EQ(w, 0);
}

TEST_F(RendererFixture, DrawTextCenteredAndClipped)
{
    CreateRenderer(true);
    Recorder().ClearRecording();
    // A width of -1 means no box, so the text starts at x.
    TheRenderer.DrawTextCentered(40, 50, -1, -1, 0xFFFFFFFF, "%s", "Hello");
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    // The first glyph quad's left edge sits at x plus the glyph's bearing, never moved by a box.
    float left = Recorder().Draws()[0].VertexFloat(0, 0);
    EXPECT_GE(left, 39.5f);
    EXPECT_LT(left, 42.0f);
    Recorder().ClearRecording();
    int w = TheRenderer.GetTextWidth("Hello", 5, 0);
    // A box 20 wider than the text centres it 10 pixels further right: (w + 20 - w) / 2.
    TheRenderer.DrawTextCentered(40, 50, w + 20, -1, 0xFFFFFFFF, "Hello");
    EXPECT_NEAR(Recorder().Draws()[0].VertexFloat(0, 0), left + 10.0f, 0.01f);

    char text[32] = "Wide text";
    Recorder().ClearRecording();
    // A width of 1 is narrower than the first word, so the call cuts the writable buffer to empty
    // and draws nothing.
    TheRenderer.DrawTextClipped(0, 0, 255, 255, 255, 0, 1, text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(Recorder().Draws().empty());
    char text2[32] = "Wide text";
    int wWide = TheRenderer.GetTextWidth("Wide", 4, 0);
    // With room for exactly "Wide", the text is cut at the space before "text".
    TheRenderer.DrawTextClipped(0, 0, 255, 255, 255, 0, wWide, text2);
    EXPECT_STREQ(text2, "Wide");
}

TEST_F(RendererFixture, FormattedTextIsBoundedAt255Bytes)
{
    CreateRenderer(true);
    std::string longText(1000, 'x');
    Recorder().ClearRecording();
    TheRenderer.DrawTextF(0, 0, 0xFFFFFFFF, 0, "%s", longText.c_str());
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    // The 1000-byte argument is cut to 255 characters, six vertices per glyph quad: 1530 in the
    // one draw.
    EXPECT_EQ(Recorder().Draws()[0].vertexCount, 255u * 6u);
}

TEST(ColourTag, SplitsIntoThreeParts)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> parts;
    };
    // A tag is "<<", a three-digit count of at least 1, "c" and two more bytes; the counted bytes
    // after it are the middle part, and any rule broken leaves the text as one part.
    const Case cases[] = {
        {"abc <<003c07xyz def", {"abc ", "xyz", " def"}},
        {"<<a03c07xyz", {"<<a03c07xyz"}}, // a non-digit count
        {"<<000c07xyz", {"<<000c07xyz"}}, // count below 1
        {"<<003x07xyz", {"<<003x07xyz"}}, // no "c"
        {"ab<<003c0", {"ab<<003c0"}},     // fewer than eight bytes from the tag
        {"<<009c07ab", {"", "ab", ""}},   // the count is limited to what follows
        {"plain", {"plain"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitColourTag(c.text), c.parts) << c.text;
}

TEST_F(RendererFixture, TextTextureWithATagIsThreePartsWide)
{
    CreateRenderer(true);
    TextTexture* t = TheRenderer.textTextureBuilder->Create("one <<003c07two three");
    ASSERT_NE(t, nullptr);
    // Width is the three parts' widths plus 2; height one 13-pixel line plus 2.
    int expected = 2 + TheRenderer.GetTextWidth("one ", 4, 0) + TheRenderer.GetTextWidth("two", 3, 0) +
                   TheRenderer.GetTextWidth(" three", 6, 0);
    EXPECT_EQ(t->width, expected);
    EXPECT_EQ(t->height, 13 + 2);
    // The builder gave the frame its render target back.
    GfxSurface* rt = nullptr;
    TheRenderer.Device()->GetRenderTarget(0, &rt);
    GfxSurface* bb = nullptr;
    TheRenderer.Device()->GetBackBuffer(&bb);
    EXPECT_EQ(rt->Texture(), bb->Texture());
    rt->Release();
    bb->Release();
    // Counted after both surfaces are released: the builder must leave no default-pool resource
    // held.
    EXPECT_EQ(TheRenderer.Device()->DefaultPoolResourceCount(), 0u);
    // The caller owns the returned TextTexture and its texture.
    t->texture->Release();
    delete t;
}

TEST(Screenshot, FileNames)
{
    // The number is padded to four digits and a longer one kept whole; the flag picks the upper-
    // or lower-case extension.
    EXPECT_EQ(ScreenshotFileName(0, true), "Orvane0000.JPG");
    EXPECT_EQ(ScreenshotFileName(42, false), "Orvane0042.jpg");
    EXPECT_EQ(ScreenshotFileName(1000, true), "Orvane1000.JPG");
    EXPECT_EQ(ScreenshotFileName(12345, true), "Orvane12345.JPG");
    testkit::TempDir dir;
    EXPECT_EQ(NextScreenshotName(dir.Path().string()), "Orvane0000.JPG");
    dir.Write("Orvane0000.jpg", "x");
    dir.Write("Orvane0001.JPG", "x");
    // A name counts as taken whatever the case of its extension, so after 0000 and 0001 the next
    // is 0002.
    EXPECT_EQ(NextScreenshotName(dir.Path().string()), "Orvane0002.JPG");
}

} // namespace
