// The login screen's input on the program's own event path: SDL events in SDL's queue, the game
// window whose procedure feeds the shared text input, the game's pump, then the screen's frame.
#include "tests/ui/login/PreGameScreenFixture.h"

#include <string>

#include "app/GameWindow.h"
#include "engine/CTextInput.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "tests/kit/StateQueries.h"
#include "ui/login/CLogin.h"

namespace
{

class LoginInputTest : public logintest::PreGameScreenFixture
{
protected:
    LoginInputTest() : PreGameScreenFixture({.playerData = false, .appActive = true}) {}

    void SetUp() override
    {
        PreGameScreenFixture::SetUp();
        ASSERT_NE(CreateGameWindow(0, 0, 0, 1024, 768), nullptr);
        FrameElapsed = 0.0f; // the scene stands still
    }
    void TearDown() override
    {
        platform::window::ResetForTest();
        GameWindow = nullptr;
        PreGameScreenFixture::TearDown();
    }

    // One frame of the login state: the main loop's pump, then the screen's update.
    static void Frames(CLogin& login, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            PumpWindow();
            login.Update();
        }
    }
    // The login window at 1024 x 768: the account and password boxes.
    static constexpr int32_t kWindowX = 1024 / 2 - 111, kWindowY = 768 - 768 / 32 - 276;
    static constexpr int32_t kAccountX = kWindowX + 100, kAccountY = kWindowY + 62;
    static constexpr int32_t kPasswordX = kWindowX + 100, kPasswordY = kWindowY + 87;

    static void Click(int32_t x, int32_t y)
    {
        testkit::PushMouseMotion(x, y, 0, 0);
        testkit::PushMouseButton(SDL_BUTTON_LEFT, true, x, y);
        testkit::PushMouseButton(SDL_BUTTON_LEFT, false, x, y);
    }
};

// Enter and clicks do nothing while the window fades in; text typed then is dropped as well instead
// of turning up in the account field.
TEST_F(LoginInputTest, TextTypedWhileTheWindowFadesInIsDropped)
{
    CLogin login;
    login.windowFade = 0.5f;
    testkit::PushText("abc");
    Frames(login, 2);
    EXPECT_STREQ(login.accountId, "");
    EXPECT_STREQ(TheTextInput->GetText(), "");

    login.windowFade = 0.8f;
    testkit::PushText("d");
    Frames(login, 2);
    EXPECT_STREQ(login.accountId, "d");
}

// A click on the password box and a key typed right after it in the same frame: the key goes to
// the password, as it would have had the frame come between them.
TEST_F(LoginInputTest, KeyTypedInTheFrameOfAClickGoesToTheFieldClicked)
{
    CLogin login;
    login.windowFade = 0.8f;
    testkit::PushText("tester");
    Frames(login, 2);
    ASSERT_STREQ(login.accountId, "tester");

    Click(kPasswordX, kPasswordY);
    testkit::PushKey(SDL_SCANCODE_T, SDLK_t, true);
    testkit::PushText("t");
    testkit::PushKey(SDL_SCANCODE_T, SDLK_t, false);
    testkit::PushText("ester");
    Frames(login, 4);
    EXPECT_EQ(login.focus, 1);
    EXPECT_STREQ(login.accountId, "tester");
    EXPECT_STREQ(login.password, "tester");
}

// Presses released before the next frame still reach the screen: Tab moves the focus, a click on a
// box puts the focus there.
TEST_F(LoginInputTest, TapsBetweenTwoFramesReachTheScreen)
{
    CLogin login;
    login.windowFade = 0.8f;
    Frames(login, 1);
    ASSERT_EQ(login.focus, 0);
    testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
    testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
    Frames(login, 2);
    EXPECT_EQ(login.focus, 1);
    Click(kAccountX, kAccountY);
    Frames(login, 2);
    EXPECT_EQ(login.focus, 0);
    Click(kPasswordX, kPasswordY);
    Frames(login, 2);
    EXPECT_EQ(login.focus, 1);
}

} // namespace
