// Arrows in a small world: the launch wait by the shooter's attack speed against its weapon's,
// the fifth-of-a-second homing flight, the aim points, the returning arc, the lingering of a
// travelling effect and the shooter or target that leaves the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/CArrow.h"
#include "actors/CCharacter.h"
#include "actors/CMonster.h"
#include "shell/FrameTime.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

// A shooter that notes the results it is handed.
class ArrowShooter : public CCharacter
{
public:
    void ApplyHitResult() override
    {
        results.push_back(std::to_string(ResultTargetIsCharacter) + ":" + std::to_string(ResultTargetId) +
                          ":" + std::to_string(DamageHp) + "/" + std::to_string(DamageMp) + "/" +
                          std::to_string(DamageSp) + ":" + std::to_string(ResultKind));
        ResultPending = 0;
    }
    std::vector<std::string> results;
};

constexpr uint32_t kArrowShooter = 40, kArrowTarget = 300, kArrowOtherCharacter = 41;
constexpr float kArrowStep = 1.0f / 64.0f; // exact in binary: frame sums stay exact

class Arrows : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Bows of type 11 with weapon speed bytes 0, 3, 5 and 9 (ids 1..4).
        mkdata::ItemTable types(11);
        const uint8_t speeds[] = {0, 3, 5, 9};
        for (int id = 1; id <= 4; ++id)
        {
            mkdata::ItemRow r;
            r.name = "Bow " + std::to_string(id);
            r.fixed.Set8(0, 11).Set8(14, 11).Set8(15, 11).Set8(1, uint8_t(id)).Set8(34, speeds[id - 1]);
            types[10].push_back(r);
        }
        const std::string items = mkdata::ItemBody(types);
        player.AsThePlayerData();
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()), items.size()));
        auto s = std::make_unique<ArrowShooter>();
        s->Id = kArrowShooter;
        s->Position[1] = 0.9f;
        shooter = static_cast<ArrowShooter*>(world->AddCharacter(std::move(s)));
        monster = world.Monster(kArrowTarget, 10.0f, 0.0f);
        FrameElapsed = kArrowStep;
    }
    void TearDown() override { FrameElapsed = 0.0f; }

    std::unique_ptr<CArrow> Arrow(int32_t kind, uint8_t targetKind = 0, uint32_t targetId = kArrowTarget)
    {
        auto a = std::make_unique<CArrow>();
        a->Kind = kind;
        a->ShooterId = kArrowShooter;
        a->TargetKind = targetKind;
        a->TargetId = targetId;
        a->DamageHp = 12;
        a->DamageMp = 3;
        a->DamageSp = 4;
        a->Position[1] = 1.6f;
        return a;
    }
    // Updates until the arrow moves or ends; the number of updates.
    static int UpdatesUntilItMoves(CArrow& a)
    {
        const float x = a.Position[0];
        for (int n = 1; n < 1000; ++n)
            if (!a.Update() || a.Position[0] != x)
                return n;
        return -1;
    }
    // Updates until the arrow ends; the number of updates.
    static int UpdatesUntilItEnds(CArrow& a, const std::function<void()>& each = {})
    {
        for (int n = 1; n < 10000; ++n)
        {
            if (each)
                each();
            if (!a.Update())
                return n;
        }
        return -1;
    }

    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // The hit effect row: one system for a hit, two for a critical.
    testkit::EffectRow hitRow{2, {{{0, 0.0f}}, {{0, 0.0f}, {1, 0.0f}}}};
    ArrowShooter* shooter = nullptr;
    CMonster* monster = nullptr;
};

