// The client in the world with its windows open, under server frames: the program's own game loop
// (input step, world update, world render with the interface) on the recording device, the sample
// outdoor zone entered once and again whenever a frame took the player out of the world (a logout,
// a failed map change). Each input is a byte of windows to open, then chunks of a 16-bit length and
// that many bytes of the socket's stream; after each chunk the loop runs one frame, so a frame can
// act on what an earlier one opened (a petition's box, then a logout's fade). Before the first chunk
// an NPC service window (its request code from the first byte), the petition box on a queued
// petition, the map board and the party bars are opened. The clock moves 400 ms with every frame
// drawn, so fades and the map change's departure pass in a few frames. Nobody may stand outside the
// map. The actors, the party, the petitions and the windows go after each input; the zone stays.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "app/GameMain.h"
#include "app/Seams.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/Profile.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GameWindowState.h"
#include "shell/LaunchOptions.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/fuzz/SampleData.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/FakeConnect.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/StateQueries.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/Writers.h"
#include "tools/mkdata/ZoneWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IMapBoard.h"
#include "ui/framework/MessageBox.h"
#include "world/CWorldMgr.h"
#include "world/MapBounds.h"

namespace
{

constexpr uint16_t kSampleMap = 1;
constexpr uint32_t kOwnId = 1;
// The NPC service windows' requests in the order of their codes, 101 to 126; the two codes between
// them that no request has count as none.
constexpr UiRequest kServices[] = {
    UiRequest::Shop,         UiRequest::Repair,     UiRequest::Storage,      UiRequest::Gem,
    UiRequest::Priest,       UiRequest::Gambler,    UiRequest::GateKeeper,   UiRequest::WarManager,
    UiRequest::EmblemShop,   UiRequest::Bank,       UiRequest::Guild,        UiRequest::QuestDialog,
    UiRequest::GuildManager, UiRequest::GuildStore, UiRequest::EtinManager,  UiRequest::None,
    UiRequest::Auction,      UiRequest::None,       UiRequest::Lapisian,     UiRequest::RemakeMenu,
    UiRequest::Remodeling,   UiRequest::ItemMix,    UiRequest::Compensation, UiRequest::LapisMix,
    UiRequest::LapisianMix,  UiRequest::RuneMix};
// Bits of the first byte above the service's five.
constexpr uint8_t kPetitionBit = 0x20, kMapBoardBit = 0x40, kPartyBit = 0x80;
// What one drawn frame counts on the clock.
constexpr uint64_t kFrameUs = 400000;
// The frames a world entry may take before the target gives up on it.
constexpr int kEntryFrames = 4;

// The clock: what the frames drawn and the sleeps asked for add up to. Only the main thread draws
// and counts; the loading screen's worker reads the last time the main thread saw.
struct FrameTime
{
    std::thread::id main = std::this_thread::get_id();
    uint64_t sleptUs = 0;
    std::atomic<uint64_t> lastUs{1000000};
    uint64_t Now()
    {
        if (std::this_thread::get_id() != main)
            return lastUs.load();
        const GfxDevice* d = TheRenderer.Device();
        const uint64_t now = 1000000 + sleptUs + (d ? d->FramesPresented() : 0) * kFrameUs;
        lastUs.store(now);
        return now;
    }
    void Sleep(uint32_t ms)
    {
        if (std::this_thread::get_id() == main)
            sleptUs += uint64_t(ms < 10 ? 10 : ms) * 1000;
    }
};

// The client's process objects, its renderer on the recording device, its data and the world
// entered, kept for the life of the process.
struct LiveServices
{
    LiveServices()
    {
        WriteData();
        platform::SetTickSource([this] { return static_cast<uint32_t>(time.Now() / 1000); });
        platform::SetPerfSource([this] { return static_cast<int64_t>(time.Now() * 1000); }, 1000000000);
        platform::SetSleepSource([this](uint32_t ms) { time.Sleep(ms); });
        platform::msgbox::SetHeadlessOverride(1);
        ConfigIniPath = fuzzkit::Scratch().File("CONFIG.INI");
        platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_NOTICE", "FALSE", ConfigIniPath);
        LoadConfigIniFrom(ConfigIniPath);
        ScreenWidth = 800;
        ScreenHeight = 600;
        FullScreen = false;
        TheRenderer.settings.Reset();
        TheRenderer.settings.recordingDevice = true;
        if (!TheRenderer.Create())
            fuzzkit::Fail("the renderer on the recording device");
        ResetGameLoopForTest();
        GameTimerResetForTest();
        GameTimer(TimerStart);
        CipherReset();
        CreateProcessObjects();
        TheScreenMachine->baseDataLoaded = 1;
        TheScreenMachine->makers = RealScreenMakers();
        ThreadedLoading = 0;
        InstallSeams();
        AppActive = 1;
        // What the login screen's start makes ready for every zone.
        if (!TheWorldMgr->InitEnvironment())
            fuzzkit::Fail("the world's environment");
        if (!EnterWorld())
            fuzzkit::Fail("the sample zone");
    }

