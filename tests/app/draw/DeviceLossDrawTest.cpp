// A forced device loss with the shell's hooks installed: the reset succeeds only because the glow,
// the projected-shadow target and the portrait let their render targets go first; afterwards the
// portrait stays empty until it is drawn again, and the very next frame darkens the ground under a
// projected silhouette and glows around a white square exactly as before the loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "actors/CProjectionShadow.h"
#include "app/Seams.h"
#include "platform/gfx/GfxMath.h"
#include "render/CFaceRender.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/render/RenderTestKit.h"

namespace
{

// Back buffer size. GroundAt maps projected coordinates onto these same numbers, so they must
// match what SetUp passes to CreateRenderer.
constexpr int kLossWidth = 320, kLossHeight = 240;

struct LossLitVertex
{
    // Laid out in the order of the XYZ | NORMAL | TEX1 format set in DrawGround, and sizeof this
    // struct is the stride handed to DrawPrimitiveUP.
    float x, y, z, nx, ny, nz, u, v;
};

// What one frame shows: the red channel of the ground under the silhouette and beside it, and of
// the black pixel just right of the glowing square.
struct LossFrame
{
    // -1 means "not read". DrawShadowScene returns early if the character target cannot begin,
    // which leaves shaded and open at -1 so the later checks fail.
    int shaded = -1, open = -1, halo = -1;
};

class DeviceLossDrawTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // The level is saved and set before the glow is made, and the assert below checks that
        // Init enabled it. TearDown restores the saved value.
        savedGlowLevel = GlowLevel;
        GlowLevel = 2;
        CreateRenderer(false, kLossWidth, kLossHeight);
        // The seams go in before the three render-target owners are created. TearDown removes them
        // only after those targets are released.
        InstallSeams();
        TheGlow = std::make_unique<CGlow>();
        TheGlow->Init();
        ASSERT_EQ(TheGlow->enabled, 1);
        ASSERT_TRUE(TheProjectionShadow.CreateTarget());
        ASSERT_TRUE(TheFaceRender.Create());
    }
    void TearDown() override
    {
        // Releases run in the reverse order of SetUp, and the renderer fixture tears down last,
        // after every target is gone.
        TheFaceRender.Release();
        TheProjectionShadow.ReleaseTarget();
        TheGlow.reset();
        RemoveSeams();
        GlowLevel = savedGlowLevel;
        RendererFixture::TearDown();
    }

    // The straight-down camera over a white ground square of side 6 at y = 0.
    void DrawGround()
    {
        // Strip order, with every normal straight up. Texture coordinates span 0..1 across the 6 x
        // 6 square.
        static const LossLitVertex ground[4] = {{-3, 0, 3, 0, 1, 0, 0, 0},
                                                {3, 0, 3, 0, 1, 0, 1, 0},
                                                {-3, 0, -3, 0, 1, 0, 0, 1},
                                                {3, 0, -3, 0, 1, 0, 1, 1}};
        TheRenderer.SetWorldIdentity();
        TheRenderer.Device()->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        TheRenderer.Device()->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, ground, sizeof(LossLitVertex));
    }
    void PlainStates()
    {
        GfxDevice* d = TheRenderer.Device();
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TFACTOR);
        // SELECTARG1 on the texture factor with 0xFFFFFFFF makes every drawn pixel opaque white,
        // so unshadowed ground reads 255 in red.
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, 0xFFFFFFFFu);
        d->SetTexture(0, nullptr);
    }
    int RedAt(int px, int py)
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        // Reads the whole back buffer on each call. Pixels are ARGB, so bits 16..23 hold red.
        return int((pixels[size_t(py) * w + size_t(px)] >> 16) & 0xFF);
    }
    int GroundAt(float x, float z)
    {
        // Takes the ground point to normalised device coordinates in -1..1, then maps x onto
        // 0..320 and flips y so that row 0 is the top. For example, the origin under this
        // straight-down camera lands at NDC (0, 0), which is pixel (160, 120).
        const GfxVector3 p = Vec3TransformCoord(GfxVector3(x, 0.0f, z), MatrixMultiply(view, projection));
        return RedAt(int((p.x + 1.0f) * 0.5f * float(kLossWidth)),
                     int((1.0f - p.y) * 0.5f * float(kLossHeight)));
    }
    // A board standing at the focus casts its silhouette (light above and in front) back along -z.
    void DrawShadowScene(LossFrame& f)
    {
        GfxDevice* d = TheRenderer.Device();
        d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        // Looking straight down from height 10 with +z as screen up, world x runs across the
        // screen and z runs up it.
        view = MatrixLookAtLH(GfxVector3(0.0f, 10.0f, 0.0f), GfxVector3(0.0f), GfxVector3(0.0f, 0.0f, 1.0f));
        projection = MatrixPerspectiveFovLH(0.7853982f, float(kLossWidth) / float(kLossHeight), 1.0f, 100.0f);
        TheRenderer.SetViewMatrix(view);
        TheRenderer.projection = projection;
        d->SetTransform(GFX_TS_PROJECTION, projection);
        PlainStates();
        DrawGround();
        static const LossLitVertex board[4] = {{-0.3f, 0, 0, 0, 0, 1, 0, 0},
                                               {0.3f, 0, 0, 0, 0, 1, 1, 0},
                                               {-0.3f, 1.8f, 0, 0, 0, 1, 0, 1},
                                               {0.3f, 1.8f, 0, 0, 0, 1, 1, 1}};
        // The focus is set before GetLightMatrix is called, and the light matrix is read only
        // after it.
        TheRenderer.shadowFocus = GfxVector3(0.0f);
        GfxMatrix light;
        TheProjectionShadow.GetLightMatrix(light);
        float w = 0.0f, h = 0.0f;
        // Each board corner is taken into light space and divided by its depth. The largest
        // absolute x/z and y/z over the four corners become the w and h passed to
        // BeginCharacterTarget.
        for (const LossLitVertex& v : board)
        {
            const GfxVector3 p = Vec3TransformCoord(GfxVector3(v.x, v.y, v.z), light);
            w = std::max(w, std::fabs(p.x / p.z));
            h = std::max(h, std::fabs(p.y / p.z));
        }
        if (!TheProjectionShadow.BeginCharacterTarget(w, h))
            return;
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, board, sizeof(LossLitVertex));
        TheProjectionShadow.EndTarget();
        // Only this second, alpha-blended ground draw, made after Project, shows the silhouette;
        // the first draw gives the plain white base beneath it.
        TheProjectionShadow.Project();
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        DrawGround();
        // The silhouette falls back along -z, so z = -0.36 just behind the board lies inside it,
        // while (2, 2) is in front and to the side, outside it.
        f.shaded = GroundAt(0.0f, -0.36f);
        f.open = GroundAt(2.0f, 2.0f);
        // Texture coordinate index and transform flags go back to 0 before the glow scene draws.
        d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, 0);
    }
    // A white screen square over black, then the glow's capture and composite.
    void DrawGlowScene(LossFrame& f)
    {
        struct ScreenVertex
        {
            float x, y, z, rhw;
            uint32_t colour;
        };
        GfxDevice* d = TheRenderer.Device();
        d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        // Pre-transformed vertices on half-pixel edges cover columns 100..219 and rows 60..159
        // exactly, a square centred on the 320 x 240 frame.
        const ScreenVertex square[4] = {{99.5f, 59.5f, 0, 1, 0xFFFFFFFFu},
                                        {219.5f, 59.5f, 0, 1, 0xFFFFFFFFu},
                                        {99.5f, 159.5f, 0, 1, 0xFFFFFFFFu},
                                        {219.5f, 159.5f, 0, 1, 0xFFFFFFFFu}};
        d->SetTexture(0, nullptr);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        d->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE);
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, square, sizeof(ScreenVertex));
        TheGlow->Capture();
        TheGlow->Composite();
        // Column 221 lies past the square's last column, 219, on a middle row. It was cleared to
        // black, so any red there comes from the glow's composite.
        f.halo = RedAt(221, 110);
    }
    LossFrame Frame()
    {
        LossFrame f;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(TheRenderer.BeginFrame());
        DrawShadowScene(f);
        DrawGlowScene(f);
        TheRenderer.EndFrame();
        return f;
    }

    // Kept from DrawShadowScene so that GroundAt reprojects points with the same matrices the
    // frame used.
    GfxMatrix view{1.0f}, projection{1.0f};
    int32_t savedGlowLevel = 0;
};

