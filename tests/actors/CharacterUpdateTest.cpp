// The per-frame update: frame events, hits, the death ending, and other players following the
// server's positions, under a hand-driven clock and frame time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sys/Clock.h"
#include "shell/FrameTime.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/SmallWorld.h"

namespace
{

// The frame time every test runs under: 30 updates make one second and 90 make three.
constexpr float kFrame = 1.0f / 30.0f;

class CharacterUpdateTest : public ::testing::Test
{
protected:
    // FrameElapsed is reset in TearDown so other tests do not inherit this frame time.
    void SetUp() override { FrameElapsed = kFrame; }
    void TearDown() override { FrameElapsed = 0.0f; }

    // A loaded character at (x, 0.9, z) facing +z, standing on the terrain.
    charkit::CountingCharacter& Add(uint32_t id, float x, float z)
    {
        // The world takes ownership; the returned reference stays usable while the world keeps the
        // character.
        auto c = std::make_unique<charkit::CountingCharacter>();
        c->Id = id;
        c->Position[0] = x, c->Position[1] = 0.9f, c->Position[2] = z;
        c->Facing[0] = 0, c->Facing[2] = 1;
        c->Loaded = 1;
        c->Actions = actions.get();
        c->StandsOnObject = 0;
        c->StateTime = clock.Now();
        auto* raw = c.get();
        world->AddCharacter(std::move(c));
        // The pending flag is cleared after registration, so each test starts with no motion
        // change pending.
        raw->MotionChangePending = 0;
        return *raw;
    }
    // Update drives the animation; for other players, UpdateRemote then moves the character toward
    // its server position.
    void Frames(CCharacter& c, int n, bool remote = true)
    {
        for (int i = 0; i < n; ++i)
        {
            c.Update();
            if (remote)
                c.UpdateRemote();
        }
    }

