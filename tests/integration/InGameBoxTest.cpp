#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CScreenMachine.h"
#include "app/GameMain.h"
#include "corelibs/tqcommon/tqCommonSDM.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/integration/ClientProcess.h"
#include "tests/kit/ErrorMessageAnswers.h"
#include "tests/kit/FrameClock.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/InterfaceImages.h"
#include "ui/framework/MessageBox.h"

namespace
{

namespace win = platform::window;

// The whole client in this process: after start-up the login server closes the connection; the
// in-game box appears in the middle of the screen and Enter ends the program in order.
TEST(InGameBoxTest, LostConnectionShowsTheBoxAndEnterEndsTheClient)
{
    testkit::ScopedShellValues shellValues;
    testkit::TempDir dir;
    testkit::PeerLauncher peer;
    const std::string script = clienttest::ReadFile(testkit::SourceDir() / "tests" / "peer" / "scripts" /
                                                    "close_after_startup.json");
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    std::filesystem::path folder = dir.Path() / "game";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir.Path() / "locks");
    std::string error;
    ASSERT_TRUE(clienttest::InstallClient(folder, peer.Address(), &error)) << error;
    ::setenv("CLIENT_LOCK_DIR", (dir.Path() / "locks").c_str(), 1);

    testkit::ScopedWorkingDir cwd(folder);
    testkit::ErrorMessageAnswers manual(false);
    uint32_t inside = 0, outside = 0;
    int passes = 0;
    // The start-up's logo and fades pass with the frames drawn.
    testkit::FrameClock clock;
    testkit::SetPumpPassHook(
        [&]
        {
            clock.PumpPass(TheRenderer.Device());
            if (!ErrorMessageShowing())
                return;
            ++passes;
            if (passes == 5)
            {
                // A point of the box's background clear of its text and button, and one beside it.
                inside = testkit::BackBufferPixel(ScreenWidth / 2 - 120, ScreenHeight / 2 + 120);
                outside = testkit::BackBufferPixel(ScreenWidth / 2 - 140, ScreenHeight / 2);
                testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
            }
        });
    // The library start-up moves to the program's folder, which is the test's here.
    tqCommonSDM::SetHomeDir(folder.string());
    EXPECT_EQ(WinMain("start game", 10), 0);
    // The client ended on the Return that closed the box, before its release was sent: let it go.
    win::ResetForTest();
    testkit::SetPumpPassHook(nullptr);

    EXPECT_GE(passes, 5);
    EXPECT_EQ(inside, mkdata::kModalBoxColour);
    EXPECT_EQ(outside, 0xFF000000u);
    const std::string log = clienttest::ReadFile(folder / "Log.txt");
    EXPECT_NE(log.find("The connection has been lost."), std::string::npos) << log;
    EXPECT_NE(log.find("GameExit End"), std::string::npos) << log;
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    // All the client said before the peer hung up, as the peer decoded it: its key answer, whose
    // length field counts the answer's 32-bit words.
    const std::vector<testkit::PeerFrame> received = peer.Received();
    ASSERT_EQ(received.size(), 1u) << peer.LogText();
    EXPECT_EQ(received[0].name, "Login_KeyExchange");
    EXPECT_GT(received[0].Int("length"), 0);
    EXPECT_LE(received[0].Int("length"), 128);
}

} // namespace