TEST_F(DeviceLossDrawTest, ShadowGlowAndPortraitComeBackAfterAForcedLoss)
{
    // Render then End fills the portrait, so ready is 1 before the loss. The reset is later
    // expected to bring it back to 0.
    TheFaceRender.Render(0, 0, 0);
    TheFaceRender.End();
    ASSERT_EQ(TheFaceRender.ready, 1u);
    const LossFrame before = Frame();
    // Unshadowed ground reads 255, so the shaded point must read about 165, within 3.
    ASSERT_NEAR(before.shaded, 255 - 90, 3) << "the silhouette darkens the ground";
    ASSERT_EQ(before.open, 255);
    ASSERT_GT(before.halo, 0) << "the glow spills past the square";

    // The loss shows up only after one frame: BeginFrame still succeeds, and deviceLost is set by
    // the time EndFrame returns. ResetDevice succeeds only if no render target is still held.
    testkit::ForceDeviceLoss(TheRenderer.Device());
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    ASSERT_TRUE(TheRenderer.deviceLost);
    ASSERT_TRUE(TheRenderer.ResetDevice()) << "a render target was still held at the reset";
    // The test clears the flag by hand after a successful reset.
    TheRenderer.deviceLost = false;

    EXPECT_TRUE(TheProjectionShadow.HasTarget());
    EXPECT_TRUE(TheGlow->glowSurface && TheGlow->captureSurface);
    EXPECT_TRUE(TheFaceRender.texture);
    EXPECT_EQ(TheFaceRender.ready, 0u) << "the portrait is empty until drawn again";

    const LossFrame after = Frame();
    // Exact equality: targets made again after the reset must give a pixel-identical frame.
    EXPECT_EQ(after.shaded, before.shaded);
    EXPECT_EQ(after.open, before.open);
    EXPECT_EQ(after.halo, before.halo);

    // Drawing the portrait again brings ready back to 1.
    TheFaceRender.Render(0, 0, 0);
    TheFaceRender.End();
    EXPECT_EQ(TheFaceRender.ready, 1u);
}

} // namespace