TEST_F(Arrows, LaunchWaitsByTheShootersAttackSpeedAgainstItsWeapon)
{
    struct Case
    {
        int32_t kind;
        uint8_t weaponType, weaponId, attackSpeed;
        float rate;
    };
    // Class = attack speed - weapon speed + 5 in byte arithmetic; a wrapped or large class waits at 30.
    const Case cases[] = {
        {0, 11, 2, 3, 30.0f},                       // class 5
        {0, 11, 3, 0, 15.0f},                       // class 0
        {0, 11, 3, 9, 45.0f},                       // class 9
        {0, 11, 2, 6, 42.0f},                       // class 8
        {0, 11, 1, 1, 34.0f},                       // class 6
        {0, 11, 4, 0, 30.0f},                       // 0 - 9 + 5 wraps to 252
        {0, 11, 1, 9, 30.0f},                       // class 14
        {0, 0, 0, 0, 30.0f},                        // no weapon record: class 5
        {1, 11, 3, 0, 15.0f},                       // a model arrow waits 15 frames
        {2, 11, 2, 3, 30.0f},                       // travelling effects 12
        {3, 11, 2, 3, 30.0f}, {4, 11, 2, 3, 30.0f}, // kind 4 waits 30 like a plain arrow
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.weaponId) + " " +
                     std::to_string(c.attackSpeed));
        shooter->ItemType[CCharacter::WeaponSlot] = c.weaponType;
        shooter->ItemTypeId[CCharacter::WeaponSlot] = c.weaponId;
        shooter->AttackSpeed = c.attackSpeed;
        auto a = Arrow(c.kind);
        a->Position[0] = 5.0f; // between the shooter and the target: every kind has a way to go
        const float wait = c.kind == 1 ? 15.0f : c.kind == 2 || c.kind == 3 ? 12.0f : 30.0f;
        EXPECT_FLOAT_EQ(a->LaunchRate(), c.rate);
        EXPECT_EQ(UpdatesUntilItMoves(*a), int(std::ceil(wait / (c.rate * kArrowStep))));
    }
    // A monster's shot waits at 30 whatever the character of the same id carries.
    shooter->AttackSpeed = 0;
    shooter->ItemTypeId[CCharacter::WeaponSlot] = 3;
    EXPECT_FLOAT_EQ(Arrow(0, 2, kArrowOtherCharacter)->LaunchRate(), 30.0f);
}

TEST_F(Arrows, FlyAFifthOfASecondWhateverTheDistanceAndHandTheResultToTheShooter)
{
    for (float distance : {2.0f, 10.0f, 40.0f, 150.0f})
    {
        SCOPED_TRACE(distance);
        shooter->results.clear();
        monster->Position[0] = distance;
        auto a = Arrow(0);
        a->Progress = 30.0f;
        const int frames = UpdatesUntilItEnds(*a);
        EXPECT_NEAR(frames * kArrowStep, 0.2f, kArrowStep + 1e-6f);
        EXPECT_FLOAT_EQ(a->Position[0], distance);
        EXPECT_FLOAT_EQ(a->Position[1], 0.9f) << "a monster is struck 0.9 above its position";
        EXPECT_EQ(shooter->results, std::vector<std::string>{"0:300:12/3/4:0"});
        EXPECT_EQ(monster->Effects.GetCount(), 1) << "the hit effect, sequence 0 of row 2";
        monster->Effects.RemoveAll();
    }
    // A critical shows sequence 1; a miss nothing.
    for (uint8_t result : {1, 2})
    {
        auto a = Arrow(1);
        a->ResultKind = result;
        a->Progress = 15.0f;
        UpdatesUntilItEnds(*a);
        EXPECT_EQ(monster->Effects.GetCount(), result == 1 ? 2 : 0);
        monster->Effects.RemoveAll();
    }
}

TEST_F(Arrows, AimAtTheTargetsCurrentPlace)
{
    // A character target is struck at its position.
    CCharacter* other = world.Character(kArrowOtherCharacter, 0.0f, 2.0f, 8.0f);
    auto c = Arrow(0, 1, kArrowOtherCharacter);
    c->Progress = 30.0f;
    UpdatesUntilItEnds(*c);
    EXPECT_FLOAT_EQ(c->Position[1], other->Position[1]);
    EXPECT_FLOAT_EQ(c->Position[2], 8.0f);

    // A monster that walks sideways is tracked every frame: the arrow turns after it and ends
    // where it stands.
    auto a = Arrow(0);
    a->Progress = 30.0f;
    float turned = 0.0f;
    const int frames = UpdatesUntilItEnds(*a,
                                          [&]
                                          {
                                              monster->Position[2] += 0.1f;
                                              turned = std::max(turned, a->Direction[2]);
                                          });
    EXPECT_GT(frames, 5);
    EXPECT_GT(turned, 0.0f);
    EXPECT_FLOAT_EQ(a->Position[0], monster->Position[0]);
    EXPECT_FLOAT_EQ(a->Position[2], monster->Position[2]);
    EXPECT_FLOAT_EQ(a->Position[1], monster->Position[1] + 0.9f);
}

