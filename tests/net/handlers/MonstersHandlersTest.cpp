// Monsters and NPCs coming into view, moving, their health and speed values and leaving: frames
// encoded by the peer's message layouts and delivered through the receive path into a small world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "net/handlers/CNetWork.h"
#include "platform/sys/CrtRand.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Height of the small world's ground; an appearing monster is put at this y, and the own character
// stands 0.9 above it.
constexpr float kGround = 4.0f;
// Limits the health handlers clamp to, used as inputs and expected results in the health cases
// below.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Every test gets player data holding the sample monster and NPC records, own id 7 standing at
// (32, 32), and a receive path into the small world.
class MonsterHandlers : public ::testing::Test
{
public:
    testkit::ScopedConnection connection;
    // The player data is installed first so that both tables parse into it; the monster table must
    // load because the EnergyMax expectations come from its records.
    void SetUp() override
    {
        player.AsThePlayerData();
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        ASSERT_TRUE(player->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(monsters.data()),
                                                        monsters.size()));
        const std::string npcs = mkdata::NpcQuestBody(mkdata::SampleNpcQuests());
        ASSERT_TRUE(player->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(npcs.data()), npcs.size()));
        player->OwnId = 7;
        world.Own(7, 32, kGround + 0.9f, 32);
    }
    // Takes one JSON message object or a JSON array of them; an array is delivered in order, as
    // one receive.
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    CMonster* Mob(uint32_t id) { return world->GetMonster(id); }
    CNpc* Npc(uint32_t id) { return world->GetNpc(id); }

    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world{kGround, 64};
    CNetWork net;
};

// Compares the three components of v to (x, y, z) within 1e-6, labelling any failure with what.
void ExpectVector(const float* v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v[0], x, 1e-6) << what;
    EXPECT_NEAR(v[1], y, 1e-6) << what;
    EXPECT_NEAR(v[2], z, 1e-6) << what;
}

// Covers one appear message creating a monster, a repeated id being ignored and a type with no
// record.
TEST_F(MonsterHandlers, AMonsterAppearsOnceWithARandomFacingAndItsRecordsMaximum)
{
    testkit::EffectRow appearEffect(4, {{{0, 0.0f}}});
    ASSERT_TRUE(appearEffect.Loaded());
    // The new monster draws once for its idle timer, then once for its facing.
    platform::Srand(77);
    platform::Rand();
    const float degrees = float(platform::Rand() % 360);
    platform::Srand(77);
    // The second appear of id 5 has another type and place, yet the expectations below still match
    // the first appear.
    Send(R"([{"msg": "Mob_Appear", "fields": {"mob_id": 5, "appear": 1, "mob_type": 1, "x": 10.0, "z": 20.0}},
             {"msg": "Mob_Appear", "fields": {"mob_id": 5, "appear": 0, "mob_type": 2, "x": 30.0, "z": 30.0}},
             {"msg": "Mob_Appear", "fields": {"mob_id": 6, "appear": 0, "mob_type": 999, "x": 12.0, "z": 14.0}}])");
    EXPECT_EQ(world->MonsterCount(), 2) << "two appears of one id make one monster";
    CMonster* m = Mob(5);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->WorldId, 5u);
    EXPECT_EQ(m->MonsterId, 1);
    ExpectVector(m->Position, 10.0f, kGround, 20.0f, "on the ground at the first appear's place");
    EXPECT_EQ(m->PredictedPosition[0], 10.0f);
    EXPECT_EQ(m->PredictedPosition[2], 20.0f);
    // 0.017453292 turns degrees into radians; the facing is (-sin, 0, cos), so 0 degrees looks
    // along +z and 90 along -x.
    const float r = degrees * 0.017453292f;
    ExpectVector(m->Facing, -std::sin(r), 0.0f, std::cos(r), "facing");
    ExpectVector(m->PredictedFacing, -std::sin(r), 0.0f, std::cos(r), "turns nowhere");
    EXPECT_EQ(m->EnergyMax, 450) << "the Forest Wolf's record";
    EXPECT_EQ(m->Action, CMonster::ActionIdle);
    EXPECT_EQ(m->Fade, 0.0f) << "fades in once in view";
    EXPECT_EQ(m->Effects.GetCount(), 1) << "the effect flag attaches row 4";

    CMonster* unknown = Mob(6);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->EnergyMax, 0) << "a type without record keeps the default maximum";
    EXPECT_EQ(unknown->Effects.GetCount(), 0);
}

