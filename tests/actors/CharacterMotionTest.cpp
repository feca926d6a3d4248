// Motion requests, rates, chaining and the special motions, under a hand-driven clock and frame
// time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/SmallWorld.h"

namespace
{

using charkit::Motion;

// Each test gets a fresh fixture: a hand-driven clock starting at 100000 ms, a small world, an
// action list and one counting character that uses that list.
class CharacterMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At 1/30 s per frame, a motion played at rate 30 advances exactly one animation frame per
        // Update, and the frame numbers in these tests rely on that.
        FrameElapsed = 1.0f / 30.0f;
        c.Loaded = 1;
        // The character looks up its motions' frame counts in this list. Members are destroyed in
        // reverse order, so c goes before the list it points at.
        c.Actions = actions.get();
        c.Id = 1;
        // Starting the state timer at the clock's current time makes the idle-variant delay count
        // from the start of each test.
        c.StateTime = clock.Now();
    }
    // FrameElapsed outlives the fixture, so it is reset to keep later tests from inheriting this
    // frame time.
    void TearDown() override { FrameElapsed = 0.0f; }

    // Advance takes milliseconds here: 2000 is the two-second skill pose and 10000 the ten-second
    // idle delay.
    platform::ScopedManualClock clock{100000};
    testkit::SmallWorld world;
    // Each entry starts with a motion id and its frame count. Motion 1's 30 frames, motion 9's 30,
    // motion 10's 20 and motion 102's 24 are the lengths the end-of-motion tests cross.
    std::unique_ptr<CAniListData> actions = charkit::ActionList({
        {0, 40},
        {1, 30},
        {2, 20},
        {9, 30, 0},
        {10, 20, 2, 12},
        {11, 20, 2, 0},
        {12, 20, 0},
        {16, 40, 2, 0},
        {17, 40, 2, 0},
        {24, 24, 2, 0, 10.0f},
        {101, 30, 2, 0, 20.0f},
        {102, 24, 0},
    });
    charkit::CountingCharacter c;
};

TEST_F(CharacterMotionTest, SetMotionRules)
{
    // A request for the motion already playing is refused, and a fresh character plays motion 0.
    EXPECT_FALSE(c.SetMotion(0)) << "the current motion";
    EXPECT_TRUE(c.SetMotion(1));
    EXPECT_EQ(c.NextMotion, 1u);
    EXPECT_EQ(c.MotionChangePending, 1u);
    // Only one change may be pending: the second request is dropped and NextMotion keeps the
    // first.
    EXPECT_FALSE(c.SetMotion(2)) << "a change is pending";
    EXPECT_EQ(c.NextMotion, 1u);

    c.MotionChangePending = 0;
    // With DeathState 1, motion 2 is refused but motion 9, the death motion, is still accepted.
    c.DeathState = 1;
    EXPECT_FALSE(c.SetMotion(2));
    EXPECT_TRUE(c.SetMotion(9));

    CCharacter mounted;
    // When a vehicle model is present it takes the request, so the rider's own pending flag stays
    // 0 even though SetMotion reports success.
    mounted.VehicleModel = std::make_unique<CMonster>();
    EXPECT_TRUE(mounted.SetMotion(1));
    EXPECT_EQ(mounted.MotionChangePending, 0u) << "the mount model takes the request";
}

TEST_F(CharacterMotionTest, FiveFrameBlendThenTheNewMotionFromFrameZero)
{
    // The time is set mid-motion to show that the blend frames neither advance nor reset it until
    // the switch.
    c.AnimTime = 12.0f;
    c.SetMotion(1);
    for (int frame = 1; frame <= 5; ++frame)
    {
        c.Update();
        EXPECT_EQ(c.Motion, 0u) << frame;
        EXPECT_FLOAT_EQ(c.AnimTime, 12.0f) << "time stands while blending";
    }
    // The sixth Update performs the switch: the new motion starts at frame 0 and the pending flag
    // clears.
    c.Update();
    EXPECT_EQ(c.Motion, 1u);
    EXPECT_EQ(c.MotionChangePending, 0u);
    EXPECT_EQ(c.AnimTime, 0.0f);
}

