// The bottom bar: its layout per resolution, the experience percentage, the blessing gauge and the
// menu buttons' clicks.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text/TextCodec.h"

#include "tests/ui/hud/HudBarsKit.h"
#include "ui/hud/CExp.h"
#include "ui/hud/HudBars.h"

namespace
{

class BottomBarTest : public hudtest::HudBarsFixture
{
protected:
    static std::vector<uitest::Quad> GaugeQuads(const CExp& bar)
    {
        std::vector<uitest::Quad> out;
        for (const uitest::Quad& q : QuadsOf(bar.strips))
            if (q.v0 == 0.5f)
                out.push_back(q);
        return out;
    }
    static std::vector<uitest::Quad> FillQuads(const CExp& bar)
    {
        std::vector<uitest::Quad> out;
        for (const uitest::Quad& q : QuadsOf(bar.strips))
            if (q.v0 == 0.0f)
                out.push_back(q);
        return out;
    }
    // Presses the primary button at (x, y) after an idle frame and asks the bar.
    int32_t ClickAt(CExp& bar, int32_t x, int32_t y)
    {
        Mouse(x, y, false);
        Mouse(x, y, true);
        const int32_t button = bar.GetClickedMenuButton();
        Mouse(x, y, false);
        return button;
    }
};

// Each resolution index takes its layout kind: the first and last menu buttons answer at the
// kind's places (centred on wide screens), and index 8 has no bar at all.
TEST_F(BottomBarTest, LayoutsByResolutionIndex)
{
    struct Case
    {
        int32_t index, width, height;
        int32_t windowX, firstX, pitch, buttonY; // buttonY from the screen's bottom
    };
    const Case cases[] = {
        {0, 800, 600, 0, 505, 27, 64 - 22},      {1, 1024, 768, 0, 646, 35, 64 - 10},
        {2, 1280, 1024, 0, 808, 43, 130 - 56},   {3, 1360, 768, 168, 646, 35, 64 - 10},
        {4, 1920, 1200, 320, 808, 43, 130 - 56}, {5, 1680, 1050, 200, 808, 43, 130 - 56},
        {6, 1280, 720, 128, 646, 35, 64 - 10},   {7, 1600, 900, 160, 808, 43, 130 - 56},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        SetScreen(c.width, c.height, c.index);
        CExp bar;
        EXPECT_EQ(bar.x, c.windowX);
        const int32_t top = c.height - c.buttonY;
        EXPECT_EQ(ClickAt(bar, c.windowX + c.firstX + 1, top + 1), 0);
        EXPECT_EQ(ClickAt(bar, c.windowX + c.firstX + 7 * c.pitch + 1, top + 1), 7);
        EXPECT_EQ(ClickAt(bar, c.windowX + c.firstX - 2, top + 1), -1);
    }
    SetScreen(1440, 900, 8);
    CExp none;
    EXPECT_EQ(ClickAt(none, 646 + 1, 900 - 54 + 1), -1);
    Clear();
    none.Render();
    EXPECT_TRUE(QuadsOf(none.strips).empty());
    EXPECT_TRUE(uitest::RecordedQuads().empty()) << "nothing of the bar is drawn at index 8";
}

// Only the 800 x 600 layout carries tooltips, in the Korean code page.
TEST_F(BottomBarTest, OnlyTheSmallLayoutHasTooltips)
{
    SetScreen(800, 600, 0);
    CExp small;
    EXPECT_STREQ(small.menuButtons[7].Tooltip(), "\xBF\xC9\xBC\xC7");
    SetScreen(1024, 768, 1);
    CExp wide;
    EXPECT_STREQ(wide.menuButtons[7].Tooltip(), "");
}

// The small layout's tooltips are Korean in code page 949 whatever the region's code page: under
// region 7's 1252 the hovered button's tooltip shows Hangul, not the Latin-1 letters of its bytes.
TEST_F(BottomBarTest, TheSmallLayoutsTooltipsAreDrawnFromTheirCodePage)
{
    platform::text::SetSystemCodePageOverride(1252);
    SetScreen(800, 600, 0);
    CExp bar;
    const int32_t x = 505 + 7 * 27 + 3, y = 600 - 42 + 3;
    Mouse(x, y, false);
    bar.GetClickedMenuButton();
    Clear();
    bar.Render();
    std::vector<std::string> korean;
    for (const uitest::DrawnText& t : uitest::RecordedTexts())
    {
        EXPECT_EQ(uitest::CountCodePoints(t.text, 0x80, 0xFF), 0u) << t.text;
        if (uitest::CountCodePoints(t.text, 0xAC00, 0xD7A3) > 0)
            korean.push_back(t.text);
    }
    platform::text::SetSystemCodePageOverride(0);
    ASSERT_EQ(korean.size(), 1u);
    EXPECT_EQ(korean[0], platform::text::ToUtf8("\xBF\xC9\xBC\xC7", 949));
}

// A press held from the previous frame never reports a button; only the fresh press does.
TEST_F(BottomBarTest, AHeldPressNeverClicks)
{
    CExp bar;
    const int32_t bx = 646 + 35 * 3 + 5, by = 768 - 54 + 5;
    Mouse(bx, by, false);
    bar.GetClickedMenuButton();
    Mouse(bx, by, true);
    EXPECT_EQ(bar.GetClickedMenuButton(), 3);
    Mouse(bx, by, true);
    EXPECT_EQ(bar.GetClickedMenuButton(), -1);
    Mouse(bx + 35, by, true);
    EXPECT_EQ(bar.GetClickedMenuButton(), -1) << "sliding onto another button while held";
}

TEST(BottomBarPercent, TextByShareOfTheLevel)
{
    struct Case
    {
        uint32_t exp, start, end;
        const char* text;
    };
    const Case cases[] = {
        {2000, 1000, 2000, "100.0%"},        // at the next level
        {2500, 1000, 2000, "100.0%"},        // a gain ahead of its level message
        {1999, 0, 2000, "99.9%"},            // 99.95 is capped
        {1000001, 1000000, 2000000, "0.0%"}, // one point of a million
        {500, 1000, 2000, "0.0%"},           // below the level's start
        {1500, 1000, 2000, "50.0%"},
        {7, 7, 7, "100.0%"}, // a level span of 0
    };
    for (const Case& c : cases)
    {
        char text[32];
        hudbars::FormatExpPercent(text, sizeof(text), c.exp, c.start, c.end);
        EXPECT_STREQ(text, c.text) << c.exp << " in " << c.start << ".." << c.end;
    }
}

// The strip shows the share of the level; the player data keeps what the server sent, so a gain
// that lands before its level message survives the frame.
TEST_F(BottomBarTest, StripFollowsExperienceAndLeavesItAlone)
{
    CExp bar;
    ThePlayerData->ExpLevelStart = 1000;
    ThePlayerData->ExpLevelEnd = 2000;
    ThePlayerData->Exp = 1250;
    Clear();
    bar.Process();
    bar.Render();
    ASSERT_EQ(FillQuads(bar).size(), 1u);
    EXPECT_EQ(FillQuads(bar)[0].w, 128.0f);
    EXPECT_EQ(FillQuads(bar)[0].x, 23.0f);
    EXPECT_EQ(FillQuads(bar)[0].y, 768.0f - 64 + 49);

    ThePlayerData->Exp = 2600;
    Clear();
    bar.Process();
    bar.Render();
    EXPECT_EQ(ThePlayerData->Exp, 2600u);
    EXPECT_EQ(FillQuads(bar)[0].w, 512.0f);

    ThePlayerData->ExpLevelStart = ThePlayerData->ExpLevelEnd = 2600;
    Clear();
    bar.Render();
    EXPECT_EQ(FillQuads(bar)[0].w, 512.0f) << "a span of 0 fills the strip";
}

// A running blessing shows its time left: 428 pixels at the start, 214 after five minutes, drawn
// from the right end; the first Process takes nothing off and the count stops at 0.
TEST_F(BottomBarTest, BlessingGaugeCountsDown)
{
    ThePlayerData->Faction = 1;
    ThePlayerData->BlessTime[1] = CExp::kBlessingMs;
    AdvanceClock(5000);
    CExp bar;
    bar.Process();
    EXPECT_EQ(ThePlayerData->BlessTime[1], CExp::kBlessingMs);
    Clear();
    bar.Render();
    std::vector<uitest::Quad> gauge = GaugeQuads(bar);
    ASSERT_EQ(gauge.size(), 2u) << "the gauge and its flash";
    EXPECT_EQ(gauge[0].w, 428.0f);
    EXPECT_EQ(gauge[0].x, 572.0f);

    AdvanceClock(300000);
    bar.Process();
    EXPECT_EQ(ThePlayerData->BlessTime[1], 300000u);
    Clear();
    bar.Render();
    gauge = GaugeQuads(bar);
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge[0].w, 214.0f);
    EXPECT_EQ(gauge[0].x, 572.0f + 214.0f);
    EXPECT_NEAR(gauge[0].u0, 214.0f / 512.0f, 1e-6);