    static void WriteData()
    {
        mkdata::DataFolder folder;
        mkdata::WriteGameTables(folder);
        mkdata::WriteActorModels(folder);
        mkdata::WriteItemModels(folder);
        mkdata::WriteZoneFamilies(folder);
        mkdata::WriteHudImages(folder);
        mkdata::WriteMinimapImages(folder);
        mkdata::WriteServiceWindowImages(folder);
        fuzzkit::InstallSampleData(folder);
    }

    // The world entry as the selection's answer starts it: the loading screen, the zone, the
    // interface and the own character.
    bool EnterWorld()
    {
        ThePlayerData->OwnId = kOwnId;
        ThePlayerData->MapId = kSampleMap;
        WorldRequest = RequestNone;
        ScreenState = StateWorldEntry;
        for (int i = 0; i < kEntryFrames && ScreenState != StateWorld; ++i)
            GameLoop();
        ForgetDrawnCalls();
        return ScreenState == StateWorld && CurrentInterfaceMgr() && TheWorldMgr->OwnCharacter;
    }

    // The windows the first byte asks for, opened by one frame.
    void OpenWindows(uint8_t choice)
    {
        CInterfaceMgr& mgr = *CurrentInterfaceMgr();
        PendingUiRequest = kServices[(choice & 0x1F) % std::size(kServices)];
        if (choice & kPetitionBit)
        {
            auto petition = std::make_unique<USER_QUQUE>();
            petition->Kind = 3;
            petition->Value1 = 11;
            std::strcpy(petition->Name, "Ann");
            petition->Text = std::make_unique<char[]>(8);
            std::strcpy(petition->Text.get(), "help me");
            ThePlayerData->GmUserQueue.Add(petition.release());
            TheNetWork->PetitionBoxRequested = 1;
        }
        if (CWindow* board = mgr.MapBoardWindow(); board && (choice & kMapBoardBit))
            board->visible = 1;
        if (choice & kPartyBit)
            for (uint32_t id : {2u, 3u})
            {
                auto member = std::make_unique<PARTY_DATA>();
                member->CharId = id;
                std::snprintf(member->Name, sizeof member->Name, "Member%u", id);
                member->MapId = kSampleMap;
                member->Position[0] = member->Position[2] = 90.0f + float(id);
                ThePlayerData->PartyMembers.Add(member.release());
            }
        GameLoop();
        ForgetDrawnCalls();
    }

    // One chunk of the socket's stream, then one frame. A server move would reconnect (the socket
    // layer's own surface): it is not followed here.
    void Chunk(const uint8_t* data, size_t size)
    {
        size_t at = 0;
        while (at < size)
        {
            const int32_t taken = TollanNet_Receive(data + at, static_cast<int32_t>(size - at));
            if (taken <= 0)
                break; // a framing error ends the connection; a partial frame waits for more
            at += static_cast<size_t>(taken);
        }
        if (WorldRequest == RequestServerMove)
            WorldRequest = RequestNone;
        if (ScreenState == StateWorld || ScreenState == StateMapChange)
            GameLoop();
        if (WorldRequest == RequestQuit)
            WorldRequest = RequestNone;
        ForgetDrawnCalls();
    }

