// Server frames through the receive path: the input is a byte stream as the socket would deliver
// it, handed to TollanNet_Receive in pieces (sizes drawn from the first byte), once into a
// receiver that only notes calls and once into CNetWork with its player data. The cipher is off;
// a handler that keys it (the key exchange) is undone after each input.
//
// The network object meets a populated world, as in the running program: player data with the
// sample game tables (skills, items, NPC skills, kill ranks, NPCs and quests) and a small world holding the
// own character (id 1), two other characters (2 and 3, the second in the party), a body (4), a monster (5,
// of sample record 2), an NPC (6) and a ground item (7), so that the handlers that look up skills, items and
// characters by id get past their look-ups. The world's six weather effects and the seventh exist, each with
// one emitter, so that the weather message reaches them. Both are made anew for every input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "actors/CNpc.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "render/CSeffEffect.h"
#include "shell/MessageLog.h"
#include "tests/fuzz/FrameDelivery.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/SmallWorld.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"

namespace
{

constexpr uint32_t kOwnId = 1;
constexpr int32_t kMapSize = 64; // small: the flat terrain is made for every input

// The interface's side of the receiver, doing nothing.
struct QuietShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t, const char*) override {}
};
QuietShell Quiet;

// The sample tables' bodies, encoded once per process.
struct SampleTables
{
    std::string skills = mkdata::SkillBody(mkdata::SampleSkills());
    std::string npcSkills = mkdata::SkillBody(mkdata::SampleNpcSkills());
    std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
    std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
    std::string kills = mkdata::KillStatusBody(mkdata::SampleKillRanks());
    std::string npcs = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
};

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

void FillPlayerData(CPlayerData& player, const SampleTables& tables)
{
    player.GameTables.ParseSkillBody(Bytes(tables.skills), tables.skills.size());
    player.GameTables.ParseItemBody(Bytes(tables.items), tables.items.size());
    player.GameTables.ParseMonsterBody(Bytes(tables.monsters), tables.monsters.size());
    player.NpcSkillTable.ParseSkillBody(Bytes(tables.npcSkills), tables.npcSkills.size());
    player.KillStatus.ParseRecords(Bytes(tables.kills), tables.kills.size());
    player.NpcFile.ParseBody(Bytes(tables.npcs), tables.npcs.size());
    player.OwnId = kOwnId;
    player.Level = 10;
    player.RebuildSkillList();
    auto* member = new PARTY_DATA{};
    member->CharId = 3;
    player.PartyMembers.Add(member);
}

void Populate(testkit::SmallWorld& world)
{
    world.Own(kOwnId, 10.0f, 0.9f, 10.0f)->SetName("Own");
    // Two characters whose looks have come; any other the frames bring waits for its look.
    world.Character(2, 12.0f, 0.9f, 10.0f, [](CCharacter& c) { c.SetName("Other"), c.AppearanceState = 2; });
    world.Character(3, 10.0f, 0.9f, 12.0f, [](CCharacter& c) { c.SetName("Member"), c.AppearanceState = 2; });
    world.Body(4, 14.0f, 0.9f, 14.0f);
    world.Monster(5, 20.0f, 20.0f)->MonsterId = 2; // a sample record: the skill handlers need one
    CNpc* npc = world.Npc(6, 22.0f, 22.0f);        // the sample quest NPC: quest messages refresh its mark
    npc->NpcType = 3;
    npc->NpcId = 1;
    world.Item(7, 11.0f, 0.9f, 11.0f);
    for (auto& effect : world->WeatherEffects)
    {
        effect = std::make_unique<CSeffEffect>();
        effect->AddDefaultEmitter();
    }
    world->WeatherOverlay = std::make_unique<CSeffEffect>();
    world->WeatherOverlay->AddDefaultEmitter();
}

} // namespace

namespace
{

// Made once, before the first input: building the sample tables takes seconds in this tree, and
// libFuzzer's time limit per input would count that start-up against whichever input comes first.
// The start-up may change the working folder: give the target absolute paths (fuzz.sh does).
const SampleTables& SharedSampleTables()
{
    static const SampleTables& made = *new SampleTables;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SharedSampleTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SampleTables& tables = SharedSampleTables();
    if (size < 1)
        return 0;
    const uint8_t pieces = data[0];
    ++data;
    --size;
    {
        testkit::RecordingTollanNet noting;
        fuzzkit::DeliverFrames(noting, pieces, data, size);
    }
    NetWorkInterface = &Quiet;
    static testkit::NullWorldInterface quietWorld;
    WorldInterface = &quietWorld;
    SetMessageLog(&Quiet);
    CPlayerData player;
    CPlayerData* before = ThePlayerData;
    ThePlayerData = &player;
    FillPlayerData(player, tables);
    {
        // The running program has its world from start to end.
        testkit::SmallWorld world(0.0f, kMapSize);
        Populate(world);
        CNetWork net;
        fuzzkit::DeliverFrames(net, pieces, data, size);
        // What still waits for a look is shown as when the wait runs out.
        world->LookWaits.ShowOverdue(platform::GetTickCount() + LookWaitList::WaitMs);
    }
    ThePlayerData = before;
    return 0;
}
