// What a blow shows at its hit frame: damage, combat lines, floating numbers, flinches, deaths,
// kill messages, and the voices, footsteps and weapon sounds, in a small world with a recording
// sound manager and the player data's message hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CMonster.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/CrtRand.h"
#include "shell/ConfigIni.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/RecordingSoundManager.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "world/CCamera.h"

namespace
{

using Lines = std::vector<std::string>;

constexpr uint32_t kOwn = 1, kMate = 2, kOther = 3, kStranger = 4, kMate2 = 5;
constexpr uint32_t kMonster = 300;

class CharacterCombatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatePlayerData();
        printHook = [this](const char* text, int32_t type)
        { lines.push_back(std::to_string(type) + " " + text); };
        for (uint32_t id : {kMate, kMate2})
        {
            auto* m = new PARTY_DATA{};
            m->CharId = id;
            ThePlayerData->PartyMembers.Add(m);
        }
        // One monster record named "Wolf".
        std::vector<mkdata::MonsterRow> rows(1);
        rows[0].name = "Wolf";
        rows[0].fixed.Set32(5, 100);
        const std::string table = mkdata::MonsterBody(rows);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(table.data()),
                                                               table.size()));
        for (int32_t id : {1,    2,    3,    4,    5,    8,    9,    10,   1000, 1001, 1002,
                           1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1103, 1206})
            texts.Set(id, (std::to_string(id) + " p=<p> t=<t> v=<v> <hp> s=<s>").c_str());
        texts.Set(416, "hp");
        texts.Set(417, "mp");
        texts.Set(418, "sp");
        texts.Set(5009, "Nameless");
        world.Own(kOwn, 0, 0.9f, 0);
        Named(kOwn, "Own");
        Add(kMate, "Mate");
        Add(kOther, "Other");
        Add(kStranger, "Stranger");
        Add(kMate2, "Mate2");
        TheGameCamera->ShakeTime = 0.0f;
        VoiceChar = true;
        platform::Srand(1);
        for (char* arg : {MsgArgP, MsgArgT, MsgArgS})
            std::fill(arg, arg + kMsgArgSize, '\0');
    }
    void TearDown() override
    {
        VoiceChar = true;
        TheGameCamera->ShakeTime = 0.0f;
        world->ClearWorld(true);
        DestroyPlayerData();
    }

    CCharacter& C(uint32_t id) { return *world->GetCharacter(id); }
    void Named(uint32_t id, const char* name)
    {
        C(id).SetName(name);
        Refill(id);
    }
    void Refill(uint32_t id) { C(id).Hp = 100, C(id).Mp = 50, C(id).Sp = 40; }
    // Every terrain cell on one layer.
    void GroundLayer(uint8_t layer)
    {
        STerrainGrid& grid = world->Terrain.Grid();
        std::fill(grid.Layers(), grid.Layers() + size_t(grid.Size()) * size_t(grid.Size()), layer);
    }
    void Add(uint32_t id, const char* name)
    {
        world.Character(id, float(id), 0.9f, 0.0f);
        Named(id, name);
    }
    // A pending blow of `attacker` on the character `target`.
    void Blow(uint32_t attacker, uint32_t target, uint8_t kind, uint16_t hp, uint16_t mp, uint16_t sp,
              bool character = true)
    {
        CCharacter& a = C(attacker);
        a.ResultPending = 1;
        a.ResultTargetIsCharacter = character ? 1 : 0;
        a.ResultTargetId = target;
        a.ResultKind = kind;
        a.DamageHp = hp, a.DamageMp = mp, a.DamageSp = sp;
    }
    CMonster& Monster(int32_t record = 0, uint32_t id = kMonster)
    {
        CMonster* m = world.Monster(id, 2.0f, 2.0f);
        m->MonsterId = record;
        m->Energy = m->EnergyMax = 100;
        m->Height = 1.5f;
        return *m;
    }
    CHitRender* First()
    {
        world->HitTexts.First();
        return world->HitTexts.Current();
    }
    // The floating numbers as "value/class/kind".
    std::vector<std::string> Numbers()
    {
        std::vector<std::string> out;
        for (world->HitTexts.First(); !world->HitTexts.AtEnd(); world->HitTexts.Next())
        {
            const CHitRender* h = world->HitTexts.Current();
            out.push_back(std::to_string(h->Value) + "/" + std::to_string(h->ColourClass) + "/" +
                          std::to_string(h->ResultKind));
        }
        return out;
    }

    testkit::SysMsgStub texts;
    testkit::SmallWorld world;
    testkit::RecordingSoundManager sounds;
    Lines lines;
    testkit::MessageLogHook printHook;
};

