#include "app/GameMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "actors/models/CMonsterData.h"
#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "app/GameWindow.h"
#include "app/Seams.h"
#include "app/WorldRelease.h"
#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqCommonSDM.h"
#include "corelibs/tqcommon/tqIniFile.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "net/CConnection.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/crash/CrashHandler.h"
#include "platform/gfx/GLDevice.h"
#include "platform/process/InstanceLock.h"
#include "platform/process/ProgramStart.h"
#include "platform/profile/ProfileFile.h"
#include "platform/region/ServiceRegion.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Process.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/web/WebBrowser.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "render/CScreenDistortion.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "shell/WrapAtSpaces.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/social/MessageMgr.h"
#include "world/CCamera.h"
#include "world/WorldMgrLife.h"

namespace win = platform::window;

namespace
{

constexpr uint64_t MiB = 1048576ull;

void Banner(const char* format)
{
    DefaultLogger.Print(TQLOG_TRACE, format, "GameInit");
}

int ShowBox(const char* text, const char* caption, uint32_t flags, bool owned = true)
{
    std::string t = text ? text : "";
    std::string c = caption ? caption : "";
    return win::MessageBox(owned ? GameWindow : nullptr, t.c_str(), caption ? c.c_str() : nullptr, flags);
}

bool StartsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

void StartUpdater(const std::vector<std::string>& args)
{
    // A missing updater is not an error: the game simply ends.
    if (platform::StartCompanionProgram("Updater.exe", args) < 0)
        DefaultLogger.Print(TQLOG_WARN, "Updater.exe could not be started");
}

void RemoveRegion4Leftovers()
{
    static const char* const kFiles[] = {"Data/Item/Item.SData",
                                         "Data/Npc/NpcQuest.SData",
                                         "Server/SequenceItemCreate.ini",
                                         "Server/ItemDataExport_UNICODE.txt",
                                         "Server/GuildHouse.ini",
                                         "Server/Version.txt",
                                         "Server.zip"};
    static const char* const kFolders[] = {"Server", "Data/Item", "Data/Npc", "Data"};
    for (const char* f : kFiles)
        std::remove(f);
    for (const char* d : kFolders)
        platform::RemoveDir(d);
}

// The one instance: the session's named lock and the installation's lock in the working folder
// (two sessions with lock folders of their own still share the installation). A lock that cannot
// be taken at all (no lock folder, a read-only installation) does not stop the start;
// `installationHeld` tells whether this process holds the installation's lock.
bool TakeInstanceLocks(bool* installationHeld)
{
    *installationHeld = false;
    platform::OsFacts os;
    platform::QueryOs(os);
    std::string mutexName =
        os.major >= 5 ? std::string("Global\\") + kProductName : std::string(kProductName);
    if (platform::AcquireInstanceLock(mutexName) == platform::InstanceLockResult::AlreadyExists)
        return false;
    const platform::InstanceLockResult installation =
        platform::AcquireInstallationLock(platform::GetWorkingDir());
    *installationHeld = installation == platform::InstanceLockResult::Acquired;
    return installation != platform::InstanceLockResult::AlreadyExists;
}

// A run killed in the middle of a settings save leaves the temporary it was writing beside
// CONFIG.INI. Only the holder of the installation's lock takes them: no other client of the
// installation can be writing one then.
void RemoveSettingsLeftovers()
{
    if (const int removed = platform::profile::RemoveLeftoverTemporaries(ConfigIniFilePath()); removed > 0)
        DefaultLogger.Print(TQLOG_TRACE, "removed %d temporary file(s) an earlier run left beside CONFIG.INI",
                            removed);
}

// The same for the registry's store in the user's data folder, which clients of other
// installations share: its own lock tells whether one of them is saving, so no instance lock is
// needed.
void RemoveRegistryLeftovers()
{
    if (const int removed = platform::RemoveRegistryLeftovers(); removed > 0)
        DefaultLogger.Print(TQLOG_TRACE, "removed %d temporary file(s) an earlier run left beside %s",
                            removed, platform::RegistryFile().c_str());
}

// Another instance runs: its message, read from the archive, and nothing else. The log is not
// opened.
void RefuseSecondStart()
{
    SALoadIndex();
    LoadSysMsgTable();
    SAFreeIndex();
    ShowBox(GetMsg(10054), "ERROR!!!", win::MbIconExclamation, false);
    win::PostQuitMessage(0);
}

void PresentBlackFrame()
{
    if (GfxDevice* device = TheRenderer.Device())
    {
        device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->Present();
    }
}

} // namespace

