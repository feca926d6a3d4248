#pragma once

// Runs the whole client (its entry, WinMain) in the test's own process under the offscreen video
// driver, against a server the test names, and plays a script from the window layer's pump hook:
// wait for a state, click, type, press keys, read the frame. The hook runs on every pass of every
// message pump, so the script also goes on inside the screens' synchronous waits and modal boxes.
//
//     testkit::PreGameDriver driver(peer.Address());
//     driver.Type("alice").PressTab().Type("secret").PressEnter()
//         .WaitUntil("server list", [] { return CurrentLogin() && CurrentLogin()->showServerList; })
//         .Click(x, y)
//         .WaitUntil("selection", [] { return CurrentSelect() != nullptr; })
//         .End();
//     EXPECT_TRUE(driver.Run(3000)) << driver.Failure();   // at most 3000 frames drawn
//
// Header only: a suite that includes it links app_lib, mkdata_lib and dep::sdl2. Input steps wait
// until the client's own poll has seen the event before the next one is made, so that a press and
// its release never fall into one frame.
//
// The client runs on a FrameClock (tests/kit/FrameClock.h): every frame it draws moves its clock,
// so fades and fly-ins pass in a few frames. UseRealClock() runs it on the real clock instead, as
// the program runs; Pause() and Now() read whichever clock the client has. The script's deadline
// is a count of the frames the client draws, not real time: a loaded machine draws them slower, and
// the server the script waits for answers slower too, but the frames a script needs stay the same.
// Real time only guards against a client that hangs without drawing (kHangGuard).

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CScreenMachine.h"
#include "app/GameMain.h"
#include "corelibs/tqcommon/tqCommonSDM.h"
#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/input/KeyCodes.h"
#include "platform/profile/Profile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Process.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/GameTimer.h"
#include "tests/kit/ClientInstall.h"
#include "tests/kit/FrameClock.h"
#include "tests/kit/FrameCounter.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/PreGameData.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CLogin.h"

