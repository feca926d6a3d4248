// Basic attacks, hits and deaths: frames encoded by the peer's message layouts and delivered
// through the receive path into a small world.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actors/models/CMonsterData.h"
#include "actors/models/CMonsterModel.h"
#include "engine/GeometryBuilder.h"
#include "engine/SEntStatic.h"
#include "engine/SModel.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/LaunchOptions.h"
#include "shell/MessageLog.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Records every printed line as "type text"; the fatal and gem answers are ignored.
struct CombatShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

// A character that counts its hit voices and kill messages.
struct VoicedCharacter : CCharacter
{
    // Counts the calls instead of playing or showing anything, so the tests can compare the
    // counts.
    void PlayHitVoice() override { ++voices; }
    void ShowKillMessage() override { ++killMessages; }
    int voices = 0, killMessages = 0;
};

// The damage fields are written in HP, SP, MP order and default to 30, 7 and 2.
std::string Attack(const char* msg, uint32_t result, uint32_t attacker, uint32_t target, int hp = 30,
                   int sp = 7, int mp = 2)
{
    return std::string("{\"msg\": \"") + msg + "\", \"fields\": {\"result\": " + std::to_string(result) +
           ", \"attacker\": " + std::to_string(attacker) + ", \"target\": " + std::to_string(target) +
           ", \"hp\": " + std::to_string(hp) + ", \"sp\": " + std::to_string(sp) +
           ", \"mp\": " + std::to_string(mp) + "}}";
}

// NPC attacks carry only an HP damage value.
std::string NpcAttack(const char* msg, uint32_t result, uint32_t npc, uint32_t target, int hp)
{
    return std::string("{\"msg\": \"") + msg + "\", \"fields\": {\"result\": " + std::to_string(result) +
           ", \"npc_id\": " + std::to_string(npc) + ", \"target\": " + std::to_string(target) +
           ", \"hp\": " + std::to_string(hp) + "}}";
}

// The id field's name differs by message, for example char_id or mob_id.
std::string Death(const char* msg, const char* idField, uint32_t id, uint32_t killerKind, uint32_t killer)
{
    return std::string("{\"msg\": \"") + msg + "\", \"fields\": {\"" + idField + "\": " + std::to_string(id) +
           ", \"killer_kind\": " + std::to_string(killerKind) + ", \"killer_id\": " + std::to_string(killer) +
           "}}";
}

class CombatHandlers : public ::testing::Test
{
public:
    void SetUp() override
    {
        player.AsThePlayerData().Character("Hero");
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        // The sample monster and item tables supply the records that the attack handlers look up,
        // such as monster records 0 to 3 and weapon records.
        ASSERT_TRUE(player->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(monsters.data()),
                                                        monsters.size()));
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()), items.size()));
        player->OwnId = 7;
        // The own character stands at height 0.9, the ground height that the struck monster is
        // later expected to take.
        own = world.Own(7, 0, 0.9f, 0);
        // These stats make the damage arithmetic easy to follow: 12 HP from 100 leaves 88.
        own->Hp = 100, own->Sp = 50, own->Mp = 40;
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // A fixed seed keeps every random draw in the handlers repeatable.
        platform::Srand(1);
    }
    void TearDown() override
    {
        // Clears the world and the monster models, and restores ThreadedLoading to 1 after a test
        // that sets it to 0.
        TheWorldMgr->ClearWorld(true);
        MonsterModels.models.clear();
        MonsterModels.count = 0;
        ThreadedLoading = 1;
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
    }
    // Every message of the JSON list, encoded by the peer, through the receive path.
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    VoicedCharacter* Other(uint32_t id, float x, float z)
    {
        auto c = std::make_unique<VoicedCharacter>();
        c->Id = id;
        c->Position[0] = x, c->Position[1] = 0.9f, c->Position[2] = z;
        c->Hp = 100;
        // The world takes ownership; the returned pointer is the stored object, cast back to reach
        // its counters.
        return static_cast<VoicedCharacter*>(world->AddCharacter(std::move(c)));
    }
    CMonster* Monster(uint32_t id, int32_t record, float x, float z)
    {
        CMonster* m = world.Monster(id, x, z);
        m->MonsterId = record;
        m->Energy = m->EnergyMax = 100;
        return m;
    }
    // Matches each captured payload's first two bytes against the opcode, low byte first.
    bool SentOpcode(uint16_t opcode) const
    {
        for (const std::string& p : sender.Payloads())
            if (p.size() >= 2 && uint8_t(p[0]) == (opcode & 0xFF) && uint8_t(p[1]) == opcode >> 8)
                return true;
        return false;
    }

    // With the manual clock at 5000, CombatTime is expected to be 5000.
    platform::ScopedManualClock clock{5000};
    testkit::CapturingSender sender;
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    testkit::SysMsgStub messages{{215, "m215"}, {312, "m312"}, {313, "m313"}, {314, "m314"}, {315, "m315"},
                                 {316, "m316"}, {317, "m317"}, {3, "m3"},     {50, "m50"},   {1000, "m1000"}};
    CombatShell shell;
    CNetWork net;
    testkit::RecordingSounds sounds{player.Data()};
    CCharacter* own = nullptr;
};

