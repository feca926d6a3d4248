#include <gtest/gtest.h>

#include <vector>

#include "platform/input/VirtualKeys.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "tests/kit/SdlInputEvents.h"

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
