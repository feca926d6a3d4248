/*
 * Drives the client's screens one frame at a time. GameLoop runs the per-frame chores (sound,
 * keep-alive, timed notice, sky) and then dispatches on ScreenState to one state function. A state
 * function makes its screen through the machine's makers, updates it, and turns the screen's
 * answer into a change of state through kTransitions: the screen fades out, is deleted, and the
 * next state is entered. The loading states load a map behind the loading screen's worker thread
 * and then fade into the world. Screens and clocks live in TheScreenMachine, and world requests
 * arrive through WorldRequest.
 */
#include "app/GameLoop.h"
#include "app/Fades.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/CTextInput.h"

#include <climits>
#include <cstdio>

#include "app/CScreenMachine.h"
#include "app/GameDataLoad.h"
#include "app/GameWindow.h"
#include "app/LogoSequence.h"
#include "app/WorldRelease.h"
#include "app/loading/CLoading.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/ServerMoveSteps.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CFade.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CScrollBar.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CCountrySelect.h"
#include "ui/login/CLogin.h"
#include "ui/services/CCardGame.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"
#include "world/WorldRender.h"
#include "world/WorldUpdate.h"

namespace
{

// Keep-alives go out two minutes apart. The comparison uses unsigned subtraction, so a tick count
// that wraps past zero still gives the elapsed time.
constexpr uint32_t kKeepAliveMs = 120000;
// Each wait on the server gets thirty seconds: the character list, the zone after a server move,
// and the new login step.
constexpr uint32_t kServerWaitMs = 30000;

CScreenMachine& Screens()
{
    // Dereferences TheScreenMachine without a check; GameLoop returns before any state function
    // runs when the machine is null.
    return *TheScreenMachine;
}

uint32_t Now()
{
    return platform::GetTickCount();
}

// One pass of a wait loop: the processor yielded for a millisecond.
void WaitPass()
{
    platform::SleepMs(1);
}

void SoundUpdate()
{
    // FrameElapsed is in seconds and is truncated to milliseconds, so 0.0167 becomes 16.
    TheSoundManager->Update(static_cast<int32_t>(FrameElapsed * 1000.0f));
}

CPlayerData& OwnPlayerData()
{
    return *ThePlayerData;
}

// Draws one frame of a screen through the renderer's frame bracket.
void DrawScreen(const std::function<void()>& draw)
{
    // An inactive window, or a frame the renderer cannot begin, skips draw entirely, so any update
    // placed inside draw is skipped as well.
    if (!AppActive || !TheRenderer.BeginFrame())
        return;
    if (draw)
        draw();
    TheRenderer.EndFrame();
}

void DrawLoadingText()
{
    // Region 11 takes the text from message 490. The text sits 100 pixels from the right edge and
    // 50 pixels from the bottom.
    const char* text = ServiceRegion == 11 ? GetMsg(490) : "Loading...";
    TheRenderer.DrawTextF(ScreenWidth - 100, ScreenHeight - 50, 0xFFFFFFFF, 0, "%s", text);
}

void UpdateAndRenderWorld()
{
    UpdateGameWorld();
    RenderGameWorld();
}

void WorldFadeInFrame()
{
    // Unlike UpdateAndRenderWorld, this also advances the interface timers while the world fades
    // in.
    if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
        mgr->UpdateTimers();
    UpdateGameWorld();
    RenderGameWorld();
}

void LoadingAt(float progress)
{
    if (CLoading* loading = CurrentLoading())
        loading->SetProgress(progress);
}

void StopScreenMusic()
{
    if (SMusic* music = TheSoundManager->GetCurrent(CSoundManager::ScreenSlot))
        music->Stop();
}

void EnterState(uint8_t state)
{
    // Only a real change of state is logged; entering the current state again logs nothing.
    if (ScreenState != state)
        DefaultLogger.Print(TQLOG_TRACE, "ScreenState %d", int(state));
    ScreenState = state;
}

int32_t StateLogosFrame();
int32_t StateLoginFrame();
int32_t StateFactionFrame();
int32_t StateSelectFrame();
int32_t StateCreateFrame();
int32_t StateWorldEntryFrame();
int32_t StateWorldFrame();
int32_t StateMapChangeFrame();
int32_t StateCardEntryFrame();
int32_t StateCardGameFrame();
int32_t ServerMove();

} // namespace

void RunFade(int32_t direction, const std::function<void()>& draw, uint32_t flags)
{
    // Each fade gets its own CFade, which is freed when RunFade returns.
    auto fade = std::make_unique<CFade>();
    if (flags & FadeStepFirst)
        fade->Step();
    fade->Start(direction, 1.0f);
    if (flags & FadeWithMusic)
        TheSoundManager->FadeOutAllMusic();

    // The lambda captures draw, flags and fade by reference; it runs only inside this call, so
    // they outlive it.
    auto frame = [&](bool last)
    {
        if (!AppActive)
            return;
        // The direct path skips the renderer's frame bracket. It clears to opaque black, draws,
        // overlays the fade and presents by itself. It never draws the loading text or updates
        // sound.
        if (flags & FadeDirect)
        {
            GfxDevice* device = TheRenderer.Device();
            if (!device)
                return;
            device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            device->BeginScene();
            if (draw)
                draw();
            fade->Render();
            device->EndScene();
            device->Present();
            return;
        }
        if (!TheRenderer.BeginFrame())
            return;
        if (flags & FadeSoundWhenDrawn)
            SoundUpdate();
        if (draw)
            draw();
        fade->Render();
        // last is true only for the frame after the loop, so the loading text appears once, on the
        // fully faded frame.
        if (last && (flags & FadeLoadingText))
            DrawLoadingText();
        TheRenderer.EndFrame();
    };

    // The loop runs while Step returns nonzero. Each step draws one frame, after a sound update
    // when music or sound is flagged.
    while (fade->Step() != 0)
    {
        if (flags & (FadeWithMusic | FadeWithSound))
            SoundUpdate();
        frame(false);
    }
    frame(true);
    // The music faded out at the start is stopped only after the final frame has been drawn.
    if (flags & FadeWithMusic)
        TheSoundManager->StopAllMusic();
}

