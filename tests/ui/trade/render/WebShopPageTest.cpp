// Region 4's web shop with the web engine: the viewer made, shown and hidden as the item mall does
// it, against the test server's log-in page (tests/peer/web_endpoint.py). The page the server
// answers is drawn on OpenGL inside the viewer's frame at the browser's place, and the server's log
// counts one accepted post when the viewer is made, one at the showing and one at the hiding.
// Where the engine cannot start here (no library, no helper programs) the tests are skipped and
// say why.
#include "tests/kit/LogCapture.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tests/ui/trade/render/WebViewerDraw.h"
#include "tools/mkdata/MallImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CWebPageViewer.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "platform/web/WebEvents.h"
#include "shell/Deployment.h"

namespace
{

// tests/peer/web_endpoint.py's SHOP_COLOUR, the background of the page of an accepted log-in.
constexpr uint32_t kShopColour = 0x1F5F8B;
constexpr int kEngineWaitMs = 30000;

class WebShopPageTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        testkit::AddSampleFiles<mkdata::WriteMallImages>(files);
        CreateRenderer(recording, 1024, 768);
        SetScreen(1024, 768, 1);
        ASSERT_TRUE(peer.Start(R"({"web_shop": {"port": )" + std::to_string(mkdata::kSampleWebShopPort) +
                               R"(, "password": "tester", "salt": ")" + mkdata::kSampleCashShopSalt +
                               R"("}, "sessions": [{"port": "login", "steps": []}]})"))
            << peer.LastError();
        // The sample installation's deployment file, aimed at this server's log-in page.
        dir.Write("data/Deployment.cfg", mkdata::DeploymentText(peer.Address()));
        LoadDeployment();
        std::memcpy(net.AccountId, "tester", 6);
        std::memcpy(net.PasswordBlock, "tester", 6);
        net.DeriveCashShopCheck();
        TheNetWork = &net;
    }
    void TearDown() override
    {
        viewer.reset();
        TheNetWork = nullptr;
        ResetDeployment();
        peer.Stop();
        UiFixture::TearDown();
    }

    // Makes the viewer as the item mall does; false (and `why` from the log) where the engine
    // cannot start.
    bool MakeViewer(std::string& why)
    {
        testkit::LogCapture log;
        viewer = std::make_unique<CWebPageViewer>();
        viewer->Init(viewer->x, viewer->y);
        for (const auto& report : log.Reports())
            why += report.text;
        return viewer->browser != nullptr;
    }
    // The server's log lines of posts to its log-in page: "<path>\t<id>\t<1 accepted, 0 refused>".
    std::vector<std::string> Posts() const
    {
        std::vector<std::string> posts;
        const std::string log = peer.LogText();
        for (size_t at = 0; (at = log.find("\nweb\t", at)) != std::string::npos; ++at)
            posts.push_back(log.substr(at + 5, log.find('\n', at + 1) - at - 5));
        return posts;
    }
    // Runs the engine (as the window pump does) until the condition holds; false when it does not
    // within the time the engine's processes may need on a loaded machine.
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEngineWaitMs);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            platform::WebPumpEngine();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void Draw() { webviewertest::DrawViewer(*viewer, pixels, width, height); }
    uint32_t At(int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
    }

    bool recording = false; // the posts need no pixels
    testkit::PeerLauncher peer;
    CNetWork net;
    std::unique_ptr<CWebPageViewer> viewer;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
};

TEST_F(WebShopPageTest, TheServersPageIsDrawnInTheFrameAtTheBrowsersPlace)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    const int32_t left = viewer->BrowserX(), top = viewer->BrowserY();
    ASSERT_EQ(left, 112 + 10);
    ASSERT_EQ(top, 77 + 26);
    // Drawn again only when the page painted a new frame.
    uint64_t drawn = 0;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            if (viewer->browser->FrameSerial() == drawn)
                return false;
            drawn = viewer->browser->FrameSerial();
            Draw();
            return At(left + 700, top + 500) == kShopColour;
        }))
        << "the shop's page never showed; the server's log:\n"
        << peer.LogText();

    const uint32_t frame = mkdata::kWebFrameColour & 0xFFFFFF;
    // The page's four corners, each with the frame's pixel just outside it.
    EXPECT_EQ(At(left, top), kShopColour);
    EXPECT_EQ(At(left + 779, top), kShopColour);
    EXPECT_EQ(At(left, top + 579), kShopColour);
    EXPECT_EQ(At(left + 779, top + 579), kShopColour);
    EXPECT_EQ(At(left - 1, top + 300), frame);
    EXPECT_EQ(At(left + 300, top - 1), frame);
    EXPECT_EQ(At(left + 780, top + 300), frame);
    EXPECT_EQ(At(left + 300, top + 580), frame);
    // "Logged in as tester" in white, 28-pixel type, 40 pixels in from the page's corner.
    int white = 0;
    for (int32_t y = top + 40; y < top + 100; ++y)
        for (int32_t x = left + 40; x < left + 400; ++x)
            white += At(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 200) << "the heading's letters";

    viewer->Hide();
    Draw();
    EXPECT_EQ(At(left + 700, top + 500), 0u) << "hidden: nothing drawn";
}

class WebShopPostsTest : public WebShopPageTest
{
protected:
    WebShopPostsTest() { recording = true; }
};

TEST_F(WebShopPostsTest, TheLogInFormIsPostedWhenMadeShownAndHidden)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    const std::string accepted = "/cb_auth.action\ttester\t1";
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    EXPECT_EQ(viewer->shown, 0) << "made hidden";

    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 2; })) << peer.LogText();
    // A click on the page gives it the keyboard: the game no longer sees a key.
    SDL_Event click{};
    click.button = {
        SDL_MOUSEBUTTONDOWN,     0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, viewer->BrowserX() + 100,
        viewer->BrowserY() + 100};
    EXPECT_TRUE(platform::WebHandleEvent(click));
    click.button.type = SDL_MOUSEBUTTONUP;
    click.button.state = SDL_RELEASED;
    EXPECT_TRUE(platform::WebHandleEvent(click));
    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    EXPECT_TRUE(platform::WebClaimsEvent(key)) << "the page has the focus";
    SDL_Event repeat = key;
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = SDL_SCANCODE_W;
    EXPECT_FALSE(platform::WebClaimsEvent(repeat)) << "a key the game had before repeats for the game";
    EXPECT_TRUE(platform::WebHandleEvent(key));
    SDL_Event release = key;
    release.key.type = SDL_KEYUP;

    viewer->Hide();
    EXPECT_FALSE(platform::WebClaimsEvent(key)) << "hidden: the keyboard is the game's again";
    EXPECT_TRUE(platform::WebHandleEvent(release))
        << "the release of a key pressed into the page is the page's";
    EXPECT_FALSE(platform::WebClaimsEvent(release));
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 3; })) << peer.LogText();
    EXPECT_EQ(Posts(), (std::vector<std::string>{accepted, accepted, accepted}));
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace
