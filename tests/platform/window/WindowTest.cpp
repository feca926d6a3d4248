#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"

namespace win = platform::window;

namespace
{

std::vector<win::WindowMessage> Seen;

intptr_t RecordingProc(win::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    Seen.push_back({window, message, wParam, lParam});
    return win::DefWindowProc(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Seen.clear();
        ASSERT_TRUE(win::RegisterClass("GAME", RecordingProc));
    }
    void TearDown() override { win::ResetForTest(); }

    std::vector<uint32_t> SeenMessages() const
    {
        std::vector<uint32_t> m;
        for (auto& s : Seen)
            m.push_back(s.message);
        return m;
    }
    void Drain()
    {
        win::WindowMessage m;
        while (win::PeekMessage(m, true))
            win::DispatchMessage(m);
    }
};

TEST_F(WindowTest, CreateShowCloseDestroy)
{
    EXPECT_EQ(win::CreateWindow("NOCLASS", "x", 0, 0, 0, 64, 64), nullptr);
    win::WindowHandle w = win::CreateWindow("GAME", "Orvane", win::StyleOverlappedWindow, 0, 0, 320, 240);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(win::GetSdlWindow(w), nullptr);
    EXPECT_EQ(SeenMessages(), std::vector<uint32_t>{win::WinMsg::Create});
    EXPECT_EQ(win::FindWindow("GAME", "Orvane"), w);
    EXPECT_EQ(win::FindWindow("GAME", "Other"), nullptr);

    Seen.clear();
    win::ShowWindow(w, 10);
    win::PostMessage(w, win::WinMsg::Close, 0, 0);
    Drain();
    // Showing activates; closing destroys through the default processing.
    ASSERT_GE(Seen.size(), 3u);
    EXPECT_EQ(Seen[0].message, win::WinMsg::ActivateApp);
    EXPECT_EQ(Seen[0].wParam, 1u);
    EXPECT_EQ(Seen[1].message, win::WinMsg::Close);
    EXPECT_EQ(Seen[2].message, win::WinMsg::Destroy);
    EXPECT_FALSE(win::IsWindow(w));
    EXPECT_EQ(win::FindWindow("GAME", nullptr), nullptr);
    EXPECT_FALSE(win::DestroyWindow(w));
    EXPECT_TRUE(win::UnregisterClass("GAME"));
}

TEST_F(WindowTest, QueueKeepsOrderAndQuitEndsGetMessage)
{
    win::WindowHandle w = win::CreateWindow("GAME", "Orvane", 0, 0, 0, 64, 64);
    ASSERT_NE(w, nullptr);
    Drain();
    Seen.clear();
    win::PostMessage(w, 0x0400, 1, 2);
    win::PostMessage(w, 0x0401, 3, 4);
    win::PostQuitMessage(7);

    win::WindowMessage m;
    ASSERT_TRUE(win::PeekMessage(m, false));
    EXPECT_EQ(m.message, 0x0400u);
    ASSERT_TRUE(win::GetMessage(m));
    EXPECT_EQ(m.message, 0x0400u);
    win::DispatchMessage(m);
    ASSERT_TRUE(win::GetMessage(m));
    EXPECT_EQ(m.wParam, 3u);
    win::DispatchMessage(m);
    EXPECT_FALSE(win::GetMessage(m));
    EXPECT_EQ(m.message, win::WinMsg::Quit);
    EXPECT_EQ(m.window, nullptr);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(win::DispatchMessage(m), 0); // a thread message goes nowhere
    EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{0x0400, 0x0401}));
    EXPECT_FALSE(win::PostMessage(reinterpret_cast<win::WindowHandle>(&m), 1, 0, 0));
}

TEST_F(WindowTest, KeyStateFollowsKeyEventsAndPressedBitClearsOnQuery)
{
    win::WindowHandle w = win::CreateWindow("GAME", "Orvane", 0, 0, 0, 64, 64);
    ASSERT_NE(w, nullptr);
    Drain();
    EXPECT_EQ(win::GetAsyncKeyState(int(VirtualKey::Tab)), 0);

    testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
    Drain();
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState(int(VirtualKey::Tab))), 0x8001u);
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState(int(VirtualKey::Tab))), 0x8000u); // still held
    testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true, 0, true);               // auto-repeat
    Drain();
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState(int(VirtualKey::Tab))), 0x8000u);

    // A press and release between two queries still shows as pressed once.
    testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
    Drain();
    EXPECT_EQ(win::GetAsyncKeyState(int(VirtualKey::Return)), 1);
    EXPECT_EQ(win::GetAsyncKeyState(int(VirtualKey::Return)), 0);
    EXPECT_EQ(win::GetAsyncKeyState(int(VirtualKey::Tab)), 0);
    for (int outside : {0, -1, 256, 70000})
        EXPECT_EQ(win::GetAsyncKeyState(outside), 0);
}