int32_t GetLoginStep()
{
    CLogin* login = CurrentLogin();
    // Gives 0 when there is no login screen.
    return login ? login->stepTries : 0;
}

void SetMinimapMap()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    // Needs both the world's interface manager and its map board; without either, nothing happens.
    if (mgr && mgr->mapBoard)
        mgr->mapBoard->LoadMapImage(OwnPlayerData().MapId);
}

const char* AmbientSoundForMap(uint16_t mapId, bool* known)
{
    // known is optional. Maps outside the three groups get amb_light.wav with known set to false:
    // map 3 returns amb_light.wav and false, while map 1 returns the same file with true.
    if (known)
        *known = true;
    switch (mapId)
    {
    case 0:
    case 18:
    case 30:
    case 45:
    case 46:
        return "amb_frontier.wav";
    case 1:
    case 19:
    case 28:
    case 35:
    case 43:
    case 47:
    case 50:
        return "amb_light.wav";
    case 2:
    case 20:
    case 29:
    case 36:
    case 44:
        return "amb_fury.wav";
    default:
        if (known)
            *known = false;
        return "amb_light.wav";
    }
}

void PlayAmbSound()
{
    uint16_t mapId = OwnPlayerData().MapId;
    bool known = true;
    const char* file = AmbientSoundForMap(mapId, &known);
    // An unlisted map is logged as a warning but still gets the default ambience.
    if (!known)
        DefaultLogger.PrintReport(
            TQLOG_WARN, "PlayAmbSound", "Loop", 3744,
            "%d\xB9\xF8\xB8\xCA \xB9\xD9\xB6\xF7\xBC\xD2\xB8\xAE \xC1\xF6\xC1\xA4\xC0\xBB "
            "\xC7\xD8\xC1\xD6\xBC\xBC\xBF\xE4 -> (Loop-PlayAmbSound())",
            int(mapId));
    TheSoundManager->PlayAmbience(file);
    // Rain plays on top of the ambience only when the weather feature is on and the world's
    // weather state is 1.
    if (FeatureDefined(Feature::Weather) && TheWorldMgr->WeatherState == 1)
        TheSoundManager->PlayWeatherSound("Rain.wav");
}

void UpdateTimedNotice(uint32_t now)
{
    uint32_t& count = OwnPlayerData().TimedNoticeSeconds;
    uint32_t& lastTick = Screens().timedNoticeLastTick;
    uint32_t& accumulator = Screens().timedNoticeAccumulator;
    // While no notice is counting, the last tick follows the clock, so idle time is not charged
    // when a count starts.
    if (count == 0)
    {
        lastTick = now;
        return;
    }
    // Nothing is counted until more than a second has passed since the last tick.
    if (now - lastTick <= 1000)
        return;
    accumulator += now - lastTick;
    lastTick = Now();
    // Whole seconds come off both the accumulator and the count. With a count of 5 and 2500 ms
    // gathered, two passes leave the count at 3 with 500 ms carried over. The test is "more than
    // 1000", so exactly 1000 ms waits for a later pass. Milliseconds left when the count reaches 0
    // stay in the accumulator.
    while (accumulator > 1000 && count != 0)
    {
        accumulator -= 1000;
        --count;
        // Message 841 shows only on the pass that brings the count to 0, and only when the
        // timed-service feature is on.
        if (count == 0 && FeatureDefined(Feature::TimedService))
            ShowSysMsg(8, 841);
    }
}

int32_t InWorldInputStep(CInterfaceHolder* holder)
{
    // The mouse and cursor are updated before the interface processes input. The interface's
    // result is then passed to the world's Process.
    TheInput->UpdateMouse();
    TheCursor.Update();
    int32_t consumed = 0;
    if (holder && holder->InterfaceMgr)
        consumed = holder->InterfaceMgr->Process();
    // Gives 0 when the world's Process returns 0, which StateWorldFrame treats as the end of the
    // game.
    return TheWorldMgr->Process(consumed) == 0 ? 0 : 1;
}