int32_t MemoryClassFor(uint64_t totalPhys, uint64_t availPhys)
{
    if (totalPhys > 1536 * MiB)
        return availPhys >= 700 * MiB ? 4 : 3;
    if (totalPhys >= 800 * MiB)
        return 2;
    if (totalPhys > 400 * MiB)
        return 1;
    if (totalPhys > 150 * MiB)
        return 0;
    return -1;
}

bool CheckMemory()
{
    platform::MemoryFacts facts;
    if (!platform::QueryMemory(facts))
    {
        MemoryClass = 4; // unknown: assume a machine of today
        return true;
    }
    int32_t c = MemoryClassFor(facts.totalPhys, facts.availPhys);
    MemoryClass = c < 0 ? 0 : c;
    return c >= 0;
}

void CheckOSVersion()
{
    // Every system this client runs on has threads.
    ThreadedLoading = 1;
}

bool SplitCommandWords(const std::string& line, size_t maxLineLength, size_t maxWords, size_t maxWordLength,
                       std::vector<std::string>& words)
{
    words.clear();
    if (line.size() > maxLineLength)
        return false;
    std::vector<std::string> found;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        size_t end = line.find(' ', i);
        if (end == std::string::npos)
            end = line.size();
        if (end - i > maxWordLength || found.size() >= maxWords)
            return false;
        found.push_back(line.substr(i, end - i));
        i = end;
    }
    words = std::move(found);
    return true;
}

bool ReadLauncherArgs(const std::string& commandLine)
{
    std::vector<std::string> words;
    bool ok = SplitCommandWords(commandLine, 4095, 5, 4095, words);
    if (ok && words.size() >= 4)
    {
        for (int i = 0; i < 3; ++i)
            if (words[i + 1].size() >= kLauncherArgSize)
            {
                DefaultLogger.Print(TQLOG_WARN, "launcher argument %d is too long", i + 2);
                return false;
            }
        for (int i = 0; i < 3; ++i)
        {
            std::memset(LauncherArgs[i], 0, kLauncherArgSize);
            std::memcpy(LauncherArgs[i], words[i + 1].data(), words[i + 1].size());
        }
        return true;
    }
    if (!ok)
        DefaultLogger.Print(TQLOG_WARN, "command line refused: too long or too many words");
    return false;
}

bool ReadLoginServerFromCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    if (!SplitCommandWords(commandLine, 4095, 64, 4095, words) || words.size() < 3)
        return false;
    if (words[2].size() >= kLoginServerAddressSize)
        return false;
    std::memset(LoginServerAddress, 0, kLoginServerAddressSize);
    std::memcpy(LoginServerAddress, words[2].data(), words[2].size());
    return true;
}

int32_t SwapUpdater(const std::string& folder)
{
    std::string fresh = folder + "/new_updater.exe";
    std::string old = folder + "/Updater.exe";
    int tries = 0;
    while (!platform::Stat(fresh, nullptr))
    {
        if (tries++ >= 10)
            return 1;
        platform::SleepMs(1000);
    }
    // The old updater ends by itself once it has started the game; it is never ended from here.
    tries = 0;
    while (!platform::RemoveFile(old) && platform::Stat(old, nullptr))
    {
        if (tries++ >= 10)
            return 3;
        platform::SleepMs(1000);
    }
    tries = 0;
    while (std::rename(fresh.c_str(), old.c_str()) != 0)
    {
        if (tries++ >= 10)
            return 4;
        platform::SleepMs(1000);
    }
    platform::SleepMs(500);
    if (platform::StartProgramIn(folder, "Updater.exe", {}) < 0)
        DefaultLogger.Print(TQLOG_WARN, "Updater.exe could not be started");
    return 0;
}

void RecordInstallFolder()
{
    const std::string key = "SOFTWARE\\TALVO\\Orvane";
    if (platform::RegKeyExists(platform::RegRoot::LocalMachine, key))
        return;
    std::string folder = platform::GetWorkingDir();
    if (folder.size() > 1023)
        folder.resize(1023);
    uint32_t size = static_cast<uint32_t>(folder.size());
    platform::RegCreateKey(platform::RegRoot::LocalMachine, key + "\\path");
    platform::RegSetValue(platform::RegRoot::LocalMachine, key + "\\path", "", platform::kRegSz,
                          folder.data(), size);
    platform::RegSetValue(platform::RegRoot::LocalMachine, key, "path", platform::kRegSz, folder.data(),
                          size);
}