TEST_F(CharacterCombatTest, LinesByResultKindAndWhoIsInvolved)
{
    struct Case
    {
        uint32_t attacker, target;
        uint8_t kind;
        Lines lines;
        bool shake;
    };
    // Damages 30 health, 7 first further pool, 5 second: health first, then the second pool,
    // then the first, each with its own amount.
    const Case cases[] = {
        {kOwn,
         kOther,
         0,
         {"0 1000 p=Own t=Other v=30 hp s=", "0 1000 p=Own t=Other v=5 sp s=",
          "0 1000 p=Own t=Other v=7 mp s="},
         false},
        {kOther,
         kOwn,
         1,
         {"1 1003 p=Other t=Other v=30 hp s=", "1 1003 p=Other t=Other v=5 sp s=",
          "1 1003 p=Other t=Other v=7 mp s="},
         true},
        {kMate,
         kOther,
         2,
         {"0 1010 p=Mate t=Other v=30 hp s=", "0 1010 p=Mate t=Other v=5 sp s=",
          "0 1010 p=Mate t=Other v=7 mp s="},
         false},
        {kOther,
         kMate,
         3,
         {"1 1010 p=Mate t=Other v=30 hp s=", "1 1010 p=Mate t=Other v=5 sp s=",
          "1 1010 p=Mate t=Other v=7 mp s="},
         false},
        {kOwn,
         kMate,
         1,
         {"0 1002 p=Own t=Mate v=30 hp s=", "0 1002 p=Own t=Mate v=5 sp s=", "0 1002 p=Own t=Mate v=7 mp s="},
         true},
        {kMate,
         kOwn,
         0,
         {"1 1001 p=Mate t=Mate v=30 hp s=", "1 1001 p=Mate t=Mate v=5 sp s=",
          "1 1001 p=Mate t=Mate v=7 mp s="},
         false},
        {kMate,
         kStranger,
         1,
         {"0 1008 p=Mate t=Stranger v=30 hp s=", "0 1008 p=Mate t=Stranger v=5 sp s=",
          "0 1008 p=Mate t=Stranger v=7 mp s="},
         false},
        {kOther,
         kMate,
         1,
         {"1 1009 p=Mate t=Other v=30 hp s=", "1 1009 p=Mate t=Other v=5 sp s=",
          "1 1009 p=Mate t=Other v=7 mp s="},
         false},
        {kOther, kStranger, 0, {}, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.attacker) + " on " + std::to_string(k.target) + " kind " +
                     std::to_string(k.kind));
        lines.clear();
        world->HitTexts.RemoveAll();
        TheGameCamera->ShakeTime = 0.0f;
        Refill(k.target);
        Blow(k.attacker, k.target, k.kind, 30, 7, 5);
        C(k.attacker).ApplyHitResult();
        EXPECT_EQ(lines, k.lines);
        EXPECT_EQ(TheGameCamera->ShakeTime > 0.0f, k.shake);
        EXPECT_EQ(C(k.target).Hp, 70);
        EXPECT_EQ(C(k.target).Mp, 43);
        EXPECT_EQ(C(k.target).Sp, 35);
        const std::string kind = std::to_string(k.kind);
        EXPECT_EQ(Numbers(), (std::vector<std::string>{"30/0/" + kind, "5/2/" + kind, "7/1/" + kind}));
        EXPECT_EQ(C(k.attacker).ResultPending, 0);
        EXPECT_EQ(C(k.attacker).ResultKind, 2);
    }
}