int32_t GameLoop()
{
    // Sound is updated before the exit checks, so it also runs on the frame that ends the program.
    TheSoundManager->Update(static_cast<int32_t>(FrameElapsed * 1000.0f));
    // Returns 0, ending the program, when there is no network object, a quit has been requested,
    // or there is no screen machine.
    if (!TheNetWork || TheNetWork->QuitRequested || !TheScreenMachine)
        return 0;
    uint32_t now = Now();
    // Example: with keepAliveTime at 1000 and now at 121500, the difference is 120500, which is
    // over 120000, so a keep-alive is sent and the clock resets to 121500.
    if (now - Screens().keepAliveTime > kKeepAliveMs)
    {
        Screens().keepAliveTime = now;
        SendConn_KeepAlive();
    }
    UpdateTimedNotice(now);
    TheWorldMgr->Sky.UpdateTransition();
    // The wheel flag is cleared before the state runs, so every frame starts with the wheel
    // unused.
    WheelConsumed = 0;

    int32_t result = 1;
    // An unknown state leaves the result at 1, and the frame ends normally.
    switch (ScreenState)
    {
    case StateLogos:
        result = StateLogosFrame();
        break;
    case StateLogin:
        result = StateLoginFrame();
        break;
    case StateFaction:
        result = StateFactionFrame();
        break;
    case StateSelect:
        result = StateSelectFrame();
        break;
    case StateCreate:
        result = StateCreateFrame();
        break;
    case StateWorldEntry:
        result = StateWorldEntryFrame();
        break;
    case StateWorld:
        result = StateWorldFrame();
        break;
    case StateMapChange:
        result = StateMapChangeFrame();
        break;
    case StateCardEntry:
        result = StateCardEntryFrame();
        break;
    case StateCardGame:
        result = StateCardGameFrame();
        break;
    default:
        break;
    }
    // 0 ends the program; 2 ends the frame without its end-of-frame step.
    if (result != 1)
        return result == 0 ? 0 : 1;
    // Text input lengths are saved only on frames that end with 1; a 2 from ServerMove skips this
    // step.
    TheTextInput->SaveLengths();
    return 1;
}

// Creates the login screen and loads the weather effects, the environment and the login scene.
// 0 when any of it failed (message 10030 for the scene).
int32_t CreateLoginScreen()
{
    CScreenMachine& screens = Screens();
    // An existing login screen is kept. A maker that returns nothing ends the call with 1 before
    // the cursors, effects and scene are loaded.
    if (screens.login)
        return 1;
    screens.login = screens.makers.login();
    if (!screens.login)
        return 1;
    TheCursor.LoadCursors();
    // Row 7 of the effect table takes the weather effects.
    if (!LoadEffectList(7, "data/Effect", "Weather.EFT"))
        return 0;
    if (!TheWorldMgr->InitEnvironment())
        return 0;
    // The scene loads with argument 1 here; the states that show the screen call LoadScene(0)
    // after fading it in.
    if (!screens.login->LoadScene(1))
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10030));
        return 0;
    }
    return 1;
}

