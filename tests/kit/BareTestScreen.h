#pragma once

// A bare test screen: the options window alone, in either of its forms, run by the client's own
// main loop in the client's own window and device. The test supplies a folder with the client's
// data (CONFIG.INI beside it) and a peer that completes the key exchange and holds the connection;
// the client starts as the entry function starts it, the main loop runs the screen (in place of the
// character selection, screen state 3) until the test finishes it, and the client shuts down in
// order. The test acts from the message pump's pass hook, which also runs inside the modal error
// box, so it can answer that box as a person would. The client runs on a FrameClock
// (tests/kit/FrameClock.h) from its start to its end, as under PreGameDriver: its waits and pauses
// pass with the frames it draws, and a script counts frames (`frames`), never real time.
//
// Header only: a suite that includes it links app_lib, ui_sheets and dep::sdl2.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "app/GameMain.h"
#include "app/GameWindow.h"
#include "corelibs/tqcommon/tqCommonSDM.h"
#include "engine/CInput.h"
#include "engine/SAIndex.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GameWindowState.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "tests/kit/FrameClock.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/StateQueries.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/social/MessageMgr.h"

namespace testkit
{

class BareTestScreen : public CCharacterSelect
{
public:
    enum class Form
    {
        Selection, // the character selection's window: three pages, no background
        World,     // the in-world window with its nine menu buttons
    };

    explicit BareTestScreen(Form form) : m_form(form) {}

    bool Init() override
    {
        FormScope scope(m_form);
        window = std::make_unique<CSheetOption>();
        window->LoadTextures();
        return true;
    }
    int32_t Update() override
    {
        ++frames;
        if (finished)
            return 0;
        TheInput->UpdateMouse();
        FormScope scope(m_form);
        window->Process();
        return 2;
    }
    void Render() override
    {
        {
            FormScope scope(m_form);
            window->Render();
        }
        // The frame is complete here and not yet presented (Present leaves the back buffer
        // undefined): the place to read it.
        if (afterRender)
            afterRender(*this);
    }

    std::unique_ptr<CSheetOption> window;
    // Called with every drawn frame before it is presented.
    std::function<void(BareTestScreen&)> afterRender;
    // Frames run so far; set `finished` to end the main loop.
    int32_t frames = 0;
    bool finished = false;

private:
    // The in-world form runs with the world's screen state, the selection's with state 3.
    struct FormScope
    {
        explicit FormScope(Form form) : saved(ScreenState)
        {
            ScreenState = form == Form::World ? StateWorld : StateSelect;
        }
        ~FormScope() { ScreenState = saved; }
        uint8_t saved;
    };
    Form m_form;
};

// Starts the client in `folder` (its CONFIG.INI, data and the peer's address in the deployment
// file), runs the bare screen in the main loop with `pumpPass` on every pump pass, and shuts the
// client down. False, with a reason, when the client cannot start. `startPass`, when given, runs on
// every pump pass of the start-up itself (the waits for the server inside GameInit).
inline bool RunBareTestScreen(const std::filesystem::path& folder, BareTestScreen::Form form,
                              const std::function<void(BareTestScreen&)>& pumpPass, std::string* error,
                              const std::function<void()>& startPass = {})
{
    namespace win = platform::window;
    tqCommonSDM::SetHomeDir(folder.string());
    tqCommonSDM::Init(true);
    SALoadIndex();
    LoadSysMsgTable();
    LoadConfigIniFrom((folder / "CONFIG.INI").string());
    ClientWidth = DisplayWidth = ScreenWidth;
    ClientHeight = DisplayHeight = ScreenHeight;
    const GameWindowRect rect = ComputeGameWindowRect(FullScreen, ScreenWidth, ScreenHeight);
    CreateGameWindow(rect.style, rect.x, rect.y, rect.width, rect.height);
    // The frame timer's base counts are taken on the frame clock, which runs ahead of real time:
    // the run starts and ends with a fresh timer.
    GameTimerResetForTest();
    FrameClock clock;
    testkit::SetPumpPassHook(
        [&]
        {
            clock.PumpPass(TheRenderer.Device());
            if (startPass)
                startPass();
        });
    bool started = GameInit();
    testkit::SetPumpPassHook(nullptr);
    if (started)
    {
        win::ShowWindow(GameWindow, 10);
        win::SetFocus(GameWindow);
        GameTimer(TimerStart);
        auto* screen = new BareTestScreen(form);
        ScreenState = StateSelect;
        TheScreenMachine->select.reset(screen);
        screen->Init();
        testkit::SetPumpPassHook(
            [&]
            {
                clock.PumpPass(TheRenderer.Device());
                if (CurrentSelect() == screen)
                    pumpPass(*screen);
            });
        MainLoop();
        testkit::SetPumpPassHook(nullptr);
    }
    else if (error)
        *error = "the client did not start (see Log.txt)";
    GameExit();
    if (win::IsWindow(GameWindow))
        win::DestroyWindow(GameWindow);
    UnregisterGameWindow();
    // The quit that ended the main loop may still be queued, and would end the next one at once.
    win::ResetForTest();
    SAFreeIndex();
    tqCommonSDM::Shutdown();
    ScreenState = StateLogos;
    GameTimerResetForTest();
    return started;
}

} // namespace testkit
