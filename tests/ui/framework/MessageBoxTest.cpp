/*
 * Tests CMessageBox's answer by type to each button and to Enter, and the two states that block
 * answers: the player data's busy flag and a covering popup. ErrorMessage is also tested; it runs
 * its own pump loop until a click, Enter or a quit ends it, and the tests act only through the
 * pump hook. The fixture clears ControlStateBlock[0] and the recorded error texts before each test
 * and removes the hook afterwards. Click and Enter each drive a press frame and a release frame,
 * so every step starts from an idle mouse and key.
 */
#include "ui/framework/MessageBox.h"
#include "tests/kit/ErrorMessageAnswers.h"
#include "tests/kit/LogCapture.h"
#include "tests/ui/framework/UiTestKit.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "gamedata/CPlayerData.h"
#include "platform/net/NetSocket.h"
#include "platform/window/Window.h"
#include "shell/GameTimer.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/StateQueries.h"

namespace
{

namespace win = platform::window;

// The box on 1024 x 768 has its corner at (384, 256); its buttons lie at y 370..395.
constexpr int32_t kButtonY = 380;

class MessageBoxTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        // 0 lets boxes answer; the busy test sets 1 to block them.
        ThePlayerData->ControlStateBlock[0] = 0;
        ClearErrorMessageTexts();
    }
    void TearDown() override
    {
        testkit::SetPumpPassHook(nullptr);
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    // A click (press, then release) at x on the button row; the box's answer at the release.
    int32_t Click(CMessageBox& box, int32_t x)
    {
        Mouse(x, kButtonY, true);
        // A box may answer at the press or at the release; whichever is non-zero is returned, the
        // press taking precedence.
        int32_t pressed = box.Process();
        Mouse(x, kButtonY, false);
        int32_t released = box.Process();
        Mouse(x, kButtonY, false); // back to idle before the next press
        return pressed ? pressed : released;
    }
    int32_t Enter(CMessageBox& box)
    {
        // The key goes through the event pump and the input update before Process sees it; it is
        // released afterwards so the next Enter is a fresh press.
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        Pump();
        TheInput->UpdateMouse();
        int32_t r = box.Process();
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        Pump();
        TheInput->UpdateMouse();
        return r;
    }
};

