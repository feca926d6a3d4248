// Monsters and NPCs in a small world over the sample models: their walk and turn toward the
// server's prediction (expected steps computed in Python with float32 arithmetic), the motions,
// the attack result at the middle of the attack, death and sinking, the NPC kinds and quest marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "actors/CMonster.h"
#include "actors/CNpc.h"
#include "actors/models/CMonsterData.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/render/RenderTestKit.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/SoundWriter.h"

namespace
{

// Monster records: 0 the plain walker, 1 a zero walk interval, 2 size class 5, 3 a walk so short
// that the slowest class moves backwards, 4 on model 7 (alpha byte 160, no bone effects).
std::string MonsterTable()
{
    std::vector<mkdata::MonsterRow> rows(5);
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
    rows[4].fixed.Set16(2, 7);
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
    testkit::QuestTableKit quests(t);
    testkit::AddQuestMarkQuests(quests, 3, 1); // the walker's quests give every mark
    return mkdata::NpcQuestBody(quests.table);
}

class MonsterNpcTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        mkdata::WriteEffects(folder); // the models' own effect lists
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

    // Death: Die needs the server's word, then holds the last frame and sinks after 3 s. The death
    // plays the model's fourth sound, which the sample model names and the sample data holds.
    const std::vector<std::string> sounds = mkdata::SampleSoundPaths();
    const std::string deathSound = "data/sound/" + m->Model()->soundNames[3];
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), deathSound), sounds.end()) << deathSound;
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
        testkit::SetQuestMark(*ThePlayerData, r.answer);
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

// --- Drawing on the recording backend ---