TEST_F(CombatHandlers, RefusalsTellWhyAndStartNoSwing)
{
    struct Case
    {
        uint32_t result;
        uint8_t charClass, weaponType;
        const char* line; // "" for none
        bool sound;
        uint16_t request;
    };
    // Result 5 depends on class and weapon: classes 0 and 4 with weapon type 1 print nothing and
    // play no sound, while weapon type 11 prints m312 with the error sound. Results 6 to 11 each
    // print their own message; 12 and 255 play only the sound. Request 5 is left only for class 0
    // with weapon 1 and for class 1 with weapon 11.
    const Case cases[] = {
        {5, 0, 1, "", false, 5},        {5, 4, 1, "", false, 0},       {5, 5, 11, "17 m312", true, 0},
        {5, 1, 11, "17 m312", true, 5}, {6, 0, 1, "17 m313", true, 0}, {7, 0, 1, "17 m314", true, 0},
        {8, 0, 1, "17 m315", true, 0},  {9, 0, 1, "17 m215", true, 0}, {10, 0, 1, "17 m316", true, 0},
        {11, 0, 1, "17 m317", true, 0}, {12, 0, 1, "", true, 0},       {255, 0, 11, "", true, 0},
    };
    CMonster* m = Monster(300, 2, 2.0f, 0.0f);
    for (const Case& c : cases)
    {
        // The trace key packs the case: result 5, class 1, weapon 11 gives 511.
        SCOPED_TRACE(c.result * 100 + c.charClass * 10 + c.weaponType);
        shell.lines.clear();
        sounds.played.clear();
        player->OwnActionRequest = 0;
        player->Class = c.charClass;
        player->InCombat = 1;
        own->ItemType[CCharacter::WeaponSlot] = c.weaponType;
        // The monster is lowered on every case so the check afterward shows the handler puts it
        // back at ground height 0.9.
        m->Position[1] = -3.0f;
        Send(Attack("Attack_Mob", c.result, 7, 300));
        // An empty line in the case means no line is expected.
        EXPECT_EQ(shell.lines, c.line[0] ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(sounds.played,
                  c.sound ? std::vector<std::string>{"ui_error001.wav@1000"} : std::vector<std::string>{});
        EXPECT_EQ(player->OwnActionRequest, c.request);
        EXPECT_EQ(player->InCombat, 0u);
        EXPECT_EQ(own->ActionState, CharacterAction::Idle) << "no swing";
        EXPECT_EQ(own->ResultPending, 0);
        EXPECT_FLOAT_EQ(m->Position[1], 0.9f) << "the struck monster stands on the ground first";
    }
    EXPECT_TRUE(world->Arrows.GetCount() == 0);
    // Nothing stood between the player and the monster, so the position report 0x0501 was never
    // sent.
    EXPECT_FALSE(SentOpcode(0x0501)) << "the sight line was clear";
}

TEST_F(CombatHandlers, ThePlayersBlowQueuesItsResultAndFacesTheTarget)
{
    CMonster* m = Monster(300, 2, 3.0f, 0.0f);
    own->ItemType[CCharacter::WeaponSlot] = 1;
    // With result 0, the blow is only queued, so the monster's energy stays at 100 until the next
    // blow.
    Send(Attack("Attack_Mob", 0, 7, 300, 30, 7, 2));
    EXPECT_EQ(own->ActionState, CharacterAction::Attacking);
    EXPECT_EQ(own->ResultPending, 1);
    EXPECT_EQ(own->ResultTargetIsCharacter, 0);
    EXPECT_EQ(own->ResultTargetId, 300u);
    // The wire order is HP, SP, MP.
    EXPECT_EQ(own->DamageHp, 30);
    EXPECT_EQ(own->DamageSp, 7);
    EXPECT_EQ(own->DamageMp, 2);
    EXPECT_EQ(own->ResultKind, 0);
    EXPECT_EQ(own->CombatTime, 5000u);
    EXPECT_EQ(own->ActionTargetKind, 0);
    EXPECT_EQ(own->ActionTargetId, 300);
    // The monster at x 3 lies straight along +x from the player at the origin.
    EXPECT_FLOAT_EQ(own->Facing[0], 1.0f);
    EXPECT_FLOAT_EQ(own->ServerFacing[2], 0.0f);
    EXPECT_EQ(m->Energy, 100) << "the blow lands with the swing";

    // The next blow applies the one before it first.
    Send(Attack("Attack_Mob", 1, 7, 300, 11, 0, 0));
    // The queued 30 lands when the second blow arrives, so 100 becomes 70, and the new damage of
    // 11 is queued.
    EXPECT_EQ(m->Energy, 70) << "a monster loses the health damage";
    EXPECT_EQ(own->DamageHp, 11);
    EXPECT_EQ(own->ResultKind, 1);
    EXPECT_FALSE(SentOpcode(0x0501));

    // A wall between the player and the monster hides it: the own position is reported.
    SModel wall;
    // The box spans x -0.5 to 0.5, height 0 to 10 and z -5 to 5. Placed at x 1.5, it covers x 1 to
    // 2, between the player at 0 and the monster at 3.
    wall.box = wall.collisionBox = Box{Vec3(-0.5f, 0, -5), Vec3(0.5f, 10, 5)};
    wall.sphere = BoxBoundingSphere(wall.box);
    Vec3 corners[8];
    MakeBoxCorners(corners, wall.box.min, wall.box.max);
    GeometryBuilder().BuildBoxMesh(corners, wall.collision);
    SEntStatic placed;
    placed.position = Vec3(1.5f, 0, 0);
    placed.Init(&wall);
    // Built into the building tree so that the sight check finds it, and freed after the check so
    // other tests do not see it.
    world->EntityTrees[CWorldMgr::BuildingTree].Build(&placed);
    Send(Attack("Attack_Mob", 0, 7, 300));
    // Blocked sight makes the handler send 0x0501 with the own position.
    EXPECT_TRUE(SentOpcode(0x0501));
    world->EntityTrees[CWorldMgr::BuildingTree].Free();
}

// Every blow swings anew, also while another motion still blends in (the stance after a walk, the
// stance its last swing chains back to) and while the same swing still plays past its hit frame:
// refused, the blow would never land, and the player would stay in the attacking state without a
// swing, no later blow or skill starting.
TEST_F(CombatHandlers, EveryBlowSwingsAnew)
{
    Monster(300, 2, 1.0f, 0.0f);
    // A weapon of a single attack motion, so that every blow asks for the same one.
    constexpr uint8_t kWeapon = 13;
    own->ItemType[CCharacter::WeaponSlot] = kWeapon;
    // Both motions are looked up for the same weapon type, so the expectations follow the weapon
    // table rather than fixed numbers.
    const uint32_t swing = uint32_t(CPlayerData::GetWeaponAttackMotion(kWeapon));
    const uint32_t stance = uint32_t(CPlayerData::GetWeaponStanceMotion(kWeapon));
    struct Case
    {
        const char* what;
        uint32_t motion, next;
        uint8_t pending;
    };
    const Case cases[] = {
        {"the stance after a walk blends in", 1, stance, 1},
        {"the last swing chains back to the stance", swing, stance, 1},
        {"the same swing still plays", swing, swing, 0},
        {"standing", stance, stance, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        own->ActionState = CharacterAction::Idle;
        // BlendTime 2 and AnimTime 12 put each case partway through a blend or a running swing.
        own->Motion = c.motion, own->NextMotion = c.next, own->MotionChangePending = c.pending;
        own->BlendTime = 2.0f, own->AnimTime = 12.0f;
        Send(Attack("Attack_Mob", 0, 7, 300, 1, 0, 0));
        EXPECT_EQ(own->ActionState, CharacterAction::Attacking);
        // Motion keeps the current value because the swing blends in from it; the swing becomes
        // NextMotion, a change is pending, and BlendTime restarts at 0.
        EXPECT_EQ(own->Motion, c.motion) << "blended into";
        EXPECT_EQ(own->NextMotion, swing);
        EXPECT_EQ(own->MotionChangePending, 1);
        EXPECT_EQ(own->BlendTime, 0.0f);
    }
    // A dead player swings no more.
    own->DeathState = 1;
    // With DeathState set, the blow leaves the motion fields exactly as they were.
    own->Motion = 9, own->NextMotion = 9, own->MotionChangePending = 0;
    Send(Attack("Attack_Mob", 0, 7, 300, 1, 0, 0));
    EXPECT_EQ(own->NextMotion, 9u);
    EXPECT_EQ(own->MotionChangePending, 0);
    own->DeathState = 0;
}

TEST_F(CombatHandlers, OtherAttackersFollowMeleeTargetsShootArrowsAndSometimesShout)
{
    VoicedCharacter* a = Other(40, 0.0f, 0.0f);
    Other(41, 0.0f, 4.0f)->Hp = 100;
    Monster(300, 2, 3.0f, 0.0f);
    a->ItemType[CCharacter::WeaponSlot] = 1;
    // In one list, the attack on character 41 queues 30 damage, and the following monster attack
    // lands it (100 becomes 70) before queuing its own.
    Send("[" + Attack("Attack_User", 0, 40, 41) + "," + Attack("Attack_Mob", 0, 40, 300) + "]");
    EXPECT_EQ(a->ApproachTargetKind, 2);
    EXPECT_EQ(a->ApproachTargetId, 300u);
    EXPECT_EQ(a->ActionTargetKind, 0);
    // The mob attack set ApproachTargetKind 2 with ActionTargetKind 0; the user attack sets
    // ApproachTargetKind 1 with ActionTargetKind 2.
    EXPECT_EQ(world->GetCharacter(41)->Hp, 70)
        << "the user attack was applied before the monster one was queued";
    EXPECT_TRUE(world->Arrows.GetCount() == 0);
    Send("[" + Attack("Attack_User", 0, 40, 41) + "]");
    EXPECT_EQ(a->ApproachTargetKind, 1);
    EXPECT_EQ(a->ApproachTargetId, 41u);
    EXPECT_EQ(a->ActionTargetKind, 2);
    // Target 41 stands at z 4 from the attacker at the origin, so the facing is +z.
    EXPECT_FLOAT_EQ(a->Facing[2], 1.0f);
    Send("[" + Attack("Attack_User", 0, 40, 999) + "]");
    EXPECT_EQ(a->ApproachTargetKind, 0) << "an absent target clears it";
    // An absent target resets the approach to kind 0 and id 0xFFFFFFFF.
    EXPECT_EQ(a->ApproachTargetId, 0xFFFFFFFFu);

    // Arrows, 0.7 above the shooter: a bow's type comes from its record; another ranged weapon
    // shoots the arrow type of its id, lower for race 1.
    struct Shot
    {
        uint8_t type, typeId, race;
        float y;
    };
    // The expected heights are 0.9 + 0.7 = 1.6, and 1.3 for race 1 with weapon type 13.
    const Shot shots[] = {{11, 1, 1, 1.6f}, {59, 2, 0, 1.6f}, {13, 1, 0, 1.6f}, {13, 1, 1, 1.3f}};
    for (const Shot& s : shots)
    {
        SCOPED_TRACE(int(s.type) * 10 + s.race);
        world->Arrows.RemoveAll();
        a->ItemType[CCharacter::WeaponSlot] = s.type;
        a->ItemTypeId[CCharacter::WeaponSlot] = s.typeId;
        a->Race = s.race;
        Send("[" + Attack("Attack_Mob", 1, 40, 300, 9, 8, 7) + "]");
        EXPECT_EQ(a->ApproachTargetKind, 0) << "no follow with a ranged weapon";
        ASSERT_EQ(world->Arrows.GetCount(), 1);
        world->Arrows.First();
        const CArrow& arrow = *world->Arrows.Current();
        EXPECT_EQ(arrow.Kind, CArrow::KindModel);
        EXPECT_FLOAT_EQ(arrow.Position[1], s.y);
        EXPECT_EQ(arrow.ShooterId, 40u);
        EXPECT_EQ(arrow.TargetId, 300u);
        EXPECT_EQ(arrow.TargetKind, 0);
        EXPECT_EQ(arrow.DamageHp, 9);
        EXPECT_EQ(arrow.DamageSp, 8);
        EXPECT_EQ(arrow.DamageMp, 7);
        EXPECT_EQ(arrow.ResultKind, 1);
    }
    // A bow without its record shoots nothing.
    world->Arrows.RemoveAll();
    a->ItemType[CCharacter::WeaponSlot] = 11;
    a->ItemTypeId[CCharacter::WeaponSlot] = 77;
    Send("[" + Attack("Attack_Mob", 1, 40, 300, 9, 8, 7) + "]");
    EXPECT_EQ(world->Arrows.GetCount(), 0);

    // Voices: always for result 1, else 3 in 10 by the run-time generator, which the swing of a
    // weapon with several attack motions (type 1) has drawn from just before.
    a->ItemType[CCharacter::WeaponSlot] = 1;
    // Replays the generator to predict the outcome: each result-0 blow draws once for the swing
    // motion and once for the voice, and a voice plays when the second draw modulo 10 is below 3.
    // Reseeding with 77 gives the handlers the same sequence.
    platform::Srand(77);
    int expected = 0;
    for (int i = 0; i < 40; ++i)
    {
        platform::Rand();
        expected += platform::Rand() % 10 < 3 ? 1 : 0;
    }
    platform::Srand(77);
    a->voices = 0;
    std::string many = "[";
    for (int i = 0; i < 40; ++i)
        many += (i ? "," : "") + Attack("Attack_Mob", 0, 40, 300);
    Send(many + "]");
    EXPECT_EQ(a->voices, expected);
    // Requiring 0 < expected < 40 shows that the seed gives a mix of voices and silences, so
    // neither "always" nor "never" would pass.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 40);
    a->voices = 0;
    Send("[" + Attack("Attack_Mob", 1, 40, 300) + "," + Attack("Attack_Mob", 1, 40, 300) + "]");
    // Result 1 always shouts: two blows give two voices.
    EXPECT_EQ(a->voices, 2);
}

TEST_F(CombatHandlers, AnAttackerOutOfViewHurtsAtOnce)
{
    VoicedCharacter* target = Other(41, 0.0f, 4.0f);
    target->Sp = 5, target->Mp = 40;
    // Attacker 999 is not in the world, so the damage applies at once: HP 100 becomes 70, SP 5
    // minus 7 stops at 0, and the MP damage of 0 changes nothing.
    Send("[" + Attack("Attack_User", 0, 999, 41, 30, 7, 0) + "]");
    EXPECT_EQ(target->Hp, 70);
    EXPECT_EQ(target->Sp, 0) << "not below 0";
    EXPECT_EQ(target->Mp, 40);
    std::vector<std::pair<int, int>> numbers;
    for (world->HitTexts.First(); !world->HitTexts.AtEnd(); world->HitTexts.Next())
        numbers.push_back({world->HitTexts.Current()->Value, world->HitTexts.Current()->ColourClass});
    // Only the nonzero damages show numbers, 30 in class 0 and 7 in class 2.
    EXPECT_EQ(numbers, (std::vector<std::pair<int, int>>{{30, 0}, {7, 2}})) << "SP damage is number type 2";

    // A monster out of view hurts the player; an absent attacker on a monster does nothing.
    Send("[" + Attack("Mob_Attack", 0, 301, 7, 12, 3, 4) + "," + Attack("Attack_Mob", 0, 999, 300) + "]");
    EXPECT_EQ(own->Hp, 88);
    EXPECT_EQ(own->Sp, 47);
    EXPECT_EQ(own->Mp, 36);
}

TEST_F(CombatHandlers, MonsterAttacksPickTheirVariantAndTurnTowardTheTarget)
{
    // Models 100..103 of the sample records 0..3; 103 has sounds and no third attack.
    ThreadedLoading = 0;
    MonsterModels.models.clear();
    // 104 empty models make indices 100 to 103 valid for the sample records.
    for (int i = 0; i < 104; ++i)
        MonsterModels.models.push_back(std::make_unique<CMonsterModel>());
    MonsterModels.count = 104;
    MonsterModels.models[103]->soundNames[0] = "mob_attack001.wav";
    MonsterModels.models[103]->animationNames[4] = "LOAD";
    struct Case
    {
        int32_t record;
        bool withModel;
        uint32_t motion;
    };
    // Records 0, 2 and 3 without a model pick motions 2, 3 and 4; record 3 with its model loaded
    // picks 2.
    const Case cases[] = {{0, false, 2}, {2, false, 3}, {3, false, 4}, {3, true, 2}};
    uint32_t id = 400;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record * 10 + c.withModel);
        CMonster* m = Monster(++id, c.record, -3.0f, 0.0f);
        if (c.withModel)
            m->SetMonster(c.record);
        Send("[" + Attack("Mob_Attack", 1, id, 7, 20, 5, 6) + "]");
        EXPECT_EQ(m->Action, CMonster::ActionAttacking);
        EXPECT_EQ(m->NextMotion, c.motion);
        EXPECT_EQ(m->MotionChangePending, 1);
        EXPECT_EQ(m->ResultPending, 1);
        EXPECT_EQ(m->ResultTargetId, 7u);
        EXPECT_EQ(m->DamageHp, 20);
        EXPECT_EQ(m->DamageSp, 5);
        EXPECT_EQ(m->DamageMp, 6);
        EXPECT_EQ(m->ResultKind, 1);
        // A monster at x -3 that attacks the player at the origin turns toward +x.
        EXPECT_FLOAT_EQ(m->PredictedFacing[0], 1.0f);
    }
    // Kind 1 picks 0 or 1 by the generator.
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        platform::Srand(seed);
        // Predicts motion 2 or 3 from the first draw after seeding.
        const uint32_t expected = 2 + uint32_t(platform::Rand() % 2);
        CMonster* m = Monster(++id, 1, 0.0f, -3.0f);
        platform::Srand(seed); // after the monster, whose construction draws its idle time
        Send("[" + Attack("Mob_Attack", 0, id, 7) + "]");
        EXPECT_EQ(m->NextMotion, expected) << seed;
    }
    // The previous blow lands before the next is queued; a walking monster keeps its direction;
    // one without a record only turns.
    CMonster* m = Monster(++id, 2, 0.0f, -3.0f);
    m->Moving = 1;
    m->PredictedFacing[0] = 1.0f, m->PredictedFacing[2] = 0.0f;
    // The first queued 10 lands when the second attack arrives, so HP goes from 100 to 90 and 15
    // is queued. Because the monster is moving, it keeps facing +x even though the player lies
    // toward +z.
    Send("[" + Attack("Mob_Attack", 0, id, 7, 10, 0, 0) + "," + Attack("Mob_Attack", 0, id, 7, 15, 0, 0) +
         "]");
    EXPECT_EQ(own->Hp, 90);
    EXPECT_EQ(m->DamageHp, 15);
    EXPECT_FLOAT_EQ(m->PredictedFacing[0], 1.0f);
    // Record 60000 is not among the sample records; such a monster queues nothing and only turns
    // toward the player, from z 3 toward -z.
    CMonster* plain = Monster(++id, 60000, 0.0f, 3.0f);
    Send("[" + Attack("Mob_Attack", 0, id, 7) + "]");
    EXPECT_EQ(plain->ResultPending, 0);
    EXPECT_FLOAT_EQ(plain->PredictedFacing[2], -1.0f);
}