// What the title bar needs of the window: its rectangle after a move, the system commands carried
// out by the default processing (and only recorded when the system reports a change it made), and
// the cursor on the screen with the left button.
TEST_F(WindowTest, RectangleSystemCommandsCursorAndLeftButton)
{
    win::WindowHandle w = win::CreateWindow("GAME", "Orvane", 0, 40, 30, 320, 240);
    ASSERT_NE(w, nullptr);
    Drain();
    InputResetState();
    ASSERT_TRUE(win::SetWindowPos(w, 70, -20, 320, 240));
    win::WindowRect r;
    ASSERT_TRUE(win::GetWindowRect(w, r));
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, -20);
    EXPECT_EQ(r.right, 390);
    EXPECT_EQ(r.bottom, 220);
    EXPECT_FALSE(win::GetWindowRect(nullptr, r));

    struct Case
    {
        uint64_t command;
        int64_t lParam;
        bool iconic, zoomed;
    };
    const Case cases[] = {
        {win::SysCmd::Maximize, 0, false, true},
        {win::SysCmd::Minimize, 0, true, true},
        {win::SysCmd::Restore, 0, false, true}, // back to maximised
        {win::SysCmd::Restore, 0, false, false},
        {win::SysCmd::Minimize, win::SysCmd::AlreadyDone, true, false},
        {win::SysCmd::Restore, win::SysCmd::AlreadyDone, false, false},
        {0xF093, 0, false, false},
    };
    for (const Case& c : cases)
    {
        win::SendMessage(w, win::WinMsg::SysCommand, c.command, c.lParam);
        EXPECT_EQ(win::IsIconic(w), c.iconic) << std::hex << c.command;
        EXPECT_EQ(win::IsZoomed(w), c.zoomed) << std::hex << c.command;
    }

    testkit::PushMouseMotion(15, 25, 15, 25);
    testkit::PushMouseButton(SDL_BUTTON_LEFT, true, 15, 25);
    Drain();
    int x = 0, y = 0;
    win::GetCursorPos(x, y);
    EXPECT_EQ(x, 70 + 15);
    EXPECT_EQ(y, -20 + 25);
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState(int(VirtualKey::LeftButton))), 0x8000u);
    testkit::PushMouseButton(SDL_BUTTON_LEFT, false, 15, 25);
    Drain();
    EXPECT_EQ(win::GetAsyncKeyState(int(VirtualKey::LeftButton)), 0);
}