void CreateProcessObjects()
{
    // The screen machine, the chat log, the feature table, the player's data, the connection and
    // the network object that uses it: made here and nowhere else, deleted by DestroyProcessObjects.
    CreateScreenMachine();
    TheMessageMgr = new MessageMgr();
    TheGlobalDefine = new CGlobalDefine();
    CreatePlayerData();
    CreateConnection();
    TheNetWork = new CNetWork();
    CreateWorldMgr();
    CreateGameCamera();
    CreateTextInput();
    CreateInput();
    CreateSoundManager();
    CreateSoundZones();
    // The screen's wobble starts from phases of its own, drawn once per run.
    TheScreenDistortion.Reset();
    // The settings were read before these objects existed.
    PassSoundSettings();
    PassMouseSensitivity();
}

void DestroyProcessObjects()
{
    RemoveSeams();
    DestroyScreenMachine();
    // Before the sound zones: clearing the world stops their emitters.
    DestroyWorldMgr();
    DestroyGameCamera();
    DestroySoundZones();
    DestroySoundManager();
    // After the manager: every sound it held is freed into a live device.
    GetSoundDevice().Release();
    DestroyInput();
    DestroyTextInput();
    delete TheNetWork;
    TheNetWork = nullptr;
    DestroyConnection();
    DestroyPlayerData();
    delete TheGlobalDefine;
    TheGlobalDefine = nullptr;
    delete TheMessageMgr;
    TheMessageMgr = nullptr;
}

bool StartInput()
{
    TheInput->SetGlobalDefine(TheGlobalDefine);
    InputScreenInfo screen;
    screen.screenWidth = ScreenWidth;
    screen.screenHeight = ScreenHeight;
    screen.clientWidth = ClientWidth;
    screen.clientHeight = ClientHeight;
    screen.displayWidth = DisplayWidth;
    screen.displayHeight = DisplayHeight;
    screen.fullScreen = FullScreen;
    screen.invertMouse = InvertMouse;
    TheInput->SetScreenInfo(screen);
    if (!TheInput->Init())
        return false;
    // Init starts the sensitivity at 3; the CONFIG.INI value is the one the camera is to use.
    PassMouseSensitivity();
    return true;
}

namespace
{

// False, named in the log and in a box, while a row of the seam table is not installed.
bool EverySeamInPlace()
{
    const char* missing = MissingSeam();
    if (!missing)
        return true;
    DefaultLogger.Print(TQLOG_ERROR, "GameInit: the seam %s is not installed", missing);
    const std::string text = std::string("The program cannot start: ") + missing + " is not installed.";
    ShowBox(text.c_str(), "ERROR!!!", win::MbIconStop);
    return false;
}

} // namespace