TEST_F(CombatHandlers, NpcAttacksQueueOrHurtAtOnce)
{
    CNpc* n = world.Npc(500, 3.0f, 0.0f);
    CMonster* m = Monster(300, 2, 0.0f, 3.0f);
    Send("[" + NpcAttack("Npc_AttackUser", 0, 500, 7, 25) + "]");
    EXPECT_EQ(n->ResultPending, 1);
    EXPECT_EQ(n->ResultTargetIsCharacter, 1);
    EXPECT_EQ(n->ResultTargetId, 7u);
    EXPECT_EQ(n->Damage, 25);
    EXPECT_EQ(n->Action, 2);
    EXPECT_EQ(n->NextMotion, 2u);
    // The NPC at x 3 faces the player at the origin, along -x.
    EXPECT_FLOAT_EQ(n->PredictedFacing[0], -1.0f);
    EXPECT_EQ(own->Hp, 100);
    Send("[" + NpcAttack("Npc_AttackMob", 1, 500, 300, 40) + "]");
    // The NPC at (3, 0) turning to the monster at (0, 3) faces (-3, 3) normalised, which gives
    // about -0.7071 in x. Its queued 25 landed, so 100 becomes 75.
    EXPECT_EQ(own->Hp, 75) << "the previous blow landed first";
    EXPECT_EQ(n->ResultTargetIsCharacter, 0);
    EXPECT_EQ(n->ResultKind, 1);
    EXPECT_NEAR(n->PredictedFacing[0], -0.7071068f, 1e-6);

    // Without the NPC: at once, on the player and on a monster.
    Send("[" + NpcAttack("Npc_AttackUser", 0, 501, 7, 5) + "," + NpcAttack("Npc_AttackMob", 0, 501, 300, 30) +
         "]");
    // NPC 501 is absent, so both attacks apply at once: the player goes from 75 to 70 and the
    // monster from 100 to 70.
    EXPECT_EQ(own->Hp, 70);
    EXPECT_EQ(m->Energy, 70);
    EXPECT_EQ(world->HitTexts.GetCount(), 3) << "the landed blow, then one for each target";
}

