#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameDataLoad.h"
#include "app/GameLoop.h"
#include "app/GameWindow.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/CTextInput.h"
#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/Profile.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/FakeConnect.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/RecordingListLoader.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/ScopedSleeps.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/WorldFileKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CCountrySelect.h"
#include "ui/login/CLogin.h"
#include "ui/services/CCardGame.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

// Update codes a fake screen returns, one per frame; once they are used up it asks to be drawn.
struct CodeScript
{
    std::deque<int32_t> codes;
    // What a fake login screen's LoadScene answers, and its arguments in order.
    int32_t sceneResult = 1;
    std::vector<int32_t> sceneLoads;
    int32_t Next()
    {
        if (codes.empty())
            return 2;
        int32_t c = codes.front();
        codes.pop_front();
        return c;
    }
};

struct FakeLogin : CLogin
{
    explicit FakeLogin(CodeScript* s) : script(s) {}
    int32_t Update() override { return script->Next(); }
    int32_t LoadScene(int32_t withWorld) override
    {
        script->sceneLoads.push_back(withWorld);
        return script->sceneResult;
    }
    CodeScript* script;
};
struct FakeFaction : CCountrySelect
{
    explicit FakeFaction(CodeScript* s) : script(s) {}
    int32_t Update() override { return script->Next(); }
    CodeScript* script;
};
struct FakeSelect : CCharacterSelect
{
    explicit FakeSelect(CodeScript* s) : script(s) {}
    bool Init() override { return true; }
    int32_t Update() override { return script->Next(); }
    void Render() override {}
    CodeScript* script;
};
struct FakeCreate : CCharacterMake
{
    FakeCreate(int32_t slot, CodeScript* s) : CCharacterMake(slot), script(s) {}
    int32_t Update() override { return script->Next(); }
    CodeScript* script;
};
struct FakeCardGame : CCardGame
{
    explicit FakeCardGame(CodeScript* s) : script(s) {}
    int32_t Process() override { return script->Next(); }
    CodeScript* script;
};

// The application with fake screens, a hand-driven clock (every sleep moves it by the time asked for,
// and at least 10 ms: a pass of a wait loop sleeps 1 ms), no window and no graphics device, message
// boxes recorded, and every sent frame captured.
class LoopFixture : public ::testing::Test
{
protected:
    // Whatever of shell/ the test changes is put back.
    testkit::ScopedShellValues shellValues;
    testkit::ScopedConnection connection; // first: outlives the members that use it
    testkit::RecordingListLoader characterLists;

    void SetUp() override
    {
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        // The zones the suites enter, and the device their terrain textures are made on.
        worldkit::WriteEmptyZones(dir.Path(), {"0", "1", "2", "3", "9", "50", "strip"});
        SGraphic::GetInstance().SetDevice(&sceneDevice);
        ResetGameLoopForTest();
        CreateScreenMachine();
        GameTimerResetForTest();
        GameTimer(TimerStart);
        platform::msgbox::SetHeadlessOverride(1);
        platform::msgbox::ClearShownBoxes();
        ClearErrorMessageTexts();
        CipherReset();
        CreateTextInput();
        CreateInput();
        CreateSoundManager();
        CreateSoundZones();
        TheNetWork = new CNetWork();
        TheGlobalDefine = new CGlobalDefine();
        DestroyPlayerData();
        CreatePlayerData();
        DestroyWorldMgr();
        CreateWorldMgr();
        CreateGameCamera();
        testkit::SetCharacterListLoader(&characterLists); // no model files here
        AppActive = 0;
        TheScreenMachine->baseDataLoaded = 1;
        ScreenMakers& makers = TheScreenMachine->makers;
        makers = RealScreenMakers();
        makers.login = [this] { return std::make_unique<FakeLogin>(&login); };
        makers.faction = [this] { return std::make_unique<FakeFaction>(&faction); };
        makers.select = [this] { return std::make_unique<FakeSelect>(&select); };
        makers.create = [this](int32_t slot)
        {
            createdSlot = slot;
            return std::make_unique<FakeCreate>(slot, &create);
        };
        makers.cardGame = [this]() -> std::unique_ptr<CCardGame>
        {
            if (!cardGameAvailable)
                return nullptr;
            auto g = std::make_unique<FakeCardGame>(&cardGame);
            g->Money = cardGameMoney;
            return g;
        };
    }

    void TearDown() override
    {
        ResetGameLoopForTest();
        DestroyGameCamera();
        DestroyWorldMgr();
        testkit::SetCharacterListLoader(nullptr);
        EngineTextureList().ReleaseAll(); // the models' textures, before their device goes
        SGraphic::GetInstance().SetDevice(nullptr);
        delete TheNetWork;
        TheNetWork = nullptr;
        delete TheGlobalDefine;
        TheGlobalDefine = nullptr;
        DestroyPlayerData();
        DestroySoundZones();
        DestroySoundManager();
        DestroyInput();
        DestroyTextInput();
        platform::window::ResetForTest();
        platform::msgbox::ClearShownBoxes();
        platform::msgbox::SetHeadlessOverride(-1);
        SAFreeIndex();
        cwd.reset();
    }

    // The game tables of the sample data in the working folder, read through its archive, with
    // the actor and item models that the world entry loads.
    void WriteSampleTables()
    {
        // Made once per process: the suites write the same tables before many tests.
        static const mkdata::DataFolder folder = []
        {
            mkdata::DataFolder f;
            mkdata::WriteGameTables(f);
            mkdata::WriteActorModels(f);
            mkdata::WriteItemModels(f);
            return f;
        }();
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
    }

    // Opcodes of the frames sent so far.
    std::vector<uint16_t> SentOpcodes() const
    {
        std::vector<uint16_t> ops;
        for (const std::string& p : sent.Payloads())
            if (p.size() >= 2)
                ops.push_back(uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)));
        return ops;
    }
    bool Sent(uint16_t opcode) const
    {
        for (uint16_t op : SentOpcodes())
            if (op == opcode)
                return true;
        return false;
    }
    // Texts of the message boxes shown so far.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& b : platform::msgbox::ShownBoxes())
            texts.push_back(b.request.text);
        for (const std::string& text : ErrorMessageTexts())
            texts.push_back(text);
        return texts;
    }

    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    GfxRecordingDevice sceneDevice{800, 600};
    platform::ScopedManualClock clock{1000};
    // Every sleep is a pass: it moves the clock and runs onWait.
    testkit::ScopedSleeps sleeps{[this](uint32_t ms)
                                 {
                                     clock.Advance(ms < 10 ? 10 : ms);
                                     ++waitPasses;
                                     if (onWait)
                                         onWait();
                                 }};
    testkit::CapturingSender sent;
    CodeScript login, faction, select, create, cardGame;
    int32_t createdSlot = -1;
    bool cardGameAvailable = true;
    uint32_t cardGameMoney = 0;
    testkit::FakeConnect fakeConnect;
    uint8_t& connectResult = fakeConnect.result;
    std::string& connectedTo = fakeConnect.last;
    int waitPasses = 0;
    std::function<void()> onWait;
};

// A loop that enters the world: the game's CONFIG.INI is one of the test's folder, with the start-up
// notice off (it would take the frames' input until closed).
class WorldLoopFixture : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        savedPath = ConfigIniPath;
        ConfigIniPath = dir.File("CONFIG.INI");
        platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_NOTICE", "FALSE", ConfigIniPath);
    }
    void TearDown() override
    {
        LoopFixture::TearDown();
        ConfigIniPath = savedPath;
    }

private:
    std::string savedPath;
};
