#include <gtest/gtest.h>

#include <cstring>

#include "tests/ui/hud/HudBarsKit.h"
#include "tools/mkdata/HudImages.h"
#include "ui/hud/CExp.h"
#include "ui/hud/CStatusInfoBar.h"
#include "ui/hud/CStatusMiniBar.h"

namespace
{

// The bars drawn on OpenGL (offscreen Mesa) and read back pixel by pixel.
class HudBarsDrawTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        recording = false;
        HudBarsFixture::SetUp();
    }
    void BeginFrame()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
    }
    std::vector<uint32_t> EndFrame()
    {
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(pixels, w, h), GFX_OK);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    static constexpr uint32_t kBackground = 0xFF305070;
    uint32_t width = 0;
};

// The own MP bar at a quarter is 32 pixels of the MP row; the HP bar at half is 64.
TEST_F(HudBarsDrawTest, OwnBarWidthsInPixels)
{
    own->HpMax = 200;
    own->Hp = 100;
    ThePlayerData->MaxMp = 100;
    own->Mp = 25;
    CStatusMiniBar bar;
    BeginFrame();
    bar.Render();
    const std::vector<uint32_t> pixels = EndFrame();
    EXPECT_EQ(At(pixels, 101, 62), mkdata::kHudMpColour & 0xFFFFFF);
    EXPECT_EQ(At(pixels, 102, 62), mkdata::kHudStatsPanelColour & 0xFFFFFF);
    EXPECT_EQ(At(pixels, 100, 46), mkdata::kHudHpColour & 0xFFFFFF);
}

// The percentage's digits are the digit image's cells: each digit shows its coded colour.
TEST_F(HudBarsDrawTest, PercentageFromDigitCells)
{
    ThePlayerData->ExpLevelEnd = 1000;
    ThePlayerData->Exp = 375;
    CExp bar;
    BeginFrame();
    bar.Render();
    const std::vector<uint32_t> pixels = EndFrame();
    const int32_t y = 768 - 64 + 49 + 5;
    EXPECT_EQ(At(pixels, 222 + 3, y), mkdata::HudDigitColour(3) & 0xFFFFFF);
    EXPECT_EQ(At(pixels, 228 + 3, y), mkdata::HudDigitColour(7) & 0xFFFFFF);
    EXPECT_EQ(At(pixels, 240 + 3, y), mkdata::HudDigitColour(5) & 0xFFFFFF);
    // The strip: 37.5 % of 512 pixels.
    EXPECT_EQ(At(pixels, 23 + 191, 768 - 64 + 52), mkdata::kHudExpFillColour & 0xFFFFFF);
    EXPECT_NE(At(pixels, 23 + 193, 768 - 64 + 52), mkdata::kHudExpFillColour & 0xFFFFFF);
}

// A character of the other faction is named in red; of the own faction in white.
TEST_F(HudBarsDrawTest, TargetNameInItsColour)
{
    auto c = std::make_unique<CCharacter>();
    c->Id = 80;
    c->SetName("Rival");
    c->Faction = 1;
    c->HpMax = c->Hp = 100;
    CCharacter* rival = TheWorldMgr->AddCharacter(std::move(c));
    own->SelectedTarget = 80;
    ThePlayerData->TargetKind = 2;
    CStatusInfoBar bar;
    auto count = [&](uint32_t colour)
    {
        BeginFrame();
        bar.Render();
        const std::vector<uint32_t> pixels = EndFrame();
        int n = 0;
        for (int32_t y = bar.y + 16; y < bar.y + 34; ++y)
            for (int32_t x = bar.x + 60; x < bar.x + 150; ++x)
                n += At(pixels, x, y) == colour ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(0xFF0000), 0);
    rival->Faction = 0;
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_GT(count(0xFFFFFF), 0);
}

class WideHudBarsDrawTest : public HudBarsDrawTest
{
protected:
    void SetUp() override
    {
        screenWidth = 1920;
        screenHeight = 1200;
        screenLayout = 4;
        HudBarsDrawTest::SetUp();
    }
};

// At 1920 x 1200 the 1280-wide layout is centred: the bar starts at x 320, 128 high, and the
// strip runs from x + 28 at the bar's y + 108.
TEST_F(WideHudBarsDrawTest, WideLayoutCentred)
{
    ThePlayerData->ExpLevelEnd = 1000;
    ThePlayerData->Exp = 500;
    CExp bar;
    BeginFrame();
    bar.Render();
    const std::vector<uint32_t> pixels = EndFrame();
    const int32_t top = 1200 - 128;
    EXPECT_EQ(At(pixels, 319, top + 60), kBackground & 0xFFFFFF);
    EXPECT_EQ(At(pixels, 330, top + 60), mkdata::kHudBottomPanelColour & 0xFFFFFF);
    EXPECT_EQ(At(pixels, 320 + 28 + 500, top + 112), mkdata::kHudExpFillColour & 0xFFFFFF);
    EXPECT_NE(At(pixels, 320 + 28 + 520, top + 112), mkdata::kHudExpFillColour & 0xFFFFFF);
}

} // namespace
