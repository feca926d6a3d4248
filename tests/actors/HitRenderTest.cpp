// Floating hit numbers on the recording backend: the cells a number is drawn as, the labels, the
// colours and fading, the rise and the end of its second, and the shared digit sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actors/CHitRender.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "tests/actors/ActorModelKit.h"

namespace
{

// One drawn quad: its x and y span in the view plane, its u span, colour and height above the
// number's position.
struct DrawnQuad
{
    // Taken from vertex 0 and vertex 3: x0 and u0 are the left, x1 and u1 the right, y0 the bottom
    // and y1 the top.
    float x0, x1, y0, y1, u0, u1;
    uint32_t colour;
    // The world translation's y minus the position's y.
    float raise;
};

class HitRenderTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        actortest::AddDigitSheet(files);
        CreateRenderer(true);
        ASSERT_TRUE(CHitRender::LoadDigits());
        Recorder().ClearRecording();
    }
    void TearDown() override
    {
        CHitRender::ReleaseDigits();
        // FrameElapsed is global; it is reset so that later tests do not inherit the 0.25 set
        // below.
        FrameElapsed = 0.0f;
        RendererFixture::TearDown();
    }
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }

    // Records one Render and turns each draw into a quad, checking along the way that every draw
    // is a two-triangle strip of the digit sheet with blending on and lighting, alpha test and
    // depth writes off.
    std::vector<DrawnQuad> Draw(CHitRender& h)
    {
        Recorder().ClearRecording();
        h.Render();
        std::vector<DrawnQuad> quads;
        for (const GfxRecordedDraw& d : Recorder().Draws())
        {
            EXPECT_EQ(d.type, GFX_PT_TRIANGLESTRIP);
            EXPECT_EQ(d.primitiveCount, 2u);
            EXPECT_EQ(d.texture0, CHitRender::Digits());
            EXPECT_EQ(d.render[GFX_RS_LIGHTING], 0u);
            EXPECT_EQ(d.render[GFX_RS_ALPHABLENDENABLE], 1u);
            EXPECT_EQ(d.render[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
            EXPECT_EQ(d.render[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVSRCALPHA));
            EXPECT_EQ(d.render[GFX_RS_ALPHATESTENABLE], 0u);
            EXPECT_EQ(d.render[GFX_RS_ZWRITEENABLE], 0u);
            EXPECT_EQ(d.stage0[GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
            EXPECT_EQ(d.stage0[GFX_TSS_ALPHAOP], uint32_t(GFX_TOP_MODULATE));
            // Only x and z are compared, because y carries the label's raise.
            EXPECT_EQ(d.world[3][0], h.Position[0]);
            EXPECT_EQ(d.world[3][2], h.Position[2]);
            // Vertex 0 top left, 3 bottom right: position (0), colour (12), u (16).
            quads.push_back(DrawnQuad{d.VertexFloat(0, 0), d.VertexFloat(3, 0), d.VertexFloat(3, 4),
                                      d.VertexFloat(0, 4), d.VertexFloat(0, 16), d.VertexFloat(3, 16),
                                      d.VertexUint(0, 12), d.world[3][1] - h.Position[1]});
        }
        return quads;
    }
};

// One digit cell's width in u on the 256-wide sheet; digit d spans d·kCell to (d + 1)·kCell.
constexpr float kCell = 13.0f / 256.0f;
constexpr uint32_t kOffWhite = 0xFFF8F7F5, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;

TEST_F(HitRenderTest, DigitsLabelsAndColours)
{
    CHitRender h;
    h.Position[0] = 1, h.Position[1] = 2, h.Position[2] = 3;
    h.DigitHalfWidth = 0.1f;
    h.Value = 10005;
    std::vector<DrawnQuad> q = Draw(h);
    ASSERT_EQ(q.size(), 5u);
    const int digits[5] = {1, 0, 0, 0, 5};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // Cells are 2 × 0.1 wide and centred on the position, so five of them have centres -0.4,
        // -0.2, 0, 0.2 and 0.4.
        const float centre = -0.4f + 0.2f * float(i);
        EXPECT_NEAR(q[i].x0, centre - 0.1f, 1e-6);
        EXPECT_NEAR(q[i].x1, centre + 0.1f, 1e-6);
        EXPECT_FLOAT_EQ(q[i].y0, 0.0f);
        EXPECT_FLOAT_EQ(q[i].y1, 0.2375f);
        EXPECT_FLOAT_EQ(q[i].u0, float(digits[i]) * kCell);
        EXPECT_FLOAT_EQ(q[i].u1, float(digits[i] + 1) * kCell);
        EXPECT_EQ(q[i].colour, kOffWhite);
        EXPECT_EQ(q[i].raise, 0.0f);
    }

    // A value of 0 still draws one digit rather than none.
    h.Value = 0;
    q = Draw(h);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].x0, -0.1f);
    EXPECT_FLOAT_EQ(q[0].x1, 0.1f);
    EXPECT_FLOAT_EQ(q[0].u0, 0.0f);

    // A critical: the label 0.4 above, then the number, with wider cells.
    h.ResultKind = 1, h.DigitHalfWidth = 0.15f, h.Value = 7;
    q = Draw(h);
    ASSERT_EQ(q.size(), 2u);
    // The label spans 2.75 half-widths on either side: ±0.4125.
    EXPECT_NEAR(q[0].x0, -2.75f * 0.15f, 1e-6);
    EXPECT_NEAR(q[0].x1, 2.75f * 0.15f, 1e-6);
    EXPECT_FLOAT_EQ(q[0].u0, 130.0f / 256.0f);
    EXPECT_FLOAT_EQ(q[0].u1, 208.0f / 256.0f);
    EXPECT_NEAR(q[0].raise, 0.4f, 1e-6);
    EXPECT_EQ(q[0].colour, kWhite);
    // The digit is twice the new half-width of 0.15 wide.
    EXPECT_NEAR(q[1].x1 - q[1].x0, 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(q[1].u0, 7.0f * kCell);

    // Misses show the label alone, at the position.
    for (uint8_t kind : {2, 3})
    {
        h.ResultKind = kind, h.DigitHalfWidth = 0.1f;
        q = Draw(h);
        ASSERT_EQ(q.size(), 1u);
        // The miss label spans 4 half-widths on either side, ±0.4, and the sheet from 208/256 to
        // its right edge.
        EXPECT_NEAR(q[0].x0, -0.4f, 1e-6);
        EXPECT_NEAR(q[0].x1, 0.4f, 1e-6);
        EXPECT_FLOAT_EQ(q[0].u0, 208.0f / 256.0f);
        EXPECT_FLOAT_EQ(q[0].u1, 1.0f);
        EXPECT_EQ(q[0].raise, 0.0f);
    }

    // Colours by class and the fade: restorations are green, class 6 is not drawn.
    h.ResultKind = 0, h.Value = 3;
    struct Shade
    {
        uint8_t colourClass;
        float alpha;
        uint32_t colour;
    };
    // Alpha scales the colour's top byte and is clamped: 1.5 gives FF, 0.5 gives 80, 0.2 gives
    // 0x33 (51) and -0.1 gives 0; classes 3, 4 and 5 are green, 1 and 2 off-white.
    const Shade shades[] = {{1, 1.5f, kOffWhite},
                            {2, 0.5f, 0x80F8F7F5},
                            {3, 1.0f, kGreen},
                            {5, 0.2f, 0x3300FF00},
                            {4, -0.1f, 0x0000FF00}};
    for (const Shade& s : shades)
    {
        h.ColourClass = s.colourClass, h.Alpha = s.alpha;
        q = Draw(h);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].colour, s.colour) << int(s.colourClass) << " at " << s.alpha;
    }
    h.ColourClass = 6;
    EXPECT_TRUE(Draw(h).empty());
}