// Covers moves setting the predicted position, the run mode and a unit direction in the x-z plane,
// with no world update in between.
TEST_F(MonsterHandlers, MovesSetTargetModeAndDirection)
{
    CMonster* m = world.Monster(5, 10.0f, 20.0f);
    CNpc* n = world.Npc(8, 1.0f, 3.0f);
    n->Position[1] = n->PredictedPosition[1] = kGround;
    struct Case
    {
        const char* json;
        float target[3];
        int32_t running;
        float direction[3];
    };
    // A move onto the monster's own x and z changes target and mode only.
    const Case monsterMoves[] = {
        {R"({"msg": "Mob_Move", "fields": {"mob_id": 5, "mode": 1, "x": 13.0, "z": 24.0}})",
         {13, 0, 24},
         1,
         {0.6f, 0, 0.8f}},
        {R"({"msg": "Mob_Move", "fields": {"mob_id": 5, "mode": 0, "x": 10.0, "z": 20.0}})",
         {10, 0, 20},
         0,
         {0.6f, 0, 0.8f}},
        {R"({"msg": "Mob_Move", "fields": {"mob_id": 5, "mode": 1, "x": 6.0, "z": 20.0}})",
         {6, 0, 20},
         1,
         {-1, 0, 0}},
        {R"({"msg": "Mob_Move", "fields": {"mob_id": 99, "mode": 0, "x": 1.0, "z": 1.0}})",
         {6, 0, 20},
         1,
         {-1, 0, 0}},
    };
    // Position never changes because no update runs; only the predicted values follow the
    // messages.
    for (const Case& c : monsterMoves)
    {
        Send(c.json);
        EXPECT_EQ(m->PredictedPosition[0], c.target[0]) << c.json;
        EXPECT_EQ(m->PredictedPosition[2], c.target[2]) << c.json;
        EXPECT_EQ(m->Running, c.running) << c.json;
        ExpectVector(m->PredictedFacing, c.direction[0], c.direction[1], c.direction[2], c.json);
        ExpectVector(m->Position, 10.0f, kGround, 20.0f, "the update walks there");
    }
    // The direction ignores y: from (1, 3) to (1, 7) gives (0, 0, 1) although y changes. moving 2
    // and 1 both give Running 1, and 0 gives 0.
    const Case npcMoves[] = {
        {R"({"msg": "Npc_Move", "fields": {"npc_id": 8, "moving": 2, "x": 1.0, "y": 5.0, "z": 7.0}})",
         {1, 5, 7},
         1,
         {0, 0, 1}},
        {R"({"msg": "Npc_Move", "fields": {"npc_id": 8, "moving": 0, "x": 1.0, "y": 6.0, "z": 3.0}})",
         {1, 6, 3},
         0,
         {0, 0, 1}},
        {R"({"msg": "Npc_Move", "fields": {"npc_id": 8, "moving": 1, "x": 4.0, "y": 4.0, "z": 3.0}})",
         {4, 4, 3},
         1,
         {1, 0, 0}},
        {R"({"msg": "Npc_Move", "fields": {"npc_id": 99, "moving": 0, "x": 9.0, "y": 9.0, "z": 9.0}})",
         {4, 4, 3},
         1,
         {1, 0, 0}},
    };
    for (const Case& c : npcMoves)
    {
        Send(c.json);
        ExpectVector(n->PredictedPosition, c.target[0], c.target[1], c.target[2], c.json);
        EXPECT_EQ(n->Running, c.running) << c.json;
        ExpectVector(n->PredictedFacing, c.direction[0], c.direction[1], c.direction[2], c.json);
    }
}

