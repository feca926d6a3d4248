// Monsters and NPCs in a small world over the sample models: their walk and turn toward the
// server's prediction (expected steps computed in Python with float32 arithmetic), the motions,
// the attack result at the middle of the attack, death and sinking, the NPC kinds and quest marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "actors/CMonster.h"
#include "actors/CNpc.h"
#include "actors/models/CMonsterData.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

// Monster records: 0 the plain walker, 1 a zero walk interval, 2 size class 5, 3 a walk so short
// that the slowest class moves backwards.
std::string MonsterTable()
{
    std::vector<mkdata::MonsterRow> rows(4);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        mkdata::MonsterRow& r = rows[i];
        r.name = "Monster " + std::to_string(i);
        r.fixed.Set16(0, 5).Set16(2, 0).Set32(5, 100).Set8(9, 1).Set8(10, 2);
        r.fixed.Set32(12, 3000).Set8(16, 5).Set32(17, 1500).Set8(21, 6);
    }
    rows[1].fixed.Set32(12, 0);
    rows[2].fixed.Set8(9, 5);
    rows[3].fixed.Set8(16, 1);
    return mkdata::MonsterBody(rows);
}

// NPC records: kind 3 id 1 walks 4 units a second; kind 7 ids 541..543 are small; kind 12 is wide;
// kind 4 id 1 has no model and a zero interval; kind 5 id 1 a name longer than the field.
std::string NpcTable()
{
    mkdata::NpcQuestTable t;
    auto add =
        [&](uint8_t kind, uint16_t id, uint32_t model, const std::string& name, uint32_t interval = 1000)
    {
        mkdata::NpcRow r;
        r.kind = kind;
        r.id = id;
        r.values = {0u, 4u, interval, model};
        r.name = name;
        r.description = "d";
        t.byKind[kind].push_back(r);
    };
    add(3, 1, 1, "Walker");
    add(7, 542, 2, "Small");
    add(12, 1, 3, "Wide");
    add(4, 1, uint32_t(CNpc::NoModelIndex), "Spirit", 0);
    add(5, 1, 1, std::string(70, 'n'));
    return mkdata::NpcQuestBody(t);
}

class MonsterNpcTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ThreadedLoading = 0;
        ASSERT_EQ(MonsterModels.Load("data/Monster", "Monster.MON"), 1);
        NpcModels.kind = 1;
        ASSERT_EQ(NpcModels.Load("data/NPC", "Npc.MON"), 1);
        CreatePlayerData();
        const std::string monsters = MonsterTable(), npcs = NpcTable();
        ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(
            reinterpret_cast<const uint8_t*>(monsters.data()), monsters.size()));
        ASSERT_TRUE(
            ThePlayerData->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(npcs.data()), npcs.size()));
        savedElapsed = FrameElapsed;
        FrameElapsed = 0.05f;
        platform::Srand(7);
    }
    void TearDown() override
    {
        FrameElapsed = savedElapsed;
        world->ClearWorld(true); // the actors give their model references back first
        DestroyPlayerData();
        MonsterModels.models.clear();
        NpcModels.models.clear();
        ThreadedLoading = 1;
        SAFreeIndex();
        RendererFixture::TearDown();
    }

    CMonster* Monster(uint32_t id, int32_t record, float x = 0.0f)
    {
        CMonster* m = world.Monster(id, x, 0.0f);
        m->SetMonster(record);
        std::memcpy(m->PredictedPosition, m->Position, sizeof m->Position);
        return m;
    }
    CNpc* Npc(uint32_t id, uint8_t kind, uint16_t npcId)
    {
        CNpc* n = world.Npc(id, 0.0f, 0.0f);
        n->NpcType = kind;
        n->NpcId = npcId;
        n->SetType();
        return n;
    }
    // Runs the monster's frame until its model has blended into the motion it asked for.
    static void Settle(CMonster& m)
    {
        for (int i = 0; i < 10 && (m.MotionChangePending || !m.Model()->IsReady()); ++i)
            m.UpdateAnimation();
    }

    testkit::SmallWorld world;
    platform::ScopedManualClock clock{100000};
    float savedElapsed = 0.0f;
};