TEST_F(CombatHandlers, CharacterDeathsReleaseTheirAttackers)
{
    VoicedCharacter* dying = Other(41, 0.0f, 4.0f);
    VoicedCharacter* channeller = Other(42, 0.0f, 8.0f);
    // Set so that the death can be seen to take the character off its vehicle.
    dying->VehicleKind = 1;
    dying->Hp = 10;
    channeller->ActionState = CharacterAction::Channelling, channeller->ActionTargetKind = 2,
    channeller->ActionTargetId = 41;
    own->ActionState = CharacterAction::Channelling, own->ActionTargetKind = 2, own->ActionTargetId = 41;
    player->InCombat = 1;
    player->CastState[0] = 1;
    // Character 41 still has 10 HP, so it is marked dead but its death action waits for the blow.
    // Both the other character channelling at it and the player are released.
    Send("[" + Death("Char_Death", "char_id", 41, 1, 7) + "]");
    EXPECT_EQ(dying->VehicleKind, 0) << "off the vehicle";
    EXPECT_EQ(dying->DeathState, 1);
    EXPECT_EQ(dying->KillerKind, 1);
    EXPECT_EQ(dying->KillerId, 7u);
    EXPECT_NE(dying->ActionState, CharacterAction::Dead) << "HP left: the death waits for the blow";
    EXPECT_EQ(dying->killMessages, 0);
    EXPECT_EQ(channeller->ActionState, CharacterAction::Idle);
    EXPECT_EQ(own->ActionState, CharacterAction::Idle);
    EXPECT_EQ(player->InCombat, 0u);
    EXPECT_EQ(player->CastState[0], 0u);

    // Died before and brought back: the death's clock starts again.
    dying->Hp = 0;
    dying->DeathState = 0;
    dying->DeathTimer = 5.0f;
    dying->ResultPending = 1, dying->DamageHp = 4;
    Send("[" + Death("Char_Death", "char_id", 41, 0, 300) + "]");
    EXPECT_EQ(dying->DeathTimer, 0.0f);
    EXPECT_EQ(dying->ActionState, CharacterAction::Dead);
    EXPECT_TRUE(dying->Motion == 9 || dying->NextMotion == 9);
    EXPECT_EQ(dying->ResultPending, 0) << "its own pending result was shown";
    EXPECT_EQ(dying->killMessages, 1);

    // The player's own death ends the automatic action.
    TheWorldMgr->Control.ActionMode = ActionApproachMonster;
    own->Hp = 0;
    Send("[" + Death("Char_Death", "char_id", 7, 0, 300) + "," + Death("Char_Death", "char_id", 999, 0, 1) +
         "]");
    EXPECT_EQ(TheWorldMgr->Control.ActionMode, ActionNone);
    EXPECT_EQ(own->ActionState, CharacterAction::Dead);
}