class MonsterNpcDrawTest : public MonsterNpcTest
{
protected:
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // The draws of one Render of the monster.
    std::vector<GfxRecordedDraw> Drawn(CMonster& m)
    {
        Recorder().ClearRecording();
        m.Render();
        return Recorder().Draws();
    }
    static uint32_t FactorAlpha(const GfxRecordedDraw& d) { return d.render[GFX_RS_TEXTUREFACTOR] >> 24; }
    static float Length3(const glm::vec4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
};

TEST_F(MonsterNpcDrawTest, MonsterAlphaPathsAndTheStatesLeftBehind)
{
    struct Row
    {
        const char* name;
        int32_t record; // 4: the model's alpha byte is 160
        float fade, vanish;
        int32_t vanishing;
        uint32_t blend, factorAlpha, alphaArg1, alphaRef;
    };
    // The factor's alpha is the truncated product, as the fixed-function colour takes it.
    const Row rows[] = {
        {"opaque", 0, 1.0f, 1.0f, 0, 0, 255, GFX_TA_TEXTURE, 0},
        {"fading in", 0, 0.4f, 1.0f, 0, 1, uint32_t(0.4f * 255.0f), GFX_TA_TEXTURE, 0},
        {"model alpha below the fade", 4, 1.0f, 0.5f, 0, 1, uint32_t(160.0f / 255.0f * 0.5f * 255.0f),
         GFX_TA_TEXTURE, 0},
        {"fade below the model alpha", 4, 0.5f, 1.0f, 0, 1, uint32_t(0.5f * 255.0f), GFX_TA_TEXTURE, 0},
        {"vanishing", 0, 1.0f, 0.5f, 1, 1, uint32_t(0.5f * 255.0f), GFX_TA_TFACTOR, 3},
    };
    uint32_t id = 1;
    for (const Row& r : rows)
    {
        CMonster* m = Monster(id++, r.record);
        Settle(*m);
        m->Fade = r.fade;
        m->Vanish = r.vanish;
        m->Vanishing = r.vanishing;
        TheRenderer.Device()->SetRenderState(GFX_RS_ALPHAREF, 0);
        const std::vector<GfxRecordedDraw> draws = Drawn(*m);
        ASSERT_FALSE(draws.empty()) << r.name;
        for (const GfxRecordedDraw& d : draws)
        {
            EXPECT_EQ(d.render[GFX_RS_ALPHABLENDENABLE], r.blend) << r.name;
            EXPECT_EQ(d.render[GFX_RS_ALPHATESTENABLE], 1u) << r.name;
            EXPECT_EQ(d.render[GFX_RS_ALPHAREF], r.alphaRef) << r.name;
            if (r.blend)
            {
                EXPECT_EQ(FactorAlpha(d), r.factorAlpha) << r.name;
                EXPECT_EQ(d.stage0[GFX_TSS_ALPHAARG1], r.alphaArg1) << r.name;
            }
        }
        // Afterwards the stage takes texture by diffuse alpha again under an opaque white factor.
        GfxDevice* dev = TheRenderer.Device();
        EXPECT_EQ(dev->GetRenderState(GFX_RS_TEXTUREFACTOR), 0xFFFFFFFFu) << r.name;
        EXPECT_EQ(dev->GetTextureStageState(0, GFX_TSS_ALPHAARG1), uint32_t(GFX_TA_TEXTURE)) << r.name;
        EXPECT_EQ(dev->GetTextureStageState(0, GFX_TSS_ALPHAARG2), uint32_t(GFX_TA_DIFFUSE)) << r.name;
    }
}

TEST_F(MonsterNpcDrawTest, ShakeNeverRepeatsPitchTurnsAndTheSizeClassScales)
{
    CMonster* m = Monster(1, 0, 3.0f);
    Settle(*m);
    const std::vector<GfxRecordedDraw> still = Drawn(*m);
    ASSERT_FALSE(still.empty());
    const glm::vec4 at = still[0].world[3];
    EXPECT_EQ(at.x, 3.0f);

    // 0.3 s of shaking at 0.05 s a frame: six frames (a seventh when the float sum leaves a
    // little over), each moved 0.03 along one of the four directions, never the one of the frame
    // before; then the monster stands still again.
    m->ShakeTime = 0.3f;
    int previous = -1, frame = 0;
    for (; frame < 10 && m->ShakeTime > 0.0f; ++frame)
    {
        const std::vector<GfxRecordedDraw> draws = Drawn(*m);
        ASSERT_FALSE(draws.empty());
        const glm::vec4 moved = draws[0].world[3] - at;
        const float offsets[4][2] = {{0.03f, 0}, {-0.03f, 0}, {0, 0.03f}, {0, -0.03f}};
        int direction = -1;
        for (int k = 0; k < 4; ++k)
            if (std::fabs(moved.x - offsets[k][0]) < 1e-5f && std::fabs(moved.z - offsets[k][1]) < 1e-5f)
                direction = k;
        EXPECT_NE(direction, -1) << "frame " << frame << ": " << moved.x << " " << moved.z;
        EXPECT_NE(direction, previous) << "frame " << frame;
        previous = direction;
    }
    EXPECT_GE(frame, 6);
    EXPECT_LE(frame, 7);
    const std::vector<GfxRecordedDraw> after = Drawn(*m);
    EXPECT_EQ(after[0].world[3], at);
    EXPECT_EQ(m->ShakeTime, 0.0f);

    // Pitch turns the model's up axis by the angle about its own x axis.
    m->PitchEnabled = 1;
    m->PitchAngle = 0.5f;
    const std::vector<GfxRecordedDraw> pitched = Drawn(*m);
    const glm::vec4 upFlat = still[0].world[1], upPitched = pitched[0].world[1];
    EXPECT_NEAR(Length3(upPitched), 1.0f, 1e-5f);
    EXPECT_NEAR(upFlat.x * upPitched.x + upFlat.y * upPitched.y + upFlat.z * upPitched.z, std::cos(0.5f),
                1e-5f);

    // Size class 5: every axis five times as long, and the height grows with it.
    CMonster* giant = Monster(2, 2);
    Settle(*giant);
    const std::vector<GfxRecordedDraw> big = Drawn(*giant);
    ASSERT_FALSE(big.empty());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(Length3(big[0].world[axis]), 5.0f, 1e-5f) << axis;
    EXPECT_FLOAT_EQ(giant->Height, giant->Model()->height * 5.0f + 0.2f);
    EXPECT_FLOAT_EQ(m->Height, m->Model()->height + 0.2f);
}

TEST_F(MonsterNpcDrawTest, BoneEffectsGrowWithTheSizeAndOwnListsTakeTheModelsTextures)
{
    // Row 8 holds the bone effects' definitions: the sample list, whose first definition's
    // particles are 0.2 to 0.3 across.
    struct RowBack
    {
        ~RowBack()
        {
            EffectTable[8].Free();
            EffectTable[8].Path[0] = 0;
        }
    } rowBack;
    ASSERT_TRUE(EffectTable[8].LoadFile("data/Effect", "Attack.EFT"));
    CMonster* plain = Monster(1, 0);
    CMonster* giant = Monster(2, 2);
    ASSERT_EQ(plain->ModelEffects.size(), 2u);
    ASSERT_EQ(giant->ModelEffects.size(), 2u);
    ASSERT_TRUE(plain->ModelEffects[0] && giant->ModelEffects[0]);
    const ParticleSizeKey small = plain->ModelEffects[0]->SizeKeys.at(0);
    const ParticleSizeKey grown = giant->ModelEffects[0]->SizeKeys.at(0);
    EXPECT_FLOAT_EQ(small.minimum, 0.2f);
    EXPECT_FLOAT_EQ(small.maximum, 0.3f);
    EXPECT_FLOAT_EQ(grown.minimum, 1.0f);
    EXPECT_FLOAT_EQ(grown.maximum, 1.5f);

    // The death effect (own list 3) draws with the textures of the model's own list, each system
    // the texture of its current frame.
    Settle(*plain);
    plain->AttachModelEffect(3);
    ASSERT_GT(plain->Effects.GetCount(), 0);
    for (plain->Effects.First(); !plain->Effects.AtEnd(); plain->Effects.Next())
        EXPECT_EQ(plain->Effects.Current()->Row, 254);
    for (int i = 0; i < 10; ++i)
        plain->UpdateParticles();
    Recorder().ClearRecording();
    plain->RenderParticles();
    const CEffectData& own = plain->Model()->effects[3];
    std::vector<GfxTexture*> ownTextures;
    for (const auto& t : own.Textures)
        if (t)
            ownTextures.push_back(t->texture);
    ASSERT_FALSE(ownTextures.empty());
    int textured = 0;
    for (const GfxRecordedDraw& d : Recorder().Draws())
        if (d.texture0)
        {
            ++textured;
            EXPECT_NE(std::find(ownTextures.begin(), ownTextures.end(), d.texture0), ownTextures.end());
        }
    EXPECT_GT(textured, 0);
}

TEST_F(MonsterNpcDrawTest, NpcRoleLabelIsCyanFromTheNextFrame)
{
    testkit::SysMsgStub texts({{5161, "Keeper"}});
    ASSERT_NE(TheRenderer.textTextureBuilder, nullptr);
    CNpc* n = Npc(1, 3, 1);
    Recorder().ClearRecording();
    n->RenderName();
    // The first frame only writes the label's texture (into a target of its own).
    const std::vector<GfxRecordedDraw> making = Recorder().Draws();
    ASSERT_NE(n->RoleLabel, nullptr);
    EXPECT_EQ(n->RoleLabelHalfWidth,
              int32_t(float(TheRenderer.textTextureBuilder->GetTextWidth("Keeper")) * 0.5f));
    Recorder().ClearRecording();
    n->RenderName();
    ASSERT_EQ(Recorder().Draws().size(), 1u) << "the next frame draws it";
    for (const GfxRecordedDraw& d : making)
        EXPECT_NE(d.target, Recorder().Draws()[0].target) << "nothing on the screen in the first frame";
    const std::vector<uitest::Quad> quads = uitest::RecordedQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colour, 0xFF00FFFFu);
    GfxVector3 anchor{n->Position[0], n->Position[1], n->Position[2]}, screen{};
    TheRenderer.Project(&screen, &anchor);
    EXPECT_NEAR(quads[0].x, screen.x - float(n->RoleLabelHalfWidth), 1.0f);
    EXPECT_NEAR(quads[0].y, screen.y - 15.0f, 1.0f);
}