TEST_F(MonsterNpcTest, MonsterStepsByClassAndMode)
{
    struct Row
    {
        const char* name;
        int32_t record;
        int32_t running;
        uint8_t moveClass;
        float targetX;
        float expectedX;
    };
    // Expected steps: float32 (distance + modifier) / (interval * 0.001) - 0.3, times 0.05 s.
    const Row rows[] = {
        {"run class 2", 0, 1, 2, 10.0f, 0.18500000f},
        {"run class 0", 0, 1, 0, 10.0f, 0.05166667f},
        {"run class 4", 0, 1, 4, 10.0f, 0.31833333f},
        {"walk class 2", 0, 0, 2, 10.0f, 0.06833334f},
        {"walk class 1", 0, 0, 1, 10.0f, 0.03500000f},
        {"walk class 3", 0, 0, 3, 10.0f, 0.10166667f},
        {"unknown class walks as class 2", 0, 0, 9, 10.0f, 0.06833334f},
        {"within step + 0.005 snaps", 0, 1, 2, 0.189f, 0.189f},
        {"20 units teleports", 0, 1, 2, 20.0f, 20.0f},
        {"a zero interval places it", 1, 0, 2, 10.0f, 10.0f},
        {"a backward speed places it", 3, 0, 0, 10.0f, 10.0f},
    };
    uint32_t id = 100;
    for (const Row& r : rows)
    {
        CMonster* m = Monster(id++, r.record);
        m->Running = r.running;
        m->MoveSpeedClass = r.moveClass;
        m->PredictedPosition[0] = r.targetX;
        m->UpdateMovement();
        EXPECT_NEAR(m->Position[0], r.expectedX, 1e-6f) << r.name;
        EXPECT_TRUE(std::isfinite(m->Position[0]) && std::isfinite(m->Position[1])) << r.name;
        const bool walked = r.expectedX < r.targetX;
        EXPECT_EQ(m->Moving, walked ? 1 : 0) << r.name;
        EXPECT_EQ(m->Action, walked ? CMonster::ActionMoving : CMonster::ActionIdle) << r.name;
    }
}