// The events of a frame are handled in the order they came although the frame reads keys and buttons
// only after the pump: text typed after a click or after a key that types nothing waits in the
// queue until a read of the input has reported the click or the key, and so does a second press
// of a key whose first press no read has reported yet.
TEST_F(WindowTest, EventsWaitForTheReadOfTheInputBeforeThem)
{
    win::WindowHandle w = win::CreateWindow("GAME", "Orvane", 0, 0, 0, 64, 64);
    ASSERT_NE(w, nullptr);
    Drain();
    InputResetState(); // presses of the tests before, which no read has taken
    std::unique_ptr<InputSystem> system = InputSystem::Create();
    std::unique_ptr<InputDevice> keyboard = system->CreateDevice(InputDevice::Kind::Keyboard);
    std::unique_ptr<InputDevice> mouse = system->CreateDevice(InputDevice::Kind::Mouse);
    for (InputDevice* d : {keyboard.get(), mouse.get()})
    {
        ASSERT_EQ(d->SetCooperativeLevel(InputLevelNonExclusive | InputLevelBackground), InputOk);
        ASSERT_EQ(d->Acquire(), InputOk);
    }
    // One frame: the pump, then the frame's read of the keyboard and the mouse.
    auto frame = [&]
    {
        Drain();
        uint8_t keys[kInputKeyboardStateSize];
        InputMouseState m;
        keyboard->GetDeviceState(sizeof keys, keys);
        mouse->GetDeviceState(sizeof m, &m);
    };
    auto typed = [&]
    {
        std::string t;
        for (const win::WindowMessage& m : Seen)
            if (m.message == win::WinMsg::Char && m.wParam >= 0x20)
                t += char(m.wParam);
        return t;
    };
    auto shiftT = [] { testkit::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true); };
    auto letterT = []
    {
        testkit::PushKey(SDL_SCANCODE_T, SDLK_t, true);
        testkit::PushText("t");
        testkit::PushKey(SDL_SCANCODE_T, SDLK_t, false);
    };
    auto click = []
    {
        testkit::PushMouseButton(SDL_BUTTON_LEFT, true, 5, 5);
        testkit::PushMouseButton(SDL_BUTTON_LEFT, false, 5, 5);
    };
    auto enter = []
    {
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    };
    struct Case
    {
        const char* what;
        std::function<void()> before;
        // What was typed after each of three frames.
        const char* typed[3];
    };
    const Case cases[] = {
        {"a typed key", [] {}, {"x", "x", "x"}},
        {"after a letter and Shift", [&] { letterT(), shiftT(); }, {"tx", "tx", "tx"}},
        // Pressed in the first frame, released in the second.
        {"after a click", click, {"", "", "x"}},
        {"after Enter", enter, {"", "", "x"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before();
        testkit::PushText("x");
        Seen.clear();
        for (const char* want : c.typed)
        {
            frame();
            EXPECT_EQ(typed(), want);
        }
        testkit::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
        frame();
        frame();
    }

    // A second tap of a key waits for the frame that reported the first.
    uint8_t keys[kInputKeyboardStateSize];
    for (int i = 0; i < 2; ++i)
    {
        testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
        testkit::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
    }
    int presses = 0;
    bool wasDown = false;
    for (int i = 0; i < 6; ++i)
    {
        Drain();
        keyboard->GetDeviceState(sizeof keys, keys);
        const bool down = (keys[0x0F] & 0x80) != 0;
        presses += down && !wasDown;
        wasDown = down;
    }
    EXPECT_EQ(presses, 2);

    // A tap between two frames: the key state reads it down for the frame whose read saw it (the
    // chat's Enter goes by the key state), and up from the next frame on.
    auto returnDown = []
    { return (uint16_t(win::GetAsyncKeyState(int(VirtualKey::Return))) & 0x8000u) != 0; };
    enter();
    frame();
    EXPECT_TRUE(returnDown());
    EXPECT_TRUE(returnDown());
    frame();
    EXPECT_FALSE(returnDown());

    // A move, a click and a move on between two frames: the frame of the press and the frame of
    // the release read the pointer where the button went down and up, the next one where it went
    // on to.
    auto pointer = []
    {
        int32_t x = 0, y = 0;
        InputGetCursorPos(x, y);
        InputScreenToClient(x, y);
        return std::pair{x, y};
    };
    testkit::PushMouseMotion(20, 20, 15, 15);
    testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, 20, 20);
    testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, 20, 20);
    testkit::PushMouseMotion(40, 30, 20, 10);
    for (const auto& want : {std::pair{20, 20}, std::pair{20, 20}, std::pair{40, 30}})
    {
        frame();
        EXPECT_EQ(pointer(), want);
    }

    // A pump that reads no input (a wait) lets the held event go after one more pass.
    click();
    testkit::PushText("y");
    Seen.clear();
    Drain();
    EXPECT_EQ(typed(), "");
    Drain();
    EXPECT_EQ(typed(), "y");
}

TEST(MessageBoxTest, FlagsChooseButtonsAndTheBoxIsRecorded)
{
    platform::msgbox::SetHeadlessOverride(1);
    platform::msgbox::ClearShownBoxes();
    EXPECT_EQ(win::MessageBox(nullptr, "text", nullptr, win::MbIconStop), win::IdOk);
    EXPECT_EQ(win::MessageBox(nullptr, "sure?", "Q", win::MbYesNo | win::MbIconQuestion), win::IdYes);
    auto shown = platform::msgbox::ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].request.caption, "Error");
    EXPECT_EQ(shown[0].request.text, "text");
    EXPECT_EQ(shown[0].request.icon, platform::msgbox::Icon::Error);
    EXPECT_EQ(shown[1].request.buttons.size(), 2u);
    platform::msgbox::ClearShownBoxes();
    platform::msgbox::SetHeadlessOverride(-1);
}

} // namespace