TEST_F(CharacterMotionTest, RatesByStateAttackSpeedAndMoveSpeed)
{
    charkit::SampleData data; // the weapon records: type 11 type id 1 is a bow of speed byte 4
    // Slot 5 holds the weapon whose speed feeds the attack index.
    c.ItemType[5] = 11, c.ItemTypeId[5] = 1;
    c.ActionState = CharacterAction::Attacking;
    struct AttackCase
    {
        int attackSpeed;
        float rate;
    };
    // index = attackSpeed - 4 + 5
    for (const AttackCase& k : {AttackCase{0, 18}, {4, 30}, {7, 42}, {8, 45}, {9, 50}, {254, 30}, {255, 50}})
    {
        // Attack speed 4 matches the weapon's speed byte, giving index 5 and the base rate 30.
        // Each step either side moves along the table; for example, speed 0 gives index 1 and rate
        // 18.
        c.AttackSpeed = uint8_t(k.attackSpeed);
        EXPECT_EQ(c.AttackRate(), k.rate) << k.attackSpeed;
    }
    // A weapon far slower than the attack speed gives a negative index.
    mkdata::ItemTable items = mkdata::SampleItemTable();
    // Taking the patched value 200 as the weapon speed, attack speed 3 gives index 3 - 200 + 5 =
    // -192, and the expected rate is then 50.
    items[10][0].fixed.Set8(34, 200);
    {
        // The slow table lives only inside this block, so the later checks use the sample records
        // again.
        charkit::SampleData slow(items);
        c.AttackSpeed = 3;
        EXPECT_EQ(c.AttackRate(), 50.0f);
    }
    // Without a weapon record, the attack rate falls back to 30 whatever the attack speed.
    c.ItemTypeId[5] = 9; // no record
    c.AttackSpeed = 0;
    EXPECT_EQ(c.AttackRate(), 30.0f);

    c.ActionState = CharacterAction::Moving;
    // Move speeds 0 to 4 step the rate up by 3 from 24; speed 5 gives 0 and speed 255 gives 30.
    const float moving[7][2] = {{0, 24}, {1, 27}, {2, 30}, {3, 33}, {4, 36}, {5, 0}, {255, 30}};
    for (const auto& m : moving)
    {
        c.MoveSpeed = uint8_t(m[0]);
        EXPECT_EQ(c.MotionRate(), m[1]) << m[0];
    }
    c.ActionState = CharacterAction::Idle;
    // Outside the attacking and moving states, the rate is 30.
    EXPECT_EQ(c.MotionRate(), 30.0f);
}

TEST_F(CharacterMotionTest, WeaponBlockOfEveryItemType)
{
    // The lambda states the expected first and last motion of each item type's weapon block. Every
    // type it does not name gets the pair 0 and 2.
    auto block = [](int type) -> std::pair<int, int>
    {
        switch (type)
        {
        case 2:
        case 4:
        case 8:
        case 46:
        case 48:
        case 55:
        case 56:
            return {23, 29};
        case 13:
        case 62:
        case 63:
            return {30, 33};
        case 1:
        case 3:
        case 7:
        case 45:
        case 47:
        case 53:
        case 54:
            return {34, 40};
        case 5:
        case 49:
        case 50:
            return {41, 47};
        case 6:
        case 51:
        case 52:
            return {48, 54};
        case 11:
        case 14:
        case 59:
        case 64:
            return {55, 58};
        case 12:
        case 60:
        case 61:
            return {59, 63};
        case 9:
        case 57:
            return {64, 70};
        case 15:
        case 65:
            return {71, 77};
        case 10:
        case 58:
            return {78, 84};
        default:
            return {0, 2};
        }
    };
    // All 256 type bytes are checked, so a type moved into or out of any block changes a result
    // here.
    for (int type = 0; type <= 255; ++type)
    {
        EXPECT_EQ(CPlayerData::GetWeaponStanceMotion(uint8_t(type)), block(type).first) << type;
        EXPECT_EQ(CPlayerData::GetWeaponMotionLast(uint8_t(type)), block(type).second) << type;
    }
}

TEST_F(CharacterMotionTest, SittingDownChainsIntoTheSeatedState)
{
    c.Motion = 10;
    c.ActionState = CharacterAction::SittingDown;
    // Motion 10 has 20 frames, so one frame step from 19.5 crosses its end and triggers the chain
    // into the seated motion 12.
    c.AnimTime = 19.5f;
    c.Update();
    EXPECT_EQ(c.ActionState, CharacterAction::Seated);
    EXPECT_EQ(c.NextMotion, 12u);
    EXPECT_EQ(c.MotionChangePending, 1u);

    // A channelling character keeps its state when a chained motion ends.
    CCharacter& d = c;
    d.MotionChangePending = 0;
    d.Motion = 10;
    // Channelling is not replaced by Seated when motion 10 ends.
    d.ActionState = CharacterAction::Channelling;
    d.AnimTime = 19.5f;
    d.Update();
    EXPECT_EQ(d.ActionState, CharacterAction::Channelling);
}

