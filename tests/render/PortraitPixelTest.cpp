// The face portrait on OpenGL under the offscreen driver: what is drawn between Render and End
// fills the whole 64 x 64 target, and Draw puts it on the frame with the portrait's colour and the
// mask's alpha times the portrait's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/CFaceRender.h"
#include "render/CRenderer.h"
#include "tests/render/RenderTestKit.h"

namespace
{

// Side of the square window the renderer is made with; 256 pixels leave room for the three 64-wide
// portraits drawn at x 0, 80 and 160, and for the sampled row at y 132.
constexpr int kPortraitScreen = 256;
// The portrait's own colour: red at half alpha, as a model's translucent texels leave it.
constexpr uint32_t kPortraitColour = 0x80FF0000u;

// The member order matches GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE as FillRect sets it: a screen position
// with reciprocal w, then the packed 0xAARRGGBB colour, 20 bytes per vertex.
struct PortraitScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

class PortraitPixelTest : public rendertest::RendererFixture
{
protected:
    // A real device rather than the recording one, so pixels can be read back; the face render is
    // created after the renderer because its target lives on the renderer's device.
    void SetUp() override
    {
        CreateRenderer(false, kPortraitScreen, kPortraitScreen);
        ASSERT_TRUE(TheFaceRender.Create());
    }
    void TearDown() override
    {
        // The portrait's target is released before the fixture destroys the device it was made on.
        TheFaceRender.Release();
        RendererFixture::TearDown();
    }
    // Draws an untextured quad over [l, r) x [t, b) of the current target, with blending and depth
    // off, so every covered pixel takes exactly the given colour, alpha included.
    static void FillRect(float l, float t, float r, float b, uint32_t colour)
    {
        GfxDevice* d = TheRenderer.Device();
        // The half-pixel shift lines the quad's edges up with pixel edges, so a quad from 0 to 64
        // covers pixels 0 to 63, which the edge checks in the test rely on.
        const PortraitScreenVertex quad[4] = {{l - 0.5f, t - 0.5f, 0, 1, colour},
                                              {r - 0.5f, t - 0.5f, 0, 1, colour},
                                              {l - 0.5f, b - 0.5f, 0, 1, colour},
                                              {r - 0.5f, b - 0.5f, 0, 1, colour}};
        d->SetTexture(0, nullptr);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        // Both colour and alpha select the vertex diffuse, so whatever texture stage 0 would give
        // is ignored.
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
        d->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE);
        // Two strip triangles from the corners in the order top-left, top-right, bottom-left,
        // bottom-right.
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, quad, sizeof(PortraitScreenVertex));
    }
    // A managed 4 x 4 mask of one alpha (white).
    static GfxRef<GfxTexture> Mask(uint32_t alpha)
    {
        // If creation or the lock fails, the reference comes back empty or unfilled and the
        // expectation makes the test fail.
        GfxRef<GfxTexture> t;
        EXPECT_TRUE(GfxSucceeded(
            TheRenderer.Device()->CreateTexture(4, 4, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, t.Out())));
        GfxLockedRect locked;
        if (t && GfxSucceeded(t->LockRect(0, &locked, nullptr, 0)))
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    // White with the alpha in the top byte, e.g. 0x80FFFFFF for 0x80; white colour
                    // channels leave the portrait's colour as it is, which the zero green and blue
                    // check relies on.
                    const uint32_t texel = (alpha << 24) | 0x00FFFFFFu;
                    // Rows are pitch bytes apart, which may be more than 16, so each texel is
                    // addressed through the pitch.
                    std::memcpy(static_cast<char*>(locked.bits) + y * locked.pitch + x * 4, &texel, 4);
                }
            t->UnlockRect(0);
        }
        return t;
    }
    // The portrait target's pixels, read back into system memory.
    static std::vector<uint32_t> PortraitPixels()
    {
        GfxDevice* d = TheRenderer.Device();
        GfxRef<GfxSurface> copy;
        // The target's pixels are copied into a system-memory surface of the same size and format,
        // which is then locked for reading.
        EXPECT_TRUE(GfxSucceeded(d->CreateOffscreenPlainSurface(
            CFaceRender::Size, CFaceRender::Size, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, copy.Out())));
        EXPECT_TRUE(GfxSucceeded(d->GetRenderTargetData(TheFaceRender.surface.Get(), copy.Get())));
        std::vector<uint32_t> pixels;
        GfxLockedRect locked;
        if (copy && GfxSucceeded(copy->LockRect(&locked, nullptr, 0)))
        {
            for (uint32_t y = 0; y < CFaceRender::Size; ++y)
                for (uint32_t x = 0; x < CFaceRender::Size; ++x)
                {
                    uint32_t p = 0;
                    // The pixels come out row-major, so texel (x, y) is at index y x Size + x.
                    std::memcpy(&p, static_cast<const char*>(locked.bits) + y * locked.pitch + x * 4, 4);
                    pixels.push_back(p);
                }
            copy->UnlockRect();
        }
        return pixels;
    }
};