namespace testkit
{

class PreGameDriver
{
public:
    // Installs the client's data in a temporary folder: the sample data, CONFIG.INI at the given
    // screen size and a deployment file whose login servers are all `loginServer`. By default the
    // smallest screen the client offers: the software renderer's time goes with the pixels of every
    // frame, and 800 x 600 has three fifths of those of 1024 x 768. The suites of the screens before
    // the world ask for 1024 x 768, where every one of them fits (the character creation does not
    // at 800 x 600), and so do those that place windows side by side or click fixed points.
    explicit PreGameDriver(const std::string& loginServer, int32_t width = 800, int32_t height = 600)
        : m_width(width), m_height(height)
    {
        m_folder = m_dir.Path() / "game";
        std::filesystem::create_directories(m_folder);
        std::filesystem::create_directories(m_dir.Path() / "locks");
        m_installed = InstallPreGameData(m_folder, &m_failure);
        WriteLoginServerFiles(m_folder, loginServer);
        SetConfig("VIDEO", "SIZE_X", std::to_string(width));
        SetConfig("VIDEO", "SIZE_Y", std::to_string(height));
        // The start-up notice takes every frame's input until closed; a test that wants it says so.
        SetConfig("INTERFACE", "SHOW_MESSAGE_NOTICE", "FALSE");
        // At 800 x 600 the minimap's place (right, 128 pixels down) takes the clicks over much of
        // the right half of the view, where the suites' NPCs and monsters stand; the top right
        // corner (800 less its 185 pixels of width), as a player would drag it, leaves them free.
        SetConfig("INTERFACE_800X600", "MINIMAP_POS_X", "615");
        SetConfig("INTERFACE_800X600", "MINIMAP_POS_Y", "0");
    }
    PreGameDriver(const PreGameDriver&) = delete;
    PreGameDriver& operator=(const PreGameDriver&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    std::string ConfigPath() const { return (m_folder / "CONFIG.INI").string(); }
    void SetConfig(const std::string& section, const std::string& key, const std::string& value)
    {
        platform::profile::WriteString(section.c_str(), key.c_str(), value.c_str(), ConfigPath());
    }
    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // --- the script ---

    PreGameDriver& WaitUntil(const std::string& what, std::function<bool()> condition)
    {
        m_steps.push_back({what, {}, std::move(condition)});
        return *this;
    }
    PreGameDriver& Do(const std::string& what, std::function<void()> action, std::function<bool()> until = {})
    {
        m_steps.push_back({what, std::move(action), std::move(until)});
        return *this;
    }
    // Moves the mouse to (x, y) and presses the primary button until `seen` holds (by default until
    // an input poll saw the button down), then releases it until the polls saw the button idle again. Give
    // `seen` when the press must reach a particular screen: the fades poll the input too.
    PreGameDriver& Click(int32_t x, int32_t y, std::function<bool()> seen = {})
    {
        const std::string where = std::to_string(x) + "," + std::to_string(y);
        if (!seen)
            seen = []
            { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); };
        Do(
            "press at " + where,
            [this, x, y]
            {
                PushMouseMotion(x, y, x - m_mouseX, y - m_mouseY);
                m_mouseX = x;
                m_mouseY = y;
                PushMouseButton(SDL_BUTTON_LEFT, true, x, y);
            },
            std::move(seen));
        return Do(
            "release at " + where, [x, y] { PushMouseButton(SDL_BUTTON_LEFT, false, x, y); },
            // Idle again, not only released: a press right after a release is no fresh press.
            [] { return TheInput && TheInput->GetLeftState() == 0; });
    }
    // From inside a step's action, for points known only then: the mouse moved, or its primary
    // button pressed or released where the mouse is.
    void MoveMouseNow(int32_t x, int32_t y)
    {
        PushMouseMotion(x, y, x - m_mouseX, y - m_mouseY);
        m_mouseX = x;
        m_mouseY = y;
    }
    void MouseButtonNow(bool down) { PushMouseButton(SDL_BUTTON_LEFT, down, m_mouseX, m_mouseY); }
    // Types text (at most 31 bytes) and waits until the shared text input holds it.
    PreGameDriver& Type(const std::string& text)
    {
        return Do(
            "type " + text, [text] { PushText(text.c_str()); },
            [text] { return TheTextInput && std::string(TheTextInput->GetText()) == text; });
    }
    // A key held down until `seen` holds (by default until the client's keyboard poll saw it), then
    // released until the poll saw it up (`code` is the key's DirectInput code).
    PreGameDriver& PressKey(SDL_Scancode scancode, SDL_Keycode key, uint8_t code,
                            std::function<bool()> seen = {})
    {
        if (!seen)
            seen = [code] { return KeyboardState(code); };
        Do(
            "key down " + std::to_string(code), [scancode, key] { PushKey(scancode, key, true); },
            std::move(seen));
        return Do(
            "key up " + std::to_string(code), [scancode, key] { PushKey(scancode, key, false); },
            [code] { return !KeyboardState(code); });
    }
    PreGameDriver& PressEnter(std::function<bool()> seen = {})
    {
        return PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KeyCode::Return, std::move(seen));
    }
    PreGameDriver& PressTab(std::function<bool()> seen = {})
    {
        return PressKey(SDL_SCANCODE_TAB, SDLK_TAB, KeyCode::Tab, std::move(seen));
    }
    // Waits until `ms` have passed on the client's clock since the step began (a screen's fade-in,
    // which polls the input but drops what the screen would do with it).
    PreGameDriver& Pause(const std::string& what, uint32_t ms)
    {
        auto since = std::make_shared<uint32_t>(0);
        return Do(
            what, [since] { *since = Now(); }, [since, ms] { return Now() - *since >= ms; });
    }
    // Waits until the login window takes input: Escape skips the scene's fly-in, and the window has
    // faded in (text typed before that is dropped, as Enter and clicks are).
    PreGameDriver& LoginWindowReady()
    {
        WaitUntil("login screen", [] { return CurrentLogin() != nullptr; });
        PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::Escape,
                 [] { return !CurrentLogin() || CurrentLogin()->flyIn >= 1.0f; });
        return WaitUntil("login window faded in",
                         [] { return !CurrentLogin() || CurrentLogin()->windowFade > 0.75f; });
    }
    // Ends the client in order, as a lost connection does.
    PreGameDriver& End()
    {
        return Do("end", [] { EndClient(); });
    }

    // From this step on each frame the client draws lasts `frameMs` on its clock and real time no
    // longer counts (FrameClock::FixFrames); 0 lets real time count again with the usual frames.
    PreGameDriver& FixFrames(uint32_t frameMs)
    {
        return Do("frames of " + std::to_string(frameMs) + " ms",
                  [this, frameMs]
                  {
                      if (m_clock && frameMs)
                          m_clock->FixFrames(frameMs);
                      else if (m_clock)
                          m_clock->FreeFrames();
                  });
    }
    // The client runs on the real clock, as the program does (before Run).
    void UseRealClock() { m_realClock = true; }
    // The client's millisecond clock.
    static uint32_t Now() { return platform::GetTickCount(); }

    // Real time after which a run that has not ended is taken for a hang: a last guard for a
    // client that stops drawing (a wait that never ends), below the test runner's own limit.
    static constexpr std::chrono::seconds kHangGuard{270};

    // Runs the client until its entry returns. When the script has not run through within `frames`
    // frames drawn (or kHangGuard of real time), the client is asked to end and the step that was
    // waiting is reported. True when every step ran. The script starts once the login window takes
    // input: Escape skips the scene's fly-in, and the window has faded in.
    bool Run(uint64_t frames)
    {
        if (!m_installed)
            return false;
        PrependLoginWindowWait();
        ::setenv("CLIENT_LOCK_DIR", (m_dir.Path() / "locks").c_str(), 1);
        ScopedWorkingDir cwd(m_folder);
        m_frameBudget = frames;
        m_frameLimit = m_frames.Total() + frames;
        m_hangAt = std::chrono::steady_clock::now() + kHangGuard;
        if (!m_realClock)
            m_clock.emplace();
        testkit::SetPumpPassHook([this] { Pass(); });
        tqCommonSDM::SetHomeDir(m_folder.string());
        platform::SetExecutablePathForTest((m_folder / "client").string());
        {
            ScopedShellValues shellValues;
            // The frame timer keeps its base counts apart from the shell values: they were taken on
            // this run's clock (a frame clock runs ahead of real time), so every run starts and ends
            // with a fresh timer.
            GameTimerResetForTest();
            m_exitStatus = WinMain("start game", 10);
            GameTimerResetForTest();
        }
        platform::SetExecutablePathForTest("");
        // The quit that ended the client may still be queued, and would end the next one at once.
        platform::window::ResetForTest();
        testkit::SetPumpPassHook(nullptr);
        m_clock.reset();
        if (m_next < m_steps.size() && m_failure.empty())
            m_failure = "the client ended while waiting for: " + m_steps[m_next].what;
        return m_next == m_steps.size() && m_failure.empty();
    }
    const std::string& Failure() const { return m_failure; }
    // What the client's entry returned in the last run: the program's exit status.
    int ExitStatus() const { return m_exitStatus; }
    // The frames the client drew in the runs so far.
    uint64_t FramesDrawn() const { return m_frames.Total(); }
    // The steps that ran, in order (for failure messages).
    std::string Trace() const
    {
        std::string t;
        for (size_t i = 0; i < m_next && i < m_steps.size(); ++i)
            t += m_steps[i].what + "\n";
        return t;
    }
    std::string Log() const { return ReadFile("Log.txt"); }

    // A pixel of the frame last drawn (0xAARRGGBB with alpha forced to 255), 0xDEADBEEF when there
    // is none.
    static uint32_t Pixel(int32_t x, int32_t y) { return BackBufferPixel(x, y); }
    static bool KeyboardState(uint8_t code)
    {
        return TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyDown(code);
    }
    static void EndClient()
    {
        if (TheNetWork)
            TheNetWork->QuitRequested = 1;
        platform::window::PostQuitMessage(0);
    }