TEST_F(CombatHandlers, MonsterDeathsWaitForTheLastBlow)
{
    CMonster* m = Monster(300, 2, 3.0f, 0.0f);
    own->ActionState = CharacterAction::Channelling, own->ActionTargetKind = 0, own->ActionTargetId = 300;
    player->InCombat = 1;
    // With 1 energy left, the monster is marked dead but does not enter its dead action.
    m->Energy = 1;
    Send("[" + Death("Mob_Death", "mob_id", 300, 1, 7) + "]");
    EXPECT_EQ(m->Dead, 1);
    EXPECT_EQ(m->KillerId, 7u);
    EXPECT_NE(m->Action, CMonster::ActionDead) << "HP left";
    EXPECT_EQ(own->ActionState, CharacterAction::Idle) << "the attacker stops in the same message";
    EXPECT_EQ(player->InCombat, 0u);
    m->Energy = 0;
    // The queued blow of 6 on the player lands with the death, so HP 100 becomes 94; unknown
    // monster 999 is ignored.
    m->ResultPending = 1, m->ResultTargetId = 7, m->DamageHp = 6;
    Send("[" + Death("Mob_Death", "mob_id", 300, 1, 7) + "," + Death("Mob_Death", "mob_id", 999, 1, 7) + "]");
    EXPECT_EQ(m->Action, CMonster::ActionDead);
    EXPECT_EQ(m->Motion, CMonster::MotionDeath);
    EXPECT_EQ(own->Hp, 94) << "its pending blow landed";
}

