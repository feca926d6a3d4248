// Region 4's web shop with the web engine: the viewer made, shown and hidden as the item mall does
// it, against the test server's log-in page (tests/peer/web_endpoint.py). The page the server
// answers is drawn on OpenGL inside the viewer's frame at the browser's place, and the server's log
// counts one accepted post when the viewer is made, one at the showing and one at the hiding.
// Where the engine cannot start here (no library, no helper programs, no guard) the tests are
// skipped and say why; in CI they fail (tests/kit/WebEngineKit.h).
#include "tests/kit/LogCapture.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/SampleFiles.h"
#include "tests/kit/WebEngineKit.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tests/ui/trade/render/WebViewerDraw.h"
#include "tools/mkdata/MallImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CWebPageViewer.h"

#include <SDL.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "platform/web/WebEvents.h"
#include "shell/Deployment.h"

extern char** environ;

namespace
{

// tests/peer/web_endpoint.py's SHOP_COLOUR, the background of the page of an accepted log-in.
constexpr uint32_t kShopColour = 0x1F5F8B;
constexpr int kEngineWaitMs = 30000;

// An environment variable set for the object's lifetime, and restored (or unset) afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* before = std::getenv(name);
        m_had = before != nullptr;
        m_before = before ? before : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { m_had ? ::setenv(m_name, m_before.c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::string m_before;
    bool m_had = false;
};

class WebShopPageTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The desktop browser's form pages go to a folder of this test's own: a client started
        // beside it clears the shared one.
        std::filesystem::create_directories(dir.File("runtime"));
        std::filesystem::permissions(dir.File("runtime"), std::filesystem::perms::owner_all);
        runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", dir.File("runtime"));
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        testkit::AddSampleFiles<mkdata::WriteMallImages>(files);
        CreateRenderer(recording, 1024, 768);
        SetScreen(1024, 768, 1);
        ASSERT_TRUE(peer.Start(R"({"web_shop": {"port": )" + std::to_string(mkdata::kSampleWebShopPort) +
                               R"(, "password": "tester", "salt": ")" + mkdata::kSampleCashShopSalt +
                               R"(", "answer": ")" + answer +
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
        runtime.reset();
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
        if (!viewer->browser)
            testkit::ExpectWebEngineHere(why);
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

    bool recording = false;      // the posts need no pixels
    std::string answer = "shop"; // how the server answers an accepted log-in (tests/peer/web_endpoint.py)
    testkit::PeerLauncher peer;
    std::unique_ptr<ScopedEnv> runtime;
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

// The engine's page processes (WPEWebProcess, or the helper `name`) this process (or `parent`)
// started that still run (a process that ended and was not reaped yet holds no memory), each with
// its resident memory in MB.
std::vector<std::pair<int, long>> PageProcesses(const std::string& program = "WPEWebProcess", int parent = 0)
{
    std::vector<std::pair<int, long>> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc))
    {
        const int pid = std::atoi(entry->d_name);
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line, name, state;
        int ppid = 0;
        long rssKb = 0;
        for (int lines = 0; pid > 0 && lines < 64 && std::getline(status, line); ++lines)
        {
            if (line.rfind("Name:", 0) == 0)
                name = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.rfind("State:", 0) == 0)
                state = line.substr(line.find_first_not_of(" \t", 6), 1);
            else if (line.rfind("PPid:", 0) == 0)
                ppid = std::atoi(line.c_str() + 5);
            else if (line.rfind("VmRSS:", 0) == 0)
                rssKb = std::atol(line.c_str() + 6);
        }
        // The kernel keeps 15 bytes of a program's name.
        if (ppid == (parent ? parent : ::getpid()) && name == program.substr(0, 15) && state != "Z" &&
            state != "X")
            found.emplace_back(pid, rssKb / 1024);
    }
    ::closedir(proc);
    return found;
}

// The shop's page faulty or hostile: the server answers the log-in with the page `answer` names.
class WebShopFaultyPageTest : public WebShopPageTest
{
protected:
    explicit WebShopFaultyPageTest(const char* kind)
    {
        recording = true;
        answer = kind;
    }
    // Runs the engine until no page process of ours runs; false when one still does after `ms`.
    static bool PageProcessesEndWithin(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!PageProcesses().empty())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            platform::WebPumpEngine();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The page's script allocates without end: the page's process is ended at the memory limit
    // within `withinMs` of the showing and before it takes `peakBoundMb`, while the game draws on
    // (or, for a page whose script never returns (`loops`), may be ended for not answering first);
    // the next showing says why in the log and goes to the desktop's browser; no page process is
    // left.
    void ExpectEndedForMemory(long peakBoundMb, long withinMs, bool loops);
};

class WebShopMemoryTest : public WebShopFaultyPageTest
{
protected:
    WebShopMemoryTest() : WebShopFaultyPageTest("memory") {}
};

// The script allocates a little at a time from a timer, so the engine can measure it between its
// tasks.
TEST_F(WebShopMemoryTest, APageThatEatsMemoryIsEndedAtTheLimitWhileTheGameDraws)
{
    // Far above the limit the engine is given, far below what the page would take without one
    // (the server's page stops at 2 GB, so a failing run stays bounded too).
    ExpectEndedForMemory(1400, kEngineWaitMs, false);
}

class WebShopMemoryLoopTest : public WebShopFaultyPageTest
{
protected:
    WebShopMemoryLoopTest() : WebShopFaultyPageTest("memory_loop") {}
};