    // The clock starts at 50000 ms and is never advanced in this file.
    platform::ScopedManualClock clock{50000};
    // The action list outlives the world's characters that point at it.
    std::unique_ptr<CAniListData> actions = charkit::ActionList({
        {0, 40},
        {1, 30},
        {2, 20},
        {3, 30},
        {4, 30},
        {5, 30},
        {6, 40},
        {7, 40},
        {8, 24, 2, 0},
        {9, 30, 0},
        {14, 24, 2, 0},
        {15, 24, 2, 0},
        {24, 24, 2, 0, 10.0f, 14.0f},
        {35, 24, 2, 0, 10.0f},
    });
    // The world is declared after the action list, so the world and its characters are destroyed
    // first.
    testkit::SmallWorld world;
};

TEST_F(CharacterUpdateTest, SwingFootstepAndHitFrames)
{
    struct Case
    {
        uint32_t motion;
        CharacterAction state;
        float frame;
        int swings, footsteps;
    };
    // Each case names a motion, a state and a frame whose crossing should produce one swing or one
    // footstep. Cases with 0 and 0 are frames where nothing should fire.
    const Case cases[] = {
        {24, CharacterAction::Attacking, 9, 1, 0},  {27, CharacterAction::Attacking, 9, 1, 0},
        {31, CharacterAction::Attacking, 1, 1, 0},  {38, CharacterAction::Attacking, 9, 1, 0},
        {45, CharacterAction::Attacking, 9, 1, 0},  {49, CharacterAction::Attacking, 11, 1, 0},
        {52, CharacterAction::Attacking, 11, 1, 0}, {56, CharacterAction::Attacking, 12, 1, 0},
        {60, CharacterAction::Attacking, 9, 1, 0},  {61, CharacterAction::Attacking, 9, 1, 0},
        {68, CharacterAction::Attacking, 9, 1, 0},  {72, CharacterAction::Attacking, 9, 1, 0},
        {82, CharacterAction::Attacking, 9, 1, 0},  {28, CharacterAction::Attacking, 9, 0, 0},
        {57, CharacterAction::Attacking, 12, 0, 0}, {1, CharacterAction::Moving, 8, 0, 1},
        {1, CharacterAction::Moving, 24, 0, 1},     {2, CharacterAction::Moving, 9, 0, 1},
        {2, CharacterAction::Moving, 20, 0, 1},     {84, CharacterAction::Moving, 9, 0, 1},
        {29, CharacterAction::Moving, 20, 0, 1},    {3, CharacterAction::Moving, 11, 0, 1},
        {3, CharacterAction::Moving, 28, 0, 1},     {4, CharacterAction::Moving, 11, 0, 1},
        {5, CharacterAction::Moving, 25, 0, 1},     {6, CharacterAction::Moving, 9, 0, 0},
        {1, CharacterAction::Moving, 12, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(::testing::Message() << "motion " << k.motion << " frame " << k.frame);
        charkit::CountingCharacter c;
        c.Loaded = 1;
        c.Actions = actions.get();
        c.Motion = k.motion;
        c.ActionState = k.state;
        c.ResultKind = 4;
        // Starting half a frame early makes the single Update cross the event frame.
        c.AnimTime = k.frame - 0.5f;
        c.Update();
        EXPECT_EQ(c.swings, k.swings);
        EXPECT_EQ(c.footsteps, k.footsteps);
        // Landing exactly on the frame is not crossing it.
        c.AnimTime = k.frame;
        c.Update();
        EXPECT_EQ(c.swings, k.swings);
        EXPECT_EQ(c.footsteps, k.footsteps);
    }
    charkit::CountingCharacter swimmer;
    swimmer.Loaded = 1;
    // Motion 1 crossing frame 8 steps a footstep on land, as the first moving case shows; InWater
    // must suppress it.
    swimmer.InWater = 1;
    swimmer.Motion = 1;
    swimmer.AnimTime = 7.5f;
    swimmer.Update();
    EXPECT_EQ(swimmer.footsteps, 0) << "no footsteps in the water";
}

TEST_F(CharacterUpdateTest, TwoHitFramesSplitTheDamage)
{
    charkit::CountingCharacter& c = Add(1, 0, 0);
    // The target stands 1 unit ahead along +z, the direction the attacker faces.
    CCharacter& target = Add(2, 0, 1);
    target.Hp = 500;
    target.Mp = 100;
    c.Hp = 10;
    c.Motion = 24;
    c.ActionState = CharacterAction::Attacking;
    c.ResultTargetIsCharacter = 1;
    c.ResultTargetId = 2;
    c.DamageHp = 101;
    c.DamageMp = 7;
    c.RestoreHp = 5;
    c.ResultPending = 2;
    c.ResultKind = 0;
    // Motion 24 has hit frames 10 and 14; starting at 9.5 crosses only the first.
    c.AnimTime = 9.5f;
    c.Update();
    // The first blow deals 51 of the 101 HP and 4 of the 7 MP, leaving 50 in DamageHp for the
    // second.
    EXPECT_EQ(target.Hp, 500 - 51);
    EXPECT_EQ(target.Mp, 100 - 4);
    EXPECT_EQ(c.Hp, 10) << "the restoration waits for the second blow";
    EXPECT_EQ(c.DamageHp, 50u);
    EXPECT_EQ(c.ResultPending, 2);
    EXPECT_EQ(c.hitSounds, 1);
    // From 13.5 the update crosses frame 14, dealing the remaining 50 HP and 3 MP and applying the
    // 5 HP restoration.
    c.AnimTime = 13.5f;
    c.Update();
    EXPECT_EQ(target.Hp, 500 - 101);
    EXPECT_EQ(target.Mp, 100 - 7);
    EXPECT_EQ(c.Hp, 15);
    EXPECT_EQ(c.ResultPending, 0);
    // Finishing the result sets ResultKind to 2.
    EXPECT_EQ(c.ResultKind, 2);
    EXPECT_EQ(c.hitSounds, 2);

    // One hit frame: everything at once.
    c.Motion = 35;
    c.DamageHp = 101;
    c.ResultPending = 1;
    c.ResultKind = 0;
    c.AnimTime = 9.5f;
    c.Update();
    EXPECT_EQ(target.Hp, 500 - 202);
}

TEST_F(CharacterUpdateTest, DeathEndingLeavesABodyUnlessOneIsThere)
{
    for (bool announced : {false, true})
    {
        SCOPED_TRACE(announced);
        // Clearing the world keeps the previous iteration's body out of the count.
        world->ClearWorld(true);
        // In the announced case, a body with id 7 already exists before the death ends.
        CCharacter* before = announced ? world.Body(7, 1, 0.9f, 1) : nullptr;
        charkit::CountingCharacter& c = Add(7, 3, 4);
        c.Hp = 40;
        c.Motion = 9;
        c.ActionState = CharacterAction::Dead;
        c.DeathState = 1;
        c.WeaponItem[0] = std::make_unique<CItem>();
        // Motion 9 has 30 frames; one step from 29.5 reaches its end and runs the death ending.
        c.AnimTime = 29.5f;
        c.Update();
        ASSERT_EQ(world->BodyCount(), 1);
        CCharacter* body = world->GetCharacter2(7);
        if (announced)
            EXPECT_EQ(body, before) << "the table keeps the announced body";
        else
        {
            EXPECT_EQ(body->Position[0], 3.0f);
            EXPECT_EQ(body->CorpseState, 1);
            EXPECT_EQ(body->Motion, 9u);
        }
        // The living character is reset: corpse state 2, no HP, motion 0 and its weapon released.
        EXPECT_EQ(c.CorpseState, 2);
        EXPECT_EQ(c.Hp, 0);
        EXPECT_EQ(c.Motion, 0u);
        EXPECT_EQ(c.WeaponItem[0], nullptr);
    }
}

TEST_F(CharacterUpdateTest, ADeathNeverShownBecomesABodyAfterThreeSeconds)
{
    charkit::CountingCharacter& c = Add(8, 0, 0);
    // DeathState 1 without the death motion playing: the body is made after a delay instead.
    c.DeathState = 1;
    c.ServerPosition[0] = 2.0f;
    c.ServerPosition[2] = 0.0f;
    // 89 frames stay under three seconds at 30 per second; three more frames cross that limit.
    Frames(c, 89);
    EXPECT_EQ(world->BodyCount(), 0);
    Frames(c, 3);
    ASSERT_EQ(world->BodyCount(), 1);
    // The body is placed at the server position, 2 on x, not at the character's own x of 0.
    EXPECT_EQ(world->GetCharacter2(8)->Position[0], 2.0f);
    EXPECT_EQ(c.DeathState, 2);
    EXPECT_EQ(c.CorpseState, 2);
}

TEST_F(CharacterUpdateTest, FarTargetsSnapNearOnesAreWalkedAtTheLevelSpeed)
{
    charkit::CountingCharacter& far = Add(1, 0, 0);
    // A target 25 units away is reached in one frame rather than walked.
    far.ServerPosition[2] = 25.0f;
    Frames(far, 1);
    EXPECT_EQ(far.Position[2], 25.0f);

    struct Case
    {
        uint8_t moveSpeed, vehicleKind;
        int32_t speedClass, runMode;
        float perSecond;
    };
    // Each case gives the distance covered in 30 frames, one second. Speeds 0 to 4 give 3 to 7,
    // and 9 and 255 give 5. Vehicle kind 1 gives 7 or 8 by speed class, and RunMode 0 at speed 4
    // walks at 3.5.
    const Case cases[] = {{0, 0, 0, 1, 3}, {1, 0, 0, 1, 4},   {2, 0, 0, 1, 5},   {3, 0, 0, 1, 6},
                          {4, 0, 0, 1, 7}, {9, 0, 0, 1, 5},   {255, 0, 0, 1, 5}, {2, 1, 0, 1, 7},
                          {2, 1, 1, 1, 8}, {4, 0, 0, 0, 3.5f}};
    uint32_t id = 10;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(::testing::Message() << int(k.moveSpeed) << " vehicle " << int(k.vehicleKind));
        charkit::CountingCharacter& c = Add(id++, 0, 0);
        c.MoveSpeed = k.moveSpeed;
        c.VehicleKind = k.vehicleKind;
        c.VehicleSpeedClass = k.speedClass;
        c.RunMode = k.runMode;
        // The 10-unit target lies beyond every case's one-second distance, so the position after
        // 30 frames equals the speed.
        c.ServerPosition[2] = 10.0f;
        Frames(c, 30);
        EXPECT_NEAR(c.Position[2], k.perSecond, 1e-3);
        EXPECT_EQ(c.ActionState, CharacterAction::Moving);
        // Running plays motion 2 and walking plays motion 1.
        EXPECT_EQ(c.Motion, k.runMode ? 2u : 1u);
    }
}

TEST_F(CharacterUpdateTest, BackwardAndSidewaysByTheAngleToTheTarget)
{
    struct Case
    {
        float degrees; // from the heading (+z) toward +x
        uint32_t motion;
    };
    // The cases bracket the bands: 84 degrees still plays forward motion 2, 95.01 and 180 play
    // motion 3, and exactly +90 and -90 play motions 5 and 4.
    for (const Case& k : {Case{95.01f, 3}, {180, 3}, {90, 5}, {-90, 4}, {84, 2}, {0, 2}})
    {
        SCOPED_TRACE(k.degrees);
        world->ClearWorld(true);
        world.SetGround(0);
        charkit::CountingCharacter& c = Add(1, 0, 0);
        const float r = k.degrees * 3.14159265f / 180.0f;
        c.ServerPosition[0] = 5 * std::sin(r);
        c.ServerPosition[2] = 5 * std::cos(r);
        // Copying the facing into ServerFacing keeps the heading at +z, so only the angle to the
        // target picks the motion.
        for (int i = 0; i < 3; ++i)
            c.ServerFacing[i] = c.Facing[i];
        c.UpdateRemote();
        EXPECT_EQ(c.NextMotion, k.motion);
    }
}

TEST_F(CharacterUpdateTest, KeepMovingHoldsTheMotionForOneSecond)
{
    charkit::CountingCharacter& c = Add(1, 0, 0);
    c.Motion = 2;
    c.ActionState = CharacterAction::Moving;
    c.KeepMoving = 1;
    // 29 frames are under one second; two more pass it, and the stance motion 0 is requested.
    Frames(c, 29);
    EXPECT_EQ(c.ActionState, CharacterAction::Moving);
    EXPECT_EQ(c.MotionChangePending, 0u);
    Frames(c, 2);
    EXPECT_EQ(c.ActionState, CharacterAction::Idle);
    EXPECT_EQ(c.NextMotion, 0u);
    EXPECT_EQ(c.MotionChangePending, 1u);

    charkit::CountingCharacter& at = Add(2, 5, 5);
    at.Motion = 2;
    at.ActionState = CharacterAction::Moving;
    // Without KeepMoving, a single UpdateRemote returns the character to Idle.
    at.UpdateRemote();
    EXPECT_EQ(at.ActionState, CharacterAction::Idle) << "without keepMoving the stance returns at once";
    EXPECT_EQ(at.MotionChangePending, 1u);
}

TEST_F(CharacterUpdateTest, SwimmingLandingAndKnockBack)
{
    world.SetGround(-5.0f);
    charkit::CountingCharacter& swimmer = Add(1, 0, 0);
    // The ground at -5 lies below the server height of -3; the swimmer is raised to -0.4 and
    // marked as in the water.
    swimmer.Position[1] = swimmer.ServerPosition[1] = -3.0f;
    swimmer.UpdateRemote();
    EXPECT_EQ(swimmer.Position[1], -0.4f);
    EXPECT_EQ(swimmer.InWater, 1);
    EXPECT_EQ(swimmer.VerticalSpeed, -2.98f);

    world.SetGround(0.0f);
    charkit::CountingCharacter& jumper = Add(2, 10, 10);
    jumper.StandsOnObject = 1;
    jumper.ServerPosition[1] = 3.0f;
    jumper.Position[1] = 3.05f;
    jumper.ActionState = CharacterAction::Jumping;
    // The jumper is in JumpState 2 on an object at server height 3. It sits slightly above, at
    // 3.05, and falls at speed -20.
    jumper.JumpState = 2;
    jumper.Motion = 8;
    jumper.AnimTime = 3.0f;
    jumper.VerticalSpeed = -20.0f;
    jumper.UpdateRemote();
    EXPECT_EQ(jumper.JumpState, 2) << "not before frame 5 of the jump";
    EXPECT_LT(jumper.Position[1], 3.0f);
    // By frame 6 the landing is allowed: the height snaps to the server's 3, JumpState clears and
    // the vertical speed resets to -2.98.
    jumper.AnimTime = 6.0f;
    jumper.UpdateRemote();
    EXPECT_EQ(jumper.JumpState, 0);
    EXPECT_EQ(jumper.Position[1], 3.0f);
    EXPECT_EQ(jumper.VerticalSpeed, -2.98f);

    for (uint32_t motion : {14u, 15u})
    {
        // Ids 17 and 18 keep the two knocked-back characters distinct.
        charkit::CountingCharacter& hit = Add(3 + motion, 20, 20);
        hit.Motion = motion;
        hit.ActionState = CharacterAction::SpecialMotion;
        hit.AnimTime = 2.0f;
        hit.UpdateRemote();
        // At frame 2, motion 14 pushes the character 0.1 toward -x and motion 15 pushes it 0.1
        // toward +x. z is unchanged and the server position follows.
        EXPECT_NEAR(hit.Position[0], motion == 14 ? 19.9f : 20.1f, 1e-4) << motion;
        EXPECT_EQ(hit.ServerPosition[0], hit.Position[0]);
        EXPECT_EQ(hit.Position[2], 20.0f);
    }
}

} // namespace