namespace
{

// The answer of a loading screen whose load is done.
constexpr int32_t kLoaded = -1000;
// A transition that stays in its state.
constexpr int32_t kNoState = -1;

// One change of screen. When the screen of `from` answers a code from `firstCode` to `lastCode`,
// it fades out (drawn as it is, with the fade's flags), it is deleted when `deleteScreen`, the state
// `to` is entered, and the frame returns `result` (0 ends the program). The first matching row
// counts.
struct ScreenTransition
{
    uint8_t from;
    int32_t firstCode, lastCode;
    bool fade;
    uint32_t fadeFlags;
    bool deleteScreen;
    // This field is an int so it can hold kNoState; Arrive narrows a real state to uint8_t.
    int32_t to;
    // This is what the state frame returns; 0 ends the program.
    int32_t result;
};

// clang-format off
const ScreenTransition kTransitions[] = {
    // from           codes                  fade   fade flags                             delete to               result
    {StateLogin,      0, 0,                  false, 0,                                     true,  kNoState,        0},
    {StateLogin,      1, 1,                  true,  FadeWithSound | FadeLoadingText,       true,  StateSelect,     1},
    {StateFaction,    0, 0,                  true,  FadeWithMusic,                         true,  kNoState,        0},
    // The selection deletes the faction screen once the base data is loaded.
    {StateFaction,    1, 1,                  true,  FadeSoundWhenDrawn | FadeLoadingText,  false, StateSelect,     1},
    {StateFaction,    3, 3,                  true,  FadeSoundWhenDrawn,                    true,  StateLogin,      1},
    {StateSelect,     0, 0,                  true,  FadeWithMusic,                         true,  kNoState,        0},
    {StateSelect,     1, 1,                  true,  FadeWithMusic,                         true,  StateWorldEntry, 1},
    {StateSelect,     3, 3,                  false, 0,                                     false, kNoState,        1},
    {StateSelect,     4, 4,                  true,  FadeWithMusic,                         true,  StateFaction,    1},
    // Every other code is 5 + the slot of the character to create.
    {StateSelect,     INT32_MIN, INT32_MAX,  true,  0,                                     true,  StateCreate,     1},
    // The selection, made anew, deletes the creation screen.
    {StateCreate,     0, 1,                  true,  0,                                     false, StateSelect,     1},
    {StateWorldEntry, kLoaded, kLoaded,      true,  FadeWithMusic,                         true,  StateWorld,      1},
    {StateMapChange,  kLoaded, kLoaded,      true,  FadeWithMusic,                         true,  StateWorld,      1},
    {StateCardEntry,  kLoaded, kLoaded,      true,  FadeWithMusic,                         true,  StateCardGame,   1},
    {StateCardGame,   2, 2,                  false, 0,                                     true,  StateMapChange,  1},
    {StateCardGame,   3, 3,                  false, 0,                                     true,  kNoState,        0},
};
// clang-format on

const ScreenTransition* FindTransition(uint8_t from, int32_t code)
{
    // Rows are tried in table order and the first match wins. That order lets the StateSelect
    // catch-all row follow the specific codes 0, 1, 3 and 4: code 7 misses those rows, lands on
    // the catch-all, and enters StateCreate for slot 2.
    for (const ScreenTransition& t : kTransitions)
        if (t.from == from && code >= t.firstCode && code <= t.lastCode)
            return &t;
    // Gives null when no row matches, and the caller then leaves the screen as it is.
    return nullptr;
}

// Draws the screen of a state as it is: a loading screen with its bar full.
void DrawScreenOf(uint8_t state)
{
    // The login, faction, select and create cases dereference their screen without a check, so
    // that screen must exist when this runs.
    CScreenMachine& screens = Screens();
    switch (state)
    {
    case StateLogin:
        screens.login->Render();
        break;
    case StateFaction:
        screens.faction->Render();
        break;
    case StateSelect:
        screens.select->Render();
        break;
    case StateCreate:
        screens.create->Render();
        break;
    case StateWorldEntry:
    case StateMapChange:
    case StateCardEntry:
        // The three loading states share the one loading screen and draw it with a full bar.
        LoadingAt(1.0f);
        break;
    default:
        break;
    }
}

void DeleteScreenOf(uint8_t state)
{
    CScreenMachine& screens = Screens();
    switch (state)
    {
    case StateLogin:
        screens.login.reset();
        break;
    case StateFaction:
        screens.faction.reset();
        break;
    case StateSelect:
        screens.select.reset();
        break;
    case StateCreate:
        screens.create.reset();
        break;
    case StateWorldEntry:
    case StateMapChange:
    case StateCardEntry:
        // All three loading states own the same loading screen, so leaving any of them deletes it.
        screens.loading.reset();
        break;
    case StateCardGame:
        screens.cardGame.reset();
        break;
    default:
        break;
    }
}

// The first half of a transition: the screen fades out.
void FadeOut(const ScreenTransition& t)
{
    // Rows without a fade go straight to Arrive, as the card game's codes 2 and 3 do.
    if (t.fade)
        RunFade(
            1, [from = t.from] { DrawScreenOf(from); }, t.fadeFlags);
}

// The second half: the screen deleted, the next state entered. Returns the frame's result.
int32_t Arrive(const ScreenTransition& t)
{
    // A deleted screen is gone before the next state runs, so that state's next frame makes a new
    // one if it needs one.
    if (t.deleteScreen)
        DeleteScreenOf(t.from);
    if (t.to != kNoState)
        EnterState(uint8_t(t.to));
    return t.result;
}

const ScreenTransition& LoadedTransition(uint8_t from)
{
    // Dereferences the result unchecked. The table holds a kLoaded row for each of
    // StateWorldEntry, StateMapChange and StateCardEntry, and only those states call this.
    return *FindTransition(from, kLoaded);
}

// The frame of a screen that answers an update code: 2 draws it; a code of the table changes the
// screen; any other code leaves it as it is. Returns the frame's result.
int32_t AnswerFrame(uint8_t state, int32_t code)
{
    // Code 2 only draws the screen and never reaches the table, so the catch-all row of the
    // selection never sees it.
    if (code == 2)
    {
        DrawScreen([state] { DrawScreenOf(state); });
        return 1;
    }
    const ScreenTransition* t = FindTransition(state, code);
    if (!t)
        return 1;
    FadeOut(*t);
    return Arrive(*t);
}

void DrawLogo()
{
    // Centres the 512 by 256 logo; on a 1024 by 768 screen it is drawn at (256, 256).
    Screens().startupLogo.Draw(float(ScreenWidth / 2 - 256), float(ScreenHeight / 2 - 128));
}

int32_t StateLogosFrame()
{
    CImageQuad& logo = Screens().startupLogo;
    // Region 1 shows the grade screen first. Every other region waits one second after loading the
    // logo instead.
    if (ServiceRegion == 1)
        ShowGradeScreen();
    logo.Load("data/interface", "startup_logo.bmp", 512.0f, 256.0f);
    if (ServiceRegion != 1)
        platform::SleepMs(1000);
    TheRenderer.Begin2D();
    // The logo fades in on the direct device path, which does not go through the renderer's frame
    // bracket.
    RunFade(0, DrawLogo, FadeDirect);

    // These regions play the logo sequence. The others create the login screen while the logo is
    // up, hold the logo until two seconds have passed since the start, then fade it out.
    bool regional = ServiceRegion == 2 || ServiceRegion == 3 || ServiceRegion == 4 || ServiceRegion == 11 ||
                    ServiceRegion == 17;
    if (regional)
    {
        if (!PlayLogoSequence())
        {
            logo.Release();
            return 0;
        }
    }
    else
    {
        uint32_t start = Now();
        if (!CreateLoginScreen())
        {
            logo.Release();
            return 0;
        }
        // The wait counts from before CreateLoginScreen, so a slow load shortens it.
        while (Now() - start <= 2000)
            WaitPass();
        RunFade(1, DrawLogo, FadeDirect);
    }

    logo.Release();
    // The login state is entered only when TheGlobalDefine exists. After the regional path no
    // login screen exists yet, so the first StateLogin frame makes it.
    if (TheGlobalDefine)
    {
        EnterState(StateLogin);
        if (Screens().login)
        {
            TheSoundManager->PlayMusic("bgm_title.wav", true);
            RunFade(0, [] { Screens().login->Render(); });
            Screens().login->LoadScene(0);
        }
    }
    return 1;
}

int32_t StateLoginFrame()
{
    CScreenMachine& screens = Screens();
    // There is no login screen after the regional logo path, or after the faction choice answered
    // 3 and deleted its own screen. The screen is made, its scene loaded, and it is faded in; then
    // the frame ends.
    if (!screens.login)
    {
        TheSoundManager->PlayMusic("bgm_title.wav", true);
        screens.login = screens.makers.login();
        if (screens.login)
        {
            // Back from the faction choice: a map that does not load ends the program here too.
            if (!screens.login->LoadScene(1))
            {
                ErrorMessage(0, 255, 255, 255, GetMsg(10030));
                screens.login.reset();
                return 0;
            }
            RunFade(0, [] { Screens().login->Render(); });
            screens.login->LoadScene(0);
        }
        return 1;
    }
    const int32_t code = screens.login->Update();
    // Logged once, with the current tick count, on the first update of a login screen.
    if (!screens.loginPanelLogged)
    {
        screens.loginPanelLogged = 1;
        DefaultLogger.Print(TQLOG_TRACE, "login panel presented after %u ms", platform::GetTickCount());
    }
    return AnswerFrame(StateLogin, code);
}

int32_t StateFactionFrame()
{
    CScreenMachine& screens = Screens();
    if (!screens.faction)
    {
        screens.faction = screens.makers.faction();
        if (screens.faction)
            RunFade(
                0, [] { Screens().faction->Render(); }, FadeWithSound);
        return 1;
    }
    int32_t code = screens.faction->Update();
    // The music fades before AnswerFrame fades the screen out with the loading text.
    if (code == 1)
        TheSoundManager->FadeOutAllMusic();
    int32_t result = AnswerFrame(StateFaction, code);
    // The base data loads after the faction screen has faded out and StateSelect has been entered.
    // The faction screen is kept, because its row does not delete it, so EnterSelection skips the
    // server wait and the base data. A failed load ends the program.
    if (code == 1 && !LoadBaseData())
        return 0;
    return result;
}

// The way into the selection: the wait for the character list (unless coming back from the faction
// choice or the creation), the base data, the music and the selection screen faded in.
int32_t EnterSelection()
{
    CScreenMachine& screens = Screens();
    // Coming back from the faction choice or the creation screen, the character list is already
    // here and the base data is loaded, so both steps are skipped.
    if (!screens.create && !screens.faction)
    {
        uint32_t start = Now();
        // Pumps one message per pass until the network reports login step 2 or a quit is
        // requested. After 30 seconds it shows message 10031 and the program ends.
        while (!TheNetWork->QuitRequested && TheNetWork->LoginStep != 2)
        {
            if (Now() - start > kServerWaitMs)
            {
                ErrorMessage(0, 255, 255, 255, GetMsg(10031));
                return 0;
            }
            PumpOneMessage();
            WaitPass();
        }
        // A player whose faction is 2 goes to the faction choice first, and the base data waits
        // until that screen answers.
        if (OwnPlayerData().Faction == 2)
        {
            EnterState(StateFaction);
            return 1;
        }
        if (!LoadBaseData())
        {
            ErrorMessage(0, 255, 255, 255, GetMsg(10032));
            return 0;
        }
    }
    // Both screens that lead back here are deleted now, which is why their transitions keep them.
    screens.create.reset();
    screens.faction.reset();
    TheSoundManager->FadeOutAllMusic();
    TheSoundManager->StopAllMusic();
    // Faction 1 gets "BGM_select02.wav"; any other faction gets "BGM_select01.wav".
    TheSoundManager->PlayMusic(OwnPlayerData().Faction == 1 ? "BGM_select02.wav" : "BGM_select01.wav", true);
    screens.select = screens.makers.select();
    // When no screen could be made, the frame ends with 1 and the next frame tries again.
    if (!screens.select)
        return 1;
    if (!screens.select->Init())
    {
        screens.select.reset();
        return 0;
    }
    CCharacterSelect* select = screens.select.get();
    auto fade = std::make_unique<CFade>();
    fade->Start(0, 1.0f);
    // During the fade, the selection is updated and drawn on every frame. The final frame draws it
    // once more without an update.
    while (fade->Step() != 0)
        DrawScreen(
            [&]
            {
                select->Update();
                select->Render();
                fade->Render();
            });
    DrawScreen(
        [&]
        {
            select->Render();
            fade->Render();
        });
    return 1;
}

int32_t StateSelectFrame()
{
    // The selection and creation scenes use a near clip of 0.1; Warp sets 1.0.
    NearClip = 0.1f;
    CScreenMachine& screens = Screens();
    if (!screens.select)
        return EnterSelection();
    int32_t code = screens.select->Update();
    int32_t result = AnswerFrame(StateSelect, code);
    // Into the world: the music of the map entered (muted on some maps in one region).
    if (code == 1)
        OwnPlayerData().UpdateMapBgmVolume();
    // Only the frame right after the catch-all transition sees StateCreate with no screen. The
    // slot is code - 5, so code 6 makes the screen for slot 1.
    if (ScreenState == StateCreate && !screens.create)
    {
        screens.create = screens.makers.create(code - 5);
        if (screens.create)
        {
            screens.create->LoadScene();
            RunFade(0, [] { Screens().create->Render(); });
        }
    }
    return result;
}

int32_t StateCreateFrame()
{
    NearClip = 0.1f;
    if (!Screens().create)
        return 1;
    // Codes 0 and 1 return to the selection without deleting this screen; EnterSelection deletes
    // it there.
    return AnswerFrame(StateCreate, Screens().create->Update());
}

void PlaceOwnCharacterAtPlayerPosition(CCharacter* own)
{
    float x = OwnPlayerData().Position[0];
    float z = OwnPlayerData().Position[2];
    float size = static_cast<float>(TheWorldMgr->MapSize);
    // x and z are clamped to 0..MapSize, so x = -3 becomes 0. y is the ground height plus 0.9,
    // floored at -0.4, so ground at -2.0 gives -0.4 rather than -1.1.
    x = x < 0.0f ? 0.0f : (x > size ? size : x);
    z = z < 0.0f ? 0.0f : (z > size ? size : z);
    float y = TheWorldMgr->GetHeight(x, z) + 0.9f;
    if (y < -0.4f)
        y = -0.4f;
    own->Position[0] = x;
    own->Position[1] = y;
    own->Position[2] = z;
    for (int i = 0; i < 3; ++i)
        own->ServerPosition[i] = own->Position[i];
}

// The loading screen faded in, its worker started with the keep-alive clock.
void ShowLoadingScreen()
{
    CScreenMachine& screens = Screens();
    // The fade draws the loading screen with its bar at 0.
    RunFade(0, [] { LoadingAt(0.0f); });
    // The keep-alive clock is handed over before the worker starts, and StopLoadingScreen takes it
    // back after the worker stops, so keep-alive timing carries across the load.
    screens.loading->SetKeepAliveTime(screens.keepAliveTime);
    screens.loading->StartThread();
}

// The loading screen made and shown. False when none could be made.
bool StartLoadingScreen()
{
    CScreenMachine& screens = Screens();
    screens.loading = screens.makers.loading();
    if (!screens.loading)
        return false;
    ShowLoadingScreen();
    return true;
}

// The loading screen's worker stopped; the keep-alive clock taken back from it.
void StopLoadingScreen()
{
    CScreenMachine& screens = Screens();
    screens.loading->StopThread();
    screens.keepAliveTime = screens.loading->GetKeepAliveTime();
}

// A map that did not load: the loading screen's worker stopped and the player told; the frame's
// answer ends the game.
int32_t MapLoadFailed()
{
    // Stops the worker but does not take its keep-alive clock back, since the 0 returned ends the
    // program.
    Screens().loading->StopThread();
    ErrorMessage(0, 255, 255, 255, GetMsg(10034));
    return 0;
}

// The world emptied and the player's map loaded behind the loading screen.
bool LoadOwnMap()
{
    // The world is emptied with ClearWorld(true) before LoadZone reads the player's map and
    // reports progress to the loading screen.
    TheWorldMgr->ClearWorld(true);
    return TheWorldMgr->LoadZone(OwnPlayerData().MapId, Screens().loading.get());
}

int32_t StateWorldEntryFrame()
{
    CScreenMachine& screens = Screens();
    // The entry work runs on the first frame only; within that same frame, Arrive deletes the
    // loading screen and moves to StateWorld.
    if (!screens.loading)
    {
        TheSoundManager->PlayMusic("BGM_load0001.wav", true);
        if (StartLoadingScreen())
        {
            // The first world entry makes the interface holder and loads the world-entry data. If
            // that fails, the holder is dropped again, message 10033 shows, and the program ends.
            if (!screens.interfaceHolder)
            {
                screens.interfaceHolder = std::make_unique<CInterfaceHolder>();
                if (!LoadWorldEntryData(screens.interfaceHolder.get()))
                {
                    screens.interfaceHolder.reset();
                    screens.loading->StopThread();
                    ErrorMessage(0, 255, 255, 255, GetMsg(10033));
                    return 0;
                }
            }
            else
            {
                // The old windows store their places before the new ones read them.
                screens.interfaceHolder->DeleteInterface();
                screens.interfaceHolder->InterfaceMgr = screens.makers.interfaceMgr();
                if (!screens.interfaceHolder->InterfaceMgr)
                {
                    screens.loading->StopThread();
                    return 0;
                }
            }
            if (!LoadOwnMap())
                return MapLoadFailed();
            SetMinimapMap();
            StopLoadingScreen();
            // The loaded transition is split so that the portal flag is cleared between the
            // fade-out and the deletion of the loading screen.
            const ScreenTransition& loaded = LoadedTransition(StateWorldEntry);
            FadeOut(loaded);
            TheNetWork->PortalRequestPending = 0;
            Arrive(loaded);

            // Once in the world state, the own character is created, the zone is told, and the
            // world fades in behind the camera.
            if (!TheWorldMgr->CreateOwnCharacter())
                return 0;
            OwnPlayerData().OwnStateResult = 0;
            SendZone_CharEnter();
            TheWorldMgr->SetCameraBehindPlayer(true);
            RunFade(0, WorldFadeInFrame);
            StopScreenMusic();
        }
        // The town music for maps 2 and 1 plays without looping.
        if (OwnPlayerData().MapId == 2)
            TheSoundManager->PlayMusic("BGM_town03.wav", false);
        else if (OwnPlayerData().MapId == 1)
            TheSoundManager->PlayMusic("BGM_town05.wav", false);
        PlayAmbSound();
    }
    return 1;
}

// An invasion alert belongs to the map it came from: the obelisk table and the alert state go with
// every map change and warp (the alert window hides itself when the state is 0).
void ClearInvasionAlert()
{
    OwnPlayerData().Obelisks.RemoveAll();
    OwnPlayerData().AttackAlertState = 0;
}

void Warp()
{
    ClearInvasionAlert();
    NearClip = 1.0f;
    RunFade(1, UpdateAndRenderWorld, FadeWithMusic);
    if (CCharacter* own = GetOwnCharacter())
    {
        // Health and vehicle mode are read before the character changes. Mode 3 becomes 0 and
        // other modes stay as they are. A character at 0 health is refilled to its maximum.
        int32_t health = own->Hp;
        uint8_t mode = own->VehicleKind;
        own->WeaponItem[0].reset();
        own->WeaponItem[1].reset();
        own->VehicleKind = mode == 3 ? 0 : mode;
        for (int i = 0; i < 3; ++i)
        {
            own->Position[i] = OwnPlayerData().Position[i];
            own->ServerPosition[i] = OwnPlayerData().Position[i];
        }
        TheWorldMgr->SetCameraBehindPlayer(true);
        own->ActionState = CharacterAction::Idle;
        if (health == 0)
            own->Hp = own->HpMax;
        own->Motion = 0;
        own->AnimTime = 0.0f;
        own->MotionChangePending = 0;
        // The weapon items reset above are rebuilt only when the character ends up on foot, with
        // vehicle kind 0.
        if (own->VehicleKind == 0)
            own->BuildWeaponItems();
    }
    RunFade(0, WorldFadeInFrame);
    PlayAmbSound();
    // Clearing the request lets the next world frame run normally.
    WorldRequest = RequestNone;
}

void MapChangeDeparture()
{
    ClearInvasionAlert();
    EnterState(StateMapChange);
    // Effect 5 goes on the own character, then the world keeps running for three seconds before
    // the fade.
    if (CCharacter* own = GetOwnCharacter())
        own->AttachEffect(5, 0, 0);
    uint32_t start = Now();
    while (Now() - start <= 3000)
    {
        // A frame that cannot be drawn still waits its millisecond, so the three seconds pass by
        // the clock whether frames are drawn or not.
        if (AppActive && TheRenderer.BeginFrame())
        {
            TheInput->UpdateMouse();
            TheWorldMgr->UpdateCamera(true);
            UpdateGameWorld();
            RenderGameWorld();
            TheRenderer.EndFrame();
        }
        WaitPass();
    }
    RunFade(1, UpdateAndRenderWorld, FadeWithMusic);
    OwnPlayerData().UpdateMapBgmVolume();
    // With the request cleared and the state at StateMapChange, the next frame loads the new map.
    WorldRequest = RequestNone;
    TheSoundZones->Clear();
}

int32_t StateWorldFrame()
{
    // A RequestQuit set on an earlier frame, for example after RequestQuitAfterFade, ends the
    // program without another fade.
    if (WorldRequest == RequestQuit)
        return 0;
    // The input step can itself raise RequestQuit, so the request is checked again after it.
    if (InWorldInputStep(Screens().interfaceHolder.get()) == 0 || WorldRequest == RequestQuit)
    {
        RunFade(1, RenderGameWorld, FadeWithMusic);
        return 0;
    }
    switch (WorldRequest)
    {
    case RequestWarp:
        Warp();
        return 1;
    case RequestMapChange:
        MapChangeDeparture();
        return 1;
    default:
        break;
    }
    // Any request whose value is below RequestSelect, other than warp and map change, gets an
    // ordinary world frame.
    if (WorldRequest < RequestSelect)
    {
        UpdateGameWorld();
        DrawScreen(RenderGameWorld);
        return 1;
    }

    int32_t request = WorldRequest;
    // Every remaining request fades the world out with the music; only the return to the selection
    // also shows the loading text.
    RunFade(1, UpdateAndRenderWorld,
            FadeWithMusic | (request == RequestSelect ? uint32_t(FadeLoadingText) : 0u));
    SetUiRequest(UiRequest::None);
    ThePlayerData->WaitingRequests.clear(); // the askers stay behind with the world left
    // A server move returns ServerMove's result, which can be 2.
    if (request == RequestServerMove)
        return ServerMove();
    if (request == RequestQuitAfterFade)
    {
        WorldRequest = RequestQuit;
        return 1;
    }
    EndWorldStay();
    EnterState(StateSelect);
    WorldRequest = RequestNone;
    TheSoundZones->Clear();
    // The base data was loaded on the way in, so this call reloads only the faction's character
    // data. The next frame finds no selection screen and runs EnterSelection.
    if (!LoadBaseData())
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10032));
        return 0;
    }
    TheInput->textEntryActive = 0;
    return 1;
}

