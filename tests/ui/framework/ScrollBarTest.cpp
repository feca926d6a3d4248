/*
 * Drives CScrollBar with a simulated mouse, wheel notches and its setters, then checks its max,
 * page, thumb size and place, value and per-frame result against worked numbers. Each test builds
 * bars with Make, sets a range, then runs frames. WheelConsumed is shared by every bar: once one
 * bar uses a notch in a frame, the others skip the wheel. SetUp and TearDown zero it so no test
 * starts with the wheel already used.
 */
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CScrollBar.h"

#include <vector>

namespace
{

// A vertical bar at screen (100, 100), 16 x 132: arrow 1 at y 100..116, the track at y 116..216,
// arrow 2 at y 216..232.
class ScrollBarTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        WheelConsumed = 0;
    }
    void TearDown() override
    {
        WheelConsumed = 0;
        UiFixture::TearDown();
    }
    // direction is passed through as the last argument; vertical 0 builds the bar lying along x,
    // 132 wide and 16 high, at the same corner.
    static void Make(CScrollBar& bar, int32_t direction, int32_t vertical = 1)
    {
        if (vertical)
            bar.CreateFromFiles(100, 100, 0, 0, 16, 132, 16, 16, 1, 0, 16, 16, 100, 0, nullptr, nullptr,
                                nullptr, direction);
        else
            bar.CreateFromFiles(100, 100, 0, 0, 132, 16, 16, 16, 0, 16, 0, 100, 16, 0, nullptr, nullptr,
                                nullptr, direction);
    }
    // One frame: poll the mouse, run the bar; its result.
    int32_t Frame(CScrollBar& bar, int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        // Cleared after Mouse and before Update, so a notch used in an earlier frame does not keep
        // this bar off the wheel.
        WheelConsumed = 0;
        return bar.Update(100, 100);
    }
};

TEST_F(ScrollBarTest, RangeSetsMaxPageAndThumb)
{
    // For SetRange, max is content less visible (130 - 100 = 30); for SetMax it is the given max,
    // floored at 0. The arrows and the thumb are enabled in every row whose max is above 0.
    struct Case
    {
        const char* name;
        int32_t vertical;
        int32_t fixedThumb;
        bool useSetMax;
        float a, b, thumb; // SetRange (content, visible) or SetMax (visible, max, thumb length)
        float max, page;
        int32_t thumbLength;
        uint8_t enabled;
    } cases[] = {
        {"content 10, visible 10", 1, 0, false, 10, 10, 0, 0, 10, 100, 0},
        {"track 100, max 30", 1, 0, false, 130, 100, 0, 30, 100, 20, 1},
        {"small max keeps most of the track", 1, 0, false, 105, 100, 0, 5, 100, 80, 1},
        {"fixed minimum", 1, 30, false, 130, 100, 0, 30, 100, 30, 1},
        {"fixed minimum longer than the track", 1, 150, false, 130, 100, 0, 30, 100, 0, 1},
        {"SetMax computes the thumb", 1, 0, true, 10, 30, -1, 30, 6, 20, 1},
        {"SetMax with a thumb length", 1, 0, true, 10, 30, 25, 30, 5, 25, 1},
        {"SetMax horizontal truncates the page", 0, 0, true, 10, 31, 25, 31, 5, 25, 1},
        {"SetMax of 0", 1, 0, true, 10, 0, -1, 0, 1, 100, 0},
        {"SetMax below 0", 1, 0, true, 10, -5, -1, 0, 1, 100, 0},
    };
    for (const Case& c : cases)
    {
        CScrollBar bar;
        Make(bar, 0, c.vertical);
        // A fixed thumb of 30 raises the computed 20 to 30; 150, longer than the 100 texel track,
        // gives a thumb of 0 while the bar stays enabled.
        bar.SetFixedThumb(c.fixedThumb);
        if (c.useSetMax)
            bar.SetMax(c.a, c.b, c.thumb);
        else
            bar.SetRange(c.a, c.b);
        EXPECT_FLOAT_EQ(bar.GetMax(), c.max) << c.name;
        EXPECT_FLOAT_EQ(bar.GetPage(), c.page) << c.name;
        EXPECT_EQ(bar.ThumbLength(), c.thumbLength) << c.name;
        EXPECT_EQ(bar.arrow1.enabled, c.enabled) << c.name;
        EXPECT_EQ(bar.arrow2.enabled, c.enabled) << c.name;
        EXPECT_EQ(bar.thumb.enabled, c.enabled) << c.name;
    }
}

TEST_F(ScrollBarTest, TrackOfNoLengthGivesPageOne)
{
    CScrollBar bar;
    // The track length argument is 0, so a given thumb length leaves page 1, while a computed
    // thumb (-1) still gives the page 6 of the 100 texel track.
    bar.CreateFromFiles(100, 100, 0, 0, 16, 16, 16, 16, 1, 0, 16, 16, 0, 0, nullptr, nullptr, nullptr, 0);
    bar.SetMax(10, 30, 25);
    EXPECT_FLOAT_EQ(bar.GetPage(), 1.0f);
    bar.SetMax(10, 30, -1);
    EXPECT_FLOAT_EQ(bar.GetPage(), 6.0f);
}

