/*
 * Tests the region-4 item mall when the in-game web engine is turned off, so the shop shows by
 * posting a log-in form page to the desktop's browser. The fixture points the URL opener at a
 * shell script that records its pid, the page it was given and one line per start, and it loads a
 * deployment file that names the shop address. The tests then follow the viewer across frames:
 * created, shown with exactly one post, the opener reaped, and closed with one purchase-box
 * message. They also cover openers that fail, a missing check value, a real peer that checks the
 * posted form, and the frame placement arithmetic.
 */
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "platform/process/ProgramStart.h"
#include "platform/web/WebEvents.h"
#include "shell/Deployment.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TempDir.h"
#include "ui/trade/CWebPageViewer.h"

namespace
{

// The kernel's word: a started process that was waited for is gone; one that ended and was not
// waited for stays as a zombie, which signal 0 still reaches.
bool Gone(int64_t pid)
{
    // The ESRCH test keeps other kill failures, such as a permission error, from counting as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Region 4's item mall where the web engine cannot start (turned off here): the viewer made on the
// first frame of code 18, shown (its log-in page posted to a fake desktop browser that keeps a
// copy of every page) on the next, closed by its button. The engine's own path is
// tests/ui/trade/render/WebShopPageTest.cpp.
class WebShopViewerTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // The three variables are saved before the test changes them and restored in TearDown, so
        // the tests leave the process environment as they found it.
        Save("CLIENT_URL_OPENER", savedOpener);
        Save("XDG_RUNTIME_DIR", savedRuntime);
        Save("CLIENT_WEB_ENGINE", savedEngine);
        ::setenv("CLIENT_WEB_ENGINE", "off", 1);
        // Writing the placeholder file creates the runtime folder, which is then limited to its
        // owner before it becomes XDG_RUNTIME_DIR.
        dir.Write("runtime/.keep", "");
        ::chmod(dir.File("runtime").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", dir.File("runtime").c_str(), 1);
        dir.Write("browser.sh", "#!/bin/sh\necho $$ >> '" + dir.File("pids.txt") +
                                    "'\ncat \"${1#file://}\" >> '" + dir.File("pages.txt") + "'\necho >> '" +
                                    dir.File("opened.txt") + "'\n");
        ::chmod(dir.File("browser.sh").c_str(), 0700);
        ::setenv("CLIENT_URL_OPENER", dir.File("browser.sh").c_str(), 1);
        dir.Write("data/Deployment.cfg", "[WebShop]\nCashShop = http://127.0.0.1:9/cb_auth.action\n");
        {
            // The working directory is switched only while loading, so the relative
            // data/Deployment.cfg resolves inside the temporary folder.
            testkit::ScopedWorkingDir cwd(dir.Path());
            LoadDeployment();
        }
        // The account id holds a quote, angle bracket, ampersand and equals sign, so the test can
        // check that the page escapes it; the 40 'C's give a visible check value.
        std::memcpy(net.AccountId, "a\"<&=b", 6);
        std::memset(net.CashShopCheck, 'C', 40);
        TheNetWork = &net;
    }
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        // The manager and its viewer are destroyed while TheNetWork still points at net, before
        // the deployment and environment are reset.
        mgr.reset();
        TheNetWork = nullptr;
        ResetDeployment();
        Restore("CLIENT_URL_OPENER", savedOpener);
        Restore("XDG_RUNTIME_DIR", savedRuntime);
        Restore("CLIENT_WEB_ENGINE", savedEngine);
        RequestSwitchFixture::TearDown();
    }
    static void Save(const char* name, std::string& into)
    {
        const char* v = std::getenv(name);
        // Save stores a one-byte marker for an unset variable, and Restore reads that marker as
        // "unset it again".
        into = v ? v : std::string("\x01");
    }
    static void Restore(const char* name, const std::string& value)
    {
        if (value == "\x01")
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    CWebPageViewer* Viewer() const { return uitest::NpcWindow<CWebPageViewer>(*mgr, NpcWebPageViewer); }
    int Posts(int atLeast)
    {
        // Polls for up to 200 rounds of 10 ms for at least atLeast newlines and returns the count
        // last seen, which can be below atLeast on timeout; Posts(0) returns the current count at
        // once.
        int n = 0;
        for (int i = 0; i < 200; ++i)
        {
            n = 0;
            for (char c : dir.Read("opened.txt"))
                n += c == '\n';
            if (n >= atLeast)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return n;
    }
    void CloseButton()
    {
        const int32_t bx = Viewer()->x + 780, by = Viewer()->y + 12;
        // Ten frames with the mouse up over the button come before the click, so the click starts
        // from a released button.
        for (int i = 0; i < 10; ++i)
        {
            Mouse(bx, by, false);
            Frame();
        }
        Click(bx, by);
    }

    testkit::TempDir dir;
    std::string savedOpener, savedRuntime, savedEngine;
    CNetWork net;
    ScopedServiceRegion region{4};
};

TEST_F(WebShopViewerTest, OpenCloseReopenPostsOncePerShowing)
{
    testkit::LogCapture log;
    PendingUiRequest = UiRequest::ItemMall;
    Frame();
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Viewer()->shown, 0);
    EXPECT_EQ(Viewer()->browser, nullptr);
    EXPECT_TRUE(log.Contains("The web shop cannot show inside the game: the web engine is turned off "
                             "(CLIENT_WEB_ENGINE=off). It opens in the desktop's browser instead."));
    // The post waits for the frame that shows the viewer, not the frame that creates it.
    EXPECT_EQ(Posts(0), 0) << "the desktop's browser is not opened before the shop shows";
    Frame();
    ASSERT_EQ(Viewer()->shown, 1);
    const std::string page = Viewer()->pageFile;
    EXPECT_FALSE(page.empty());
    EXPECT_EQ(Posts(1), 1);
    // Shown over many frames, the opener runs once and is waited for.
    const int64_t opener = std::stoll(dir.Read("pids.txt"));
    // Frames keep running until the opener's pid is gone, which shows that the frame loop waits
    // for the child it started.
    for (int i = 0; i < 200 && !Gone(opener); ++i)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Gone(opener)) << "no finished opener left behind";
    EXPECT_EQ(Viewer()->shown, 1);
    EXPECT_EQ(Posts(1), 1);
    CloseButton();
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(Viewer()->shown, 0);
    EXPECT_NE(::access(page.c_str(), F_OK), 0) << "the page goes when the viewer hides";
    EXPECT_EQ(Sent(), std::vector<std::string>{"ItemBox_2705"});
    EXPECT_FALSE(mgr->Npc(NpcPointShop));