int32_t ServerMove()
{
    // The hooks make the move steps sleep 500 ms after the close step and pump one message per
    // waiting pass.
    ServerMoveHooks hooks;
    hooks.afterClose = [] { platform::SleepMs(500); };
    hooks.pumpPass = []
    {
        PumpOneMessage();
        WaitPass();
    };
    if (!RunServerMoveSteps(*TheNetWork, hooks))
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10076));
        WorldRequest = RequestQuit;
        return 0;
    }

    uint32_t start = Now();
    // Waits up to 30 seconds for the zone. On timeout, message 10078 shows and RequestQuit is set.
    while (!TheNetWork->ZoneReceived)
    {
        if (Now() - start > kServerWaitMs)
        {
            ErrorMessage(0, 255, 255, 255, GetMsg(10078));
            WorldRequest = RequestQuit;
            return 0;
        }
        PumpOneMessage();
        WaitPass();
    }
    // The world is cleared with false, unlike LoadOwnMap's true, and the own character is dropped
    // before the map change state takes over.
    TheWorldMgr->ClearWorld(false);
    TheWorldMgr->SetOwnCharacter(nullptr);
    TheSoundZones->Clear();
    EnterState(StateMapChange);
    OwnPlayerData().UpdateMapBgmVolume();
    TheInput->textEntryActive = 0;

    start = Now();
    // A nonzero login step ends the wait. The 2 returned skips GameLoop's end-of-frame step, and
    // the next frame loads the map in StateMapChange. A quit request ends with message 10077.
    while (!TheNetWork->QuitRequested)
    {
        if (TheNetWork->LoginStep != 0)
            return 2;
        if (Now() - start > kServerWaitMs)
        {
            ErrorMessage(0, 255, 255, 255, GetMsg(10078));
            WorldRequest = RequestQuit;
            return 0;
        }
        PumpOneMessage();
        WaitPass();
    }
    ErrorMessage(0, 255, 255, 255, GetMsg(10077));
    WorldRequest = RequestQuit;
    return 0;
}

