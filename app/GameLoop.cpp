#include "app/GameLoop.h"
#include "app/Fades.h"

#include <cstdio>

#include "app/CFade.h"
#include "app/CLoading.h"
#include "app/GameDataLoad.h"
#include "app/GameWindow.h"
#include "app/LogoSequence.h"
#include "app/MessageMgr.h"
#include "app/StaticObjects.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/ServerMoveSteps.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CScrollBar.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CCountrySelect.h"
#include "ui/login/CLogin.h"
#include "ui/services/CCardGame.h"
#include "world/CWorldMgr.h"
#include "world/WorldRender.h"
#include "world/WorldUpdate.h"

uint32_t KeepAliveTime = 0;
uint32_t TimedNoticeAccumulator = 0;
uint32_t TimedNoticeLastTick = 0;

CLogin* LoginScreen = nullptr;
CCountrySelect* FactionScreen = nullptr;
CCharacterSelect* SelectScreen = nullptr;
CCharacterMake* CreateScreen = nullptr;
CLoading* LoadingScreen = nullptr;
CInterfaceHolder* InterfaceHolder = nullptr;
CCardGame* CardGameScreen = nullptr;

GameLoopServices LoopServices;

namespace
{

constexpr uint32_t kKeepAliveMs = 120000;
constexpr uint32_t kServerWaitMs = 30000;

template <typename T> void DeleteScreen(T*& screen)
{
    delete screen;
    screen = nullptr;
}

uint32_t Now()
{
    return platform::GetTickCount();
}

// One pass of a wait loop; without a hook it yields the processor for a millisecond.
void WaitPass()
{
    if (LoopServices.waitPass)
        LoopServices.waitPass();
    else
        platform::SleepMs(1);
}

void Sleep(uint32_t ms)
{
    if (LoopServices.sleep)
        LoopServices.sleep(ms);
    else
        platform::SleepMs(ms);
}

void SoundUpdate()
{
    TheSoundManager->Update(static_cast<int32_t>(FrameElapsed * 1000.0f));
}

CPlayerData& OwnPlayerData()
{
    return *ThePlayerData;
}

// Draws one frame of a screen through the renderer's frame bracket.
void DrawScreen(const std::function<void()>& draw)
{
    if (!AppActive || !TheRenderer.BeginFrame())
        return;
    if (draw)
        draw();
    TheRenderer.EndFrame();
}

void DrawLoadingText()
{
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
    if (InterfaceHolder && InterfaceHolder->InterfaceMgr)
        InterfaceHolder->InterfaceMgr->UpdateTimers();
    UpdateGameWorld();
    RenderGameWorld();
}

void LoadingAt(float progress)
{
    if (LoadingScreen)
        LoadingScreen->SetProgress(progress);
}

void StopScreenMusic()
{
    if (SMusic* music = TheSoundManager->GetCurrent(CSoundManager::ScreenSlot))
        music->Stop();
}

void EnterState(uint8_t state)
{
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

void ResetLoopServices()
{
    LoopServices = GameLoopServices{};
    LoopServices.newLogin = [] { return new CLogin(); };
    LoopServices.newFaction = [] { return new CCountrySelect(); };
    LoopServices.newSelect = [] { return new CCharacterSelect(); };
    LoopServices.newCreate = [](int32_t slot) { return new CCharacterMake(slot); };
    LoopServices.newCardGame = [] { return new CCardGame(); };
    LoopServices.newInterfaceMgr = [] { return new CInterfaceMgr(); };
    LoopServices.newLoading = [] { return new CLoading(); };
}

namespace
{
struct HooksAtStart
{
    HooksAtStart() { ResetLoopServices(); }
} HooksAtStartInstance;
} // namespace

void RunFade(int32_t direction, const std::function<void()>& draw, uint32_t flags)
{
    auto fade = std::make_unique<CFade>();
    if (flags & FadeStepFirst)
        fade->Step();
    fade->Start(direction, 1.0f);
    if (flags & FadeWithMusic)
        TheSoundManager->FadeOutAllMusic();

    auto frame = [&](bool last)
    {
        if (!AppActive)
            return;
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
        if (last && (flags & FadeLoadingText))
            DrawLoadingText();
        TheRenderer.EndFrame();
    };

    while (fade->Step() != 0)
    {
        if (flags & (FadeWithMusic | FadeWithSound))
            SoundUpdate();
        frame(false);
    }
    frame(true);
    if (flags & FadeWithMusic)
        TheSoundManager->StopAllMusic();
}

int32_t GetLoginStep()
{
    return LoginScreen ? LoginScreen->stepTries : 0;
}

void DestroyScreens()
{
    DeleteScreen(LoginScreen);
    DeleteScreen(FactionScreen);
    DeleteScreen(SelectScreen);
    DeleteScreen(CreateScreen);
    DeleteScreen(LoadingScreen);
    DeleteScreen(InterfaceHolder);
}

void SetMinimapMap()
{
    if (InterfaceHolder && InterfaceHolder->InterfaceMgr && InterfaceHolder->InterfaceMgr->mapBoard)
        InterfaceHolder->InterfaceMgr->mapBoard->LoadMapImage(OwnPlayerData().MapId);
}

const char* AmbientSoundForMap(uint16_t mapId, bool* known)
{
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
    if (!known)
        DefaultLogger.PrintReport(
            TQLOG_WARN, "PlayAmbSound", "Loop", 3744,
            "%d\xB9\xF8\xB8\xCA \xB9\xD9\xB6\xF7\xBC\xD2\xB8\xAE \xC1\xF6\xC1\xA4\xC0\xBB "
            "\xC7\xD8\xC1\xD6\xBC\xBC\xBF\xE4 -> (Loop-PlayAmbSound())",
            int(mapId));
    TheSoundManager->PlayAmbience(file);
    if (FeatureDefined(37) && TheWorldMgr->WeatherState == 1)
        TheSoundManager->PlayWeatherSound("Rain.wav");
}

void UpdateTimedNotice(uint32_t now)
{
    uint32_t& count = OwnPlayerData().TimedNoticeSeconds;
    if (count == 0)
    {
        TimedNoticeLastTick = now;
        return;
    }
    if (now - TimedNoticeLastTick <= 1000)
        return;
    TimedNoticeAccumulator += now - TimedNoticeLastTick;
    TimedNoticeLastTick = Now();
    while (TimedNoticeAccumulator > 1000 && count != 0)
    {
        TimedNoticeAccumulator -= 1000;
        --count;
        if (count == 0 && FeatureDefined(27))
            ShowSysMsg(8, 841);
    }
}

int32_t InWorldInputStep(CInterfaceHolder* holder)
{
    TheInput->UpdateMouse();
    TheCursor.Update();
    int32_t consumed = 0;
    if (holder && holder->InterfaceMgr)
        consumed = holder->InterfaceMgr->Process();
    return TheWorldMgr->Process(consumed) == 0 ? 0 : 1;
}

int32_t GameLoop()
{
    TheSoundManager->Update(static_cast<int32_t>(FrameElapsed * 1000.0f));
    if (!TheNetWork || TheNetWork->QuitRequested)
        return 0;
    uint32_t now = Now();
    if (now - KeepAliveTime > kKeepAliveMs)
    {
        KeepAliveTime = now;
        SendConn_KeepAlive();
    }
    UpdateTimedNotice(now);
    TheWorldMgr->UpdateSky();
    WheelConsumed = 0;

    int32_t result = 1;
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
    TheTextInput->SaveLengths();
    return 1;
}

// Creates the login screen and loads the weather effects, the environment and the login scene.
// 0 when any of it failed (message 10030 for the scene).
int32_t CreateLoginScreen()
{
    if (LoginScreen)
        return 1;
    LoginScreen = LoopServices.newLogin();
    if (!LoginScreen)
        return 1;
    TheCursor.LoadCursors();
    if (!LoadEffectList(7, "data/Effect", "Weather.EFT"))
        return 0;
    if (!TheWorldMgr->InitEnvironment())
        return 0;
    if (!LoginScreen->LoadScene(1))
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10030));
        return 0;
    }
    return 1;
}