    sent.Clear();
    PendingUiRequest = UiRequest::ItemMall;
    Frame();
    EXPECT_EQ(Viewer()->shown, 1) << "the same viewer shows again";
    CloseButton();
    EXPECT_EQ(Posts(2), 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"ItemBox_2705"});
    // Closed at once: the window pump waits for the opener.
    const std::string pids = dir.Read("pids.txt");
    // The second opener's pid is read from the second line of pids.txt; stoll stops at the
    // trailing newline.
    const int64_t second = std::stoll(pids.substr(pids.find('\n') + 1));
    for (int i = 0; i < 200 && !Gone(second); ++i)
    {
        // Here the viewer is already hidden, so only the engine pump is driven, and it alone must
        // reap the opener.
        platform::WebPumpEngine();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Gone(second));
    const std::string pages = dir.Read("pages.txt");
    EXPECT_NE(pages.find("action=\"http://127.0.0.1:9/cb_auth.action\""), std::string::npos) << pages;
    // The account id appears HTML-escaped in the form's value attribute.
    EXPECT_NE(pages.find("name=\"id\" value=\"a&quot;&lt;&amp;=b\""), std::string::npos) << pages;
    EXPECT_NE(pages.find("name=\"chk\" value=\"" + std::string(40, 'C') + "\""), std::string::npos);
}

// Where no desktop browser starts (the opener missing, or ending with xdg-open's "no browser tool"
// status), each click tries once: the chat says so, the request ends, no form page stays behind.
TEST_F(WebShopViewerTest, WhereNoBrowserStartsEachClickTriesOnceAndTheChatSaysSo)
{
    // The failing opener notes each start, then exits with status 3.
    dir.Write("failing.sh", "#!/bin/sh\necho >> '" + dir.File("attempts.txt") + "'\nexit 3\n");
    ::chmod(dir.File("failing.sh").c_str(), 0700);
    struct Case
    {
        const char* name;
        std::string opener;
        bool counted; // the opener notes each start
    };
    const Case cases[] = {
        {"a missing opener", dir.File("missing"), false},
        {"an opener that fails", dir.File("failing.sh"), true},
    };
    const std::string told = "17:The item mall could not be opened: no web browser started.";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::setenv("CLIENT_URL_OPENER", c.opener.c_str(), 1);
        printed.clear();
        ::unlink(dir.File("attempts.txt").c_str());
        for (int click = 1; click <= 2; ++click)
        {
            PendingUiRequest = UiRequest::ItemMall;
            // Up to 300 frames of 5 ms are allowed for the request to end, and then 30 more frames
            // check that nothing reopens or retries.
            for (int i = 0; i < 300 && PendingUiRequest == UiRequest::ItemMall; ++i)
            {
                Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(PendingUiRequest, UiRequest::None);
            for (int i = 0; i < 30; ++i)
                Frame();
            ASSERT_NE(Viewer(), nullptr);
            EXPECT_EQ(Viewer()->shown, 0);
            EXPECT_EQ(Viewer()->pageFile, "");
            // The chat message is printed once per click, so after the second click it has
            // appeared twice.
            EXPECT_EQ(printed, std::vector<std::string>(size_t(click), told));
            if (c.counted)
            {
                EXPECT_EQ(dir.Read("attempts.txt"), std::string(size_t(click), '\n'))
                    << "one start per click";
            }
            std::error_code error;
            // Every click must leave the viewer's runtime folder empty; with the error_code form
            // of the iterator, a missing folder yields no entries instead of throwing.
            for (const auto& entry :
                 std::filesystem::directory_iterator(dir.File("runtime/orvane-web"), error))
                ADD_FAILURE() << "left behind: " << entry.path();
        }
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << "nothing was shown, so nothing was bought";
    }
}