TEST_F(MonsterNpcTest, MonsterTurnsByItsStepAndKeepsEnergyMaxAboveEnergy)
{
    CMonster* m = Monster(1, 0);
    m->PredictedFacing[0] = 1.0f;
    m->PredictedFacing[2] = 0.0f;
    m->Energy = 150;
    m->EnergyMax = 100;
    m->UpdateMovement();
    // The facing moves 0.185 along (1, 0, -1) / sqrt 2.
    EXPECT_NEAR(m->Facing[0], 0.185f / std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(m->Facing[2], 1.0f - 0.185f / std::sqrt(2.0f), 1e-6f);
    EXPECT_EQ(m->EnergyMax, 150);
}

TEST_F(MonsterNpcTest, MonsterMotionsResultOnceAtTheMiddleDeathAndSinking)
{
    CCharacter* target = world.Character(7, 1.0f, 0.9f, 0.0f, [](CCharacter& c) { c.Hp = 100; });
    CMonster* m = Monster(1, 0);
    ASSERT_TRUE(m->Model() && m->Model()->IsReady());
    // Refusals: above 8, the current motion, during a blend.
    EXPECT_EQ(m->SetMotion(9), 0);
    EXPECT_EQ(m->SetMotion(CMonster::MotionIdle), 0);
    EXPECT_EQ(m->SetMotion(CMonster::MotionAttack), 1);
    EXPECT_EQ(m->SetMotion(CMonster::MotionRun), 0) << "a blend is in progress";
    Settle(*m);
    ASSERT_EQ(m->Motion, uint32_t(CMonster::MotionAttack));
    m->Action = CMonster::ActionAttacking;
    m->ResultPending = 1;
    m->ResultTargetId = 7;
    m->DamageHp = 10;
    m->ResultKind = 0;
    const float frames = float(m->Model()->GetAnimation(CMonster::MotionAttack)->frameCount);
    int hits = 0, hitFrame = -1;
    for (int frame = 0; frame < 200 && m->Motion == CMonster::MotionAttack && !m->MotionChangePending;
         ++frame)
    {
        const float before = m->AnimTime;
        const int32_t hp = target->Hp;
        m->UpdateAnimation();
        if (target->Hp != hp)
        {
            ++hits;
            hitFrame = frame;
            EXPECT_LT(before, frames * 0.5f);
            EXPECT_GE(before + 0.05f * 30.0f, frames * 0.5f) << "a step ending on the middle counts";
        }
    }
    EXPECT_EQ(hits, 1);
    EXPECT_GE(hitFrame, 0);
    EXPECT_EQ(target->Hp, 90);
    EXPECT_EQ(m->ResultKind, 2);
    EXPECT_EQ(m->Action, CMonster::ActionIdle) << "the attack ends in idle";

    // A second attack flushes the first result before it sets its own.
    m->ResultPending = 1;
    m->DamageHp = 5;
    m->ApplyAttackResult();
    EXPECT_EQ(target->Hp, 85);
    m->ApplyAttackResult();
    EXPECT_EQ(target->Hp, 85) << "applied once";

    // Death: Die needs the server's word, then holds the last frame and sinks after 3 s.
    EXPECT_EQ(m->Die(), 0);
    m->Dead = 1;
    EXPECT_EQ(m->Die(), 2);
    EXPECT_EQ(m->Die(), 1);
    EXPECT_EQ(m->Motion, uint32_t(CMonster::MotionDeath));
    EXPECT_EQ(m->SetMotion(CMonster::MotionDeath), 0);
    const float y = m->Position[1];
    for (int i = 0; i < 40; ++i) // 2 s
        m->UpdateAnimation();
    EXPECT_EQ(m->Position[1], y);
    EXPECT_EQ(m->AnimTime, float(m->Model()->GetAnimation(CMonster::MotionDeath)->frameCount));
    for (int i = 0; i < 60; ++i) // 5 s in all: held 3 s after the last frame, then sinking
        m->UpdateAnimation();
    EXPECT_LT(m->Position[1], y - 0.5f);
    m->UpdateMovement();
    EXPECT_EQ(m->Motion, uint32_t(CMonster::MotionDeath)) << "the movement only asks for the death again";
}

TEST_F(MonsterNpcTest, IdleVariantAfterFiveSecondsAndVanishing)
{
    CMonster* m = Monster(1, 0);
    Settle(*m);
    int variants = 0;
    for (int round = 0; round < 40; ++round)
    {
        clock.Advance(5001);
        m->UpdateAnimation();
        if (m->IdleVariant)
        {
            ++variants;
            m->IdleVariant = 0;
            Settle(*m);
            m->Motion = CMonster::MotionIdle;
        }
        m->IdleSince = platform::GetTickCount();
    }
    EXPECT_GT(variants, 8);
    EXPECT_LT(variants, 32);

    m->VanishTarget = 0.0f;
    m->Vanishing = 1;
    for (int i = 0; i < 41; ++i)
        m->UpdateMovement();
    EXPECT_TRUE(m->IsFadedOut());
    EXPECT_EQ(m->Vanishing, 0);
}

TEST_F(MonsterNpcTest, SizeScaleTable)
{
    const std::pair<uint8_t, float> rows[] = {{0, 0.6f},  {1, 1.0f},  {2, 1.3f},  {3, 1.6f},  {4, 2.0f},
                                              {5, 5.0f},  {6, 0.4f},  {7, 2.5f},  {8, 3.0f},  {9, 3.5f},
                                              {10, 4.0f}, {11, 4.5f}, {12, 1.0f}, {255, 1.0f}};
    for (const auto& [size, scale] : rows)
        EXPECT_EQ(GetMonsterSizeScale(size), scale) << int(size);
}

TEST_F(MonsterNpcTest, NpcWalksRunsFourTimesTurnsAtFixedRateAndStaysWhileAttacking)
{
    CNpc* walker = Npc(1, 3, 1);
    walker->PredictedPosition[0] = 10.0f;
    walker->PredictedFacing[0] = 1.0f;
    walker->PredictedFacing[2] = 0.0f;
    walker->Update();
    EXPECT_NEAR(walker->Position[0], 0.2f, 1e-6f);
    // 4.5 units of heading change a second along (1, 0, -1) / sqrt 2.
    EXPECT_NEAR(walker->Facing[0], 0.225f / std::sqrt(2.0f), 1e-6f);

    CNpc* runner = Npc(2, 3, 1);
    runner->Running = 1;
    runner->PredictedPosition[0] = 10.0f;
    runner->Update();
    EXPECT_NEAR(runner->Position[0], 0.8f, 1e-6f);

    CNpc* fighter = Npc(3, 3, 1);
    fighter->Action = 2;
    fighter->PredictedPosition[0] = 10.0f;
    fighter->Update();
    EXPECT_EQ(fighter->Position[0], 0.0f);
    fighter->PredictedPosition[0] = 30.0f;
    fighter->Update();
    EXPECT_EQ(fighter->Position[0], 0.0f) << "no snap while attacking";
}

TEST_F(MonsterNpcTest, NpcKinds)
{
    struct Row
    {
        uint8_t kind;
        uint16_t id;
        int32_t hasModel;
        float pickHalfWidth;
    };
    const Row rows[] = {{3, 1, 1, 0.3f}, {7, 542, 1, 0.3f}, {12, 1, 1, 1.0f}, {4, 1, 0, 1.0f}};
    uint32_t worldId = 10;
    for (const Row& r : rows)
    {
        CNpc* n = Npc(worldId++, r.kind, r.id);
        EXPECT_EQ(n->HasModel, r.hasModel) << int(r.kind);
        EXPECT_EQ(n->PickHalfWidth, r.pickHalfWidth) << int(r.kind);
        EXPECT_EQ(n->Model() != nullptr, r.hasModel == 1) << int(r.kind);
    }
    EXPECT_EQ(world->GetNpc(13)->Height, 3.5f);
    EXPECT_TRUE(world->GetNpc(11)->IsSmallKind());

    // The record's name is cut to the 50-byte field and terminated.
    CNpc* named = Npc(20, 5, 1);
    EXPECT_EQ(std::strlen(named->Name), CNpc::NameSize - 1);

    // A zero interval places the NPC at its prediction.
    CNpc* spirit = world->GetNpc(13);
    spirit->PredictedPosition[0] = 5.0f;
    spirit->Update();
    EXPECT_EQ(spirit->Position[0], 5.0f);
}

TEST_F(MonsterNpcTest, QuestMarksByFactionAndMap)
{
    // Row 11's entries differ in length, so the count of attached systems tells the entry.
    testkit::EffectRow marks(
        11, {{{0, 0}}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}});
    ASSERT_TRUE(marks.Loaded());
    const uint8_t savedState = ScreenState;
    ScreenState = StateWorld;
    struct Row
    {
        uint8_t faction;
        int32_t answer;
        uint16_t map;
        int32_t systems;
    };
    const Row rows[] = {{0, 2, 1, 1}, {0, 1, 1, 2}, {1, 2, 1, 3}, {1, 1, 1, 4},
                        {0, 3, 1, 0}, {0, 5, 1, 0}, {1, 1, 60, 0}};
    CNpc* n = Npc(1, 3, 1);
    for (const Row& r : rows)
    {
        ThePlayerData->Faction = r.faction;
        ThePlayerData->QuestMarkAnswer = r.answer;
        ThePlayerData->MapId = r.map;
        n->UpdateQuestMark();
        EXPECT_EQ(n->QuestMark, r.answer);
        EXPECT_EQ(n->Effects.GetCount(), r.systems) << int(r.faction) << " " << r.answer << " " << r.map;
    }
    ScreenState = StateLogin;
    n->UpdateQuestMark();
    EXPECT_EQ(n->Effects.GetCount(), 0) << "outside the world no mark";
    ScreenState = savedState;
}

} // namespace