TEST_F(CharacterCombatTest, NumbersDrainShakeAndFlinch)
{
    // All three damages 0: one health line and a floating 0.
    Blow(kOwn, kOther, 0, 0, 0, 0);
    C(kOwn).ApplyHitResult();
    EXPECT_EQ(lines, Lines{"0 1000 p=Own t=Other v=0 hp s="});
    EXPECT_EQ(Numbers(), std::vector<std::string>{"0/0/0"});

    // A drain: the attacker's restoration first, then the blow; the floors stop at 0.
    lines.clear();
    world->HitTexts.RemoveAll();
    CCharacter& own = C(kOwn);
    own.Hp = 10;
    own.SetEffectSourceName("Leech");
    Blow(kOwn, kOther, 0, 200, 0, 0);
    own.ResultPending = 2;
    own.RestoreHp = 4, own.RestoreSp = 6;
    own.ApplyHitResult();
    EXPECT_EQ(lines, (Lines{"0 1103 p=Own t=Other v=4 hp s=Leech", "0 1103 p=Own t=Other v=6 sp s=Leech",
                            "0 1000 p=Own t=Other v=200 hp s=Leech"}));
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"4/3/0", "6/5/0", "200/0/0"}));
    EXPECT_EQ(own.Hp, 14);
    EXPECT_EQ(own.Sp, 46);
    EXPECT_EQ(own.RestoreHp + own.RestoreSp, 0);
    EXPECT_EQ(C(kOther).Hp, 0);

    // A party member's restoration prints 1206; another player's none.
    lines.clear();
    Blow(kMate, kStranger, 4, 9, 0, 0);
    C(kMate).ResultPending = 2, C(kMate).RestoreMp = 3;
    C(kMate).ApplyHitResult();
    EXPECT_EQ(lines, Lines{}) << "result kind 4 shows nothing";
    EXPECT_EQ(C(kStranger).Hp, 100);
    Blow(kMate, kStranger, 2, 9, 0, 0);
    C(kMate).ResultPending = 2, C(kMate).RestoreMp = 3;
    C(kMate).SetEffectSourceName("Mend");
    C(kMate).ApplyHitResult();
    // The restoration names no target: <t> still holds the last one.
    EXPECT_EQ(lines,
              (Lines{"0 1206 p=Mate t=Other v=3 mp s=Mend", "0 1010 p=Mate t=Stranger v=9 hp s=Mend"}));

    // The flinch: critical and normal hits make the target react, misses do not; the digits of a
    // critical number are wider.
    for (uint8_t kind : {0, 1, 2})
    {
        CCharacter& t = C(kStranger);
        t.ItemType[CCharacter::WeaponSlot] = 45; // one-handed sword: reaction 39
        t.Motion = 35, t.ActionState = CharacterAction::Idle, t.MotionChangePending = 1;
        world->HitTexts.RemoveAll();
        Blow(kOther, kStranger, kind, 1, 0, 0);
        C(kOther).ApplyHitResult();
        EXPECT_EQ(t.Motion, kind < 2 ? 39u : 35u) << int(kind);
        EXPECT_FLOAT_EQ(First()->DigitHalfWidth, kind == 1 ? 0.15f : 0.1f);
    }

    // A target no longer in the world: nothing shown, the result is cleared.
    lines.clear();
    world->HitTexts.RemoveAll();
    Blow(kOwn, 99, 1, 5, 0, 0);
    C(kOwn).ApplyHitResult();
    EXPECT_EQ(lines, Lines{});
    EXPECT_EQ(Numbers(), std::vector<std::string>{});
    EXPECT_EQ(C(kOwn).ResultPending, 0);
}

TEST_F(CharacterCombatTest, DeathPathShowsTheVictimsOwnBlowAndTheKill)
{
    CCharacter& victim = C(kOther);
    victim.Race = 1; // an Elf man
    victim.DeathState = 1;
    victim.KillerKind = 1, victim.KillerId = kOwn;
    // The victim's own last blow on the own character is shown with its death.
    Blow(kOther, kOwn, 0, 3, 0, 0);
    Blow(kOwn, kOther, 0, 150, 0, 0);
    C(kOwn).ApplyHitResult();
    EXPECT_EQ(victim.Hp, 0);
    EXPECT_EQ(victim.ActionState, CharacterAction::Dead);
    EXPECT_EQ(victim.NextMotion, 9u);
    EXPECT_EQ(C(kOwn).Hp, 97);
    EXPECT_EQ(lines, (Lines{"0 1000 p=Own t=Other v=150 hp s=", "1 1001 p=Other t=Other v=3 hp s=",
                            "2 8 p=Other t=Other v=3 hp s="}));
    EXPECT_EQ(victim.KillerKind, 255);
    EXPECT_EQ(sounds.Keys(), (std::vector<std::string>{"ch_elm_die.wav"}));
    EXPECT_EQ(sounds.played[0].range, 10.0f);

    // Two characters whose last blows kill each other show both and stop.
    CCharacter& a = C(kMate);
    CCharacter& b = C(kStranger);
    a.DeathState = b.DeathState = 1;
    Blow(kMate, kStranger, 0, 200, 0, 0);
    Blow(kStranger, kMate, 0, 200, 0, 0);
    a.ApplyHitResult();
    EXPECT_EQ(a.Hp, 0);
    EXPECT_EQ(b.Hp, 0);
    EXPECT_EQ(a.ActionState, CharacterAction::Dead);
    EXPECT_EQ(b.ActionState, CharacterAction::Dead);

    // Die: only once the server reported the death; on a vehicle the corpse state is 2.
    CCharacter& rider = C(kMate2);
    EXPECT_FALSE(rider.Die());
    rider.DeathState = 1;
    rider.VehicleKind = 1;
    EXPECT_TRUE(rider.Die());
    EXPECT_EQ(rider.CorpseState, 2);
    EXPECT_EQ(rider.ActionState, CharacterAction::Dead);

    // A channelling target is interrupted unless the result is kind 3.
    for (uint8_t kind : {2, 3})
    {
        C(kOwn).ActionState = CharacterAction::Channelling;
        ThePlayerData->InCombat = 1;
        Blow(kOther, kOwn, kind, 0, 0, 0);
        victim.DeathState = 0;
        C(kOther).ApplyHitResult();
        EXPECT_EQ(C(kOwn).ActionState, kind == 3 ? CharacterAction::Channelling : CharacterAction::Idle);
        EXPECT_EQ(ThePlayerData->InCombat, kind == 3 ? 1u : 0u);
    }
}