// The server's sit or stand answer may arrive while another change blends in; SetMotion refuses
// its motion then, but the state it set must still end in the right posture.
TEST_F(CharacterMotionTest, APostureAnswerDuringABlendPlaysItsMotionAfterIt)
{
    struct Case
    {
        const char* name;
        uint32_t blendingInto;
        CharacterAction stateBefore, answerState;
        uint32_t answerMotion;
        CharacterAction endState;
        uint32_t endMotion;
    };
    const Case cases[] = {
        {"stand-up answer while the seated pose blends in", 12, CharacterAction::Seated,
         CharacterAction::StandingUp, 11, CharacterAction::Idle, 0},
        {"sit-down answer while the stance blends in after a walk", 0, CharacterAction::Idle,
         CharacterAction::SittingDown, 10, CharacterAction::Seated, 12},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        c.Motion = 1;
        c.MotionChangePending = 0;
        // Motion 1 is playing, so the request for blendingInto is accepted and starts a blend.
        ASSERT_TRUE(c.SetMotion(k.blendingInto));
        c.ActionState = k.stateBefore;
        // One Update puts the blend under way before the server's answer arrives.
        c.Update();
        EXPECT_FALSE(c.SetMotion(k.answerMotion)) << "one change at a time";
        // Only the state carries the answer, since its motion request was refused.
        c.ActionState = k.answerState;
        int frames = 0;
        // The 200-frame bound makes a posture that never settles fail instead of hanging.
        while (!(c.Motion == k.endMotion && c.ActionState == k.endState && !c.MotionChangePending) &&
               frames < 200)
        {
            c.Update();
            ++frames;
            // Settling on the blended-into motion with nothing pending would leave the answer's
            // motion unplayed.
            if (c.Motion == k.blendingInto && !c.MotionChangePending)
                FAIL() << "the blend ended without the answer's motion";
        }
        EXPECT_EQ(c.ActionState, k.endState) << frames;
        EXPECT_EQ(c.Motion, k.endMotion);
    }
}

TEST_F(CharacterMotionTest, HoldModeEndsTheActionAndLoopModeWraps)
{
    c.Motion = 102;
    c.ActionState = CharacterAction::SpecialMotion;
    // With EffectTime at the current time, the two-second limit cannot be what ends this action;
    // only the hold at the last frame can.
    c.EffectTime = clock.Now(); // the skill pose's own two seconds have not passed
    c.IdleAnimation = 1;
    // Motion 102 has 24 frames, so one step from 23.9 passes its last frame.
    c.AnimTime = 23.9f;
    c.Update();
    EXPECT_EQ(c.ActionState, CharacterAction::Idle);
    EXPECT_EQ(c.IdleAnimation, 0);
    // In hold mode the motion stays on its last frame instead of switching back.
    EXPECT_EQ(c.Motion, 102u) << "the last frame holds";

    c.Motion = 1;
    // Motion 1 loops over 30 frames. 29.9 plus one frame lands past 30, and the test expects the
    // time reset to exactly 0, not 0.9.
    c.AnimTime = 29.9f;
    c.Update();
    EXPECT_EQ(c.AnimTime, 0.0f);
}

TEST_F(CharacterMotionTest, SkillPoseEndsAfterTwoSeconds)
{
    c.StartMotion102();
    // Six updates cover the five blend frames and the switch into motion 102.
    for (int i = 0; i < 6; ++i)
        c.Update();
    ASSERT_EQ(c.Motion, 102u);
    // Exactly 2000 ms is not enough; the pose ends only once more than two seconds have passed.
    clock.Advance(2000);
    c.Update();
    EXPECT_EQ(c.ActionState, CharacterAction::SpecialMotion);
    clock.Advance(1);
    // Rewinding the animation keeps the last-frame hold from ending the pose, so only the elapsed
    // 2001 ms can end it.
    c.AnimTime = 0.0f;
    c.Update();
    EXPECT_EQ(c.ActionState, CharacterAction::Idle);
    EXPECT_EQ(c.NextMotion, 0u);
}