    AdvanceClock(400000);
    bar.Process();
    EXPECT_EQ(ThePlayerData->BlessTime[1], 0u) << "the time left stops at 0";
}

// The flash overlay's alpha rises from 0 to 255 in half a second and falls back in the next.
TEST_F(BottomBarTest, BlessingGaugeFlashes)
{
    ThePlayerData->BlessTime[0] = 100000;
    CExp bar;
    FrameElapsed = 0.125f;
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 9; ++i)
    {
        Clear();
        bar.Render();
        const std::vector<uitest::Quad> gauge = GaugeQuads(bar);
        alphas.push_back(gauge.size() == 2 ? gauge[1].colour >> 24 : 0);
    }
    // flash 2.0 set in the first frame, then 1.75, 1.5 ... down to 0 and set again
    const std::vector<uint32_t> expected = {0, 63, 127, 191, 255, 191, 127, 63, 0};
    EXPECT_EQ(alphas, expected);
}

// Without a kill-rank table the top threshold is 0: the gauge is empty rather than undefined.
TEST_F(BottomBarTest, GaugeWithoutTopThresholdIsEmpty)
{
    ThePlayerData->BlessGauge[0] = 500;
    CExp bar;
    Clear();
    bar.Render();
    const std::vector<uitest::Quad> gauge = GaugeQuads(bar);
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_EQ(gauge[0].w, 0.0f);
}