    // The recording device keeps every call; what was drawn is not looked at here.
    static void ForgetDrawnCalls()
    {
        if (auto* recorder = dynamic_cast<GfxRecordingDevice*>(TheRenderer.Device()))
            recorder->ClearRecording();
    }

    // Every actor, party member, petition, window and request of the input goes; a player out of
    // the world comes back into it.
    void Leave()
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
        {
            mgr->noticeState.gmDialog.reset();
            mgr->DeleteNpcWindows();
            if (CWindow* board = mgr->MapBoardWindow())
                board->visible = 0;
        }
        PendingUiRequest = UiRequest::None;
        TheInput->textEntryActive = 0;
        TheNetWork->PetitionBoxRequested = 0;
        // A fatal connection event would end the program: the next input has a connection again.
        TheNetWork->QuitRequested = 0;
        ThePlayerData->GmUserQueue.RemoveAll();
        ThePlayerData->PartyMembers.RemoveAll();
        CWorldMgr& w = *TheWorldMgr;
        const uint32_t ownId = w.OwnCharacter ? w.OwnCharacter->Id : 0;
        std::vector<uint32_t> others, bodies;
        for (w.Characters().First(); !w.Characters().AtEnd(); w.Characters().Next())
            if (const CCharacter* c = w.Characters().Current(); c && c->Id != ownId)
                others.push_back(c->Id);
        for (w.Bodies().First(); !w.Bodies().AtEnd(); w.Bodies().Next())
            if (const CCharacter* c = w.Bodies().Current())
                bodies.push_back(c->Id);
        for (uint32_t id : others)
            w.RemoveCharacter(id);
        for (uint32_t id : bodies)
            w.RemoveCharacter2(id);
        w.Monsters().RemoveAll();
        w.Npcs().RemoveAll();
        w.Items().RemoveAll();
        testkit::ResetConnection();
        CipherReset();
        if (ScreenState != StateWorld && !EnterWorld())
            fuzzkit::Fail("the sample zone entered again");
    }

    FrameTime time;
    testkit::FakeConnect connect;  // a reconnect makes no socket
    testkit::CapturingSender sent; // what the client answers goes nowhere
};

template <typename Table> void CheckOnTheMap(Table& table, uint32_t side)
{
    for (table.First(); !table.AtEnd(); table.Next())
        if (const auto* a = table.Current();
            a && !InsideMap(side, a->Position[0], a->Position[1], a->Position[2]))
            fuzzkit::Fail("something stands outside the map");
}

} // namespace

// The fonts' library keeps its configuration where LeakSanitizer does not see it, until its own
// clean-up at exit; libFuzzer looks for leaks after the first input, which opens the fonts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace
{

// Made once, before the first input: building the renderer, the world and its windows takes seconds in this
// tree, and libFuzzer's time limit per input would count that start-up against whichever input comes first.
// The start-up may change the working folder: give the target absolute paths (fuzz.sh does).
LiveServices& SharedLiveServices()
{
    // Never destroyed: the engine's caches still refer to the renderer's device when the process ends.
    static LiveServices& made = *new LiveServices;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SharedLiveServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LiveServices& live = SharedLiveServices();
    if (size < 1)
        return 0;
    testkit::ResetConnection();
    CipherReset();
    TollanNet_SetReceiver(TheNetWork);
    live.OpenWindows(data[0]);
    size_t at = 1;
    while (at + 2 <= size)
    {
        size_t length = static_cast<size_t>(data[at] | data[at + 1] << 8);
        at += 2;
        if (length > size - at)
            length = size - at;
        live.Chunk(data + at, length);
        at += length;
        if (ScreenState == StateWorld)
        {
            CWorldMgr& w = *TheWorldMgr;
            CheckOnTheMap(w.Characters(), w.MapSize);
            CheckOnTheMap(w.Bodies(), w.MapSize);
            CheckOnTheMap(w.Monsters(), w.MapSize);
            CheckOnTheMap(w.Npcs(), w.MapSize);
            CheckOnTheMap(w.Items(), w.MapSize);
        }
    }
    live.Leave();
    return 0;
}
