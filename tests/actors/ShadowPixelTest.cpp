// Shadows drawn on OpenGL under the offscreen driver and read back: the projected silhouette of
// an upright board darkens the white ground behind it by the shadow's alpha and nothing else, and
// the round shadow covers a square of side twice its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "tests/render/RenderTestKit.h"

namespace
{

// The back buffer's size; GroundAt converts projected points into these pixels.
constexpr int kWidth = 320, kHeight = 240;

// Position, normal and texture coordinates: 32 bytes, matching the XYZ | NORMAL | TEX1 format that
// DrawGround sets.
struct LitVertex
{
    float x, y, z, nx, ny, nz, u, v;
};

class ShadowPixelTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // The round shadow's texture, loaded by the second test.
        files["data/shadow.tga"] = rendertest::MakeTga(8, 8, 0xFF000000u, 0xFF000000u);
        CreateRenderer(false, kWidth, kHeight);
        GfxDevice* d = TheRenderer.Device();
        // The frame is begun here and ended in TearDown, so each test draws and reads back inside
        // one frame.
        ASSERT_TRUE(TheRenderer.BeginFrame());
        // Straight down on the ground, +z up the screen.
        view = MatrixLookAtLH(GfxVector3(0.0f, 10.0f, 0.0f), GfxVector3(0.0f), GfxVector3(0.0f, 0.0f, 1.0f));
        // 0.7853982 is π/4, a 45° field of view; the aspect is 320 / 240.
        projection = MatrixPerspectiveFovLH(0.7853982f, float(kWidth) / float(kHeight), 1.0f, 100.0f);
        TheRenderer.SetViewMatrix(view);
        TheRenderer.projection = projection;
        d->SetTransform(GFX_TS_PROJECTION, projection);
        // Lighting, depth, culling, alpha test and blending are off, and stage 0 outputs the white
        // texture factor. The ground therefore comes out plain white (red 255) wherever nothing
        // else is drawn.
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TFACTOR);
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, 0xFFFFFFFFu);
        d->SetTexture(0, nullptr);
        TheRenderer.SetWorldIdentity();
        DrawGround();
    }
    // A white ground square of side 6 at y = 0 (through whatever stage 0 is set to).
    void DrawGround()
    {
        const LitVertex ground[4] = {{-3, 0, 3, 0, 1, 0, 0, 0},
                                     {3, 0, 3, 0, 1, 0, 1, 0},
                                     {-3, 0, -3, 0, 1, 0, 0, 1},
                                     {3, 0, -3, 0, 1, 0, 1, 1}};
        // Drawn at identity even if a shadow call moved the world matrix, so the ground always
        // lies at y = 0.
        TheRenderer.SetWorldIdentity();
        TheRenderer.Device()->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        TheRenderer.Device()->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, ground, sizeof(LitVertex));
    }
    // The red channel of the pixel a ground point lands on.
    int GroundAt(float x, float z)
    {
        // Row vectors: view, then projection, to normalised device coordinates. These map to
        // pixels with y flipped, so (0, 0) lands on pixel (160, 120).
        const GfxVector3 p = Vec3TransformCoord(GfxVector3(x, 0.0f, z), MatrixMultiply(view, projection));
        const int px = int((p.x + 1.0f) * 0.5f * float(kWidth)),
                  py = int((1.0f - p.y) * 0.5f * float(kHeight));
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        // The whole back buffer is read on each call, so each sample sees everything drawn so far.
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        // Bits 16 to 23 of the pixel hold its red channel.
        return int((pixels[size_t(py) * w + size_t(px)] >> 16) & 0xFF);
    }
    void TearDown() override
    {
        TheRenderer.EndFrame();
        TheProjectionShadow.ReleaseTarget();
        TheRoundShadow.Release();
        RendererFixture::TearDown();
    }

    GfxMatrix view{1.0f}, projection{1.0f};
};