bool GameInit()
{
    Banner("****************%s****************");
    CreateProcessObjects();

    std::vector<uint8_t> config;
    if (SAFReadWholeFile("data/Config.cfg", config) >= 0 && !config.empty())
    {
        GlobalConfig.Clear();
        GlobalConfig.Load(reinterpret_cast<const char*>(config.data()), int(config.size()), false);
    }

    CipherDisable();
    // No program instance handle on this platform.
    TollanNet_Init(GameWindow, nullptr);
    Banner("****************%s Init Network****************");
    if (TheGlobalDefine->Has(Feature::WordFilter))
        UseFilter = true;
    WrapAtSpaces = TheGlobalDefine->Has(Feature::WordWrap);
    // Every object a seam lives in exists now, and the connection is set up. From here on no seam
    // is null: a route that is not in place would fail much later, so the client does not start.
    InstallSeams();
    if (!EverySeamInPlace())
        return false;

    if (TollanNet_Connect(LoginServerAddress, kLoginServerPort) != 0)
    {
        std::string caption = GetMsg(10060);
        ShowBox(GetMsg(10059), caption.c_str(), win::MbIconStop);
        return false;
    }

    Banner("****************%s Connect****************");
    TheNetWork->LoginStep = 0;
    uint32_t start = platform::GetTickCount();
    for (;;)
    {
        PumpOneMessage();
        if (TheNetWork->QuitRequested)
            return false;
        if (TheNetWork->LoginStep != 0)
            break;
        if (platform::GetTickCount() - start > kKeyExchangeLimitMs)
        {
            ShowBox(GetMsg(10061), "ERROR!!!", win::MbIconStop);
            return false;
        }
        platform::SleepMs(1);
    }
    Banner("****************%s Connect OK****************");

    if (!TheRenderer.CheckDirectX())
    {
        ShowBox(GetMsg(10062), "ERROR!!!", win::MbIconStop);
        return false;
    }
    if (!StartInput())
    {
        ShowBox(GetMsg(10063), "ERROR!!!", win::MbIconStop);
        return false;
    }
    if (FullScreen && !TheRenderer.SetDisplayMode())
    {
        std::string caption = GetMsg(10064);
        ShowBox("Full Screen Error!!!", caption.c_str(), win::MbIconStop);
        return false;
    }

    TheRenderer.settings.window = win::GetSdlWindow(GameWindow);
    if (!TheRenderer.Create())
    {
        Color32 = false;
        if (!TheRenderer.Create())
        {
            std::string caption = GetMsg(10065);
            ShowBox(GetMsg(10064), caption.c_str(), win::MbIconStop);
            return false;
        }
    }

    TheGlow = std::make_unique<CGlow>();

    TheSoundManager->SetMemoryClass(MemoryClass);
    TheSoundManager->Init(GameWindow);
    TheSoundManager->PreloadKeyedSound(0, 30, "ui_button001.wav", 5, true);
    TheSoundManager->PreloadKeyedSound(0, 32, "ui_window.wav", 5, true);
    CreateResSpriteCache();
    CreateUIMsgObjMng();

    // Again after the start-up's waits: nothing may have taken a route out meanwhile.
    if (!EverySeamInPlace())
        return false;
    DefaultLogger.Print(TQLOG_TRACE, "GameInit: every seam installed");
    TheNetWork->GameInitDone = 1;
    Banner("****************%s End****************");
    return true;
}

void GameExit()
{
    DefaultLogger.Print(TQLOG_TRACE, "****************%s****************", "GameExit");
    if (TollanNet_IsConnected())
        ThePlayerData->SaveQuickSlots();
    DestroyScreens();
    DeleteUIMsgObjMng();
    DestroyWordFilter();
    ReleaseWorldResources();
    DestroyResSpriteCache();          // before the device its textures live on
    EngineTextureList().ReleaseAll(); // the models' textures, likewise
    TheCursor.ReleaseTextures();
    TheCursor.FreeCursors();
    if (TollanNet_IsConnected())
        SendChar_Logout();
    TollanNet_Close();
    TollanNet_SetReceiver(nullptr);
    TheGlow.reset();
    TheRenderer.Destroy();
    DestroyProcessObjects();
    DefaultLogger.Print(TQLOG_TRACE, "****************%s End****************", "GameExit");
}

void MainLoop()
{
    bool firstFrame = true;
    for (;;)
    {
        if (ServiceRegion == 3)
            while (PumpMessagesW())
            {
            }
        else
            while (PumpMessagesA())
            {
            }
        AppTime = GameTimer(TimerAppTime);
        if (TheScreenMachine->windowMoved)
        {
            GameTimer(TimerStart);
            TheScreenMachine->windowMoved = 0;
        }
        FrameElapsed = GameTimer(TimerElapsed);
        if ((ServiceRegion == 2 || ServiceRegion == 5 || ServiceRegion == 9) && FrameElapsed > 1.0f)
            FrameElapsed = 0.1f;
        PointsRefreshCountdown -= FrameElapsed;
        if (PointsRefreshCountdown < 0.0f)
            PointsRefreshCountdown = 0.0f;

        if (AppActive && TheRenderer.deviceLost)
        {
            if (TheRenderer.TestCooperativeLevel() != GFX_DEVICE_NOT_RESET)
                continue;
            if (!TheRenderer.ResetDevice())
                break;
            TheRenderer.deviceLost = false;
            continue;
        }
        if (GameLoop() == 0)
            break;
        if (firstFrame)
        {
            firstFrame = false;
            DefaultLogger.Print(TQLOG_TRACE, "first game frame done after %u ms", platform::GetTickCount());
        }
    }
}