TEST_F(ScrollBarTest, WheelMovesTheFirstBarUnderIt)
{
    struct Case
    {
        const char* name;
        uint8_t direction;
        float unit;
        int32_t notches;
        float value;
        int32_t result;
    } cases[] = {
        {"120 at unit 60", 1, 60.0f, 1, 12.0f, 512},
        {"a fraction rounds away from 0", 1, 240.0f, 1, 11.0f, 512},
        {"a fraction downwards", 1, 240.0f, -1, 9.0f, 512},
        {"direction 0 turns it round", 0, 60.0f, 1, 8.0f, 512},
        {"limited to max", 1, 6.0f, 3, 30.0f, 512},
        {"unit 0 is ignored", 1, 0.0f, 1, 10.0f, 0},
    };
    // One notch divided by the unit: 120 / 60 moves 10 to 12, 120 / 240 = 0.5 rounds away from 0
    // to 11 or 9, direction 0 subtracts, three notches at unit 6 cap at max 30, and unit 0 moves
    // nothing and returns 0.
    for (const Case& c : cases)
    {
        CScrollBar first, second;
        Make(first, 1);
        Make(second, 1);
        for (CScrollBar* bar : {&first, &second})
        {
            bar->SetRange(130, 100);
            bar->SetPos(10);
            bar->SetWheelArea(0, 0, 1024, 768, c.direction, c.unit);
        }
        testkit::PushMouseWheel(c.notches);
        Mouse(500, 500, false);
        // Cleared once before both bars, so the first Update takes the notch and the second sees
        // it as used and keeps 10.
        WheelConsumed = 0;
        EXPECT_EQ(first.Update(100, 100), c.result) << c.name;
        EXPECT_FLOAT_EQ(first.GetValue(), c.value) << c.name;
        EXPECT_EQ(second.Update(100, 100), 0) << c.name << ": the wheel was used this frame";
        EXPECT_FLOAT_EQ(second.GetValue(), 10.0f) << c.name;
        EXPECT_EQ(first.wheelUsed, c.result ? 1 : 0) << c.name;
    }
}

TEST_F(ScrollBarTest, ArrowsTrackAndThumbByDirection)
{
    struct Step
    {
        int32_t y;
        bool down;
        int32_t result;
    };
    struct Case
    {
        const char* name;
        int32_t direction;
        int32_t snapMode;
        float start;
        float setDuring; // value set after the first step (snap tests); below 0: none
        std::vector<Step> steps;
        float value;
    } cases[] = {
        {"arrow 1, direction 0", 0, 0, 5, -1, {{108, true, 0}, {108, false, 1}}, 6},
        {"arrow 2, direction 0", 0, 0, 5, -1, {{224, true, 0}, {224, false, 2}}, 4},
        {"arrow 1, direction 1", 1, 0, 5, -1, {{108, true, 0}, {108, false, 1}}, 4},
        // Direction 0: value 0 puts the thumb at the track's end (y 196..216).
        {"direction 0, track above the thumb", 0, 0, 0, -1, {{150, true, 15}, {150, false, 0}}, 6},
        {"direction 1, track below the thumb", 1, 0, 0, -1, {{180, true, 16}, {180, false, 0}}, 6},
        {"direction 1, track above the thumb", 1, 0, 12, -1, {{120, true, 15}}, 6},
        // Direction 1: thumb at y 116..136; travel 80 for max 30.
        {"drag down then up, direction 1",
         1,
         0,
         0,
         -1,
         {{120, true, 240}, {160, true, 240}, {140, true, 240}, {140, false, 256}},
         7.5f},
        {"drag up, direction 0",
         0,
         0,
         0,
         -1,
         {{200, true, 240}, {150, true, 240}, {150, false, 256}},
         18.75f},
        // Dragged past the end, then back up but still below the grab point: the thumb waits.
        {"a mouse behind the grab point moves nothing",
         1,
         0,
         15,
         -1,
         {{160, true, 240}, {250, true, 240}, {240, true, 240}},
         30},
        {"snap 2 moves whole steps", 1, 2, 0, -1, {{120, true, 240}, {141, true, 240}}, 7},
        {"snap 1 rounds 2.6 up on release", 1, 1, 0, 2.6f, {{120, true, 240}, {120, false, 256}}, 3},
        {"snap 1 rounds 2.4 down on release", 1, 1, 0, 2.4f, {{120, true, 240}, {120, false, 256}}, 2},
    };
    // Arrow presses return 0 and releases 1 or 2; a track press returns 15 or 16 and moves one
    // page of 6; a thumb press returns 240 while held and 256 on release. The 20 texel thumb
    // leaves 80 of travel: dragging 40 of it gives 15, 20 gives 7.5, 50 gives 18.75, and snap 2
    // cuts 21 / 80 * 30 = 7.875 to 7.
    for (const Case& c : cases)
    {
        CScrollBar bar;
        Make(bar, c.direction);
        bar.SetMax(10, 30, -1); // thumb 20, page 6
        bar.SetSnapMode(c.snapMode);
        bar.SetPos(c.start);
        Frame(bar, 300, 300, false);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            EXPECT_EQ(Frame(bar, 108, c.steps[i].y, c.steps[i].down), c.steps[i].result)
                << c.name << " step " << i;
            // Set only after step 0, the press on the thumb, so the snap 1 cases show a value set
            // mid-drag rounded at release.
            if (i == 0 && c.setDuring >= 0)
                bar.SetPos(c.setDuring);
        }
        EXPECT_FLOAT_EQ(bar.GetValue(), c.value) << c.name;
    }
}

TEST_F(ScrollBarTest, ThumbFollowsTheValue)
{
    for (int32_t direction : {0, 1})
    {
        CScrollBar bar;
        Make(bar, direction);
        bar.SetMax(10, 30, -1);
        bar.SetPos(15);
        Frame(bar, 300, 300, false);
        EXPECT_EQ(bar.ThumbOffset(), 56) << direction; // the middle of 16 .. 96 either way
        bar.SetPos(30);
        Frame(bar, 300, 300, false);
        // Value 30 puts direction 1's thumb at the track's end and direction 0's at its start.
        EXPECT_EQ(bar.ThumbOffset(), direction == 1 ? 96 : 16);
    }
}

} // namespace