// The script allocates as fast as it can inside one loop that never returns, so the engine, which
// measures between the page's tasks, never does: the program's own look at the page processes
// ends it, as soon and as the engine would.
TEST_F(WebShopMemoryLoopTest, APageThatEatsMemoryInOneLoopIsEndedAtTheLimitWhileTheGameDraws)
{
    // The server's loop stops allocating at 2.5 GB (and spins on), so a failing run stays bounded.
    ExpectEndedForMemory(1400, 8000, true);
}

void WebShopFaultyPageTest::ExpectEndedForMemory(long peakBoundMb, long withinMs, bool loops)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    // Timed from the post the page answers: the engine's start of its process before it is not the
    // page's doing, and takes long on a loaded machine.
    ASSERT_TRUE(PumpUntil([&] { return !Posts().empty(); })) << peer.LogText();
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    std::chrono::steady_clock::duration longestPass{};
    long peakMb = 0;
    int passes = 0;
    while (viewer->browser->IsAlive() && peakMb < peakBoundMb &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kEngineWaitMs))
    {
        Draw();
        platform::WebPumpEngine();
        for (const auto& [pid, mb] : PageProcesses())
            peakMb = std::max(peakMb, mb);
        const auto now = std::chrono::steady_clock::now();
        longestPass = std::max(longestPass, now - last);
        last = now;
        ++passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto ms = [](auto d)
    { return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    std::printf("page ran %ld ms, peak %ld MB, %d passes drawn, longest pass %ld ms\n", ms(last - start),
                peakMb, passes, ms(longestPass));
    ASSERT_FALSE(viewer->browser->IsAlive()) << "still running with " << peakMb << " MB";
    EXPECT_LT(ms(last - start), withinMs);
    // A loop that never returns does not answer the question the program puts to a shown page's
    // process either: on a loaded machine, where the page allocates slowly, that can end it first,
    // before its process is far past the limit. A page that allocates from a timer answers between.
    const std::string stop = viewer->browser->StopReason();
    if (loops && stop == "the page's process stopped answering")
        EXPECT_LT(peakMb, 768) << "far past the memory limit, and not ended for it";
    else
        EXPECT_EQ(stop, "the page's process ran out of memory");
    EXPECT_LT(peakMb, peakBoundMb);
    EXPECT_LT(ms(longestPass), 1000) << "the game's frames were held";
    EXPECT_FALSE(Posts().empty()) << peer.LogText();

    const char* saved = std::getenv("CLIENT_URL_OPENER");
    const std::string savedOpener = saved ? saved : "";
    ::setenv("CLIENT_URL_OPENER", "/bin/true", 1);
    viewer->Hide();
    {
        testkit::LogCapture log;
        EXPECT_TRUE(viewer->Show()) << "opened in the desktop's browser";
        std::string text;
        for (const auto& report : log.Reports())
            text += report.text;
        EXPECT_NE(text.find(stop), std::string::npos) << text;
    }
    EXPECT_EQ(viewer->browser, nullptr);
    saved ? ::setenv("CLIENT_URL_OPENER", savedOpener.c_str(), 1) : ::unsetenv("CLIENT_URL_OPENER");
    viewer.reset();
    EXPECT_TRUE(PageProcessesEndWithin(3000));
}

class WebShopSpinTest : public WebShopFaultyPageTest
{
protected:
    WebShopSpinTest() : WebShopFaultyPageTest("spin") {}
};

// A page whose script never returns takes no request from the engine: its process ends with the
// viewer (as the client ends), not some seconds after.
TEST_F(WebShopSpinTest, APageProcessEndsWithTheViewer)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    // Time for the answer to arrive and its script to start.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until)
    {
        Draw();
        platform::WebPumpEngine();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(PageProcesses().empty());
    viewer.reset();
    EXPECT_TRUE(PageProcessesEndWithin(3000)) << "a page process outlived the viewer";
}

// The page goes on to a file the server sends to be saved (the page sets its location to it): the
// shop saves nothing. HOME and the download folder (the user-dirs file under XDG_CONFIG_HOME) are
// folders of the test's own, set before the engine starts (it reads them once, in this test's
// process), and each holds a file of the player's under the name one answer suggests. The
// engine's caches go to a third folder.
class WebShopDownloadTest : public WebShopFaultyPageTest, public testing::WithParamInterface<const char*>
{
protected:
    WebShopDownloadTest() : WebShopFaultyPageTest(GetParam()) {}
    void SetUp() override
    {
        // The same name as tests/peer/web_endpoint.py's DOWNLOAD_EXISTING_NAME.
        dir.Write("home/notes.txt", "the player's notes in the home folder\n");
        dir.Write("downloads/notes.txt", "the player's notes in the download folder\n");
        dir.Write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + dir.File("downloads") + "\"\n");
        home = std::make_unique<ScopedEnv>("HOME", dir.File("home"));
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", dir.File("config"));
        // The engine's own caches (GLib's settings store) would go under HOME.
        cache = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", dir.File("cache"));
        WebShopFaultyPageTest::SetUp();
    }
    void TearDown() override
    {
        WebShopFaultyPageTest::TearDown();
        cache.reset();
        config.reset();
        home.reset();
    }
    // Every file under the two folders, by path, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const char* folder : {"home", "downloads"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / folder))
            {
                const std::string name = std::filesystem::relative(entry.path(), dir.Path()).string();
                files[name] = entry.is_regular_file() ? dir.Read(name) : "(not a plain file)";
            }
        return files;
    }

    std::unique_ptr<ScopedEnv> home, config, cache;
};