TEST_F(MessageBoxTest, ResultsByTypeForEachButtonAndEnter)
{
    struct Case
    {
        int32_t type;
        int32_t firstX, secondX; // a point on each button, -1 where the type has none
        int32_t first, second, enter;
    };
    // An answer of 0 means that input gives none. Types 0, 2 and 5 have one button at 505, so 600
    // lies outside; types 4 and 9 answer nothing; Enter answers 1 only for types 0 and 1.
    const Case cases[] = {
        {0, 505, 600, 1, 0, 1}, {1, 460, 555, 1, 2, 1}, {2, 505, 600, 1, 0, 0},
        {3, 450, 555, 1, 2, 0}, {4, 505, 555, 0, 0, 0}, {5, 505, 600, 1, 0, 0},
        {6, 450, 555, 1, 2, 0}, {7, 450, 555, 1, 2, 0}, {9, 460, 555, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CMessageBox box(c.type, 255, 255, 255, "text");
        EXPECT_EQ(Click(box, c.firstX), c.first);
        EXPECT_EQ(Click(box, c.secondX), c.second);
        EXPECT_EQ(Enter(box), c.enter);
        EXPECT_EQ(Click(box, 300), 0) << "outside every button";
    }
}

TEST_F(MessageBoxTest, NoAnswerWhileThePlayerDataIsBusy)
{
    CMessageBox box(1, 255, 255, 255, "text");
    // While ControlStateBlock[0] is non-zero, neither a click nor Enter answers; clearing it
    // restores the click.
    ThePlayerData->ControlStateBlock[0] = 1;
    EXPECT_EQ(Click(box, 460), 0);
    EXPECT_EQ(Enter(box), 0);
    ThePlayerData->ControlStateBlock[0] = 0;
    EXPECT_EQ(Click(box, 460), 1);
}

TEST_F(MessageBoxTest, EnterIsNotTakenWhileARequestPopupCoversTheBox)
{
    CMessageBox box(1, 255, 255, 255, "text");
    // The cover is static state shared by every box, so the test clears it again before it ends.
    CMessageBox::SetCoveredByPopup(true);
    EXPECT_EQ(Enter(box), 0);
    EXPECT_EQ(Click(box, 460), 1) << "only the key: the popup keeps the clicks from it itself";
    CMessageBox::SetCoveredByPopup(false);
    EXPECT_EQ(Enter(box), 1);
}

TEST_F(MessageBoxTest, SecondButtonOfType3IsDisabledOnMapKind2)
{
    // With MapId 50, type 3's second button at x 555 answers nothing, while the first still
    // answers 1.
    ThePlayerData->MapId = 50;
    CMessageBox box(3, 255, 255, 255, "text");
    EXPECT_EQ(Click(box, 555), 0);
    EXPECT_EQ(Click(box, 450), 1);
}

// ErrorMessage runs its own loop; the test acts from the pump hook, as a person would.
class ErrorMessageTest : public MessageBoxTest
{
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        // ErrorMessage needs a renderer and a running frame timer; the reset lets TimerElapsed
        // afterwards reflect only the restart at the box's close.
        CreateRenderer(true, 1024, 768);
        GameTimerResetForTest();
        GameTimer(TimerStart);
    }
    // Runs `act` with the number of every pump pass of the box (counted from 1); returns the box's
    // answer.
    int32_t Show(int32_t type, const std::function<void(int pass)>& act)
    {
        // Counts only the passes in which the box is showing, so pass 1 is the box's first frame.
        int passes = 0;
        testkit::SetPumpPassHook(
            [&]
            {
                if (ErrorMessageShowing())
                    act(++passes);
            });
        // Blocks until the box ends; the hook is the only way the test can act in the meantime.
        return ErrorMessage(type, 255, 255, 255, "The connection was lost.");
    }

    // Automatic answers are off, so the box waits for the acts of each test.
    testkit::ErrorMessageAnswers manual{false};
};