// The percentage is drawn digit by digit from the digit image's cells, 6 pixels apart.
TEST_F(BottomBarTest, PercentageFromDigitCells)
{
    ThePlayerData->ExpLevelStart = 0;
    ThePlayerData->ExpLevelEnd = 1000;
    ThePlayerData->Exp = 375;
    CExp bar;
    Clear();
    bar.Render();
    const std::vector<uitest::Quad> digits = QuadsOf(bar.digits);
    ASSERT_EQ(digits.size(), 3u) << "37.5: three digits, the point is text";
    const int expected[3] = {3, 7, 5};
    const float xs[3] = {222, 228, 240};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(digits[i].u0, expected[i] * 0.05f + 0.003f, 1e-6);
        EXPECT_EQ(digits[i].x, xs[i]);
        EXPECT_EQ(digits[i].w, 6.0f);
    }
}

// Switching the resolution rebuilds the bar at the next Render with the wide layout, centred.
TEST_F(BottomBarTest, ResolutionChangeRebuilds)
{
    CExp bar;
    EXPECT_EQ(bar.layoutIndex, 1);
    SetScreen(1920, 1200, 4);
    bar.Render();
    EXPECT_EQ(bar.layoutIndex, 4);
    EXPECT_EQ(bar.x, 320);
    EXPECT_EQ(bar.background.width, 2048.0f);
    EXPECT_EQ(ClickAt(bar, 320 + 808 + 1, 1200 - 130 + 56 + 1), 0);
}

} // namespace
