// The running world under server frames. Once per process the sample data is written into the
// scratch folder and its outdoor zone is entered (a small world from the kit with an own
// character). Each input then holds a piece-size byte, a 16-bit length and that many bytes of an
// effect list, and the rest as the byte stream of the socket: the list is loaded into the effect
// rows the handlers and the characters spawn from, the frames go through the receive path into
// CNetWork, an area skill spreads effect sets of those rows over the characters around the own
// one, and the world runs a few updates. No character may stand at a position that is not a
// number. The actors and the effect rows are emptied after each input; the zone stays.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/SGraphic.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CEffectData.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/LaunchOptions.h"
#include "shell/MessageLog.h"
#include "tests/fuzz/FrameDelivery.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/fuzz/SampleData.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/SmallWorld.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/WorldUpdate.h"

namespace
{

constexpr uint32_t kOwnId = 1;
// Hit sparks, the appearance effect, the portal effect and the run trail.
constexpr int32_t kFuzzedRows[] = {2, 4, 5, 10};
constexpr int kUpdates = 3;
constexpr char kFuzzedList[] = "Fuzzed.EFT";
constexpr uint8_t kMonsterSide = 2;
constexpr float kSkillRange = 50.0f;

struct QuietShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t, const char*) override {}
};

// The sample zone entered once, kept for the life of the process.
struct LiveWorld
{
    LiveWorld()
    {
        mkdata::DataFolder folder;
        mkdata::WriteZoneFamilies(folder);
        fuzzkit::InstallSampleData(folder);
        SGraphic::GetInstance().SetDevice(&device);
        ThreadedLoading = 0;
        MemoryClass = 1; // the zone's own effect library
        FrameElapsed = 0.05f;
        NetWorkInterface = &shell;
        static testkit::NullWorldInterface quietWorld;
        WorldInterface = &quietWorld;
        SetMessageLog(&shell);
        CreatePlayerData()->MapId = 1;
        ThePlayerData->OwnId = kOwnId;
        world = std::make_unique<testkit::SmallWorld>();
        // The fog's view range asks whether the map is a dungeon: every map is open ground here.
        static testkit::NullViewRangeWorld openGround;
        ViewRangeWorld = &openGround;
        if (!world->World().InitEnvironment() || !world->World().LoadZone(1, nullptr))
            fuzzkit::Fail("the sample zone");
    }

    void Enter() { world->Own(kOwnId, 100.0f, 2.9f, 90.0f); }

    // Every actor and short-lived effect goes; the zone and its own effects stay.
    void Leave()
    {
        CWorldMgr& w = world->World();
        w.SetOwnCharacter(nullptr);
        w.Characters().RemoveAll();
        w.Bodies().RemoveAll();
        w.Items().RemoveAll();
        w.Monsters().RemoveAll();
        w.Npcs().RemoveAll();
        w.LiveEffects.RemoveAll();
        w.DuelEffects.RemoveAll();
        w.Arrows.RemoveAll();
        w.Meteors.RemoveAll();
        w.HitTexts.RemoveAll();
    }

    GfxRecordingDevice device{800, 600};
    QuietShell shell;
    std::unique_ptr<testkit::SmallWorld> world;
};

bool Finite(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void CheckPlaces(CMap<uint32_t, CCharacter>& table)
{
    for (table.First(); !table.AtEnd(); table.Next())
    {
        const CCharacter* c = table.Current();
        if (c && (!Finite(c->Position) || !Finite(c->ServerPosition)))
            fuzzkit::Fail("a character stands at a position that is not a number");
    }
}

} // namespace

namespace
{

// Made once, before the first input: building the renderer and the world takes seconds in this tree, and
// libFuzzer's time limit per input would count that start-up against whichever input comes first.
// The start-up may change the working folder: give the target absolute paths (fuzz.sh does).
LiveWorld& SharedLiveWorld()
{
    // Never destroyed: the engine's caches still refer to its device when the process ends.
    static LiveWorld& made = *new LiveWorld;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SharedLiveWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LiveWorld& live = SharedLiveWorld();
    if (size < 3)
        return 0;
    const uint8_t pieces = data[0];
    size_t listSize = static_cast<size_t>(data[1] | data[2] << 8);
    data += 3;
    size -= 3;
    if (listSize > size)
        listSize = size;
    // Rows are read from files, and read again from them when found empty.
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/Effect" / kFuzzedList, data, listSize);
    for (int32_t row : kFuzzedRows)
        EffectTable[row].LoadFile("data/Effect", kFuzzedList);
    data += listSize;
    size -= listSize;

    live.Enter();
    {
        CNetWork net;
        fuzzkit::DeliverFrames(net, pieces, data, size);
    }
    CWorldMgr& w = live.world->World();
    CheckPlaces(w.Characters());
    CheckPlaces(w.Bodies());
    // A monster's area skill around the own character: each row's first and last entry over every
    // character the frames brought in.
    const float* at = w.OwnCharacter ? w.OwnCharacter->Position : nullptr;
    for (int32_t row : kFuzzedRows)
        for (int32_t entry : {0, 99})
            if (at)
                w.ApplyAreaEffectToMonsters(kMonsterSide, at[0], at[1], at[2], kSkillRange, row, entry);
    for (int i = 0; i < kUpdates && TheWorldMgr; ++i)
        UpdateGameWorld();
    live.Leave();
    for (int32_t row : kFuzzedRows)
        EffectTable[row].Free();
    return 0;
}