int32_t StateMapChangeFrame()
{
    // The toggle is saved and zeroed for this frame, then put back afterwards only if it was
    // nonzero.
    int32_t gmToggle = TheWorldMgr->GmDisplayToggle;
    TheWorldMgr->GmDisplayToggle = 0;
    int32_t result = 1;
    CScreenMachine& screens = Screens();
    if (!screens.loading)
    {
        TheSoundManager->PlayMusic("BGM_load0001.wav", true);
        if (StartLoadingScreen())
        {
            // The own character's state code is read before LoadOwnMap clears the world. A nonzero
            // code sets the new character's run mode to 0.
            int32_t characterState = 0;
            if (CCharacter* own = GetOwnCharacter())
                characterState = own->StateCode;
            // A fresh interface for the new map; without one the world goes on without windows.
            if (screens.interfaceHolder)
            {
                screens.interfaceHolder->DeleteInterface();
                screens.interfaceHolder->InterfaceMgr = screens.makers.interfaceMgr();
            }
            if (!LoadOwnMap())
                return MapLoadFailed();
            StopLoadingScreen();
            SetMinimapMap();
            const ScreenTransition& loaded = LoadedTransition(StateMapChange);
            FadeOut(loaded);
            // Unlike the world entry, the character is created after the fade-out and before
            // Arrive, and it is placed at the player-data position clamped to the map.
            CCharacter* own = TheWorldMgr->CreateOwnCharacter();
            if (!own)
            {
                ErrorMessage(0, 255, 255, 255, "CharacterMake Error!!!");
                return 0;
            }
            if (characterState != 0)
                own->RunMode = 0;
            PlaceOwnCharacterAtPlayerPosition(own);
            SendZone_CharEnter();
            TheNetWork->PortalRequestPending = 0;
            TheWorldMgr->SetCameraBehindPlayer(true);
            TheRenderer.SetInitialStates();
            OwnPlayerData().OwnStateResult = 0;
            Arrive(loaded);
            RunFade(0, WorldFadeInFrame);
            StopScreenMusic();
            PlayAmbSound();
        }
    }
    if (gmToggle)
        TheWorldMgr->GmDisplayToggle = gmToggle;
    return result;
}