TEST_P(WebShopDownloadTest, NothingIsSavedAndTheLogSaysADownloadWasRefused)
{
    const std::map<std::string, std::string> before = Files();
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    testkit::LogCapture log;
    // The post at the making loads the page, which goes on to the file at once.
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("download was refused"); })) << peer.LogText();
    // Time for a download that was not refused to be written.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until)
    {
        platform::WebPumpEngine();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Files(), before);
    const auto& reports = log.Reports();
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const auto& report)
                            { return report.text.find("download was refused") != std::string::npos; }),
              1)
        << "one line for the one request";
    EXPECT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    EXPECT_EQ(Posts().size(), 1u) << peer.LogText();
}

// An executable of a type no page shows, and a text file a page could show, under the name of a
// file already there; each sent as an attachment.
INSTANTIATE_TEST_SUITE_P(Answers, WebShopDownloadTest, testing::Values("download", "download_existing"),
                         [](const testing::TestParamInfo<const char*>& info) { return info.param; });

// The page's script keeps its process from answering: a loop that never returns, or alert() after
// alert() (each answered at once, as the shop shows no dialogs). Shown, the page's process is asked
// for an answer every few seconds and is ended once it has run some seconds without answering (the
// loop). The dialogs keep it from answering too, but it hardly runs: each waits for the game's
// process to answer it. So it is ended as it is hidden, where nothing asks it: the showing's (or
// the hiding's) post waits behind the answer, which never finishes loading, for the answer's limit
// (10 s); then the page's process, which does not take the form page, is ended at the form page's
// limit (10 s). The viewer takes the path of a stopped page: the next showing says why in the log
// and posts through the desktop's browser (a fake one that posts the form as a browser would).
struct StalledPage
{
    const char* answer;
    bool shown;
    long endedWithinMs; // of the showing, or of the hiding's post
    const char* reason;
    // What may end it first on a loaded machine, or null.
    const char* loadedReason = nullptr;
};

void PrintTo(const StalledPage& page, std::ostream* out)
{
    *out << page.answer << (page.shown ? " shown" : " hidden");
}

class WebShopStalledPageTest : public WebShopFaultyPageTest, public testing::WithParamInterface<StalledPage>
{
protected:
    WebShopStalledPageTest() : WebShopFaultyPageTest(GetParam().answer) {}
};

TEST_P(WebShopStalledPageTest, ThePageIsEndedAndLaterShowingsStillPost)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    const ScopedEnv opener("CLIENT_URL_OPENER",
                           (testkit::SourceDir() / "tests" / "peer" / "fake_browser.py").string());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    if (GetParam().shown)
        ASSERT_TRUE(viewer->Show());
    else
        viewer->Hide();
    ASSERT_NE(viewer->browser, nullptr) << "the page was ended before the showing";
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    std::chrono::steady_clock::duration longestPass{};
    while (viewer->browser->IsAlive() && last - start < std::chrono::milliseconds(kEngineWaitMs))
    {
        Draw();
        platform::WebPumpEngine();
        const auto now = std::chrono::steady_clock::now();
        longestPass = std::max(longestPass, now - last);
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto ms = [](auto d)
    { return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    std::printf("page ended after %ld ms, longest pass %ld ms\n", ms(last - start), ms(longestPass));
    ASSERT_FALSE(viewer->browser->IsAlive()) << "still running after " << ms(last - start) << " ms";
    EXPECT_LT(ms(last - start), GetParam().endedWithinMs);
    const std::string stop = viewer->browser->StopReason();
    if (!GetParam().loadedReason || stop != GetParam().loadedReason)
    {
        EXPECT_EQ(stop, GetParam().reason);
    }
    EXPECT_LT(ms(longestPass), 1000) << "the game's frames were held";
    EXPECT_TRUE(PageProcessesEndWithin(3000)) << "the page's process outlived its end";

    const size_t posted = Posts().size();
    viewer->Hide();
    {
        testkit::LogCapture log;
        ASSERT_TRUE(viewer->Show()) << "opened in the desktop's browser";
        EXPECT_TRUE(log.Contains(stop));
    }
    EXPECT_EQ(viewer->browser, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == posted + 1; })) << peer.LogText();
    viewer->Hide();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == posted + 2; })) << peer.LogText();
    const std::string accepted = "/cb_auth.action\ttester\t1";
    EXPECT_EQ(Posts(), std::vector<std::string>(posted + 2, accepted));
}

// The loop: the question every 2 s and the 5 s the process runs without answering it (or as much
// after the engine's own report of the showing's form page), with room for a loaded machine, where
// the loop runs on a share of a core; where that share is below a fourth, the showing's post, which
// waits behind the answer for its limit, reaches the form page's limit first (20 s). The dialogs:
// the answer's limit, then the form page's limit. Each with some seconds to spare.
constexpr const char* kSilentStop = "the page's process stopped answering";
constexpr const char* kFormPageStop = "the page's process did not load the form page within 10 s";
INSTANTIATE_TEST_SUITE_P(Pages, WebShopStalledPageTest,
                         testing::Values(StalledPage{"spin", true, 30000, kSilentStop, kFormPageStop},
                                         StalledPage{"alert", true, 24000, kFormPageStop},
                                         StalledPage{"alert", false, 24000, kFormPageStop}),
                         [](const testing::TestParamInfo<StalledPage>& info)
                         { return std::string(info.param.answer) + (info.param.shown ? "" : "_hidden"); });

class WebShopEndlessTest : public WebShopFaultyPageTest
{
protected:
    WebShopEndlessTest() : WebShopFaultyPageTest("endless") {}
};