TEST_F(CharacterCombatTest, BlowsOnMonsters)
{
    CMonster& m = Monster();
    m.Action = CMonster::ActionMoving;
    Blow(kOwn, kMonster, 1, 30, 9, 9, false);
    C(kOwn).ApplyHitResult();
    EXPECT_EQ(m.Energy, 70) << "a monster loses the health damage only";
    EXPECT_EQ(lines, Lines{"0 1002 p=Own t=Wolf v=30 hp s="});
    EXPECT_GT(TheGameCamera->ShakeTime, 0.0f);
    ASSERT_EQ(Numbers(), std::vector<std::string>{"30/0/1"});
    EXPECT_FLOAT_EQ(First()->Position[1], m.Position[1] + 1.5f) << "at the monster's height";
    EXPECT_FLOAT_EQ(m.ShakeTime, 0.3f);
    EXPECT_EQ(m.Motion, uint32_t(CMonster::MotionHit));
    EXPECT_EQ(m.Action, CMonster::ActionIdle);

    // An attacking monster flinches without leaving its attack; a miss shows no flinch; another
    // player's blow prints nothing.
    m.Action = CMonster::ActionAttacking, m.Motion = 3, m.ShakeTime = 0;
    Blow(kOther, kMonster, 0, 1, 0, 0, false);
    C(kOther).ApplyHitResult();
    EXPECT_EQ(m.Motion, 3u);
    EXPECT_FLOAT_EQ(m.ShakeTime, 0.3f);
    m.ShakeTime = 0;
    Blow(kOwn, kMonster, 2, 0, 0, 0, false);
    C(kOwn).ApplyHitResult();
    EXPECT_EQ(m.ShakeTime, 0.0f);
    EXPECT_EQ(lines.back(), "0 1004 p=Own t=Wolf v=0 hp s=");
    EXPECT_EQ(lines.size(), 2u);

    // The killing blow turns the monster toward the attacker (at x 3, the monster at x 2, z 2).
    m.Dead = 1;
    m.Action = CMonster::ActionIdle;
    Blow(kOther, kMonster, 0, 80, 0, 0, false);
    C(kOther).ApplyHitResult();
    EXPECT_EQ(m.Action, CMonster::ActionDead);
    EXPECT_NEAR(m.Facing[0], 1.0f / std::sqrt(5.0f), 1e-6);
    EXPECT_NEAR(m.Facing[2], -2.0f / std::sqrt(5.0f), 1e-6);

    // Without a record the monster is named by message 5009.
    Monster(42, kMonster + 1);
    Blow(kOwn, kMonster + 1, 0, 1, 0, 0, false);
    C(kOwn).ApplyHitResult();
    EXPECT_EQ(lines.back(), "0 1000 p=Own t=Nameless v=1 hp s=");
}

