/*
 * Drives the client's options sheet end to end in this process, against a peer that completes the
 * login key exchange and then holds the connection. Each test builds a Script of steps and hands
 * it to the fixture's Run, which starts the bare test screen in the installed folder and calls
 * Script::Run from its per-pass callback. Steps click at points computed from the window's current
 * layout, wait on page or state changes, and arm afterRender callbacks that read the back buffer
 * once a frame has been drawn. After the run, the tests check the captured pixels and sizes,
 * CONFIG.INI as the client wrote it, Log.txt and the chat pane. ChooseResolution is the shared
 * route through the graphics page that the resolution and save tests use.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Seams.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/Profile.h"
#include "render/CRenderer.h"
#include "shell/KeyCapture.h"
#include "shell/SysMsg.h"
#include "tests/integration/ClientProcess.h"
#include "tests/kit/BareTestScreen.h"
#include "tests/kit/ErrorMessageAnswers.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/SeamRows.h"
#include "tests/kit/SlowFsync.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/OptionImages.h"
#include "ui/framework/MessageBox.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/social/MessageMgr.h"

namespace
{

using testkit::BareTestScreen;

// Steps run one per frame from the pump hook: a step returns true when it is done.
class Script
{
public:
    using Step = std::function<bool(BareTestScreen&)>;
    void Add(Step step) { m_steps.push_back(std::move(step)); }
    // A press and a release at (x, y), one frame each, after an idle frame.
    void Click(std::function<void(BareTestScreen&, int32_t&, int32_t&)> where)
    {
        // The three lambdas share the point through a shared_ptr. The first step fills it from the
        // layout at its frame, and the press and release steps on later frames read those values;
        // a pair captured by value would keep its initial zeros.
        auto point = std::make_shared<std::pair<int32_t, int32_t>>();
        Add(
            [=](BareTestScreen& s)
            {
                where(s, point->first, point->second);
                // The motion comes first so that the pointer is already over the target when the
                // press arrives.
                testkit::PushMouseMotion(point->first, point->second, 1, 1);
                return true;
            });
        Add(
            [=](BareTestScreen&)
            {
                testkit::PushMouseButton(SDL_BUTTON_LEFT, true, point->first, point->second);
                return true;
            });
        Add(
            [=](BareTestScreen&)
            {
                testkit::PushMouseButton(SDL_BUTTON_LEFT, false, point->first, point->second);
                return true;
            });
        // This idle step gives the release a frame to be handled before whatever step follows
        // checks its effect.
        Add([](BareTestScreen&) { return true; });
    }
    void Run(BareTestScreen& screen)
    {
        // The pump calls this on every pass, but a step runs at most once per drawn frame. While
        // an error box shows, each pass may act, so the script can still reach the box's button.
        if (screen.frames == m_lastFrame && !ErrorMessageShowing())
            return;
        m_lastFrame = screen.frames;
        if (m_next < m_steps.size())
        {
            // A step that returns false is retried on the next frame, which is how waiting steps
            // poll a condition; the index moves only on true.
            if (m_steps[m_next](screen))
                ++m_next;
        }
        else
            screen.finished = true;
        // Nothing waits forever.
        if (++m_passes > 20000)
            screen.finished = true;
    }
    // Done equals Size only when every step returned true. The tests compare the two to catch a
    // run that the 20000-pass limit cut short.
    size_t Done() const { return m_next; }
    size_t Size() const { return m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    // Starting at -1 keeps the first call from being taken as a repeat of an earlier frame.
    int32_t m_lastFrame = -1;
    // Counts every call, whether it acted or not, for the 20000-pass cutoff.
    int32_t m_passes = 0;
};

// Reads the whole back buffer and returns one pixel with alpha forced to full, optionally
// reporting the buffer's size. If there is no device, the read fails or the point is out of range,
// it returns 0xDEADBEEF, which tests also treat as a nonzero result.
uint32_t Pixel(int32_t x, int32_t y, uint32_t* width = nullptr, uint32_t* height = nullptr)
{
    std::vector<uint32_t> pixels;
    uint32_t w = 0, h = 0;
    if (!TheRenderer.Device() || TheRenderer.Device()->ReadBackBuffer(pixels, w, h) != GFX_OK)
        return 0xDEADBEEF;
    if (width)
        *width = w;
    if (height)
        *height = h;
    // The negatives are rejected before the unsigned casts, so -1 cannot wrap into a large
    // in-range-looking index.
    if (x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h)
        return 0xDEADBEEF;
    // Rows are stored one after another, so at width 1280 the point (10, 2) is element 2 * 1280 +
    // 10 = 2570.
    return pixels[size_t(y) * w + size_t(x)] | 0xFF000000u;
}

// Each test gets its own temp folder, peer and installed client, so INI writes, chmod and the log
// start fresh.
class OptionsE2E : public ::testing::Test
{
protected:
    // Whatever of shell/ the test changes is put back.
    testkit::ScopedShellValues shellValues;
    void SetUp() override
    {
        // After the key exchange the peer holds the login session for 120 s, so the connection
        // stays open through the run and no lost-connection box interrupts the options.
        ASSERT_TRUE(peer.Start(R"({"sessions": [{"port": "login", "steps": [
            {"do": "key_exchange", "kind": 0},
            {"do": "hold", "ms": 120000}]}]})"))
            << peer.LastError();
        folder = dir.Path() / "game";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(dir.Path() / "locks");
        std::string error;
        ASSERT_TRUE(clienttest::InstallClient(folder, peer.Address(), &error)) << error;
        ::setenv("CLIENT_LOCK_DIR", (dir.Path() / "locks").c_str(), 1);
        // The INI path is kept for Ini and for tests that read or chmod the file directly.
        ini = (folder / "CONFIG.INI").string();
        // The window covers the screen at 1024 x 768; it takes any size the options choose.
        platform::profile::WriteString("VIDEO", "FULLSCREEN", "TRUE", ini);
        platform::profile::WriteString("VIDEO", "SIZE_X", "1024", ini);
        platform::profile::WriteString("VIDEO", "SIZE_Y", "768", ini);
    }
    // The working directory is switched to the install folder only for this run. The result is
    // false, with the error reported, if the screen could not start.
    bool Run(BareTestScreen::Form form, Script& script)
    {
        testkit::ScopedWorkingDir cwd(folder);
        std::string error;
        const bool ran = testkit::RunBareTestScreen(
            folder, form, [&](BareTestScreen& s) { script.Run(s); }, &error);
        EXPECT_TRUE(ran) << error;
        return ran;
    }
    // The default "-" tells a missing key apart from an empty value; the all-keys checks rely on
    // it.
    std::string Ini(const char* section, const char* key)
    {
        return platform::profile::GetString(section, key, "-", ini);
    }

    testkit::TempDir dir;
    testkit::PeerLauncher peer;
    testkit::ErrorMessageAnswers manual{false};
    std::filesystem::path folder;
    std::string ini;
};

// Selection form, graphics page: a resolution from the list (index 6, 1280 x 720, unless told
// otherwise), OK. With `failReset` the device refuses the new size and the client falls back to
// 1024 x 768 with message 10099.
void ChooseResolution(Script& script, bool failReset, int32_t index = 6)
{
    // The menu's graphics entry sits at panel offset (89, 17); (+60, +10) lands inside it. The
    // next step waits until the page has actually switched.
    script.Click([](BareTestScreen& s, int32_t& x, int32_t& y)
                 { x = s.window->PanelX + 89 + 60, y = s.window->PanelY + 17 + 10; });
    script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageGraphics; });
    // This click opens the resolution list before an entry is picked.
    script.Click([](BareTestScreen& s, int32_t& x, int32_t& y)
                 { x = s.window->PanelX + 100, y = s.window->PanelY + 90; });
    script.Click(
        [index](BareTestScreen& s, int32_t& x, int32_t& y)
        {
            x = s.window->PanelX + 100;
            // Rows are 15 px high starting 105 below the panel top, and +7 aims at a row's middle.
            // For example, list row 2 gives y = PanelY + 105 + 30 + 7 = PanelY + 142.
            y = s.window->PanelY + 105 + 15 * FindResolutionEntry(index) + 7;
        });
    // Waits until the working set holds the chosen index, so OK is never pressed before the pick
    // has landed.
    script.Add([=](BareTestScreen& s) { return s.window->Working.Resolution == index; });
    if (failReset)
        script.Add(
            [](BareTestScreen&)
            {
                // The failure is armed just before OK, so no earlier reset can consume it.
                testkit::FailNextResets(TheRenderer.Device(), 1);
                return true;
            });
    script.Click(
        [](BareTestScreen& s, int32_t& x, int32_t& y)
        {
            // OK is the page's first button; (+30, +12) from its offset lands inside it.
            const CButton& ok = s.window->PageButtons[0];
            x = s.window->PanelX + ok.offsetX + 30, y = s.window->PanelY + ok.offsetY + 12;
        });
}

TEST_F(OptionsE2E, SelectionFormResetsTheDeviceAtTheNewSize)
{
    Script script;
    ChooseResolution(script, false);
    uint32_t width = 0, height = 0, button = 0;
    int32_t panelX = 0;
    // OK returns to the menu page. The idle step that follows lets the frame of the reset pass
    // before the capture is armed.
    script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageMenu; });
    script.Add([](BareTestScreen&) { return true; });
    script.Add(
        [&](BareTestScreen& s)
        {
            // Capturing in afterRender reads the frame just drawn at the new size, rather than
            // whatever the back buffer holds between frames.
            s.afterRender = [&](BareTestScreen& drawn)
            {
                panelX = drawn.window->PanelX;
                // This is a point inside the first menu row, 20 px into the entry used to open the
                // graphics page.
                button = Pixel(panelX + 89 + 20, drawn.window->PanelY + 17 + 10, &width, &height);
            };
            return true;
        });
    // The script stays here until a capture has filled width, so the run cannot finish without
    // one.
    script.Add([&](BareTestScreen&) { return width != 0; });
    ASSERT_TRUE(Run(BareTestScreen::Form::Selection, script));
    EXPECT_EQ(script.Done(), script.Size());
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 720u);
    // The panel sits 250 + 5 px from the right edge: 1280 - 255 = 1025.
    EXPECT_EQ(panelX, 1280 - 250 - 5);
    EXPECT_EQ(button, mkdata::kOptionMenuRows[0]);
    EXPECT_EQ(Ini("VIDEO", "SIZE_X"), "1280");
    EXPECT_EQ(Ini("VIDEO", "SIZE_Y"), "720");
}

// Two resets in a row: after each the device draws the frame at the new size with everything the
// renderer remade (streaming buffers, fonts) and the window's textures, which survive.
TEST_F(OptionsE2E, ResolutionChangedTwiceDrawsAtEachSize)
{
    struct Drawn
    {
        uint32_t width = 0, height = 0, button = 0;
        int32_t panelX = 0;
    };
    Drawn drawn[2];
    Script script;
    for (int i = 0; i < 2; ++i)
    {
        // The first pass picks index 6 (1280 x 720) and the second picks index 0, which the checks
        // below expect as 800 x 600.
        ChooseResolution(script, false, i == 0 ? 6 : 0);
        script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageMenu; });
        script.Add([](BareTestScreen&) { return true; });
        script.Add(
            [&drawn, i](BareTestScreen& s)
            {
                s.afterRender = [&drawn, i](BareTestScreen& screen)
                {
                    Drawn& d = drawn[i];
                    d.panelX = screen.window->PanelX;
                    d.button =
                        Pixel(d.panelX + 89 + 20, screen.window->PanelY + 17 + 10, &d.width, &d.height);
                };
                return true;
            });
        // Once this pass has its capture, the callback is cleared. Otherwise it would keep writing
        // drawn[0] with frames drawn at the second size.
        script.Add([&drawn, i](BareTestScreen& s)
                   { return drawn[i].width != 0 && (s.afterRender = nullptr, true); });
    }
    ASSERT_TRUE(Run(BareTestScreen::Form::Selection, script));
    EXPECT_EQ(script.Done(), script.Size());
    const struct
    {
        uint32_t width, height;
    } sizes[2] = {{1280, 720}, {800, 600}};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(drawn[i].width, sizes[i].width) << i;
        EXPECT_EQ(drawn[i].height, sizes[i].height) << i;
        // At 800 px wide the panel's x is 800 - 255 = 545.
        EXPECT_EQ(drawn[i].panelX, int32_t(sizes[i].width) - 250 - 5) << i;
        EXPECT_EQ(drawn[i].button, mkdata::kOptionMenuRows[0]) << i;
    }
    EXPECT_EQ(Ini("VIDEO", "SIZE_X"), "800");
    EXPECT_EQ(Ini("VIDEO", "SIZE_Y"), "600");
}

// Start-up with a route upward gone missing (taken out while GameInit waits for the key exchange):
// GameInit names it in a box and refuses to start, and the client shuts down in order.
TEST_F(OptionsE2E, GameInitRefusesToStartWithASeamMissing)
{
    const size_t row = testkit::SeamCount() - 1;
    const std::string name = testkit::SeamName(row);
    // The shown boxes are cleared so that only boxes from this start-up are counted.
    platform::msgbox::ClearShownBoxes();
    testkit::ScopedWorkingDir cwd(folder);
    std::string error;
    bool screenRan = false;
    // The last argument runs during start-up and removes the last seam row.
    const bool started = testkit::RunBareTestScreen(
        folder, BareTestScreen::Form::Selection, [&](BareTestScreen& s) { screenRan = s.finished = true; },
        &error, [&] { testkit::RemoveSeam(row); });
    // Start-up must fail before the screen ever reaches its callback.
    EXPECT_FALSE(started);
    EXPECT_FALSE(screenRan);
    const auto boxes = platform::msgbox::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].request.text.find(name), std::string::npos) << boxes[0].request.text;
    EXPECT_STREQ(MissingSeam(), testkit::SeamName(0)) << "GameExit removed every seam";
}

TEST_F(OptionsE2E, AFailedResetFallsBackTo1024x768AndSaysSo)
{
    Script script;
    ChooseResolution(script, true);
    // The modal box: answered by a click on its button.
    script.Add([](BareTestScreen&) { return ErrorMessageShowing(); });
    // The box's button is at (95, 114) from the box corner; (+30, +12) lands inside it.
    script.Click([](BareTestScreen&, int32_t& x, int32_t& y)
                 { x = CMessageBox::CornerX() + 95 + 30, y = CMessageBox::CornerY() + 114 + 12; });
    uint32_t width = 0, height = 0;
    script.Add([](BareTestScreen&) { return !ErrorMessageShowing(); });
    script.Add(
        [&](BareTestScreen&)
        {
            // The size is read only after the box has closed, that is after the fallback reset;
            // the pixel itself is ignored.
            Pixel(0, 0, &width, &height);
            return true;
        });
    // Clearing first means the size check below counts only messages from this run.
    ClearErrorMessageTexts();
    ASSERT_TRUE(Run(BareTestScreen::Form::Selection, script));
    EXPECT_EQ(script.Done(), script.Size());
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
    ASSERT_EQ(ErrorMessageTexts().size(), 1u);
    EXPECT_NE(ErrorMessageTexts()[0].find("resolution"), std::string::npos) << "message 10099";
    EXPECT_EQ(Ini("VIDEO", "SIZE_X"), "1024");
    EXPECT_EQ(Ini("VIDEO", "SIZE_Y"), "768");
}

// The player made CONFIG.INI read-only: two saves of the options (many keys each) leave it as it
// was, the log names the file and the reason, and the chat says it once.
TEST_F(OptionsE2E, AFailedSaveLeavesTheFileAndIsLoggedAndSaidOnce)
{
    // This byte-for-byte snapshot is compared after both failed saves.
    const std::string before = clienttest::ReadFile(ini);
    ::chmod(ini.c_str(), 0444);
    Script script;
    // Each pass ends with OK on the graphics page, so the client attempts two saves.
    for (int32_t index : {6, 0})
    {
        ChooseResolution(script, false, index);
        script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageMenu; });
    }
    int said = -1;
    script.Add(
        [&](BareTestScreen&)
        {
            said = 0;
            // Counts the matching lines in the pane of type 17; two failed saves must have
            // produced exactly one line.
            for (const auto& line : TheMessageMgr->Pane(MessageMgr::PaneOfType(17)))
                if (std::string(line->text).find("settings could not be saved") != std::string::npos)
                    ++said;
            return true;
        });
    ASSERT_TRUE(Run(BareTestScreen::Form::Selection, script));
    EXPECT_EQ(script.Done(), script.Size());
    EXPECT_EQ(said, 1);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    // The mode must still be 0444, so the client did not make the file writable to force the save.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(clienttest::ReadFile(ini), before);
    const std::string log = clienttest::ReadFile(folder / "Log.txt");
    const size_t first = log.find("settings not saved");
    ASSERT_NE(first, std::string::npos) << log;
    // The reason must appear after the first "settings not saved" entry, as the path followed by
    // the text of EACCES, the error a non-root write to a 0444 file gets.
    EXPECT_NE(log.find(ini + ": " + std::strerror(EACCES), first), std::string::npos) << log;
}

TEST_F(OptionsE2E, WorldFormBindsAKeyAndWritesAllThirtyKeys)
{
    Script script;
    // Menu rows start 77 below the window and are 32 px apart; row 4 opens the key page.
    script.Click([](BareTestScreen& s, int32_t& x, int32_t& y)
                 { x = s.window->x + 64 + 60, y = s.window->y + 77 + 32 * 4 + 10; });
    script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageKeys; });
    // KEY13 (the second block's fourth row, left column) takes F (code 33).
    script.Click([](BareTestScreen& s, int32_t& x, int32_t& y)
                 { x = s.window->PanelX + 116 + 20, y = s.window->PanelY + 221 + 31 * 3 + 8; });
    // Waits until the click has started key capture, so the F press is taken as the new binding.
    script.Add([](BareTestScreen&) { return KeyCaptureActive != 0; });
    script.Add(
        [](BareTestScreen&)
        {
            testkit::PushKey(SDL_SCANCODE_F, SDLK_f, true);
            return true;
        });
    // The step repeats until capture ends, so the release may be pushed on more than one frame.
    script.Add(
        [](BareTestScreen&)
        {
            testkit::PushKey(SDL_SCANCODE_F, SDLK_f, false);
            return KeyCaptureActive == 0;
        });
    script.Click(
        [](BareTestScreen& s, int32_t& x, int32_t& y)
        {
            const CButton& ok = s.window->PageButtons[0];
            x = s.window->PanelX + ok.offsetX + 30, y = s.window->PanelY + ok.offsetY + 12;
        });
    script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageMenu; });
    // The help page's chat topic, scrolled to row 400 of its 600: the view's top row is row 400 of
    // the first image, its last row 87 of the second.
    script.Click([](BareTestScreen& s, int32_t& x, int32_t& y)
                 { x = s.window->x + 64 + 60, y = s.window->y + 77 + 32 * 5 + 10; });
    script.Click(
        [](BareTestScreen& s, int32_t& x, int32_t& y)
        {
            // Topic button 3 is the chat topic; (+5, +5) lands just inside its corner.
            const CButton& topic = s.window->TopicButtons[3];
            x = s.window->PanelX + topic.offsetX + 5, y = s.window->PanelY + topic.offsetY + 5;
        });
    uint32_t top = 0, bottom = 0;
    script.Add(
        [&](BareTestScreen& s)
        {
            // The scroll position is set again on each retry until the topic switch has
            // registered.
            s.window->HelpScrollBar.SetPos(400.0f);
            s.afterRender = [&](BareTestScreen& drawn)
            {
                // The help view's first row is drawn at PanelY + 156, and PanelY + 156 + 199 is
                // its last row, both 50 px into the text area.
                top = Pixel(drawn.window->PanelX + 19 + 50, drawn.window->PanelY + 156);
                bottom = Pixel(drawn.window->PanelX + 19 + 50, drawn.window->PanelY + 156 + 199);
            };
            return s.window->HelpTopic == 3;
        });
    script.Add([](BareTestScreen&) { return true; });
    // Waits until both the scroll and a capture after it have happened; top stays 0 until
    // afterRender runs.
    script.Add([&](BareTestScreen& s) { return s.window->HelpScroll == 400 && top != 0; });
    ASSERT_TRUE(Run(BareTestScreen::Form::World, script));
    EXPECT_EQ(top, mkdata::HelpRowColour(4, 400));
    EXPECT_EQ(bottom, mkdata::HelpRowColour(5, 87));
    EXPECT_EQ(script.Done(), script.Size());
    // F was stored as code 33 for KEY13.
    EXPECT_EQ(Ini("OPTION", "KEY13"), "33");
    for (int32_t i = 0; i < kKeyBindingCount; ++i)
        EXPECT_NE(Ini("OPTION", ("KEY" + std::to_string(i)).c_str()), "-") << i;
    for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
        EXPECT_NE(Ini("OPTION", ("ADD_KEY" + std::to_string(i)).c_str()), "-") << i;
    EXPECT_EQ(Ini("OPTION", "KEY19"), "1");
}

// On a disk whose every flush takes 150 ms (a slow USB stick or SD card), the key page's OK holds
// no frame for a second: its thirty keys reach the disk with one flush.
TEST_F(OptionsE2E, TheKeyPageOkOnASlowDiskHoldsNoFrameOverASecond)
{
    using Clock = std::chrono::steady_clock;
    Script script;
    script.Click([](BareTestScreen& s, int32_t& x, int32_t& y)
                 { x = s.window->x + 64 + 60, y = s.window->y + 77 + 32 * 4 + 10; });
    script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageKeys; });
    std::unique_ptr<testkit::SlowFsync> disk;
    std::vector<Clock::time_point> frames;
    int flushes = -1;
    script.Add(
        [&](BareTestScreen& s)
        {
            // The slow disk is set up only once the key page is open, so only flushes from the OK
            // are counted, each taking 150 ms.
            disk = std::make_unique<testkit::SlowFsync>(std::chrono::milliseconds(150));
            // Every drawn frame is timestamped, so the gaps around the OK can be measured.
            s.afterRender = [&](BareTestScreen&) { frames.push_back(Clock::now()); };
            return true;
        });
    script.Click(
        [](BareTestScreen& s, int32_t& x, int32_t& y)
        {
            const CButton& ok = s.window->PageButtons[0];
            x = s.window->PanelX + ok.offsetX + 30, y = s.window->PanelY + ok.offsetY + 12;
        });
    script.Add([](BareTestScreen& s) { return s.window->Page == CSheetOption::PageMenu; });
    script.Add([](BareTestScreen&) { return true; });
    script.Add(
        [&](BareTestScreen& s)
        {
            // The count is taken and the slow disk removed before the run ends, so shutdown writes
            // are neither slowed nor counted.
            flushes = disk->Calls();
            disk.reset();
            s.afterRender = nullptr;
            return true;
        });
    ASSERT_TRUE(Run(BareTestScreen::Form::World, script));
    EXPECT_EQ(script.Done(), script.Size());
    // One flush for all thirty keys costs 150 ms; one flush per key would cost 30 * 150 = 4.5 s.
    EXPECT_EQ(flushes, 1);
    ASSERT_GE(frames.size(), 4u);
    Clock::duration longest{};
    // The longest gap between consecutive drawn frames is the frame the OK held longest.
    for (size_t i = 1; i < frames.size(); ++i)
        longest = std::max(longest, frames[i] - frames[i - 1]);
    const double seconds = std::chrono::duration<double>(longest).count();
    // The longest frame is recorded in the test report even when the check passes.
    RecordProperty("LongestFrameMs", int(seconds * 1000));
    EXPECT_LT(seconds, 1.0) << "the longest frame around the OK";
    for (int32_t i = 0; i < kKeyBindingCount; ++i)
        EXPECT_NE(Ini("OPTION", ("KEY" + std::to_string(i)).c_str()), "-") << i;
}

} // namespace