TEST_F(HitRenderTest, RisesForOneSecondThenGoes)
{
    CHitRender h;
    h.Position[1] = 1.2f;
    FrameElapsed = 0.25f;
    // Four frames of 0.25 s make up the number's one second.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(h.Update()) << i;
    EXPECT_NEAR(h.Position[1], 1.5f, 1e-6) << "0.3 higher after its second";
    EXPECT_NEAR(h.Alpha, 0.0f, 1e-6);
    EXPECT_TRUE(h.Update()) << "a life of 0 is not yet below 0";
    EXPECT_LT(h.Life, 0.0f);
    EXPECT_FALSE(h.Update()) << "gone on the next frame";
}

TEST_F(HitRenderTest, TheSheetIsLoadedAtItsOwnSize)
{
    ASSERT_NE(CHitRender::Digits(), nullptr);
    EXPECT_EQ(CHitRender::Digits()->Width(), 256u);
    EXPECT_EQ(CHitRender::Digits()->Height(), 16u);
    // Loading again over a loaded sheet still succeeds.
    EXPECT_TRUE(CHitRender::LoadDigits()) << "a reload releases the sheet first";
    CHitRender::ReleaseDigits();
    EXPECT_EQ(CHitRender::Digits(), nullptr);
    // With the sheet file gone, the load fails.
    std::filesystem::remove(dir.Path() / "data/interface/count.TGA");
    EXPECT_FALSE(CHitRender::LoadDigits());
}

} // namespace