int32_t StateCardEntryFrame()
{
    CScreenMachine& screens = Screens();
    // Only the first frame does the work; once Arrive has moved to StateCardGame, the loading
    // screen is gone.
    if (screens.loading)
        return 1;
    screens.loading = screens.makers.loading();
    if (!screens.loading)
        return 1;
    RunFade(1, UpdateAndRenderWorld, FadeWithMusic);
    TheSoundZones->Clear();
    TheSoundManager->PlayMusic("BGM_load0001.wav", true);
    ShowLoadingScreen();
    // The own position is saved into the player data before ClearWorld, so the map change after
    // the card game places the character there again.
    if (CCharacter* own = GetOwnCharacter())
        for (int i = 0; i < 3; ++i)
            OwnPlayerData().Position[i] = own->Position[i];
    TheWorldMgr->ClearWorld(true);
    // The card game's world is read from "strip.wld" in data/world.
    if (!TheWorldMgr->LoadWorld("data/world", "strip.wld", screens.loading.get()))
        return MapLoadFailed();
    StopLoadingScreen();
    SetMinimapMap();
    const ScreenTransition& loaded = LoadedTransition(StateCardEntry);
    FadeOut(loaded);
    TheNetWork->PortalRequestPending = 0;
    TheRenderer.SetInitialStates();
    Arrive(loaded);
    StopScreenMusic();
    return 1;
}

