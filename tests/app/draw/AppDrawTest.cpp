/*
 * Draws on the test renderer and reads the frame back to check two screen parts: a fade quad
 * darkens a white screen by its level, and the loading bar's fill grows with progress. Pixel reads
 * the back buffer and masks off alpha, and Red keeps only the red channel. Each test calls
 * CreateRenderer before it draws.
 */
#include "app/Fades.h"
#include "app/loading/CLoading.h"
#include "render/CFade.h"
#include "shell/ConfigIni.h"
#include "tests/render/RenderTestKit.h"

namespace
{

class AppDrawTest : public rendertest::RendererFixture
{
protected:
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        // A masked pixel never exceeds 0xFFFFFF, so this marker for a failed read or an outside
        // point differs from any real pixel.
        if (TheRenderer.Device()->ReadBackBuffer(pixels, w, h) != GFX_OK || x >= int(w) || y >= int(h))
            return 0xDEADBEEF;
        return pixels[size_t(y) * w + size_t(x)] & 0x00FFFFFF;
    }
    static int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
};

TEST_F(AppDrawTest, FadeQuadDarkensByItsLevel)
{
    CreateRenderer(false);
    struct Case
    {
        float level;
        int red; // over a white screen
    };
    // Level 0.5 leaves 255 × 0.5 = 127.5, which is within the tolerance of 2 of 127.
    for (const Case& c : {Case{0.0f, 255}, Case{0.5f, 127}, Case{1.0f, 0}})
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        CFade fade;
        ASSERT_EQ(fade.Start(1, 1.0f), 1);
        fade.level = c.level;
        fade.Render();
        TheRenderer.Device()->EndScene();
        EXPECT_NEAR(Red(Pixel(160, 120)), c.red, 2) << c.level;
        EXPECT_NEAR(Red(Pixel(0, 0)), c.red, 2) << c.level;
        EXPECT_NEAR(Red(Pixel(319, 239)), c.red, 2) << c.level;
    }
}

TEST_F(AppDrawTest, LoadingBarFillGrowsWithProgress)
{
    // A solid white bar image makes the drawn fill read as red above 200.
    files["data/interface/loadbar.tga"] = rendertest::MakeTga(512, 32, 0xFFFFFFFF, 0xFFFFFFFF);
    CreateRenderer(false, 1024, 768);
    // The globals are set to match the 1024 × 768 renderer and are put back at the end for later
    // tests.
    int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    {
        CLoading loading;
        // The bar origin on 1024 x 768 is (236, 594); the fill starts 57, 30 further.
        const int fillX = 236 + 57, fillY = 594 + 30 + 16;
        loading.SetProgress(0.0f);
        EXPECT_EQ(Red(Pixel(fillX + 10, fillY)), 0);
        // A full bar is 430 pixels, so 0.5 gives 215: fillX + 210 is lit and fillX + 220 is past
        // the end.
        loading.SetProgress(0.5f); // 215 pixels
        EXPECT_GT(Red(Pixel(fillX + 10, fillY)), 200);
        EXPECT_GT(Red(Pixel(fillX + 210, fillY)), 200);
        EXPECT_EQ(Red(Pixel(fillX + 220, fillY)), 0);
        loading.SetProgress(1.0f); // 430 pixels
        EXPECT_GT(Red(Pixel(fillX + 425, fillY)), 200);
        EXPECT_EQ(Red(Pixel(fillX + 436, fillY)), 0);
    }
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
}

} // namespace
