/*
 * Drives CTitleBar frame by frame with a fake mouse and clock inside a real platform window. The
 * fixture creates a 1024 x 768 window at (100, 50), puts it in GameWindow and gives the old handle
 * back at teardown. Frame feeds one mouse sample and runs Process, and Click builds a press, a
 * release and an idle frame from it. Sent decodes the captured frames into text lines and empties
 * the capture, so each check sees only what was sent since the previous one. The tests cover the
 * slide states, dragging, the window buttons, the close-and-countdown flow and how CInterfaceMgr
 * lets the bar end its step.
 */
#include "ui/hud/CTitleBar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedSeam.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"

namespace
{

namespace win = platform::window;

// Window procedure for the test's class: every message goes to the default handler, so the window
// only moves, sizes and shows.
intptr_t PlainProc(win::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    return win::DefWindowProc(window, message, wParam, lParam);
}

// Screen origin of the game window; the drag test checks GetWindowRect against offsets from these
// two values.
constexpr int kLeft = 100, kTop = 50;

// The title bar of a 1024 x 768 game window at (100, 50) on the screen, with feature 12 on, the
// own character standing in a small world and every frame sent captured.
class TitleBarTest : public uitest::UiFixture
{
protected:
    // Order matters here: the class must be registered before CreateWindow, and the old GameWindow
    // is saved before it is replaced. The player data and the own character must exist before the
    // bar is built last.
    void SetUp() override
    {
        UiFixture::SetUp();
        // The bar does nothing in full screen (see FullScreenTakesNothing), so every other test
        // needs windowed mode.
        FullScreen = false;
        // At 0.25 s a frame and 32 pixels a second, each frame slides the bar 8 pixels: 32 * 0.25
        // = 8, which is the step in the slide table.
        FrameElapsed = 0.25f;
        ASSERT_TRUE(win::RegisterClass("TITLEBARTEST", PlainProc));
        savedWindow = GameWindow;
        GameWindow = win::CreateWindow("TITLEBARTEST", "bar", 0, kLeft, kTop, 1024, 768);
        ASSERT_NE(GameWindow, nullptr);
        InputResetState();
        // Two idle polls: a button a test before left held is idle again for the game's mouse.
        Mouse(0, 0, false);
        Mouse(0, 0, false);
        world = std::make_unique<testkit::SmallWorld>();
        builder = std::make_unique<testkit::PlayerDataBuilder>();
        builder->AsThePlayerData();
        // OwnId 1 matches the id given to world->Own on the next line, which makes that character
        // the one the close test seats and stands.
        builder->Data().OwnId = 1;
        own = world->Own(1, 0.0f, 0.0f, 0.0f);
        bar = std::make_unique<CTitleBar>();
    }
    void TearDown() override
    {
        // The bar goes first, before the world and player data it reads, and the window is
        // destroyed before its class is unregistered. GameWindow gets its old handle back before
        // the base teardown runs.
        bar.reset();
        world.reset();
        builder.reset();
        win::DestroyWindow(GameWindow);
        win::UnregisterClass("TITLEBARTEST");
        GameWindow = savedWindow;
        UiFixture::TearDown();
    }
    // One mouse sample, then one Process; the tests expect the bar's result to be 0, 1 or 99.
    int32_t Frame(int32_t x, int32_t y, bool down = false)
    {
        Mouse(x, y, down);
        return bar->Process();
    }
    // Press and release at (x, y), then an idle frame; the release frame's result.
    int32_t Click(int32_t x, int32_t y)
    {
        Frame(x, y, true);
        const int32_t result = Frame(x, y, false);
        // The trailing idle frame leaves the button up, so the next Click starts with a fresh
        // press.
        Frame(x, y, false);
        return result;
    }
    // Clicks the tab, then runs at most 8 more frames at (10, 10) until Shown. The slide needs
    // four frames of 8 pixels over 32 rows plus one frame to become Shown, so 8 leaves room.
    void Show()
    {
        Click(10, 10); // the tab at the top-left corner
        for (int i = 0; i < 8 && bar->state != CTitleBar::Shown; ++i)
            Frame(10, 10);
        ASSERT_EQ(bar->state, CTitleBar::Shown);
    }
    win::WindowRect Rect() const
    {
        win::WindowRect r;
        win::GetWindowRect(GameWindow, r);
        return r;
    }
    // Decodes the captured payloads as "client" lines and fails the test on any decode error;
    // clearing afterwards means a second call returns only newer sends.
    std::vector<std::string> Sent()
    {
        std::string error;
        std::vector<std::string> out = testkit::PeerCodec::DecodeLines("client", sent.Payloads(), &error);
        EXPECT_EQ(error, "");
        sent.Clear();
        return out;
    }
    // Joins every run of the box's first line, so a message split into runs around its value
    // compares as one string.
    std::string BoxText() const
    {
        std::string text;
        for (const auto& run : bar->quitBox->GetLine(0)->runs)
            text += run.text;
        return text;
    }
    // Keeps each line up to its first space, e.g. "Char_Quit x=1" gives "Char_Quit"; a line
    // without a space is kept whole.
    static std::vector<std::string> Names(const std::vector<std::string>& lines)
    {
        std::vector<std::string> names;
        for (const std::string& l : lines)
            names.push_back(l.substr(0, l.find(' ')));
        return names;
    }