TEST_F(PortraitPixelTest, TheModelFillsTheTargetAndDrawTakesTheMaskTimesThePortraitAlpha)
{
    ASSERT_TRUE(TheRenderer.BeginFrame());
    // What FillRect draws between Render and End lands in the portrait's target; End then sets
    // ready to 1.
    TheFaceRender.Render(0, 0, 0);
    FillRect(0, 0, float(CFaceRender::Size), float(CFaceRender::Size), kPortraitColour);
    TheFaceRender.End();
    ASSERT_EQ(TheFaceRender.ready, 1u);
    const std::vector<uint32_t> portrait = PortraitPixels();
    ASSERT_EQ(portrait.size(), size_t(CFaceRender::Size) * CFaceRender::Size);
    // Index 0 is the top-left texel, 63 the top-right, 64 x 63 = 4032 the bottom-left, size - 1 =
    // 4095 the bottom-right and 64 x 32 + 32 = 2080 the centre: each edge must be covered exactly.
    for (size_t i : {size_t(0), size_t(63), size_t(64 * 63), portrait.size() - 1, size_t(64 * 32 + 32)})
        EXPECT_EQ(portrait[i], kPortraitColour) << "portrait texel " << i;

    // Over black with alpha blending: red = 255 x mask alpha x portrait alpha (128 / 255).
    GfxDevice* d = TheRenderer.Device();
    // On black, dest x (1 - src alpha) adds nothing, so the red read back comes from the portrait
    // alone.
    d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    struct Case
    {
        uint32_t maskAlpha;
        float left;
    };
    // Full, half and no mask alpha in separate columns: with the portrait's alpha of 128 the
    // expected red is 128, about 64.25 and 0.
    const Case cases[] = {{0xFF, 0.0f}, {0x80, 80.0f}, {0x00, 160.0f}};
    // The masks stay referenced here until after the read-back, so none is released while its draw
    // may still need it.
    std::vector<GfxRef<GfxTexture>> masks;
    for (const Case& c : cases)
    {
        masks.push_back(Mask(c.maskAlpha));
        // Source-alpha blending, set anew for every case before Draw.
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetTexture(0, masks.back().Get());
        TheFaceRender.Draw(c.left, 100.0f, 64.0f, 64.0f);
    }
    std::vector<uint32_t> frame;
    uint32_t w = 0, h = 0;
    // The frame is read back before EndFrame presents it.
    d->ReadBackBuffer(frame, w, h);
    TheRenderer.EndFrame();
    ASSERT_EQ(frame.size(), size_t(w) * h);
    for (const Case& c : cases)
    {
        // The centre of each 64 x 64 portrait: row 100 + 32 and column left + 32, e.g. column 112
        // for the half mask.
        const uint32_t p = frame[size_t(132) * w + size_t(c.left + 32.0f)];
        // For mask 0x80: 255 x (128 / 255) x (128 / 255) = 64.25; the tolerance of 2 covers
        // rounding in the blend.
        const double want = 255.0 * (double(c.maskAlpha) / 255.0) * (128.0 / 255.0);
        EXPECT_NEAR(double((p >> 16) & 0xFF), want, 2.0) << "mask alpha " << c.maskAlpha;
        // In 0xAARRGGBB the low 16 bits are green and blue, both zero for the red portrait.
        EXPECT_EQ(p & 0xFFFF, 0u) << "no green or blue from the white mask";
    }
}

} // namespace