TEST_F(ShadowPixelTest, ProjectedSilhouetteDarkensTheGroundBehindTheBoardOnly)
{
    ASSERT_TRUE(TheProjectionShadow.CreateTarget());
    GfxDevice* d = TheRenderer.Device();
    // A board 0.6 wide and 1.8 high standing at the focus; the light above and in front of it
    // (+z) throws its shadow 0.72 back along -z.
    const LitVertex board[4] = {{-0.3f, 0, 0, 0, 0, 1, 0, 0},
                                {0.3f, 0, 0, 0, 0, 1, 1, 0},
                                {-0.3f, 1.8f, 0, 0, 0, 1, 0, 1},
                                {0.3f, 1.8f, 0, 0, 0, 1, 1, 1}};
    // The focus at the origin puts the board's base at the shadow's centre.
    TheRenderer.shadowFocus = GfxVector3(0.0f);
    GfxMatrix light;
    TheProjectionShadow.GetLightMatrix(light);
    float w = 0.0f, h = 0.0f;
    // The largest |x/z| and |y/z| of the board's corners in light space bound the silhouette.
    // These are passed as the pass's extents, so the board just fills the target.
    for (const LitVertex& v : board)
    {
        const GfxVector3 p = Vec3TransformCoord(GfxVector3(v.x, v.y, v.z), light);
        w = std::max(w, std::fabs(p.x / p.z));
        h = std::max(h, std::fabs(p.y / p.z));
    }
    ASSERT_TRUE(TheProjectionShadow.BeginCharacterTarget(w, h));
    d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, board, sizeof(LitVertex));
    TheProjectionShadow.EndTarget();
    // Project comes before the ground is drawn again; only then is blending turned on, which lets
    // the second ground darken where the shadow falls.
    TheProjectionShadow.Project();
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    DrawGround();

    // White 255 darkened by the shadow's alpha of 90 gives 165, within 3.
    const int shaded = 255 - 90;
    // Points from 0.2 to 0.6 behind the board (less than the 0.72 shadow length) and within its
    // 0.3 half-width.
    for (float z : {-0.2f, -0.36f, -0.6f})
        for (float x : {-0.2f, 0.0f, 0.2f})
            EXPECT_NEAR(GroundAt(x, z), shaded, 3) << "behind the board at " << x << ", " << z;
    // In front of the board, past the shadow's end, beside it at |x| 0.5 > 0.3, and far away.
    for (auto [x, z] : {std::pair{0.0f, 0.3f}, {0.0f, -0.9f}, {0.5f, -0.36f}, {-0.5f, -0.36f}, {2.0f, 2.0f}})
        EXPECT_EQ(GroundAt(x, z), 255) << "outside the shadow at " << x << ", " << z;
}

TEST_F(ShadowPixelTest, RoundShadowCoversASquareOfTwiceItsSize)
{
    ASSERT_TRUE(TheRoundShadow.shadowTexture.LoadFullSize("data/shadow.tga"));
    GfxDevice* d = TheRenderer.Device();
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    // Texture times diffuse: wherever the texture covers the ground, its colour replaces the
    // white, giving red 0.
    UseTextureTimesDiffuse(*d);
    // Size 0.5 at (1, 0, -1) makes a square of side 1, from x 0.5 to 1.5 and z -1.5 to -0.5. The
    // points checked sit 0.1 inside and outside those edges.
    TheRoundShadow.Draw(0.5f, 1.0f, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(TheRenderer.world[3][1], 0.05f) << "the square floats 0.05 above the ground";
    for (auto [x, z] : {std::pair{1.0f, -1.0f}, {0.6f, -0.6f}, {1.4f, -1.4f}, {0.6f, -1.4f}})
        EXPECT_EQ(GroundAt(x, z), 0) << "inside at " << x << ", " << z;
    for (auto [x, z] : {std::pair{0.4f, -1.0f}, {1.6f, -1.0f}, {1.0f, -0.4f}, {1.0f, -1.6f}})
        EXPECT_EQ(GroundAt(x, z), 255) << "outside at " << x << ", " << z;
}

} // namespace