// One exchange of the server's: the player's killing blow (its swing still on its way), the rat's
// health at 0, its death and the experience. The lines keep the order of their messages.
TEST_F(CombatHandlers, TheKillingBlowsLineComesBeforeTheKill)
{
    Monster(300, 0, 3.0f, 0.0f);
    // One list holds the player's blow of 10, the monster's health at 0, its death and 40
    // experience.
    Send("[" + Attack("Attack_Mob", 0, 7, 300, 10, 0, 0) +
         R"(, {"msg": "Mob_Health", "fields": {"mob_id": 300, "max_hp": 100, "hp": 0}}, )" +
         Death("Mob_Death", "mob_id", 300, 1, 7) +
         R"(, {"msg": "Char_ExpChange", "fields": {"change": 40}}])");
    std::vector<std::string> order;
    for (const std::string& line : shell.lines)
        for (const char* id : {"m1000", "m3", "m50"})
            if (line.find(id) != std::string::npos && line.find(id) + std::strlen(id) == line.size())
                order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::string>{"m1000", "m3", "m50"})) << testing::PrintToString(shell.lines);
    // The queued blow landed when the death arrived, which is why its line comes before the
    // kill's.
    EXPECT_EQ(own->ResultPending, 0) << "the blow landed with the death";
    EXPECT_EQ(TheWorldMgr->GetMonster(300)->Action, CMonster::ActionDead);
}

} // namespace