// Every answer streams a byte a second and never finishes: the showing's and the hiding's log-ins
// still reach the server, each once the answer before it had its time.
TEST_F(WebShopEndlessTest, LaterPostsReachTheServerBehindAnAnswerThatNeverFinishes)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 2; })) << peer.LogText();
    viewer->Hide();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 3; })) << peer.LogText();
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 4; })) << peer.LogText();
    const std::string accepted = "/cb_auth.action\ttester\t1";
    EXPECT_EQ(Posts(), (std::vector<std::string>(4, accepted)));
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// Pages the program's watchdog ends: the game draws on meanwhile, and after the stop the next
// showing says why and posts the log-in (in the desktop's browser, here the test server's fake
// one, where the engine shows no page any more).
class WebShopWatchedPageTest : public WebShopFaultyPageTest
{
protected:
    explicit WebShopWatchedPageTest(const char* kind) : WebShopFaultyPageTest(kind) {}
    static long Ms(std::chrono::steady_clock::duration d)
    {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    // The engine's network process's memory (MB; 0 when none runs).
    static long NetworkMb()
    {
        long mb = 0;
        for (const auto& [pid, rss] : PageProcesses("WPENetworkProcess"))
            mb = std::max(mb, rss);
        return mb;
    }
    // Draws and runs the engine as the game's frames do until `done` holds or `ms` have passed,
    // noting the longest pass (without the test's own look at the processes, which on a loaded
    // machine with many processes takes long) and the network process's peak.
    bool DrawUntil(const std::function<bool()>& done, long ms)
    {
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (!done())
        {
            if (last - start > std::chrono::milliseconds(ms))
                return false;
            Draw();
            platform::WebPumpEngine();
            const auto looked = std::chrono::steady_clock::now();
            peakNetworkMb = std::max(peakNetworkMb, NetworkMb());
            const auto look = std::chrono::steady_clock::now() - looked;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            longestPassMs = std::max(longestPassMs, Ms(now - last - look));
            last = now;
        }
        return true;
    }
    // A page that lived through the making's and the showing's posts: the game's frames were not
    // held, and a hide and a show post as well, from the same living page.
    void ExpectLaterHideAndShowPost()
    {
        EXPECT_LT(longestPassMs, 1000) << "the game's frames were held";
        viewer->Hide();
        ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 3; })) << peer.LogText();
        ASSERT_TRUE(viewer->Show());
        ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 4; })) << peer.LogText();
        EXPECT_EQ(Posts(), std::vector<std::string>(4, "/cb_auth.action\ttester\t1"));
        EXPECT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    }
    void ExpectNextShowingPosts(const std::string& reason)
    {
        EXPECT_LT(longestPassMs, 1000) << "the game's frames were held";
        const char* saved = std::getenv("CLIENT_URL_OPENER");
        const std::string savedOpener = saved ? saved : "";
        ::setenv("CLIENT_URL_OPENER", (testkit::SourceDir() / "tests" / "peer" / "fake_browser.py").c_str(),
                 1);
        viewer->Hide();
        const size_t posted = Posts().size();
        {
            testkit::LogCapture log;
            EXPECT_TRUE(viewer->Show());
            std::string text;
            for (const auto& report : log.Reports())
                text += report.text;
            EXPECT_NE(text.find(reason), std::string::npos) << text;
        }
        EXPECT_TRUE(PumpUntil([&] { return Posts().size() > posted; })) << peer.LogText();
        saved ? ::setenv("CLIENT_URL_OPENER", savedOpener.c_str(), 1) : ::unsetenv("CLIENT_URL_OPENER");
        EXPECT_EQ(Posts().back(), "/cb_auth.action\ttester\t1");
        viewer.reset();
        EXPECT_TRUE(PageProcessesEndWithin(3000)) << "a page process outlived the viewer";
    }

    long longestPassMs = 0, peakNetworkMb = 0;
};

class WebShopBlobTest : public WebShopWatchedPageTest
{
protected:
    WebShopBlobTest() : WebShopWatchedPageTest("blobs") {}
};

// A page's Blobs are kept in the engine's network process, not in the page's: past the limit the
// page is ended, which frees them there; what stays over ends the engine. Either way the network
// process is back within the limit a moment later. On a loaded machine the engine's own check of
// its network process (given the same limit) can come first: it ends and restarts that process,
// the page's Blobs go with it and the page lives on, its memory held all the same.
TEST_F(WebShopBlobTest, APageThatKeepsMakingBlobsIsEndedAtTheNetworkProcesssLimit)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    const auto start = std::chrono::steady_clock::now();
    // The server's page stops making Blobs at 3 GB, so a failing run stays bounded.
    bool restartedByTheEngine = false;
    DrawUntil(
        [&]
        {
            restartedByTheEngine = peakNetworkMb > 512 && NetworkMb() < 256;
            return !viewer->browser->IsAlive() || peakNetworkMb >= 1000 || restartedByTheEngine;
        },
        kEngineWaitMs);
    const long endedMs = Ms(std::chrono::steady_clock::now() - start);
    const long peakMb = peakNetworkMb;
    const bool back = DrawUntil([&] { return NetworkMb() <= 512; }, 8000);
    std::printf("page ended after %ld ms, network process peak %ld MB, then %ld MB; longest pass %ld ms\n",
                endedMs, peakMb, NetworkMb(), longestPassMs);
    EXPECT_LT(peakMb, 1000);
    EXPECT_TRUE(back) << "the network process still holds " << NetworkMb() << " MB";
    if (viewer->browser->IsAlive())
    {
        ASSERT_TRUE(restartedByTheEngine) << "still running with the network process at " << peakMb << " MB";
        EXPECT_LT(longestPassMs, 1000) << "the game's frames were held";
        return;
    }
    // The page's process keeps some of the Blobs' data too; on a loaded machine, where the network
    // process takes them in late, it can be first past its own limit.
    EXPECT_NE(viewer->browser->StopReason().find("process ran out of memory"), std::string::npos)
        << viewer->browser->StopReason();
    ExpectNextShowingPosts("ran out of memory");
}