int32_t StateCardGameFrame()
{
    CScreenMachine& screens = Screens();
    if (!screens.cardGame)
    {
        screens.cardGame = screens.makers.cardGame();
        // A mini-game that could not be made is not loaded; the next frame tries again.
        if (screens.cardGame)
        {
            screens.cardGame->Load();
            TheSoundManager->PlayMusic("BGM_dung02.wav", true);
        }
        return 1;
    }
    int32_t code = screens.cardGame->Process();
    // Process answers 1 to keep playing and draw. It answers 2 to leave for a map change with its
    // money copied to the player, and 3 to end the program. Any other code matches no row and
    // changes nothing.
    if (code == 1)
    {
        DrawScreen([&screens] { screens.cardGame->Render(); });
        return 1;
    }
    if (code == 2 || code == 3)
        TheSoundZones->Clear();
    if (code == 2)
        OwnPlayerData().Money = screens.cardGame->Money;
    const ScreenTransition* t = FindTransition(StateCardGame, code);
    // No fade here: Arrive deletes the card game and enters the next state directly.
    return t ? Arrive(*t) : 1;
}

} // namespace

// Declared for the tests in tests/kit/StateQueries.h.
void ResetGameLoopForTest()
{
    // Deletes the machine with all its screens and sets ScreenState to 0, WorldRequest to none and
    // the wheel flag to 0 for the next test.
    DestroyScreenMachine();
    ScreenState = 0;
    WorldRequest = RequestNone;
    WheelConsumed = 0;
}