namespace
{

void DrawLogo()
{
    StartupLogo.Draw(float(ScreenWidth / 2 - 256), float(ScreenHeight / 2 - 128));
}

int32_t StateLogosFrame()
{
    if (ServiceRegion == 1)
        ShowGradeScreen();
    StartupLogo.Load("data/interface", "startup_logo.bmp", 512.0f, 256.0f);
    if (ServiceRegion != 1)
        Sleep(1000);
    TheRenderer.Begin2D();
    RunFade(0, DrawLogo, FadeDirect);

    bool regional = ServiceRegion == 2 || ServiceRegion == 3 || ServiceRegion == 4 || ServiceRegion == 11 ||
                    ServiceRegion == 17;
    if (regional)
    {
        if (!PlayLogoSequence())
        {
            StartupLogo.Release();
            return 0;
        }
    }
    else
    {
        uint32_t start = Now();
        if (!CreateLoginScreen())
        {
            StartupLogo.Release();
            return 0;
        }
        while (Now() - start <= 2000)
            WaitPass();
        RunFade(1, DrawLogo, FadeDirect);
    }

    StartupLogo.Release();
    if (TheGlobalDefine)
    {
        EnterState(StateLogin);
        if (LoginScreen)
        {
            TheSoundManager->PlayMusic("bgm_title.wav", true);
            RunFade(0, [] { LoginScreen->Render(); });
            LoginScreen->LoadScene(0);
        }
    }
    return 1;
}

int32_t StateLoginFrame()
{
    if (!LoginScreen)
    {
        TheSoundManager->PlayMusic("bgm_title.wav", true);
        LoginScreen = LoopServices.newLogin();
        if (LoginScreen)
        {
            // Back from the faction choice: a map that does not load ends the program here too.
            if (!LoginScreen->LoadScene(1))
            {
                ErrorMessage(0, 255, 255, 255, GetMsg(10030));
                DeleteScreen(LoginScreen);
                return 0;
            }
            RunFade(0, [] { LoginScreen->Render(); });
            LoginScreen->LoadScene(0);
        }
        return 1;
    }
    switch (LoginScreen->Update())
    {
    case 0:
        DeleteScreen(LoginScreen);
        return 0;
    case 1:
        RunFade(
            1, [] { LoginScreen->Render(); }, FadeWithSound | FadeLoadingText);
        EnterState(StateSelect);
        DeleteScreen(LoginScreen);
        break;
    case 2:
        DrawScreen([] { LoginScreen->Render(); });
        break;
    default:
        break;
    }
    return 1;
}

int32_t StateFactionFrame()
{
    if (!FactionScreen)
    {
        FactionScreen = LoopServices.newFaction();
        if (FactionScreen)
            RunFade(
                0, [] { FactionScreen->Render(); }, FadeWithSound);
        return 1;
    }
    switch (FactionScreen->Update())
    {
    case 0:
        RunFade(
            1, [] { FactionScreen->Render(); }, FadeWithMusic);
        DeleteScreen(FactionScreen);
        return 0;
    case 1:
        TheSoundManager->FadeOutAllMusic();
        RunFade(
            1, [] { FactionScreen->Render(); }, FadeSoundWhenDrawn | FadeLoadingText);
        EnterState(StateSelect);
        if (!LoadBaseData())
            return 0;
        break;
    case 2:
        DrawScreen([] { FactionScreen->Render(); });
        break;
    case 3:
        RunFade(
            1, [] { FactionScreen->Render(); }, FadeSoundWhenDrawn);
        DeleteScreen(FactionScreen);
        EnterState(StateLogin);
        break;
    default:
        break;
    }
    return 1;
}

int32_t StateSelectFrame()
{
    NearClip = 0.1f;
    if (!SelectScreen)
    {
        if (!CreateScreen && !FactionScreen)
        {
            uint32_t start = Now();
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
        DeleteScreen(CreateScreen);
        DeleteScreen(FactionScreen);
        TheSoundManager->FadeOutAllMusic();
        TheSoundManager->StopAllMusic();
        TheSoundManager->PlayMusic(OwnPlayerData().Faction == 1 ? "BGM_select02.wav" : "BGM_select01.wav",
                                   true);
        SelectScreen = LoopServices.newSelect();
        if (!SelectScreen)
            return 1;
        if (!SelectScreen->Init())
        {
            DeleteScreen(SelectScreen);
            return 0;
        }
        auto fade = std::make_unique<CFade>();
        fade->Start(0, 1.0f);
        while (fade->Step() != 0)
            DrawScreen(
                [&]
                {
                    SelectScreen->Update();
                    SelectScreen->Render();
                    fade->Render();
                });
        DrawScreen(
            [&]
            {
                SelectScreen->Render();
                fade->Render();
            });
        return 1;
    }

    int32_t code = SelectScreen->Update();
    switch (code)
    {
    case 0:
        RunFade(
            1, [] { SelectScreen->Render(); }, FadeWithMusic);
        DeleteScreen(SelectScreen);
        return 0;
    case 1:
        RunFade(
            1, [] { SelectScreen->Render(); }, FadeWithMusic);
        EnterState(StateWorldEntry);
        DeleteScreen(SelectScreen);
        break;
    case 2:
        DrawScreen([] { SelectScreen->Render(); });
        break;
    case 3:
        break;
    case 4:
        RunFade(
            1, [] { SelectScreen->Render(); }, FadeWithMusic);
        EnterState(StateFaction);
        DeleteScreen(SelectScreen);
        break;
    default:
    {
        int32_t slot = code - 5;
        RunFade(1, [] { SelectScreen->Render(); });
        EnterState(StateCreate);
        DeleteScreen(SelectScreen);
        if (!CreateScreen)
        {
            CreateScreen = LoopServices.newCreate(slot);
            if (CreateScreen)
            {
                CreateScreen->LoadScene();
                RunFade(0, [] { CreateScreen->Render(); });
            }
        }
        break;
    }
    }
    return 1;
}

int32_t StateCreateFrame()
{
    NearClip = 0.1f;
    if (!CreateScreen)
        return 1;
    switch (CreateScreen->Update())
    {
    case 0:
    case 1:
        RunFade(1, [] { CreateScreen->Render(); });
        EnterState(StateSelect);
        break;
    case 2:
        DrawScreen([] { CreateScreen->Render(); });
        break;
    default:
        break;
    }
    return 1;
}

void PlaceOwnCharacterAtPlayerPosition(CCharacter* own)
{
    float x = OwnPlayerData().Position[0];
    float z = OwnPlayerData().Position[2];
    float size = static_cast<float>(TheWorldMgr->MapSize);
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

int32_t StateWorldEntryFrame()
{
    if (!LoadingScreen)
    {
        TheSoundManager->PlayMusic("BGM_load0001.wav", true);
        LoadingScreen = LoopServices.newLoading();
        if (LoadingScreen)
        {
            RunFade(0, [] { LoadingAt(0.0f); });
            LoadingScreen->SetKeepAliveTime(KeepAliveTime);
            LoadingScreen->StartThread();

            if (!InterfaceHolder)
            {
                InterfaceHolder = new CInterfaceHolder();
                if (!LoadWorldEntryData(InterfaceHolder))
                {
                    DeleteScreen(InterfaceHolder);
                    LoadingScreen->StopThread();
                    ErrorMessage(0, 255, 255, 255, GetMsg(10033));
                    return 0;
                }
            }
            else
            {
                // The old windows store their places before the new ones read them.
                InterfaceHolder->DeleteInterface();
                InterfaceHolder->InterfaceMgr.reset(LoopServices.newInterfaceMgr());
                if (!InterfaceHolder->InterfaceMgr)
                {
                    LoadingScreen->StopThread();
                    return 0;
                }
            }
            TheWorldMgr->ClearWorld(true);
            if (!TheWorldMgr->LoadZone(OwnPlayerData().MapId, LoadingScreen))
            {
                LoadingScreen->StopThread();
                ErrorMessage(0, 255, 255, 255, GetMsg(10034));
                return 0;
            }
            SetMinimapMap();
            LoadingScreen->StopThread();
            KeepAliveTime = LoadingScreen->GetKeepAliveTime();
            RunFade(
                1, [] { LoadingAt(1.0f); }, FadeWithMusic);
            TheNetWork->PortalRequestPending = 0;
            EnterState(StateWorld);
            DeleteScreen(LoadingScreen);

            if (!TheWorldMgr->CreateOwnCharacter())
                return 0;
            OwnPlayerData().OwnStateResult = 0;
            SendZone_CharEnter();
            TheWorldMgr->SetCameraBehindPlayer(true);
            RunFade(0, WorldFadeInFrame);
            StopScreenMusic();
        }
        if (OwnPlayerData().MapId == 2)
            TheSoundManager->PlayMusic("BGM_town03.wav", false);
        else if (OwnPlayerData().MapId == 1)
            TheSoundManager->PlayMusic("BGM_town05.wav", false);
        PlayAmbSound();
    }
    return 1;
}

void Warp()
{
    NearClip = 1.0f;
    RunFade(1, UpdateAndRenderWorld, FadeWithMusic);
    if (CCharacter* own = GetOwnCharacter())
    {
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
        own->ActionState = 0;
        if (health == 0)
            own->Hp = own->HpMax;
        own->Motion = 0;
        own->AnimTime = 0.0f;
        own->MotionChangePending = 0;
        if (own->VehicleKind == 0)
            own->BuildWeaponItems();
    }
    RunFade(0, WorldFadeInFrame);
    PlayAmbSound();
    WorldRequest = RequestNone;
}

void MapChangeDeparture()
{
    EnterState(StateMapChange);
    if (CCharacter* own = GetOwnCharacter())
        own->AttachEffect(5, 0, 0);
    uint32_t start = Now();
    while (Now() - start <= 3000)
    {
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
    WorldRequest = RequestNone;
    TheSoundZones->Clear();
}

int32_t StateWorldFrame()
{
    if (WorldRequest == RequestQuit)
        return 0;
    if (InWorldInputStep(InterfaceHolder) == 0 || WorldRequest == RequestQuit)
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
    if (WorldRequest < RequestSelect)
    {
        UpdateGameWorld();
        DrawScreen(RenderGameWorld);
        return 1;
    }

    int32_t request = WorldRequest;
    RunFade(1, UpdateAndRenderWorld,
            FadeWithMusic | (request == RequestSelect ? uint32_t(FadeLoadingText) : 0u));
    PendingUiRequest = 0;
    if (request == RequestServerMove)
        return ServerMove();
    if (request == RequestQuitAfterFade)
    {
        WorldRequest = RequestQuit;
        return 1;
    }
    TheWorldMgr->ClearWorld(true);
    EnterState(StateSelect);
    WorldRequest = RequestNone;
    TheSoundZones->Clear();
    if (!LoadBaseData())
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10032));
        return 0;
    }
    TextEntryActive = 0;
    return 1;
}

int32_t ServerMove()
{
    ServerMoveHooks hooks;
    hooks.afterClose = [] { Sleep(500); };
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
    TheWorldMgr->ClearWorld(false);
    TheWorldMgr->SetOwnCharacter(nullptr);
    TheSoundZones->Clear();
    EnterState(StateMapChange);
    TextEntryActive = 0;

    start = Now();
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
    int32_t gmToggle = TheWorldMgr->GmDisplayToggle;
    TheWorldMgr->GmDisplayToggle = 0;
    int32_t result = 1;
    if (!LoadingScreen)
    {
        TheSoundManager->PlayMusic("BGM_load0001.wav", true);
        LoadingScreen = LoopServices.newLoading();
        if (LoadingScreen)
        {
            RunFade(0, [] { LoadingAt(0.0f); });
            LoadingScreen->SetKeepAliveTime(KeepAliveTime);
            LoadingScreen->StartThread();
            int32_t characterState = 0;
            if (CCharacter* own = GetOwnCharacter())
                characterState = own->StateCode;
            // A fresh interface for the new map; without one the world goes on without windows.
            if (InterfaceHolder)
            {
                InterfaceHolder->DeleteInterface();
                InterfaceHolder->InterfaceMgr.reset(LoopServices.newInterfaceMgr());
            }
            TheWorldMgr->ClearWorld(true);
            if (!TheWorldMgr->LoadZone(OwnPlayerData().MapId, LoadingScreen))
            {
                LoadingScreen->StopThread();
                ErrorMessage(0, 255, 255, 255, GetMsg(10034));
                return 0;
            }
            LoadingScreen->StopThread();
            KeepAliveTime = LoadingScreen->GetKeepAliveTime();
            SetMinimapMap();
            RunFade(
                1, [] { LoadingAt(1.0f); }, FadeWithMusic);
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
            EnterState(StateWorld);
            DeleteScreen(LoadingScreen);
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
    if (LoadingScreen)
        return 1;
    LoadingScreen = LoopServices.newLoading();
    if (!LoadingScreen)
        return 1;
    RunFade(1, UpdateAndRenderWorld, FadeWithMusic);
    TheSoundZones->Clear();
    TheSoundManager->PlayMusic("BGM_load0001.wav", true);
    RunFade(0, [] { LoadingAt(0.0f); });
    LoadingScreen->SetKeepAliveTime(KeepAliveTime);
    LoadingScreen->StartThread();
    if (CCharacter* own = GetOwnCharacter())
        for (int i = 0; i < 3; ++i)
            OwnPlayerData().Position[i] = own->Position[i];
    TheWorldMgr->ClearWorld(true);
    if (!TheWorldMgr->LoadWorld("data/world", "strip.wld", LoadingScreen))
    {
        LoadingScreen->StopThread();
        ErrorMessage(0, 255, 255, 255, GetMsg(10034));
        return 0;
    }
    LoadingScreen->StopThread();
    KeepAliveTime = LoadingScreen->GetKeepAliveTime();
    SetMinimapMap();
    RunFade(
        1, [] { LoadingAt(1.0f); }, FadeWithMusic);
    TheNetWork->PortalRequestPending = 0;
    TheRenderer.SetInitialStates();
    EnterState(StateCardGame);
    DeleteScreen(LoadingScreen);
    StopScreenMusic();
    return 1;
}

int32_t StateCardGameFrame()
{
    if (!CardGameScreen)
    {
        CardGameScreen = LoopServices.newCardGame();
        // A mini-game that could not be made is not loaded; the next frame tries again.
        if (CardGameScreen)
        {
            CardGameScreen->Load();
            TheSoundManager->PlayMusic("BGM_dung02.wav", true);
        }
        return 1;
    }
    switch (CardGameScreen->Process())
    {
    case 1:
        CardGameScreen->Render();
        break;
    case 2:
        TheSoundZones->Clear();
        OwnPlayerData().Money = CardGameScreen->Money;
        DeleteScreen(CardGameScreen);
        EnterState(StateMapChange);
        break;
    case 3:
        TheSoundZones->Clear();
        DeleteScreen(CardGameScreen);
        return 0;
    default:
        break;
    }
    return 1;
}

} // namespace

void ResetGameLoopForTest()
{
    DestroyScreens();
    delete CardGameScreen;
    CardGameScreen = nullptr;
    ScreenState = 0;
    WorldRequest = RequestNone;
    KeepAliveTime = 0;
    WheelConsumed = 0;
    TimedNoticeAccumulator = 0;
    TimedNoticeLastTick = 0;
    ResetLoopServices();
}