TEST_F(CharacterMotionTest, DashCoversFiftyUnitsInHalfASecondAfterFrameTen)
{
    // Result kind 4 with a pending result lets the test see the hit taken at the hit frame without
    // any hit sound.
    c.ResultKind = 4;
    c.ResultPending = 1;
    c.DamageHp = 30;
    c.Position[0] = 10, c.Position[1] = 0.9f, c.Position[2] = 10;
    const float target[3] = {60, 0.9f, 10};
    // The target lies 50 units along +x, so the dash should face +x and take 50 / 100 = 0.5 s,
    // about 15 frames at 30 per second.
    c.StartMotion101(target);
    int frames = 0;
    // At most ten updates are allowed for the blend into motion 101.
    while (c.Motion != 101 && frames < 10)
    {
        c.Update();
        ++frames;
    }
    ASSERT_EQ(c.Motion, 101u);
    c.Update();
    EXPECT_FLOAT_EQ(c.Facing[0], 1.0f);
    // The first ten frames play in place.
    while (c.AnimTime <= 10.0f)
    {
        c.Update();
        EXPECT_EQ(c.Position[0], 10.0f);
    }
    // Then 100 units a second with the time standing, until the next step would reach the target.
    int moving = 0;
    // Each step should move 100/30 ≈ 3.33 units while AnimTime stands still. The loop stops on the
    // first update that leaves x unchanged, which marks the end of the movement.
    for (float before = c.Position[0]; moving < 100; ++moving, before = c.Position[0])
    {
        const float time = c.AnimTime;
        c.Update();
        if (c.Position[0] == before)
            break;
        EXPECT_EQ(c.AnimTime, time);
    }
    // The 0.04 s tolerance is about one frame of slack around the expected 15 moving frames.
    EXPECT_NEAR(moving / 30.0, 0.5, 0.04);
    // The movement stops at most one step short of the target, so x is at least 60 - 3.33.
    EXPECT_GE(c.Position[0], 60.0f - 100.0f / 30.0f - 1e-3f);
    EXPECT_EQ(c.ServerPosition[0], c.Position[0]);
    // Then the motion runs on to its hit frame and applies the hit.
    EXPECT_EQ(c.ResultPending, 1);
    // After the movement the motion plays on; twenty updates bound the wait for DashMoving to
    // clear.
    for (int i = 0; i < 20 && c.DashMoving; ++i)
        c.Update();
    EXPECT_EQ(c.DashMoving, 0);
    EXPECT_EQ(c.ActionState, CharacterAction::Idle);
    EXPECT_EQ(c.ResultPending, 0) << "the result was taken at the hit frame";
    EXPECT_EQ(c.hitSounds, 0) << "result kind 4 shows nothing";
}

TEST_F(CharacterMotionTest, IdleVariantAfterTenSecondsWithTheRuntimeRandom)
{
    platform::Srand(1); // first values 41, 18467, 6334
    // The idle timer restarts here, so the ten-second count begins now.
    c.StateTime = clock.Now();
    c.Update();
    // Exactly 10000 ms after the timer restarts does not trigger yet.
    clock.Advance(10000);
    c.Update();
    EXPECT_EQ(c.MotionChangePending, 0u) << "not more than 10 s yet";
    clock.Advance(1);
    c.Update();
    EXPECT_EQ(c.NextMotion, 17u) << "41 is odd";
    EXPECT_EQ(c.IdleAnimation, 1);
    // Choosing a variant restarts the idle timer.
    EXPECT_EQ(c.StateTime, clock.Now());
}

TEST_F(CharacterMotionTest, DeadPoseAndSeatedPose)
{
    // The dead pose jumps straight to frame 30, the end of death motion 9, and marks DeathState 2.
    c.SetDeadPose();
    EXPECT_EQ(c.ActionState, CharacterAction::Dead);
    EXPECT_EQ(c.Motion, 9u);
    EXPECT_EQ(c.DeathState, 2);
    EXPECT_EQ(c.AnimTime, 30.0f);
    CCharacter seated;
    seated.AnimTime = 5;
    seated.MotionChangePending = 1;
    // StartMotion12 sets the seated motion directly, dropping the pending change and rewinding to
    // frame 0.
    seated.StartMotion12();
    EXPECT_EQ(seated.ActionState, CharacterAction::Seated);
    EXPECT_EQ(seated.Motion, 12u);
    EXPECT_EQ(seated.AnimTime, 0.0f);
    EXPECT_EQ(seated.MotionChangePending, 0u);
}

} // namespace