    // Feature 12 is on. It must be declared before featureTable, which takes its address; members
    // are built in declaration order.
    testkit::FakeGlobalDefine features{12};
    testkit::ScopedFeatureTable featureTable{&features};
    testkit::CapturingSender sent;
    win::WindowHandle savedWindow = nullptr;
    std::unique_ptr<testkit::SmallWorld> world;
    std::unique_ptr<testkit::PlayerDataBuilder> builder;
    // Owned by world; the pointer is valid until world is reset in TearDown.
    CCharacter* own = nullptr;
    std::unique_ptr<CTitleBar> bar;
};

TEST_F(TitleBarTest, FullScreenTakesNothing)
{
    // In full screen the release still returns 1, and the bar never leaves Hidden.
    FullScreen = true;
    EXPECT_EQ(Click(10, 10), 1);
    EXPECT_EQ(Frame(10, 10), 1);
    EXPECT_EQ(bar->state, CTitleBar::Hidden);
}

// 32 pixels a second in; out two seconds after the cursor left the top band (32 rows of 768 here),
// then 32 pixels a second; back in when the cursor returns while it slides out.
TEST_F(TitleBarTest, SlidesInAndOutWithTheCursor)
{
    struct Step
    {
        const char* name;
        int32_t x, y;
        uint32_t advanceMs;
        // top is barY + slide after the frame, the row where the bar's top edge is drawn.
        int32_t result, state, top;
    };
    // Trace: the bar starts at -32 and moves 8 a frame to 0, then becomes Shown and returns 99
    // while the cursor is in rows 0..31. The out timer counts from the last frame with the cursor
    // in the band. 2000 ms later it stays Shown, and 2001 ms later it starts sliding out. A cursor
    // returning at -8 still moves the bar to -16 on that frame before the state turns to
    // SlidingIn.
    const Step steps[] = {
        {"in 1", 10, 10, 0, 0, CTitleBar::SlidingIn, -24},
        {"in 2", 10, 10, 0, 0, CTitleBar::SlidingIn, -16},
        {"in 3", 10, 10, 0, 0, CTitleBar::SlidingIn, -8},
        {"in 4: 32 pixels, not beyond", 10, 10, 0, 0, CTitleBar::SlidingIn, 0},
        {"shown", 10, 10, 0, 99, CTitleBar::Shown, 0},
        {"shown, cursor in the band", 600, 31, 0, 99, CTitleBar::Shown, 0},
        {"cursor just below the band", 600, 32, 0, 0, CTitleBar::Shown, 0},
        {"two seconds later", 600, 300, 2000, 0, CTitleBar::Shown, 0},
        {"one more", 600, 300, 1, 0, CTitleBar::SlidingOut, 0},
        {"out 1", 600, 300, 0, 0, CTitleBar::SlidingOut, -8},
        {"back into the band", 600, 5, 0, 0, CTitleBar::SlidingIn, -16},
        {"in again", 600, 5, 0, 0, CTitleBar::SlidingIn, -8},
        {"in again 2", 600, 5, 0, 0, CTitleBar::SlidingIn, 0},
        {"shown again", 600, 5, 0, 99, CTitleBar::Shown, 0},
        {"away", 600, 300, 2001, 0, CTitleBar::SlidingOut, 0},
        {"out 1", 600, 300, 0, 0, CTitleBar::SlidingOut, -8},
        {"out 2", 600, 300, 0, 0, CTitleBar::SlidingOut, -16},
        {"out 3", 600, 300, 0, 0, CTitleBar::SlidingOut, -24},
        {"out 4", 600, 300, 0, 0, CTitleBar::SlidingOut, -32},
        {"hidden", 600, 300, 0, 0, CTitleBar::Hidden, -32},
    };
    EXPECT_EQ(Frame(500, 300), 0);
    EXPECT_EQ(bar->state, CTitleBar::Hidden);
    // A press alone does not start the slide; the tab acts on the release.
    Frame(10, 10, true);
    ASSERT_EQ(Frame(10, 10, false), 0) << "the tab fires on its release";
    ASSERT_EQ(bar->state, CTitleBar::SlidingIn);
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        AdvanceClock(s.advanceMs);
        EXPECT_EQ(Frame(s.x, s.y), s.result);
        EXPECT_EQ(bar->state, s.state);
        EXPECT_EQ(bar->barY + int32_t(bar->slide), s.top);
    }
}