private:
    struct Step
    {
        std::string what;
        std::function<void()> action;
        std::function<bool()> until;
    };

    void PrependLoginWindowWait()
    {
        std::vector<Step> script;
        script.swap(m_steps);
        LoginWindowReady();
        m_steps.insert(m_steps.end(), script.begin(), script.end());
    }

    void Pass()
    {
        if (m_clock)
            m_clock->PumpPass(TheRenderer.Device());
        m_frames.Pass(TheRenderer.Device());
        if (m_ending)
            return;
        const bool overBudget = m_frames.Total() > m_frameLimit;
        if (overBudget || std::chrono::steady_clock::now() > m_hangAt)
        {
            m_failure = (overBudget ? "no end after " + std::to_string(m_frameBudget) + " frames"
                                    : "no end after " + std::to_string(kHangGuard.count()) + " s") +
                        " waiting for: " + (m_next < m_steps.size() ? m_steps[m_next].what : "the end");
            m_ending = true;
            EndClient();
            return;
        }
        while (m_next < m_steps.size())
        {
            Step& step = m_steps[m_next];
            if (!m_acted)
            {
                m_acted = true;
                if (step.action)
                    step.action();
            }
            if (step.until && !step.until())
                return;
            ++m_next;
            m_acted = false;
        }
    }

    const int32_t m_width, m_height;
    TempDir m_dir;
    std::filesystem::path m_folder;
    bool m_installed = false;
    std::string m_failure;
    int m_exitStatus = -1;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_acted = false;
    bool m_ending = false;
    bool m_realClock = false;
    std::optional<FrameClock> m_clock;
    FrameCounter m_frames;
    uint64_t m_frameBudget = 0, m_frameLimit = 0;
    std::chrono::steady_clock::time_point m_hangAt;
    int32_t m_mouseX = 0, m_mouseY = 0;
};

} // namespace testkit