TEST_F(Arrows, AReturningEffectRisesOverTheFirstHalfAndSinksOverTheSecond)
{
    // Kind 3 flies back from the target to its shooter.
    auto a = Arrow(3);
    a->Position[0] = 10.0f;
    a->Position[1] = shooter->Position[1];
    a->Progress = 12.0f;
    std::vector<float> xs, ys;
    const int frames = UpdatesUntilItEnds(*a,
                                          [&]
                                          {
                                              xs.push_back(a->Position[0]);
                                              ys.push_back(a->Position[1]);
                                          });
    ASSERT_GT(frames, 4);
    EXPECT_EQ(a->Arrived, 1);
    EXPECT_FLOAT_EQ(a->Position[0], 0.0f);
    EXPECT_FLOAT_EQ(a->Position[1], shooter->Position[1]);
    bool sank = false;
    for (size_t i = 1; i < ys.size(); ++i)
    {
        const float dist = xs[i - 1];
        if (dist > 5.0f)
            EXPECT_GT(ys[i], ys[i - 1]) << "rising while more than half the way is left, frame " << i;
        else if (ys[i - 1] > shooter->Position[1])
        {
            EXPECT_LT(ys[i], ys[i - 1]) << "sinking over the second half, frame " << i;
            sank = true;
        }
    }
    EXPECT_TRUE(sank);
    EXPECT_GT(*std::max_element(ys.begin(), ys.end()), shooter->Position[1] + 0.1f);
}

TEST_F(Arrows, ATravellingEffectLingersFiveSecondsAfterArrival)
{
    testkit::EffectRow row(150, {{{0, 0.0f}, {1, 0.0f}}});
    ASSERT_TRUE(row.Loaded());
    auto a = Arrow(2);
    a->AttachEffect(150, 0);
    EXPECT_EQ(a->Effects.GetCount(), 2);
    a->Progress = 12.0f;
    for (int n = 0; !a->Arrived && n < 1000; ++n)
    {
        ASSERT_TRUE(a->Update());
        a->Render(0);
    }
    EXPECT_EQ(shooter->results.size(), 1u);
    EXPECT_EQ(monster->Effects.GetCount(), 0) << "travelling effects bring no hit effect";
    // Emission stops at arrival; the systems go once their one-second particles have died.
    FrameElapsed = 0.25f;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(a->Update()) << i;
        a->Render(0);
    }
    EXPECT_EQ(a->Effects.GetCount(), 0);
    EXPECT_FALSE(a->Update()) << "more than five seconds after arrival";
}

TEST_F(Arrows, AShooterOrTargetThatLeftEndsTheArrowWithoutItsResult)
{
    auto a = Arrow(0);
    a->Progress = 30.0f;
    ASSERT_TRUE(a->Update());
    world->RemoveCharacter(kArrowShooter);
    UpdatesUntilItEnds(*a);
    EXPECT_EQ(monster->Effects.GetCount(), 0) << "no hit shown";

    auto b = Arrow(0);
    b->Progress = 30.0f;
    ASSERT_TRUE(b->Update());
    world->RemoveMonster(kArrowTarget);
    EXPECT_FALSE(b->Update());
}

TEST_F(Arrows, AMonstersShotDeliversItsResultOnArrival)
{
    CCharacter* other = world.Character(kArrowOtherCharacter, 0.0f, 0.9f, 6.0f);
    other->Hp = 100;
    auto a = Arrow(0, 2, kArrowOtherCharacter);
    a->ShooterId = kArrowTarget;
    a->Position[0] = monster->Position[0];
    a->Progress = 30.0f;
    ASSERT_TRUE(a->Update());
    EXPECT_EQ(other->Hp, 100) << "not before arrival";
    UpdatesUntilItEnds(*a);
    EXPECT_EQ(other->Hp, 88);
    EXPECT_EQ(other->EffectsWorld.GetCount(), 1) << "the hit effect on the character";
    EXPECT_TRUE(shooter->results.empty());
}

TEST_F(Arrows, TheModelFollowsTheFlightWithYMirroredTowardPlusZ)
{
    struct Case
    {
        float d[3], expected[3];
    };
    const Case cases[] = {
        {{0.6f, 0.0f, -0.8f}, {0.6f, 0.0f, -0.8f}},
        {{0.6f, 0.3f, 0.7f}, {0.6f, -0.3f, 0.7f}},
        {{0.0f, 0.3f, 0.9f}, {0.0f, 0.3f, 0.9f}},
        {{-0.5f, -0.2f, -0.8f}, {-0.5f, -0.2f, -0.8f}},
    };
    CArrow a;
    for (const Case& c : cases)
    {
        std::copy(c.d, c.d + 3, a.Direction);
        float o[3];
        a.ModelOrientation(o);
        EXPECT_EQ(std::vector<float>(o, o + 3), std::vector<float>(c.expected, c.expected + 3));
    }
}

} // namespace