// The client's process killed while its page's script allocates in a loop that never returns: the
// client's watchdog goes with it, and the kernel ends the page's process (its parent-death signal,
// set by the guard library the engine's processes load). The client is a program of its own,
// web_page_child beside this test, that opens the page as the viewer does.
class WebShopKilledClientTest : public WebShopFaultyPageTest
{
protected:
    WebShopKilledClientTest() : WebShopFaultyPageTest("memory_loop") {}
    // Whether the process `pid` still runs (a process that ended, reaped or not, holds nothing).
    static bool Runs(int pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' &&
               text[close + 2] != 'X';
    }
};

TEST_F(WebShopKilledClientTest, ThePageProcessEndsWithinASecondOfTheClientsDeath)
{
    const std::filesystem::path child =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "web_page_child";
    const std::string output = dir.File("child.txt");
    const std::string check = net.CashShopCheck;
    std::vector<std::string> args = {child.string(), DeploymentCashShopPage(), "tester", check};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t client = -1;
    ASSERT_EQ(::posix_spawn(&client, child.c_str(), &actions, nullptr, argv.data(), environ), 0) << child;
    posix_spawn_file_actions_destroy(&actions);
    // The page's process, once its script has taken 200 MB (the child's watchdog ends it at 512).
    int page = 0;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEngineWaitMs);
    while (page == 0 && std::chrono::steady_clock::now() < end && ::waitpid(client, &status, WNOHANG) == 0)
    {
        for (const auto& [pid, mb] : PageProcesses("WPEWebProcess", client))
            if (mb >= 200)
                page = pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // 77: the engine cannot start here (web_page_child says why).
    if (page == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 77)
    {
        testkit::ExpectWebEngineHere(dir.Read("child.txt"));
        GTEST_SKIP() << dir.Read("child.txt");
    }
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_NE(page, 0) << "the page never allocated; the child said:\n"
                       << dir.Read("child.txt") << peer.LogText();
    while (Runs(page) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long ms =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed)
                 .count());
    std::printf("the page's process ended %ld ms after the client\n", ms);
    EXPECT_FALSE(Runs(page)) << "the page's process still runs 3 s after the client's death";
    EXPECT_LT(ms, 1000);
    if (Runs(page))
        ::kill(page, SIGKILL);
}

class WebShopStoredDataTest : public WebShopWatchedPageTest
{
protected:
    WebShopStoredDataTest() : WebShopWatchedPageTest("indexeddb") {}
};

// A page's IndexedDB is kept in the engine's network process (in memory: the store is ephemeral),
// and outlives the page's process. The page stores 160 MB there, below that process's limit, then
// allocates in its own process until it is ended at the limit: what it stored is cleared, the
// network process falls back well below the limit, and a later page starts and posts.
TEST_F(WebShopStoredDataTest, APageThatFillsIndexedDbIsEndedAndWhatItStoredGoesWithIt)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    const auto start = std::chrono::steady_clock::now();
    // Each value's copy into the network process waits for a core on a loaded machine.
    DrawUntil([&] { return !viewer->browser->IsAlive(); }, 2 * kEngineWaitMs);
    const long endedMs = Ms(std::chrono::steady_clock::now() - start);
    const long atEndMb = NetworkMb();
    ASSERT_FALSE(viewer->browser->IsAlive())
        << "still running with the network process at " << atEndMb << " MB";
    EXPECT_EQ(viewer->browser->StopReason(), "the page's process ran out of memory");
    // Idle, it holds some 40-60 MB.
    const bool back = DrawUntil([&] { return NetworkMb() < 120; }, 10000);
    std::printf("page ended after %ld ms, the network process at %ld MB then, %ld MB after; longest pass %ld "
                "ms\n",
                endedMs, atEndMb, NetworkMb(), longestPassMs);
    EXPECT_TRUE(back) << "the network process still holds " << NetworkMb() << " MB";
    EXPECT_LT(longestPassMs, 1000) << "the game's frames were held";
    viewer.reset();
    ASSERT_TRUE(PageProcessesEndWithin(3000));
    const size_t posted = Posts().size();
    ASSERT_TRUE(MakeViewer(why)) << why;
    EXPECT_TRUE(PumpUntil([&] { return Posts().size() > posted; })) << peer.LogText();
    EXPECT_EQ(Posts().back(), "/cb_auth.action\ttester\t1");
}

// A page that compiles many distinct WebGL programs: the GL driver's shader cache, which would keep
// each one under the player's cache folder, is off for the engine's processes, and nothing is
// written there. XDG_CACHE_HOME is the test's own folder, set before the engine starts.
class WebShopShaderCacheTest : public WebShopWatchedPageTest
{
protected:
    WebShopShaderCacheTest() : WebShopWatchedPageTest("webgl_programs") {}
    void SetUp() override
    {
        cache = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", dir.File("cache"));
        WebShopWatchedPageTest::SetUp();
    }
    void TearDown() override
    {
        WebShopWatchedPageTest::TearDown();
        cache.reset();
    }
    // Every file under the cache folder, with its size.
    std::map<std::string, uintmax_t> CacheFiles() const
    {
        std::map<std::string, uintmax_t> files;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(dir.Path() / "cache", error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_regular_file())
                files[std::filesystem::relative(it->path(), dir.Path()).string()] = it->file_size();
        return files;
    }

    std::unique_ptr<ScopedEnv> cache;
};