TEST_F(CharacterCombatTest, KillMessagesByKillerKind)
{
    Monster(0);
    struct Case
    {
        uint32_t victim;
        uint8_t killerKind;
        uint32_t killer;
        std::string line;
    };
    const Case cases[] = {
        {kOther, 1, kOwn, "2 8 p= t=Other"},
        {kOwn, 1, kOwn, "2 1 p= t=Own"},
        {kMate2, 1, kMate, "2 2 p=Mate2 t="},
        {kOther, 1, kMate, "2 4 p=Mate t=Other"},
        {kOwn, 1, kOther, "2 9 p=Own t=Other"},
        {kMate, 1, kOther, "2 10 p=Mate t=Other"},
        {kStranger, 1, kOther, ""},
        {kOwn, 1, 99, ""},
        {kOwn, 2, kMonster, "2 9 p=Own t=Wolf"},
        {kMate, 2, kMonster, "2 10 p=Mate t=Wolf"},
        {kOther, 2, kMonster, ""},
        {kOwn, 3, 0, "2 1 p=Own t="},
        {kMate, 100, 0, "2 2 p=Mate t="},
        {kStranger, 3, 0, ""},
        {kOwn, 255, 0, ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.victim) + " by kind " + std::to_string(k.killerKind));
        lines.clear();
        std::fill(std::begin(MsgArgP), std::end(MsgArgP), '\0');
        std::fill(std::begin(MsgArgT), std::end(MsgArgT), '\0');
        CCharacter& v = C(k.victim);
        v.KillerKind = k.killerKind, v.KillerId = k.killer;
        v.ShowKillMessage();
        const std::string line = lines.empty() ? "" : lines[0].substr(0, lines[0].find(" v="));
        EXPECT_EQ(line, k.line);
        EXPECT_EQ(v.KillerKind, 255);
    }
}

// A character whose look has not come has no name yet: a line naming it leaves the name out, never
// the name an earlier line put in the argument.
TEST_F(CharacterCombatTest, AnUnnamedCharactersLinesCarryNoEarlierName)
{
    constexpr uint32_t kUnnamed = 6;
    world.Character(kUnnamed, 6.0f, 0.9f, 0.0f);
    Refill(kUnnamed);
    Blow(kOther, kOwn, 0, 3, 0, 0);
    C(kOther).ApplyHitResult();
    Blow(kUnnamed, kOwn, 0, 4, 0, 0);
    C(kUnnamed).ApplyHitResult();
    Blow(kOwn, kUnnamed, 0, 5, 0, 0);
    C(kOwn).ApplyHitResult();
    C(kOwn).KillerKind = 1, C(kOwn).KillerId = kUnnamed;
    C(kOwn).ShowKillMessage();
    EXPECT_EQ(lines, (Lines{"1 1001 p=Other t=Other v=3 hp s=", "1 1001 p= t= v=4 hp s=",
                            "0 1000 p=Own t= v=5 hp s=", "2 9 p=Own t= v=5 hp s="}));
}