// Covers the health, change and speed-class messages on one monster; each id-99 message must
// create nothing, checked by the final count.
TEST_F(MonsterHandlers, HealthAndSpeedValues)
{
    CMonster* m = world.Monster(5, 10.0f, 20.0f);
    Send(R"([{"msg": "Mob_Health", "fields": {"mob_id": 5, "max_hp": 450, "hp": 400}},
             {"msg": "Mob_Health", "fields": {"mob_id": 99, "max_hp": 1, "hp": 1}}])");
    EXPECT_EQ(m->EnergyMax, 450) << "maximum first, then current";
    EXPECT_EQ(m->Energy, 400);
    // 4294967295 and 2147483648 are both above 2147483647, so both fields end at kIntMax.
    Send(R"({"msg": "Mob_Health", "fields": {"mob_id": 5, "max_hp": 4294967295, "hp": 2147483648}})");
    EXPECT_EQ(m->EnergyMax, kIntMax) << "values above the signed range stay at its top";
    EXPECT_EQ(m->Energy, kIntMax);

    // The change is added in 64 bits and kept inside the 32-bit range.
    struct Change
    {
        int32_t before;
        int64_t change;
        int32_t after;
    };
    // Traced: (kIntMax - 1) + 5 passes the top and stops at kIntMax; (kIntMin + 3) - 10 stops at
    // kIntMin; kIntMin + kIntMax is -1 with no clamp; 100 - 250 gives -150, so there is no floor
    // at zero.
    const Change changes[] = {{400, -150, 250},           {100, -250, -150},
                              {kIntMax - 1, 5, kIntMax},  {kIntMin + 3, -10, kIntMin},
                              {0, kIntMin, kIntMin},      {kIntMin, kIntMax, -1},
                              {kIntMax, kIntMax, kIntMax}};
    for (const Change& c : changes)
    {
        m->Energy = c.before;
        // The change is spliced in as decimal text, so 64-bit values such as kIntMin reach the
        // handler unchanged.
        Send(R"({"msg": "Mob_HealthChange", "fields": {"mob_id": 5, "hp": )" + std::to_string(c.change) +
             "}}");
        EXPECT_EQ(m->Energy, c.after) << c.before << " + " << c.change;
    }

    // Energy is set to 1 first so that 321 can only come from the message; value1 goes to
    // AnimSpeedClass and value2 to MoveSpeedClass.
    m->Energy = 1;
    Send(R"([{"msg": "User_MobInfo", "fields": {"mob_id": 5, "hp": 321, "value1": 5, "value2": 4}},
             {"msg": "User_MobInfo", "fields": {"mob_id": 99, "hp": 1, "value1": 1, "value2": 1}}])");
    EXPECT_EQ(m->Energy, 321);
    EXPECT_EQ(m->AnimSpeedClass, 5);
    EXPECT_EQ(m->MoveSpeedClass, 4);
    EXPECT_EQ(m->InfoReceived, 1);
    // Mob_0609 writes the same two classes as User_MobInfo, and User_MobTarget changes only
    // Energy, so EnergyMax keeps kIntMax from the clamp above.
    Send(R"([{"msg": "Mob_0609", "fields": {"mob_id": 5, "value1": 0, "value2": 1}},
             {"msg": "User_MobTarget", "fields": {"mob_id": 5, "hp": 17}},
             {"msg": "User_MobTarget", "fields": {"mob_id": 99, "hp": 1}},
             {"msg": "Mob_0609", "fields": {"mob_id": 99, "value1": 6, "value2": 6}}])");
    EXPECT_EQ(m->AnimSpeedClass, 0);
    EXPECT_EQ(m->MoveSpeedClass, 1);
    EXPECT_EQ(m->Energy, 17);
    EXPECT_EQ(m->EnergyMax, kIntMax) << "the target answer carries the current HP only";
    EXPECT_EQ(world->MonsterCount(), 1) << "absent ids make nothing";
}

TEST_F(MonsterHandlers, AnNpcAppearsOnceWithItsRecordAndQuestMark)
{
    // Merchant 1 offers a quest.
    testkit::QuestTableKit quests(mkdata::SampleNpcQuests());
    // Quest mark 2 is set for the player before the appear, so the NPC's QuestMark shows that the
    // handler asked for it.
    testkit::AddQuestMarkQuests(quests, 1, 1);
    ASSERT_TRUE(quests.Load(player.Data()));
    testkit::SetQuestMark(player.Data(), 2);
    // The second appear of id 8 has another kind and place and must be ignored; the checks below
    // match the first.
    Send(
        R"([{"msg": "Npc_Appear", "fields": {"npc_id": 8, "kind": 1, "type_id": 1, "x": 1.0, "y": 4.5, "z": 3.0, "direction": 90}},
             {"msg": "Npc_Appear", "fields": {"npc_id": 8, "kind": 2, "type_id": 1, "x": 9.0, "y": 9.0, "z": 9.0, "direction": 0}}])");
    EXPECT_EQ(world->NpcCount(), 1);
    CNpc* n = Npc(8);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->WorldId, 8u);
    EXPECT_EQ(n->NpcType, 1);
    EXPECT_EQ(n->NpcId, 1);
    EXPECT_STREQ(n->Name, "Merchant 1") << "SetType ran";
    EXPECT_EQ(n->MoveDistance, 50u);
    EXPECT_EQ(n->QuestMark, 2) << "the quest mark was asked for";
    ExpectVector(n->Position, 1.0f, 4.5f, 3.0f, "position");
    ExpectVector(n->PredictedPosition, 1.0f, 4.5f, 3.0f, "target");
    // With the same (-sin, 0, cos) rule, sin 90 = 1 and cos 90 = 0, so the facing is (-1, 0, 0).
    ExpectVector(n->Facing, -1.0f, 0.0f, 0.0f, "90 degrees look along -x");
    ExpectVector(n->PredictedFacing, -1.0f, 0.0f, 0.0f, "turns nowhere");
    EXPECT_EQ(n->Fade, 0.0f);
}

