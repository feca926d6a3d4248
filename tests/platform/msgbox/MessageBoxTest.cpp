/*
 * Tests that message boxes under the offscreen video driver answer on their own and are recorded
 * for inspection, and that the headless override outweighs the driver setting.
 */
#include <gtest/gtest.h>

#include "platform/msgbox/MessageBox.h"
#include "tests/kit/StateQueries.h"

using namespace platform::msgbox;

namespace
{

TEST(MessageBox, OffscreenDriverAnswersWithTheDefaultButtonAndRecords)
{
    // CTest runs this with SDL_VIDEODRIVER=offscreen; make sure of it when run by hand too.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // -1 clears any override, so headless mode follows the video driver alone.
    SetHeadlessOverride(-1);
    ASSERT_TRUE(IsHeadless());
    ClearShownBoxes();

    Request r;
    r.caption = "Caption";
    r.text = "Line 1\r\nLine 2";
    r.buttons = {{1, "OK"}, {2, "CANCEL"}};
    r.defaultIndex = 1;
    // defaultIndex 1 picks the second button, whose id 2 becomes the answer.
    EXPECT_EQ(Show(r), 2);

    Request none;
    none.escapeResult = 7;
    // With no buttons, the answer is escapeResult.
    EXPECT_EQ(Show(none), 7);

    const auto shown = ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].request.caption, "Caption");
    EXPECT_EQ(shown[0].request.text, "Line 1\r\nLine 2");
    EXPECT_EQ(shown[0].answer, 2);
    ClearShownBoxes();
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST(MessageBox, OverrideForcesHeadlessMode)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SetHeadlessOverride(1);
    EXPECT_TRUE(IsHeadless());
    // With x11 as the driver and no override, the mode is not headless.
    SetHeadlessOverride(-1);
    EXPECT_FALSE(IsHeadless());
    // Restores the offscreen driver for the tests that follow.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

} // namespace