TEST_F(CharacterCombatTest, ReactionsByWeaponBlockAndTheCry)
{
    struct Case
    {
        uint8_t weapon;
        uint32_t motion;
    };
    const Case cases[] = {{0, 0},  {2, 28},  {46, 28}, {13, 32}, {1, 39}, {45, 39}, {5, 46},
                          {6, 53}, {11, 57}, {12, 62}, {60, 62}, {9, 69}, {15, 76}, {10, 83}};
    CCharacter& c = C(kOther);
    c.Sex = 1; // a Human woman: voice type 3
    for (const Case& k : cases)
    {
        c.ItemType[CCharacter::WeaponSlot] = k.weapon;
        c.Motion = 100, c.ActionState = CharacterAction::Channelling, c.AnimTime = 5, c.IdleAnimation = 0;
        c.PlayDamageReaction(1);
        EXPECT_EQ(c.Motion, k.motion) << int(k.weapon);
        EXPECT_EQ(c.ActionState, CharacterAction::Idle);
        EXPECT_EQ(c.AnimTime, 0.0f);
        EXPECT_EQ(c.IdleAnimation, 1);
    }
    EXPECT_EQ(sounds.Keys(), std::vector<std::string>(std::size(cases), "3,20")) << "a critical always cries";

    // Otherwise one in three: with seed 1 the draws are 41, 18467, 6334, 26500, 19169, 15724,
    // 11478, 29358, 26962, 24464, so only the 7th and 8th blows cry.
    sounds.played.clear();
    platform::Srand(1);
    std::vector<int> cried;
    for (int i = 1; i <= 10; ++i)
    {
        const size_t before = sounds.played.size();
        c.Motion = 1, c.ActionState = CharacterAction::Moving; // moving: no flinch, still a cry
        c.PlayDamageReaction(0);
        EXPECT_EQ(c.Motion, 1u);
        if (sounds.played.size() > before)
            cried.push_back(i);
    }
    EXPECT_EQ(cried, (std::vector<int>{7, 8}));

    // The dead neither flinch nor cry.
    sounds.played.clear();
    c.DeathState = 2;
    c.ActionState = CharacterAction::Idle;
    c.PlayDamageReaction(1);
    EXPECT_EQ(c.Motion, 1u);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(CharacterCombatTest, FootstepMountSwingAndHitKeys)
{
    CCharacter& c = C(kOther);
    c.Position[0] = 3, c.Position[1] = 0.9f, c.Position[2] = 0;
    c.StandsOnObject = 0;
    // By place: the footstep key and, for a Vile in the riding pose, the mount's (its terrain
    // steps start at the layer's first mount step, 3 for layer 4; objects at 6, water at 9).
    struct Case
    {
        const char* name;
        float y;
        uint8_t onObject;
        int32_t dungeon;
        uint8_t layer;
        std::string step, mount;
    };
    // Seed 1: the variant of the first draw (41) is 2.
    const Case places[] = {
        {"terrain layer 0", 0.9f, 0, 0, 0, "21,2", "42,2"},
        {"terrain layer 4", 1.5f, 0, 0, 4, "25,2", "42,5"},
        {"shallow water", 0.5f, 0, 0, 4, "19,2", "42,11"},
        {"on an object", 0.5f, 1, 0, 4, "20,2", "42,8"},
        {"in a dungeon", 0.9f, 0, 1, 4, "20,2", "42,8"},
        {"terrain layer 20", 1.5f, 0, 0, 20, "41,2", ""},
    };
    world->Terrain.groundKinds[4] = 3;
    c.Race = 2;
    auto keys = [](const std::string& key) { return key.empty() ? Lines{} : Lines{key}; };
    for (const Case& k : places)
    {
        SCOPED_TRACE(k.name);
        c.Position[1] = k.y, c.StandsOnObject = k.onObject;
        world->Dungeon = k.dungeon;
        GroundLayer(k.layer);
        sounds.played.clear();
        platform::Srand(1);
        c.VehicleAltPose = 0;
        c.PlayFootstep();
        c.PlayMountFootstep();
        EXPECT_EQ(sounds.Keys(), keys(k.step)) << "mount steps only in the riding pose";
        sounds.played.clear();
        platform::Srand(1);
        c.VehicleAltPose = 1;
        c.PlayMountFootstep();
        EXPECT_EQ(sounds.Keys(), keys(k.mount));
    }
    world->Dungeon = 0;
    c.VehicleAltPose = 0;
    // A game master in stealth makes no sound.
    sounds.played.clear();
    c.IsGameMaster = 1, c.Stealth = 1;
    c.PlayFootstep();
    EXPECT_TRUE(sounds.played.empty());

    // Swing and hit by the weapon family (type 59: javelin, 11); the draw 41 picks 11 and 14.
    c.ItemType[CCharacter::WeaponSlot] = 59;
    const float at[3] = {1, 2, 3};
    sounds.played.clear();
    for (uint8_t kind : {0, 1})
    {
        platform::Srand(1);
        c.ResultKind = kind;
        c.PlaySwingSound();
        c.PlayHitSound(at);
    }
    EXPECT_EQ(sounds.Keys(), (std::vector<std::string>{"11,11", "14,11", "12,11", "15,11"}));
    EXPECT_EQ(sounds.played[1].position.x, 1.0f);
    EXPECT_EQ(sounds.played[1].position.z, 3.0f);
}

TEST_F(CharacterCombatTest, VoicesFollowTheVoiceSetting)
{
    CCharacter& c = C(kOther);
    c.Race = 3, c.Sex = 0; // a DeathEater man: voice type 6
    c.PlayHitVoice();
    c.PlayDamageReaction(1);
    c.DeathState = 1;
    c.Die();
    EXPECT_EQ(sounds.Keys(), (std::vector<std::string>{"6,0", "6,20", "ch_dem_die.wav"}));

    VoiceChar = false;
    sounds.played.clear();
    CCharacter& d = C(kStranger);
    d.StandsOnObject = 1;
    d.PlayHitVoice();
    d.PlayDamageReaction(1);
    d.PlayFootstep();
    d.DeathState = 1;
    d.Die();
    EXPECT_EQ(sounds.Keys().size(), 1u) << "only the footstep";
    EXPECT_EQ(sounds.Keys()[0].substr(0, 3), "20,");
}

} // namespace