TEST_F(WebShopShaderCacheTest, APagesWebGlProgramsAreNotKeptInTheCacheFolder)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    // The page turns to the shop's colour once it has made every program, grey where it has no
    // WebGL.
    const auto done = [&]
    {
        const auto& frame = viewer->browser->FramePixels();
        return frame.size() > 100 && (frame[frame.size() / 2] & 0xFFFFFF) == kShopColour;
    };
    const auto without = [&]
    {
        const auto& frame = viewer->browser->FramePixels();
        return frame.size() > 100 && (frame[frame.size() / 2] & 0xFFFFFF) == 0x808080;
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        DrawUntil([&] { return done() || without() || !viewer->browser->IsAlive(); }, 2 * kEngineWaitMs))
        << "the page did not make its programs in time";
    ASSERT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    if (without())
        GTEST_SKIP() << "the page found no WebGL here";
    std::printf("the page made its programs in %ld ms\n", Ms(std::chrono::steady_clock::now() - start));
    viewer.reset();
    ASSERT_TRUE(PageProcessesEndWithin(3000));
    size_t files = 0;
    uintmax_t bytes = 0;
    std::string some;
    for (const auto& [name, size] : CacheFiles())
    {
        bytes += size;
        if (++files <= 3)
            some += name + "\n";
    }
    EXPECT_EQ(files, 0u) << bytes << " bytes written under XDG_CACHE_HOME, among them:\n" << some;
}

// The page's script keeps a core busy, from short timers on the page's own thread (which still
// answers between them) or from a worker: shown, that is the page's own business; hidden, nothing
// the player sees needs it, and it is ended within a few seconds: 3 where it has a core to itself,
// up to 10 where a loaded machine gives it a fifth of one.
class WebShopBusyTest : public WebShopWatchedPageTest, public testing::WithParamInterface<const char*>
{
protected:
    WebShopBusyTest() : WebShopWatchedPageTest(GetParam()) {}
};

TEST_P(WebShopBusyTest, APageThatKeepsACoreBusyWhileTheShopIsHiddenIsEnded)
{
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 2; })) << peer.LogText();
    EXPECT_FALSE(DrawUntil([&] { return !viewer->browser->IsAlive(); }, 4000))
        << viewer->browser->StopReason();
    viewer->Hide();
    const auto hidden = std::chrono::steady_clock::now();
    DrawUntil([&] { return !viewer->browser->IsAlive(); }, 14000);
    const long endedMs = Ms(std::chrono::steady_clock::now() - hidden);
    std::printf("%s page ended %ld ms after the hiding; longest pass %ld ms\n", GetParam(), endedMs,
                longestPassMs);
    ASSERT_FALSE(viewer->browser->IsAlive());
    EXPECT_EQ(viewer->browser->StopReason(), "the page's process kept a core busy while the shop was hidden");
    EXPECT_LT(endedMs, 12000);
    ExpectNextShowingPosts("kept a core busy");
}

INSTANTIATE_TEST_SUITE_P(Pages, WebShopBusyTest, testing::Values("busy", "busy_worker"),
                         [](const testing::TestParamInfo<const char*>& info) { return info.param; });

class WebShopSlowStartTest : public WebShopWatchedPageTest
{
protected:
    WebShopSlowStartTest() : WebShopWatchedPageTest("shop") { recording = false; }
};

// On a loaded machine the engine's page process can take many seconds to start. Here it is stopped
// as soon as it appears and let go after longer than every limit, while the viewer is made and
// shown at once (a click on the item mall's button): the process has run nothing of the server's,
// so it is not ended; its requests wait for it, and once it runs the log-in is posted and the
// shop's page drawn. Later hidings and showings post as ever.
TEST_F(WebShopSlowStartTest, APageProcessHeldAtItsStartIsNotEndedAndPostsOnceItRuns)
{
    constexpr auto kHeld = std::chrono::seconds(12);
    std::atomic<bool> stopWatching{false};
    std::atomic<int> held{0};
    std::thread holder(
        [&]
        {
            while (!stopWatching && held == 0)
            {
                const auto processes = PageProcesses();
                if (!processes.empty() && ::kill(processes.front().first, SIGSTOP) == 0)
                    held = processes.front().first;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    std::string why;
    const bool made = MakeViewer(why) && viewer->Show();
    const auto start = std::chrono::steady_clock::now();
    const bool caught = made && DrawUntil([&] { return held != 0; }, kEngineWaitMs);
    stopWatching = true;
    holder.join();
    const auto release = [&]
    {
        if (held != 0)
            ::kill(held, SIGCONT);
        held = 0;
    };
    if (!made)
    {
        release();
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(caught) << "no page process appeared";
    const bool ended = DrawUntil([&] { return !viewer->browser->IsAlive(); },
                                 long(std::chrono::duration_cast<std::chrono::milliseconds>(kHeld).count()));
    release();
    ASSERT_FALSE(ended) << viewer->browser->StopReason();
    EXPECT_TRUE(Posts().empty()) << "posted while held";

    // Once it runs, the shop's page is posted and drawn.
    const int32_t left = viewer->BrowserX(), top = viewer->BrowserY();
    ASSERT_TRUE(DrawUntil([&] { return !Posts().empty() && At(left + 700, top + 500) == kShopColour; },
                          kEngineWaitMs))
        << (viewer->browser->IsAlive() ? "" : viewer->browser->StopReason()) << "\n"
        << peer.LogText();
    std::printf("posted and drawn %ld ms after the showing (held %ld ms)\n",
                Ms(std::chrono::steady_clock::now() - start), long(kHeld.count() * 1000));
    ASSERT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    const size_t posted = Posts().size();
    viewer->Hide();
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == posted + 1; })) << peer.LogText();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == posted + 2; })) << peer.LogText();
    EXPECT_EQ(Posts(), std::vector<std::string>(posted + 2, "/cb_auth.action\ttester\t1"));
    EXPECT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
}