// Without a check value (no login in region 4) nothing is posted, and nothing is told.
TEST_F(WebShopViewerTest, WithoutACheckValueNothingIsPosted)
{
    std::memset(net.CashShopCheck, 0, sizeof net.CashShopCheck);
    PendingUiRequest = UiRequest::ItemMall;
    // Three frames, one more than the open-close test needs to show the shop.
    Frame();
    Frame();
    Frame();
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Viewer()->shown, 0);
    EXPECT_EQ(Viewer()->pageFile, "");
    EXPECT_EQ(dir.Read("opened.txt"), "");
    EXPECT_TRUE(printed.empty());
}

// The whole web path: the check value derived at a region-4 login, the viewer's page read and posted
// by a fake browser (tests/peer/fake_browser.py, urllib) to the peer's log-in page
// (tests/peer/web_endpoint.py), which checks the body and chk with hashlib.
TEST_F(WebShopViewerTest, ThePeersLogInPageAcceptsThePost)
{
    const std::string peer = (testkit::SourceDir() / "tests" / "peer").string();
    // The peer endpoint writes the port it listens on to port.txt, which is polled for up to 500
    // rounds of 10 ms before the deployment file is rewritten with that port and the salt.
    const int64_t endpoint = platform::StartProgramIn(
        "/usr/bin", "python3",
        {peer + "/web_endpoint.py", "--password", "pw&=1", "--salt", "0123456789ABCDEF", "--record",
         dir.File("posts.txt"), "--port-file", dir.File("port.txt")});
    ASSERT_GT(endpoint, 0);
    for (int i = 0; i < 500 && dir.Read("port.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string port = dir.Read("port.txt");
    ASSERT_FALSE(port.empty());
    dir.Write("data/Deployment.cfg", "[WebShop]\nCashShop = http://127.0.0.1:" + port +
                                         "/cb_auth.action\nSalt = 0123456789ABCDEF\n");
    {
        testkit::ScopedWorkingDir cwd(dir.Path());
        LoadDeployment();
    }
    ::setenv("CLIENT_URL_OPENER", (peer + "/fake_browser.py").c_str(), 1);
    // The login reply of a region-4 login derives the check value.
    std::memset(net.CashShopCheck, 0, sizeof net.CashShopCheck);
    std::memset(net.AccountId, 0, sizeof net.AccountId);
    std::memcpy(net.AccountId, "a\"<&=b c", 8);
    std::memcpy(net.PasswordBlock, "pw&=1", 5);
    const uint8_t session[16] = {};
    // The check value and account are zeroed first, so only this login call can supply the check
    // value that lets the viewer show two frames later.
    net.OnLogin_Account(0, 84, 100, session);

    PendingUiRequest = UiRequest::ItemMall;
    Frame();
    Frame();
    ASSERT_EQ(Viewer()->shown, 1);
    std::string posts;
    for (int i = 0; i < 500 && posts.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        posts = dir.Read("posts.txt");
    }
    ::kill(pid_t(endpoint), SIGTERM);
    platform::WaitProgram(endpoint);
    EXPECT_NE(posts.find("\"path\": \"/cb_auth.action\""), std::string::npos) << posts;
    EXPECT_NE(posts.find("\"content_type\": \"application/x-www-form-urlencoded\""), std::string::npos)
        << posts;
    // The id is recorded as a one-element list holding the account id exactly as set, space and
    // escaped characters included.
    EXPECT_NE(posts.find("\"id\": [\"a\\\"<&=b c\"]"), std::string::npos)
        << "one id field, unchanged: " << posts;
    EXPECT_NE(posts.find("\"ok\": true"), std::string::npos) << "chk as hashlib computes it: " << posts;
}

TEST_F(WebShopViewerTest, FramePosition)
{
    // FrameY gives 77 for both a 1024 and an 800 width at height 768, so in these samples the
    // vertical position follows the height alone.
    EXPECT_EQ(CWebPageViewer::FrameX(1024), 112);
    EXPECT_EQ(CWebPageViewer::FrameY(1024, 768), 77);
    EXPECT_EQ(CWebPageViewer::FrameY(800, 600), 23);
    EXPECT_EQ(CWebPageViewer::FrameY(800, 768), 77);
}

} // namespace