TEST_F(TitleBarTest, DragMovesTheWindowAndAWindowOffTheScreenKeepsTheBar)
{
    Show();
    Frame(500, 10);
    // Pressing on the shown bar, away from the buttons, starts a drag; the hover frame before it
    // puts the cursor there first.
    Frame(500, 10, true);
    EXPECT_EQ(bar->dragging, 1);
    // The window follows the pointer's (40, 10) move exactly, and the bar returns 99 while
    // dragging.
    EXPECT_EQ(Frame(540, 20, true), 99);
    EXPECT_EQ(Rect().left, kLeft + 40);
    EXPECT_EQ(Rect().top, kTop + 10);
    EXPECT_EQ(Rect().right - Rect().left, 1024) << "the size is kept";
    // The pointer stays where it is on the screen while the window moves under it.
    Frame(500, 10, true);
    EXPECT_EQ(Rect().left, kLeft + 40);
    Frame(500, 10, false);
    EXPECT_EQ(bar->dragging, 0);
    Frame(700, 20);
    EXPECT_EQ(Rect().left, kLeft + 40) << "no drag after the release";

    Frame(700, 20, true);
    // A 300-pixel drag to the left puts the window's left edge at 100 + 40 - 300 = -160, beyond
    // the screen's left edge.
    Frame(400, 20, true);
    EXPECT_EQ(Rect().left, kLeft + 40 - 300);
    Frame(700, 20, false);
    EXPECT_EQ(bar->offScreen, 1);
    // Well past the two-second out delay, with the cursor far below the band, the bar still stays
    // shown.
    AdvanceClock(5000);
    Frame(600, 400);
    Frame(600, 400);
    EXPECT_EQ(bar->state, CTitleBar::Shown) << "a window beyond the left edge keeps its bar";

    // maximised is set directly without a button click; dragging is then refused.
    bar->maximised = 1;
    Frame(600, 10, true);
    Frame(650, 10, true);
    EXPECT_EQ(Rect().left, kLeft + 40 - 300) << "a maximised window does not move";
    Frame(650, 10, false);
}

TEST_F(TitleBarTest, ButtonsMinimiseMaximiseAndRestoreTheWindow)
{
    struct Case
    {
        const char* name;
        int32_t x;
        bool iconic, zoomed;
        uint8_t maximised, minimised;
    };
    // Buttons are 32 pixels wide from the right edge: minimise at 1024 - 96, maximise at 1024 -
    // 64, close at 1024 - 32, each probed 11 pixels in. A second click on the maximise place
    // restores the window because the bar is already maximised.
    const Case cases[] = {
        {"maximise", 1024 - 64 + 11, false, true, 1, 0},
        {"restore in its place", 1024 - 64 + 11, false, false, 0, 0},
        {"minimise", 1024 - 96 + 11, true, false, 0, 1},
    };
    Show();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Click(c.x, 11), 99);
        EXPECT_EQ(win::IsIconic(GameWindow), c.iconic);
        EXPECT_EQ(win::IsZoomed(GameWindow), c.zoomed);
        EXPECT_EQ(bar->maximised, c.maximised);
        EXPECT_EQ(bar->minimised, c.minimised);
    }
    // The window buttons send nothing to the server.
    EXPECT_TRUE(Sent().empty());
}

