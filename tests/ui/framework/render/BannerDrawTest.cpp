// The area banner drawn on OpenGL (offscreen Mesa) over a known background: it fades in over its
// first second, stays, fades out over its last second and is gone at the end; each frame's pixels
// are the banner's colour blended with the background at the banner's alpha, worked out here by
// hand.

#include <cstdio>
#include <cstdlib>

#include "tests/kit/ScopedSeam.h"
#include "tests/render/RenderTestKit.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int kBannerWidth = 1024, kBannerHeight = 768;
constexpr uint32_t kBannerBackground = 0xFF204060;
// The banner's top left corner: centred, a third down.
constexpr int kBannerX = kBannerWidth / 2 - 128, kBannerY = kBannerHeight / 3 - 64;

class BannerDrawTest : public uitest::UiFixture
{
protected:
    // The framework reads and changes the banner through the world's answers.
    testkit::ScopedSeam worldReads{"ICursorWorld"};
    uitest::ScopedNoticeRow notices; // the banner lives with the bars
    void SetUp() override
    {
        UiFixture::SetUp();
        files["data/interface/worldname/opaque.tga"] = rendertest::MakeTga(256, 64, 0xFFE0A010, 0xFFE0A010);
        // Half covered by its own alpha: the banner's alpha scales the image's.
        files["data/interface/worldname/veiled.tga"] = rendertest::MakeTga(256, 64, 0x80FF0000, 0x80FF0000);
        CreateRenderer(false, kBannerWidth, kBannerHeight);
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        UiFixture::TearDown();
    }

    // One frame of the overlays over the background, `elapsed` seconds after the frame before.
    std::vector<uint32_t> DrawFrame(float elapsed)
    {
        FrameElapsed = elapsed;
        GfxDevice* d = TheRenderer.Device();
        d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBannerBackground, 1.0f, 0);
        d->BeginScene();
        TheRenderer.Begin2D();
        // What a draw before may leave behind (the name plates do): stage 0 takes the texture's
        // alpha alone.
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        mgr->RenderOverlays();
        d->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(pixels, w, h);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kBannerWidth + size_t(x)] & 0xFFFFFF;
    }
    // Each channel of `over` laid on the background with coverage `a`, rounded.
    static uint32_t Blend(uint32_t over, double a)
    {
        uint32_t out = 0;
        for (int shift : {16, 8, 0})
        {
            const double src = (over >> shift) & 0xFF, dst = (kBannerBackground >> shift) & 0xFF;
            out |= uint32_t(src * a + dst * (1.0 - a) + 0.5) << shift;
        }
        return out;
    }
    static bool Near(uint32_t got, uint32_t want)
    {
        for (int shift : {16, 8, 0})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }

    std::unique_ptr<CInterfaceMgr> mgr;
};

TEST_F(BannerDrawTest, FadesInStaysFadesOutOverTheBackground)
{
    struct Frame
    {
        float elapsed; // since the frame before
        double alpha;  // the banner's alpha after it: 0 shows the background only
    };
    struct Case
    {
        const char* image;
        uint32_t colour;
        double imageAlpha;
        std::vector<Frame> frames;
    } cases[] = {
        // Starting at 5 s left: 4.5 fades in halfway, 4.25 three quarters, 2 full, 0.5 half faded out,
        // 0 gone.
        {"opaque.tga", 0xE0A010, 1.0, {{0.5f, 0.5}, {0.25f, 0.75}, {2.25f, 1.0}, {1.5f, 0.5}, {0.5f, 0.0}}},
        {"veiled.tga", 0xFF0000, 128.0 / 255.0, {{0.5f, 0.5}, {2.5f, 1.0}}},
    };
    CWorldObjects& world = TheWorldMgr->WorldObjects;
    for (const Case& c : cases)
    {
        world.BannerTime = 5.0f;
        std::snprintf(world.BannerImage, sizeof world.BannerImage, "%s", c.image);
        for (const Frame& f : c.frames)
        {
            SCOPED_TRACE(testing::Message()
                         << c.image << " at " << world.BannerTime - f.elapsed << " s left");
            const std::vector<uint32_t> pixels = DrawFrame(f.elapsed);
            const uint32_t want = Blend(c.colour, f.alpha * c.imageAlpha);
            for (const auto& [x, y] :
                 {std::pair{kBannerX + 2, kBannerY + 2}, std::pair{kBannerX + 128, kBannerY + 32},
                  std::pair{kBannerX + 253, kBannerY + 61}})
                EXPECT_TRUE(Near(At(pixels, x, y), want)) << std::hex << At(pixels, x, y) << " want " << want
                                                          << " at " << std::dec << x << "," << y;
            // Outside the banner the background stays.
            for (const auto& [x, y] :
                 {std::pair{kBannerX - 2, kBannerY + 32}, std::pair{kBannerX + 258, kBannerY + 32},
                  std::pair{kBannerX + 128, kBannerY - 2}, std::pair{kBannerX + 128, kBannerY + 66}})
                EXPECT_EQ(At(pixels, x, y), kBannerBackground & 0xFFFFFF) << x << "," << y;
        }
    }
}

} // namespace