class WebShopHeldBackPageTest : public WebShopWatchedPageTest
{
protected:
    WebShopHeldBackPageTest() : WebShopWatchedPageTest("shop") {}
};

// The time the main thread of `pid` has run on a core (ms; 0 when it cannot be read).
long MainThreadRunMs(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNs = 0;
    file >> runNs;
    return long(runNs / 1000000);
}

// On a loaded machine a shown page's process may get a core only now and then. Here it is stopped
// for 8 s at a time and let go for a quarter of a second, twice: a question to it waits up to some
// 6 s by the clock (longer than the 3 s and 2 s it was once given), and is answered as soon as the
// process runs. It has itself run far less than the limit without answering, so it is not ended,
// and the next hiding and showing post as ever.
TEST_F(WebShopHeldBackPageTest, AShownPageProcessGivenLittleOfACoreIsNotEnded)
{
    constexpr auto kStopped = std::chrono::seconds(8);
    constexpr auto kRunning = std::chrono::milliseconds(250);
    constexpr int kRounds = 2;
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(DrawUntil([&] { return Posts().size() == 2 && viewer->browser->IsSettled(); }, kEngineWaitMs))
        << peer.LogText();
    ASSERT_TRUE(viewer->browser->HasRunServersPage());
    const auto processes = PageProcesses();
    ASSERT_FALSE(processes.empty());
    long ranBefore = 0;
    for (const auto& [pid, mb] : processes)
        ranBefore += MainThreadRunMs(pid);
    std::atomic<bool> done{false};
    std::thread holder(
        [&]
        {
            const auto hold = [&](int signal)
            {
                for (const auto& [pid, mb] : processes)
                    ::kill(pid, signal);
            };
            for (int round = 0; round < kRounds && !done; ++round)
            {
                hold(SIGSTOP);
                const auto until = std::chrono::steady_clock::now() + kStopped;
                while (!done && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                hold(SIGCONT);
                std::this_thread::sleep_for(kRunning);
            }
            done = true;
        });
    const auto start = std::chrono::steady_clock::now();
    DrawUntil([&] { return done || !viewer->browser->IsAlive(); }, 2 * kEngineWaitMs);
    done = true;
    holder.join();
    // An ended process reads 0.
    long ranAfter = 0;
    for (const auto& [pid, mb] : processes)
        ranAfter += MainThreadRunMs(pid);
    std::printf("held for %ld ms, the page's main thread ran %ld ms meanwhile; %s\n",
                Ms(std::chrono::steady_clock::now() - start), std::max(0L, ranAfter - ranBefore),
                viewer->browser->IsAlive() ? "alive" : viewer->browser->StopReason().c_str());
    ASSERT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    ExpectLaterHideAndShowPost();
}

// A page left shown, which nothing is sent to: one that starts a loop that never returns some
// seconds after it loaded is ended within a few seconds of it, while a heavy WebGL page, which
// paints all the time and lets its process go between frames, lives on and posts.
struct ShownPage
{
    const char* answer;
    bool spins;
};

void PrintTo(const ShownPage& page, std::ostream* out)
{
    *out << page.answer;
}

class WebShopShownPageTest : public WebShopWatchedPageTest, public testing::WithParamInterface<ShownPage>
{
protected:
    WebShopShownPageTest() : WebShopWatchedPageTest(GetParam().answer) {}
};

TEST_P(WebShopShownPageTest, ASpinningPageIsEndedWhileShownAndAPaintingOneLivesOn)
{
    // tests/peer/web_endpoint.py's SPIN_LATER_SECONDS; then the process is asked every 2 s and
    // ended once it has run 5 s without answering: on a loaded machine, where the loop runs on a
    // share of a core, later (beside six busy loops on a busy machine, 22 s after it spun, on a
    // fourth of a core), so it is given room down to under a fifth of one. The painting page, whose
    // process is asked and answers all the while, is watched for 7 s after the spin would start.
    constexpr long kSpinsAfterMs = 5000, kEndedWithinMs = kSpinsAfterMs + 30000, kLivesOnMs = 12000;
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(DrawUntil([&] { return Posts().size() == 2; }, kEngineWaitMs)) << peer.LogText();
    // The showing's answer loads from here on; its page starts spinning 5 s after.
    const auto answered = std::chrono::steady_clock::now();
    uint64_t paintedAtSpin = 0;
    // How long the page's process ran its main thread from the time it spins (as last seen).
    const auto processes = PageProcesses();
    long runAtSpin = -1, run = 0;
    DrawUntil(
        [&]
        {
            if (Ms(std::chrono::steady_clock::now() - answered) < kSpinsAfterMs)
                paintedAtSpin = viewer->browser->FrameSerial();
            else
            {
                long now = 0;
                for (const auto& [pid, mb] : processes)
                    now += MainThreadRunMs(pid);
                runAtSpin = runAtSpin < 0 ? now : runAtSpin;
                run = std::max(run, now - runAtSpin);
            }
            return !viewer->browser->IsAlive();
        },
        GetParam().spins ? kEndedWithinMs : kLivesOnMs);
    const long ranMs = Ms(std::chrono::steady_clock::now() - answered);
    std::printf("%s page: %s %ld ms after the showing's post, its main thread ran %ld ms of the %ld since it "
                "would spin; %llu frames painted; longest pass %ld ms\n",
                GetParam().answer, viewer->browser->IsAlive() ? "alive" : "ended", ranMs, run,
                ranMs - kSpinsAfterMs, static_cast<unsigned long long>(viewer->browser->FrameSerial()),
                longestPassMs);
    if (GetParam().spins)
    {
        ASSERT_FALSE(viewer->browser->IsAlive()) << "still running " << ranMs << " ms after the answer";
        EXPECT_GT(ranMs, kSpinsAfterMs) << "ended before it spun";
        EXPECT_EQ(viewer->browser->StopReason(), "the page's process stopped answering");
        ExpectNextShowingPosts("stopped answering");
        return;
    }
    ASSERT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    EXPECT_GT(viewer->browser->FrameSerial(), paintedAtSpin + 10) << "the page stopped painting";
    ExpectLaterHideAndShowPost();
}

INSTANTIATE_TEST_SUITE_P(Pages, WebShopShownPageTest,
                         testing::Values(ShownPage{"spin_later", true}, ShownPage{"webgl", false}),
                         [](const testing::TestParamInfo<ShownPage>& info) { return info.param.answer; });

// Busy loops beside a page's process, as on a machine where each of its cores is busy: threads
// that spin, each pinned to one of the cores the process may run on, at the process's priority.
class BusyLoops
{
public:
    BusyLoops(int pid, int perCore)
    {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, id_t(pid));
        if (errno != 0 || ::sched_getaffinity(pid, sizeof cores, &cores) != 0)
            return;
        for (int core = 0; core < CPU_SETSIZE; ++core)
            for (int i = 0; CPU_ISSET(core, &cores) && i < perCore; ++i)
                m_loops.emplace_back([this, core, nice] { Spin(core, nice); });
        while (m_started < int(m_loops.size()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread& loop : m_loops)
            loop.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    // How many loops spin, and whether each is pinned at the process's priority.
    int Count() const { return int(m_loops.size()); }
    bool AllPinned() const { return Count() > 0 && m_pinned == Count(); }

private:
    void Spin(int core, int nice)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        if (::sched_setaffinity(0, sizeof one, &one) == 0 &&
            ::setpriority(PRIO_PROCESS, id_t(::gettid()), nice) == 0)
            ++m_pinned;
        ++m_started;
        while (!m_stop.load(std::memory_order_relaxed))
        {
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_started{0}, m_pinned{0};
    std::vector<std::thread> m_loops;
};

// What the process `pid` has run on a core (its stat line's user and kernel time, its ended threads'
// too), and what the threads it has now have waited, ready, for one (their schedstat lines); ms.
struct ProcessTimes
{
    long ranMs = 0, waitedMs = 0;
};

ProcessTimes TimesOf(int pid)
{
    ProcessTimes times;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(std::min(line.rfind(')') + 1, line.size())));
    std::string field;
    long ticks = 0;
    for (int at = 3; at <= 15 && fields >> field; ++at)
        ticks += at >= 14 ? std::atol(field.c_str()) : 0;
    times.ranMs = ticks * 1000 / ::sysconf(_SC_CLK_TCK);
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    while (const dirent* task = folder ? ::readdir(folder) : nullptr)
    {
        std::ifstream schedstat(tasks + "/" + task->d_name + "/schedstat");
        unsigned long long runNs = 0, waitNs = 0;
        if (task->d_name[0] != '.' && schedstat >> runNs >> waitNs)
            times.waitedMs += long(waitNs / 1000000);
    }
    if (folder)
        ::closedir(folder);
    return times;
}

class WebShopBusyMachineTest : public WebShopWatchedPageTest
{
protected:
    WebShopBusyMachineTest() : WebShopWatchedPageTest("shop") {}
};

// The shop's page left hidden on a busy machine: from the hiding on, busy loops beside it on every
// core its process may run on, three to a core, each pinned there at the process's priority. The
// page is idle (under 1 % of a core), but its two dozen threads wait behind the loops whenever they
// wake, and at times (some 12 s after the hiding, when the engine starts a few more to work at
// once) their waits add up to more than 60 % of a core's time. Judged by the time it ran itself,
// it lives on, and the next showing posts from it.
TEST_F(WebShopBusyMachineTest, AnIdleHiddenPageBesideBusyLoopsLivesAndPostsAtTheNextShowing)
{
    constexpr int kLoopsPerCore = 3;
    constexpr long kWatchedMs = 20000;
    std::string why;
    if (!MakeViewer(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; })) << peer.LogText();
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(DrawUntil([&] { return Posts().size() == 2 && viewer->browser->IsSettled(); }, kEngineWaitMs))
        << peer.LogText();
    const auto processes = PageProcesses();
    ASSERT_FALSE(processes.empty());
    const int page = processes.front().first;
    const ProcessTimes before = TimesOf(page);
    const auto start = std::chrono::steady_clock::now();
    int loops = 0;
    bool pinned = false;
    {
        const BusyLoops busy(page, kLoopsPerCore);
        loops = busy.Count();
        pinned = busy.AllPinned();
        viewer->Hide();
        DrawUntil([&] { return !viewer->browser->IsAlive(); }, kWatchedMs);
    }
    const ProcessTimes after = TimesOf(page);
    std::printf(
        "idle page hidden beside %d loops: %s after %ld ms; it ran %ld ms meanwhile, its threads waited "
        "%ld ms; longest pass %ld ms\n",
        loops, viewer->browser->IsAlive() ? "alive" : "ended", Ms(std::chrono::steady_clock::now() - start),
        after.ranMs - before.ranMs, after.waitedMs - before.waitedMs, longestPassMs);
    ASSERT_TRUE(pinned) << "the loops were not all pinned at the page process's priority";
    ASSERT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
    EXPECT_EQ(Posts().size(), 3u) << "the hiding's post";
    ASSERT_TRUE(viewer->Show());
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 4; })) << peer.LogText();
    EXPECT_EQ(Posts(), std::vector<std::string>(4, "/cb_auth.action\ttester\t1"));
    EXPECT_TRUE(viewer->browser->IsAlive()) << viewer->browser->StopReason();
}

} // namespace