TEST_F(ErrorMessageTest, EndsOnClickEnterOrQuitAndRestartsTheFrameTimer)
{
    struct Case
    {
        const char* name;
        int32_t type;
        std::function<void(int pass)> act;
        int32_t result;
    };
    // The acts wait for pass 3, after the five-second jump at pass 2; the click's release comes at
    // pass 6, after the press frames.
    const Case cases[] = {
        {"click on OK", 0,
         [](int pass)
         {
             if (pass == 3)
             {
                 testkit::PushMouseMotion(505, kButtonY, 0, 0);
                 testkit::PushMouseButton(SDL_BUTTON_LEFT, true, 505, kButtonY);
             }
             if (pass == 6)
                 testkit::PushMouseButton(SDL_BUTTON_LEFT, false, 505, kButtonY);
         },
         1},
        {"Enter", 1,
         [](int pass)
         {
             if (pass == 3)
                 testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
         },
         1},
        {"the window closed", 1,
         [](int pass)
         {
             // A quit message ends the loop, and its code (7) becomes the answer.
             if (pass == 3)
                 win::PostQuitMessage(7);
         },
         7},
        {"a box without buttons takes OK", 4,
         [](int pass)
         {
             if (pass == 3)
                 testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
         },
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testkit::LogCapture log;
        InputResetState();
        // Five seconds pass while the box is open; the next frame must not see them.
        int32_t answer = Show(c.type,
                              [&](int pass)
                              {
                                  if (pass == 2)
                                      AdvanceClock(5000);
                                  c.act(pass);
                              });
        EXPECT_EQ(answer, c.result);
        // Under 0.1 s elapsed shows the timer restarted when the box closed and did not keep the
        // 5000 ms.
        EXPECT_LT(GameTimer(TimerElapsed), 0.1f);
        // ErrorMessage must also log its text at error level with the function ErrorMessage and
        // the file MessageBox.
        auto report = std::find_if(log.Reports().begin(), log.Reports().end(),
                                   [](const auto& r) { return r.function == "ErrorMessage"; });
        ASSERT_NE(report, log.Reports().end());
        EXPECT_EQ(report->level, TQLOG_ERROR);
        EXPECT_EQ(report->file, "MessageBox");
        EXPECT_EQ(report->text, "The connection was lost.");
        // Enter is released and pumped so the next case starts with no key held.
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        Pump();
        TheInput->UpdateMouse();
    }
}

TEST_F(ErrorMessageTest, ABoxInsideABoxOnlyLogs)
{
    testkit::LogCapture log;
    int32_t inner = -1;
    int32_t outer = Show(0,
                         [&](int pass)
                         {
                             if (pass != 2)
                                 return;
                             // A box opened while another shows must return 0 at once and only
                             // log; the text list keeps just the outer message.
                             inner = ErrorMessage(0, 255, 255, 255, "second");
                             win::PostQuitMessage(3);
                         });
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(log.Contains("second"));
    EXPECT_EQ(ErrorMessageTexts().size(), 1u);
}

TEST_F(ErrorMessageTest, TheAutomaticAnswerTakesTheFirstButtonAfterOneFrame)
{
    testkit::ErrorMessageAnswers automatic(true);
    int passes = 0;
    testkit::SetPumpPassHook([&] { passes += ErrorMessageShowing() ? 1 : 0; });
    EXPECT_EQ(ErrorMessage(1, 255, 255, 255, "text"), 1);
    // With automatic answers on, the box takes the first button and returns after two showing
    // passes.
    EXPECT_EQ(passes, 2);
}

// A socket event whose handler opens the box (a kick arriving with more frames behind it): while
// the box pumps, no further event of the socket is delivered; they wait for the outer poll.
TEST_F(ErrorMessageTest, NoSocketEventIsDeliveredWhileAHandlersBoxIsOpen)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    static int deliveries;
    static int deliveriesWhileOpen;
    deliveries = 0;
    deliveriesWhileOpen = -1;
    auto proc = [](uint32_t, uintptr_t, intptr_t)
    {
        // Only the first delivery opens a box, so any later delivery just counts.
        if (++deliveries == 1)
            ErrorMessage(0, 255, 255, 255, "kicked");
    };
    ASSERT_TRUE(NetAsyncSelect(fds[0], proc, 0x0400, NetEventRead | NetEventClose));
    // The written bytes stay unread, so the socket remains readable after the posted event is
    // handled.
    ASSERT_EQ(::write(fds[1], "frames", 6), 6);
    NetPostEvent(fds[0], NetEventRead, 0);
    int passes = 0;
    testkit::SetPumpPassHook(
        [&]
        {
            // At the box's fifth pass the delivery count is recorded, then a quit closes the box.
            if (ErrorMessageShowing() && ++passes == 5)
            {
                deliveriesWhileOpen = deliveries;
                win::PostQuitMessage(0);
            }
        });
    // The poll delivers the posted event, whose handler opens the box. The count must stay 1 while
    // the box pumps and reach 2 only after it closes, when the poll sees the waiting bytes.
    NetPollEvents();
    EXPECT_EQ(deliveriesWhileOpen, 1);
    EXPECT_EQ(deliveries, 2) << "the waiting bytes reach the outer poll once the box is closed";
    // A null handler with no events removes the registration before both descriptors are closed.
    NetAsyncSelect(fds[0], nullptr, 0, 0);
    NetClose(fds[0]);
    ::close(fds[1]);
}

} // namespace
