// The tutorial window on the recording backend: its captions page by page, finishing with Next
// (CONFIG.INI read back by Python's configparser) and the question box's answers.

#include <memory>
#include <string>

#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/hud/CTutorial.h"

namespace
{

using namespace uitest;

// Fixture on a 1024 x 768 recording renderer; it sets the global TutorialMouse flag to 1 for each
// test and puts back the caller's value in TearDown.
class TutorialTest : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(true, 1024, 768);
        SetScreen(1024, 768, 1);
        saved = TutorialMouse;
        TutorialMouse = 1;
    }
    void TearDown() override
    {
        // The window is destroyed before the flag is restored, because the window itself writes
        // TutorialMouse.
        tutorial.reset();
        TutorialMouse = saved;
        UiFixture::TearDown();
    }
    void Open(int32_t kind)
    {
        tutorial = std::make_unique<CTutorial>(kind);
        for (int frame = 0; frame < 10; ++frame) // the buttons fade in
            tutorial->Process();
    }
    // A click (press, then release) at a point of the window; the window's result at the release.
    int32_t Click(int32_t dx, int32_t dy)
    {
        // Offsets are taken from the window's corner, so the helpers still hit their targets
        // wherever the window is placed (85, 96 on this screen).
        const int32_t x = tutorial->x + dx, y = tutorial->y + dy;
        Mouse(x, y, true);
        const int32_t pressed = tutorial->Process();
        Mouse(x, y, false);
        const int32_t released = tutorial->Process();
        Mouse(0, 0, false);
        // The release's result wins when it is non-zero, else the press's, so a button that acts
        // on either edge is caught. The cursor then moves to (0, 0), so no hover carries into the
        // next frame.
        return released != 0 ? released : pressed;
    }
    // Each helper adds a fixed point inside the button to that button's corner in the window.
    int32_t ClickPrev() { return Click(32 + 30, 380 + 13); }
    int32_t ClickNext() { return Click(156 + 30, 380 + 13); }
    int32_t ClickClose() { return Click(228 + 11, 1 + 11); }
    // A button of the question box (1024 x 768: first at x 460, second at 555, row y 380).
    int32_t Answer(int32_t screenX)
    {
        // The question box's buttons are addressed in screen coordinates, not relative to the
        // window.
        Mouse(screenX, 380, true);
        const int32_t pressed = tutorial->Process();
        Mouse(screenX, 380, false);
        const int32_t released = tutorial->Process();
        Mouse(0, 0, false);
        return released != 0 ? released : pressed;
    }
    std::string MouseKey()
    {
        // CONFIG.INI is read back with Python's configparser, not the game's reader. The fallback
        // prints "missing" when the section or key is absent, and print adds the newline the
        // expectations include.
        return Python("import configparser, sys\n"
                      "c = configparser.ConfigParser()\n"
                      "c.read(sys.argv[1])\n"
                      "print(c.get('TUTORIAL', 'MOUSE', fallback='missing'))\n");
    }

    testkit::SysMsgStub messages{{4000, "End"}, {4001, "Next"}, {4002, "Prev"}, {4003, "Stop it?"}};
    std::unique_ptr<CTutorial> tutorial;
    int32_t saved = 0;
};

TEST_F(TutorialTest, CaptionsPageByPageAndNextOnTheLastPageFinishes)
{
    Open(0);
    // 1024 / 12 = 85 and 768 / 8 = 96.
    EXPECT_EQ((std::array{tutorial->x, tutorial->y, tutorial->width, tutorial->height}),
              (std::array{1024 / 12, 768 / 8, 256, 425}));
    struct Step
    {
        int32_t page;
        const char* prev;
        const char* next;
    } steps[] = {{0, "End", "Next"},
                 {1, "Prev", "Next"},
                 {2, "Prev", "Next"},
                 {3, "Prev", "Next"},
                 {4, "Prev", "End"}};
    for (const Step& s : steps)
    {
        // Open leaves the window on page 0, so Next is clicked only to reach the later pages.
        if (s.page > 0)
        {
            EXPECT_EQ(ClickNext(), 1);
        }
        EXPECT_EQ(tutorial->page, s.page);
        EXPECT_STREQ(tutorial->prevButton.Caption(), s.prev) << s.page;
        EXPECT_STREQ(tutorial->nextButton.Caption(), s.next) << s.page;
        // On page 0 the flag keeps the 1 from SetUp; from page 1 on it equals the page.
        EXPECT_EQ(TutorialMouse, s.page == 0 ? 1 : s.page) << "the flag keeps the page number";
    }
    // Paging alone writes nothing to the file.
    EXPECT_EQ(MouseKey(), "missing\n");
    EXPECT_EQ(ClickNext(), 2) << "past the last page";
    EXPECT_EQ(MouseKey(), "FALSE\n");
    EXPECT_EQ(TutorialMouse, 0);
}

TEST_F(TutorialTest, TheQuestionBox)
{
    struct Case
    {
        const char* name;
        bool byClose;
        int32_t answerX;
        int32_t result;
        const char* key;
    } cases[] = {
        {"Prev on page 0, Cancel", false, 555, 1, "missing\n"},
        {"the close button, Cancel", true, 555, 1, "missing\n"},
        {"the close button, OK", true, 460, 2, "FALSE\n"},
    };
    for (const Case& c : cases)
    {
        // The file is emptied for each case, so a FALSE written by an earlier OK does not show up
        // as a later case's result.
        dir.Write("CONFIG.INI", "");
        TutorialMouse = 1;
        Open(0);
        EXPECT_EQ(ClickNext(), 1);
        if (!c.byClose)
        {
            EXPECT_EQ(ClickPrev(), 1);
            // The first Prev goes back to page 0. The second, on page 0 where the button reads
            // End, opens the question.
            EXPECT_EQ(ClickPrev(), 1) << "no page before the first: the question opens";
            EXPECT_STREQ(tutorial->prevButton.Caption(), "End");
        }
        else
        {
            EXPECT_EQ(ClickClose(), 1);
        }
        ASSERT_NE(tutorial->question, nullptr) << c.name;
        const int32_t pageAsked = tutorial->page;
        for (int frame = 0; frame < 10; ++frame)
            tutorial->Process();
        EXPECT_EQ(Answer(c.answerX), c.result) << c.name;
        EXPECT_EQ(tutorial->question, nullptr) << c.name;
        // Either answer leaves the page unchanged. Only OK (result 2) writes FALSE; Cancel returns
        // 1 and leaves the key missing.
        EXPECT_EQ(tutorial->page, pageAsked) << c.name;
        EXPECT_EQ(MouseKey(), c.key) << c.name;
    }
}

} // namespace