int WinMain(const char* commandLine, int showCommand)
{
    (void)showCommand;
    const char* line = commandLine ? commandLine : "";

    // The working folder, then the instance locks, and only then the log and everything else: a
    // second start that is refused touches no file of the running one (Log.txt is opened anew).
    tqCommonSDM::SettleWorkingFolder(true);
    bool installationHeld = false;
    if (!TakeInstanceLocks(&installationHeld))
    {
        RefuseSecondStart();
        return 0;
    }
    tqCommonSDM::Init(true);
    if (installationHeld)
        RemoveSettingsLeftovers();
    RemoveRegistryLeftovers();
    // A crash must not leave the desktop with the game's gamma ramp.
    platform::SetCrashCleanup(GfxRestoreDisplayGamma);
    if (ServiceRegion == 5)
        ReadLauncherArgs(line);
    if (ServiceRegion == 4)
        RemoveRegion4Leftovers();
    SALoadIndex();
    CreateWordFilter();
    TheWordFilter->Load("data/filter.txt");
    // The system messages before anything can fail: the messages below show them.
    LoadSysMsgTable();

    if (win::FindWindow(kGameWindowClass, kGameWindowTitle))
    {
        ShowBox(GetMsg(10054), "ERROR!", win::MbIconExclamation, false);
        win::PostQuitMessage(0);
        return 0;
    }
    // The only instance: web-shop log-in pages an earlier run left behind go.
    platform::RemoveStaleFormPages();

    if (StartsWith(line, "new updater"))
    {
        SAFreeIndex();
        int32_t failure = SwapUpdater(platform::ProgramFolder());
        if (failure != 0)
        {
            char text[1200];
            std::snprintf(text, sizeof(text), "%s e0%d", GetMsg(10056), int(failure));
            ShowBox(text, nullptr, win::MbOk, false);
        }
        return 0;
    }
    if (!StartsWith(line, "start game"))
    {
        SAFreeIndex();
        if (ServiceRegion == 5 && LauncherArgs[0][0] != '\0')
            StartUpdater({LauncherArgs[0], LauncherArgs[1], LauncherArgs[2]});
        else
            StartUpdater({});
        return 0;
    }

    LoadConfigIni(); // with the deployment file's login servers
    if (ServiceRegion == 2)
    {
        tqIniFile ini;
        std::string testIp;
        if (ini.Open("CONFIG.INI"))
            ini.GetString("TEST_IP", testIp, "LOGIN");
        if (testIp.empty())
            ReadLoginServerFromCommandLine(line);
    }
    if (!CheckMemory())
    {
        ShowBox(GetMsg(10038), "ERROR!!!", win::MbIconStop);
        return 0;
    }
    CheckOSVersion();
    if (ServiceRegion == 2)
        RecordInstallFolder();

    ClientWidth = DisplayWidth = ScreenWidth;
    ClientHeight = DisplayHeight = ScreenHeight;
    GameWindowRect rect = ComputeGameWindowRect(FullScreen, ScreenWidth, ScreenHeight);
    if (!CreateGameWindow(rect.style, rect.x, rect.y, rect.width, rect.height))
    {
        // Going on would run the whole game where nobody sees it.
        const std::string text = "The game window cannot be shown: " + win::LastWindowError() + ".";
        DefaultLogger.PrintReport(TQLOG_ERROR, "WinMain", __FILE__, __LINE__, "%s", text.c_str());
        ShowBox(text.c_str(), "ERROR!!!", win::MbIconStop, false);
        UnregisterGameWindow();
        SAFreeIndex();
        tqCommonSDM::Shutdown();
        return 0;
    }
    platform::Srand(platform::GetTickCount());

    if (!GameInit())
    {
        GameExit();
        win::DestroyWindow(GameWindow);
        UnregisterGameWindow();
        return 0;
    }
    win::ShowWindow(GameWindow, 10);
    win::UpdateWindow(GameWindow);
    PresentBlackFrame();
    DefaultLogger.Print(TQLOG_TRACE, "first frame presented after %u ms", platform::GetTickCount());
    win::SetFocus(GameWindow);
    GameTimer(TimerStart);
    win::SetCursor(nullptr);

    MainLoop();

    GameExit();
    if (win::IsWindow(GameWindow))
        win::DestroyWindow(GameWindow);
    UnregisterGameWindow();
    SAFreeIndex();
    tqCommonSDM::Shutdown();
    platform::StartCompanionProgram("Ending.exe", {});
    return 0;
}