TEST_F(MonsterHandlers, RemovalsAndDeletions)
{
    world.Monster(5, 10.0f, 20.0f);
    world.Monster(6, 12.0f, 20.0f);
    world.Npc(8, 1.0f, 3.0f);
    world.Npc(9, 2.0f, 3.0f);
    // Remove and delete both take monsters out; the second remove of 5 and the messages for id 99
    // must leave the rest alone.
    Send(R"([{"msg": "Mob_Remove", "fields": {"mob_id": 5}},
             {"msg": "Mob_Remove", "fields": {"mob_id": 5}},
             {"msg": "Mob_Delete", "fields": {"mob_id": 99}},
             {"msg": "Npc_Remove", "fields": {"npc_id": 8}},
             {"msg": "Npc_Remove", "fields": {"npc_id": 99}}])");
    EXPECT_EQ(Mob(5), nullptr);
    EXPECT_NE(Mob(6), nullptr) << "deleting an absent id is harmless";
    EXPECT_EQ(Npc(8), nullptr);
    EXPECT_NE(Npc(9), nullptr);
    Send(R"({"msg": "Mob_Delete", "fields": {"mob_id": 6}})");
    EXPECT_EQ(world->MonsterCount(), 0);
    EXPECT_EQ(world->NpcCount(), 1);
}

// Covers non-finite coordinates, which the frame layer passes as NaN and Infinity literals; each
// such message is dropped whole and logged.
TEST_F(MonsterHandlers, PositionsThatAreNotNumbersAreDroppedAndLogged)
{
    CMonster* m = world.Monster(5, 10.0f, 20.0f);
    CNpc* n = world.Npc(8, 1.0f, 3.0f);
    // Both appears of id 6 are dropped, so no monster is made from either; NPC 9 is never made
    // either.
    const char* const frames[] = {
        R"({"msg": "Mob_Appear", "fields": {"mob_id": 6, "appear": 1, "mob_type": 1, "x": NaN, "z": 1.0}})",
        R"({"msg": "Mob_Appear", "fields": {"mob_id": 6, "appear": 1, "mob_type": 1, "x": 1.0, "z": Infinity}})",
        R"({"msg": "Mob_Move", "fields": {"mob_id": 5, "mode": 0, "x": -Infinity, "z": 1.0}})",
        R"({"msg": "Mob_Move", "fields": {"mob_id": 5, "mode": 0, "x": 1.0, "z": NaN}})",
        R"({"msg": "Npc_Appear", "fields": {"npc_id": 9, "kind": 1, "type_id": 1, "x": 1.0, "y": NaN, "z": 3.0}})",
        R"({"msg": "Npc_Move", "fields": {"npc_id": 8, "moving": 1, "x": 1.0, "y": Infinity, "z": 3.0}})",
        R"({"msg": "Npc_Move", "fields": {"npc_id": 8, "moving": 1, "x": NaN, "y": 4.0, "z": 3.0}})",
    };
    for (const char* frame : frames)
    {
        // A fresh capture for each frame, so every single frame must write its own log line.
        testkit::LogCapture log;
        Send(frame);
        EXPECT_TRUE(log.Contains("not a number")) << frame;
    }
    EXPECT_EQ(world->MonsterCount(), 1);
    EXPECT_EQ(world->NpcCount(), 1);
    ExpectVector(m->PredictedPosition, 10.0f, kGround, 20.0f, "monster target kept");
    // The spawned monster runs and each dropped move carries mode 0, so Running 1 shows that the
    // mode was not applied either.
    EXPECT_EQ(m->Running, 1) << "the mode of a dropped move is not taken";
    ExpectVector(m->PredictedFacing, 0.0f, 0.0f, 1.0f, "monster direction kept");
    // The NPC keeps the target and Running 0 it was spawned with, though the dropped moves carry
    // moving 1.
    ExpectVector(n->PredictedPosition, 1.0f, 0.0f, 3.0f, "NPC target kept");
    EXPECT_EQ(n->Running, 0);
}

} // namespace