TEST_F(MonsterNpcDrawTest, TheWorldRenderDrawsThemInTheirPasses)
{
    const uint8_t savedState = ScreenState;
    ScreenState = StateWorld;
    world.Own(1, 0.0f, 0.9f, -6.0f);
    CMonster* m = Monster(10, 0, 2.0f);
    CNpc* n = world.Npc(11, -2.0f, 0.0f);
    n->NpcType = 3;
    n->NpcId = 1;
    n->SetType();
    Settle(*m);
    for (int i = 0; i < 10 && (n->MotionChangePending || !n->Model()->IsReady()); ++i)
        n->UpdateAnimation();
    m->Visible = n->Visible = 1;
    m->AttachModelEffect(3);
    for (int i = 0; i < 10; ++i)
        m->UpdateParticles();
    Recorder().ClearRecording();
    TheWorldMgr->Render();
    const std::vector<std::string>& markers = Recorder().Markers();
    int monsterDraws = 0, npcDraws = 0, particleDraws = 0;
    for (const GfxRecordedDraw& d : Recorder().Draws())
    {
        ASSERT_GT(d.markers, 0u);
        const std::string& pass = markers[d.markers - 1];
        const bool skinned = d.fvf == (GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        if (skinned && d.world[3].x == 2.0f)
        {
            ++monsterDraws;
            EXPECT_EQ(pass, "monsters");
        }
        if (skinned && d.world[3].x == -2.0f)
        {
            ++npcDraws;
            EXPECT_EQ(pass, "npcs");
        }
        // The actors' systems come last in the particle pass, after its hit-text step.
        particleDraws += pass == "particles" || pass == "hit texts";
    }
    EXPECT_GT(monsterDraws, 0);
    EXPECT_GT(npcDraws, 0);
    EXPECT_GT(particleDraws, 0) << "the monster's death effect";
    ScreenState = savedState;
}

} // namespace