// Close seats the character; once seated the countdown box opens, the quick slots are saved and
// the quit is asked for; the box counts from 10 to 0 and ends by a button or by moving.
TEST_F(TitleBarTest, CloseSeatsThenCountsDownUntilAButtonOrAMove)
{
    testkit::ScopedSeam worldReads("ICursorWorld"); // the quit reads the own pose there
    testkit::SysMsgStub texts{{10084, "Please wait <v> seconds."}};
    struct Case
    {
        const char* name;
        std::function<void(CCharacter&)> seat;
        std::function<void()> end;
        std::vector<std::string> sent;
    };
    // Clicks 5 pixels inside the box's first button, using the button's screen position.
    auto cancel = [this]
    {
        const CButton& b = *bar->quitBox->buttons.front();
        Click(b.screenX + 5, b.screenY + 5);
    };
    const Case cases[] = {
        {"the box's button stands the seated character up",
         [](CCharacter& c) { c.ActionState = CharacterAction::Seated; },
         cancel,
         {"Char_Motion motion=0"}},
        {"the box's button on a mount reports the position",
         [](CCharacter& c)
         {
             c.VehicleKind = 2;
             c.ActionState = CharacterAction::Idle;
         },
         cancel,
         {"Char_Move"}},
        {"standing up closes it without a send",
         [](CCharacter& c) { c.ActionState = CharacterAction::Seated; },
         [this]
         {
             own->ActionState = CharacterAction::Idle;
             Frame(600, 400);
         },
         {}},
        {"riding off closes it",
         [](CCharacter& c) { c.VehicleKind = 2; },
         [this]
         {
             own->ActionState = CharacterAction::Moving;
             Frame(600, 400);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each one starts from an idle character on foot with no
        // quit pending.
        own->ActionState = CharacterAction::Idle;
        own->VehicleKind = 0;
        builder->Data().QuitPending = 0;
        Show();
        // Close sends motion 1, marks the bar as quitting and starts sliding it out, but opens no
        // box yet.
        EXPECT_EQ(Click(1024 - 32 + 11, 11), 99);
        EXPECT_EQ(Sent(), std::vector<std::string>{"Char_Motion motion=1"});
        EXPECT_EQ(bar->quitting, 1);
        EXPECT_EQ(bar->state, CTitleBar::SlidingOut);
        Frame(600, 400);
        EXPECT_EQ(bar->quitBox, nullptr) << "not seated yet";

        // Once the character is seated (or on a mount), the next frame opens box kind 9, sets
        // QuitPending and sends the quick slots before the quit.
        c.seat(*own);
        Frame(600, 400);
        ASSERT_NE(bar->quitBox, nullptr);
        EXPECT_EQ(bar->quitBox->kind, 9);
        EXPECT_EQ(builder->Data().QuitPending, 1);
        EXPECT_EQ(Names(Sent()), (std::vector<std::string>{"Char_QuickSlots", "Char_Quit"}));
        Frame(600, 400);
        EXPECT_EQ(BoxText(), "Please wait 10 seconds.");
        for (int i = 0; i < 6; ++i)
            Frame(600, 400);
        EXPECT_EQ(BoxText(), "Please wait 9 seconds.");
        // The bar has slid out during the countdown frames.
        EXPECT_EQ(bar->state, CTitleBar::Hidden);
        EXPECT_EQ(Frame(600, 10), 1) << "the hidden bar answers the countdown's result";
        for (int i = 0; i < 60; ++i)
            Frame(600, 400);
        EXPECT_EQ(BoxText(), "Please wait 0 seconds.");

        c.end();
        EXPECT_EQ(bar->quitBox, nullptr);
        EXPECT_EQ(bar->quitting, 0);
        const std::vector<std::string> got = Sent();
        ASSERT_EQ(got.size(), c.sent.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].rfind(c.sent[i], 0), 0u) << got[i];
    }
}

// The manager runs the bar first: a frame the bar used ends the interface's step.
TEST_F(TitleBarTest, TheManagersFrameEndsWhenTheBarUsesTheMouse)
{
    uitest::ScopedWindowRows rows;
    CInterfaceMgr mgr;
    // A press and release on the tab through the manager, then six idle frames in the band: four
    // to slide in and more to reach Shown.
    Mouse(10, 10, true);
    mgr.Process();
    Mouse(10, 10, false);
    mgr.Process();
    for (int i = 0; i < 6; ++i)
    {
        Mouse(600, 10, false);
        mgr.Process();
    }
    ASSERT_NE(uitest::Held<CTitleBar>(mgr.titleBar), nullptr);
    EXPECT_EQ(uitest::Held<CTitleBar>(mgr.titleBar)->state, CTitleBar::Shown);
    Mouse(600, 10, false);
    // With the cursor in the band of the shown bar, the manager's step ends with 1.
    EXPECT_EQ(mgr.Process(), 1);
    features.Set(12, false);
    EXPECT_EQ(mgr.Process(), 0) << "without feature 12 the bar is not run";
}

} // namespace
