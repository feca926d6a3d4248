// Image quads on the recording backend: vertex placement and loading rules.

#include "platform/gfx/RecordingDevice.h"
#include "render/CImageQuad.h"
#include "render/CTextTextureBuilder.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::MakeTga;

// The recording backend keeps every draw's vertices and states for inspection. The static_cast in
// Recorder holds only because SetUp passes true to CreateRenderer.
class ImageQuadTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // A 30 by 12 image makes the loader round the texture up to 32 by 16, which
        // ZeroSizeTakesTheTexturesRoundedSize checks.
        files["data/interface/box.tga"] = MakeTga(30, 12, 0xFFFFFFFF, 0xFFFFFFFF);
        CreateRenderer(true);
    }
    GfxRecordingDevice& Recorder() { return static_cast<GfxRecordingDevice&>(*TheRenderer.device); }
};

TEST_F(ImageQuadTest, CornersSitHalfAPixelUpAndLeft)
{
    CImageQuad q;
    ASSERT_TRUE(q.Load("data/interface", "box.tga", 32, 16));
    TheRenderer.Begin2D();
    // Clearing after Begin2D leaves only the quad's own draw in the recording.
    Recorder().ClearRecording();
    ASSERT_TRUE(q.Draw(10, 20));
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    const GfxRecordedDraw& d = Recorder().Draws()[0];
    EXPECT_EQ(d.type, GFX_PT_TRIANGLEFAN);
    EXPECT_EQ(d.texture0, q.texture);
    const float expect[4][4] = {
        {9.5f, 19.5f, 0, 0}, {41.5f, 19.5f, 1, 0}, {41.5f, 35.5f, 1, 1}, {9.5f, 35.5f, 0, 1}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(d.VertexFloat(i, 0), expect[i][0]);
        EXPECT_FLOAT_EQ(d.VertexFloat(i, 4), expect[i][1]);
        EXPECT_FLOAT_EQ(d.VertexFloat(i, 8), 1.0f);  // z
        EXPECT_FLOAT_EQ(d.VertexFloat(i, 12), 1.0f); // rhw
        EXPECT_EQ(d.VertexUint(i, 16), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(d.VertexFloat(i, 20), expect[i][2]);
        EXPECT_FLOAT_EQ(d.VertexFloat(i, 24), expect[i][3]);
    }
}

// A size of 0 by 0 takes the texture's rounded size rather than the image's 30 by 12. The texture
// is loaded with a single mip level.
TEST_F(ImageQuadTest, ZeroSizeTakesTheTexturesRoundedSize)
{
    CImageQuad q;
    ASSERT_TRUE(q.Load("data/interface", "box.tga", 0, 0));
    EXPECT_FLOAT_EQ(q.width, 32.0f);
    EXPECT_FLOAT_EQ(q.height, 16.0f);
    EXPECT_EQ(q.texture->GetLevelCount(), 1u);
}

// After a failed load, every draw variant returns false and records nothing.
TEST_F(ImageQuadTest, EmptyQuadDrawsNothing)
{
    CImageQuad q;
    EXPECT_FALSE(q.Load("data/interface", "missing.tga", 10, 10));
    Recorder().ClearRecording();
    EXPECT_FALSE(q.Draw(0, 0));
    EXPECT_FALSE(q.DrawDepth(0, 0, 0.5f));
    const float d[4] = {0, 1, 1, 0};
    EXPECT_FALSE(q.DrawCorners(0, 0, d, d));
    EXPECT_TRUE(Recorder().Draws().empty());
}

TEST_F(ImageQuadTest, DepthVariantsSetTheirStates)
{
    CImageQuad q;
    ASSERT_TRUE(q.Load("data/interface", "box.tga", 0, 0));
    TheRenderer.Begin2D();
    Recorder().ClearRecording();
    ASSERT_TRUE(q.DrawDepthPart(0x80FFFFFF, 5, 6, 0.25f, 8, 4, 0, 0.5f, 0, 0.5f));
    const GfxRecordedDraw& d = Recorder().Draws()[0];
    EXPECT_EQ(d.render[GFX_RS_ZENABLE], 1u);
    EXPECT_EQ(d.render[GFX_RS_ZFUNC], uint32_t(GFX_CMP_LESSEQUAL));
    EXPECT_EQ(d.stage0[GFX_TSS_COLOROP], uint32_t(GFX_TOP_SELECTARG1));
    EXPECT_EQ(d.stage0[GFX_TSS_ALPHAARG1], uint32_t(GFX_TA_TEXTURE));
    EXPECT_FLOAT_EQ(d.VertexFloat(2, 0), 12.5f);
    EXPECT_FLOAT_EQ(d.VertexFloat(2, 8), 0.25f);
    EXPECT_FLOAT_EQ(d.VertexFloat(2, 20), 0.5f);
    EXPECT_EQ(d.VertexUint(0, 16), 0x80FFFFFFu);
}

// The recorded draw has blending off and alpha testing on. Afterwards the device is back to
// blending on and alpha testing off, so the switch lasts only for this draw. The test owns t, so
// it releases the texture and deletes t itself.
TEST_F(ImageQuadTest, TextTextureDrawSwitchesBlendingForTheDraw)
{
    TextTexture* t = TheRenderer.textTextureBuilder->Create("Name");
    ASSERT_NE(t, nullptr);
    TheRenderer.Begin2D();
    Recorder().ClearRecording();
    TheRenderer.textTextureBuilder->Draw(t, 10, 10, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    EXPECT_EQ(Recorder().Draws()[0].render[GFX_RS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(Recorder().Draws()[0].render[GFX_RS_ALPHATESTENABLE], 1u);
    EXPECT_EQ(TheRenderer.Device()->GetRenderState(GFX_RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(TheRenderer.Device()->GetRenderState(GFX_RS_ALPHATESTENABLE), 0u);
    t->texture->Release();
    delete t;
}

} // namespace
