// Mounts, vehicles and transformations on the recording backend: getting on and off with their
// sounds and shimmer, the model's motions, the vehicle's frame step under a hand-driven clock, and
// the seats against GLM products of the seat rotations.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CMonsterData.h"
#include "engine/SAIndex.h"
#include "platform/gfx/GfxMath.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/RecordingSoundManager.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"

namespace
{

// One frame at 30 frames a second, used as the frame's elapsed time and in the attack steps.
constexpr float kVehicleFrame = 1.0f / 30.0f;
constexpr float kVehiclePi = 3.14159265358979f;

// Counts the blows it delivers besides the sounds.
class VehicleRider : public charkit::CountingCharacter
{
public:
    // Counts every result applied, hit or not.
    void ApplyHitResult() override { ++results; }
    int32_t results = 0;
};

glm::mat4 SeatGlm(const GfxMatrix& m)
{
    glm::mat4 g;
    // Copies the 64 bytes as they stand, so both matrices must share the same size and order of
    // floats.
    std::memcpy(&g[0][0], &m[0][0], sizeof g);
    return g;
}

void ExpectSameSeat(const GfxMatrix& ours, const glm::mat4& expected, const std::string& what)
{
    const glm::mat4 g = SeatGlm(ours);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(g[c][r], expected[c][r], 2e-4f) << what << " [" << c << "][" << r << "]";
}

glm::mat4 SeatRotZ(float degrees)
{
    // Degrees about +z, in GLM's column-vector convention.
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 0, 1));
}
glm::mat4 SeatRotY(float degrees)
{
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 1, 0));
}
glm::mat4 SeatMove(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

class VehicleTest : public rendertest::RendererFixture
{
protected:
    // Like SampleModelsTest it writes and indexes the actor models, then loads the model lists.
    // The elapsed time is set to one 30 fps frame and the random seed to 11, so the random attack
    // choices repeat on every run.
    void SetUp() override
    {
        CreateRenderer(true);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ThreadedLoading = 0;
        ASSERT_EQ(LoadModelLists(), 1);
        FrameElapsed = kVehicleFrame;
        platform::Srand(11);
    }
    void TearDown() override
    {
        FrameElapsed = 0.0f;
        world->ClearWorld(true); // the models go back before their lists
        FreeModelLists();
        ThreadedLoading = 1;
        SAFreeIndex();
        RendererFixture::TearDown();
    }

    // A rider whose look has arrived, at (x, 0.9, 0) facing -z on flat ground.
    VehicleRider& Add(uint32_t id, uint8_t race, float x = 0.0f)
    {
        // Each rider shares the fixture's action list and starts its state time at the manual
        // clock's now. The world takes ownership, and the returned reference stays valid while the
        // world holds the rider.
        auto c = std::make_unique<VehicleRider>();
        c->Id = id;
        c->Race = race;
        c->Position[0] = x, c->Position[1] = 0.9f;
        c->Loaded = 1;
        c->AppearanceState = 2;
        c->Actions = actions.get();
        c->StandsOnObject = 0;
        c->StateTime = clock.Now();
        VehicleRider* raw = c.get();
        world->AddCharacter(std::move(c));
        return *raw;
    }
    // Each rider stands at x = id, so riders do not overlap. The model must be ready at once,
    // which needs threaded loading off.
    VehicleRider& Mounted(uint32_t id, uint8_t race, uint8_t kind, uint8_t index, uint8_t altPose = 0)
    {
        VehicleRider& r = Add(id, race, float(id));
        r.MountVehicle(kind, index, false, altPose, 1);
        EXPECT_TRUE(r.VehicleModel && r.VehicleModel->Model() && r.VehicleModel->Model()->IsReady());
        return r;
    }
    // The model drawn once at the rider's place: its pose and world matrix for the seats.
    void Seat(CCharacter& c) { EXPECT_FALSE(c.UpdateVehicleSeat()); }

    // The clock counts in milliseconds from 100000, so the ten-second idle test can step back
    // 10001 without going below zero.
    platform::ScopedManualClock clock{100000};
    std::unique_ptr<CAniListData> actions = charkit::ActionList(
        {{0, 40}, {16, 40, 2}, {17, 40, 2}, {20, 30}, {21, 40}, {22, 30}, {35, 24, 2}, {97, 40}});
    testkit::SmallWorld world;
    testkit::EffectRow change{124, {{{0, 0.0f}}}};
    testkit::EffectRow trails{10, {{{0, 0.0f}}, {{0, 0.0f}}, {{1, 0.0f}}, {{1, 0.0f}}}};
    testkit::EffectRow hits{2, {{{0, 0.0f}}, {{1, 0.0f}}}};
};

TEST_F(VehicleTest, CharacterMotionsTranslateToModelMotions)
{
    const auto inRange = [](uint32_t m, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
    {
        for (const auto& r : ranges)
            if (m >= r.first && m <= r.second)
                return true;
        return false;
    };
    const std::set<uint32_t> kRunMotions = {2, 29, 33, 40, 47, 54, 58, 63, 70, 77, 84};
    for (uint32_t m = 0; m <= 125; ++m)
    {
        // Motion 6 is the model's default. Walking motions map to 0, the run motions to 1, 8 and
        // 10 to 17 to motion 8, and 9 to 5.
        uint32_t expected = 6;
        if (inRange(m, {{1, 1}, {3, 5}, {7, 7}}))
            expected = 0;
        else if (kRunMotions.count(m))
            expected = 1;
        else if (inRange(m, {{8, 8}, {10, 17}}))
            expected = 8;
        else if (m == 9)
            expected = 5;
        const bool attack =
            inRange(m, {{24, 27}, {35, 38}, {42, 45}, {49, 52}, {60, 61}, {65, 68}, {72, 75}, {79, 82}});
        SCOPED_TRACE(m);
        // An attack maps to 3 only when the second argument is true and the third is 1; motion 35
        // gives 2, 3 and 2 here.
        EXPECT_EQ(CCharacter::VehicleMotionOf(m, true, 0), attack ? 2u : expected);
        EXPECT_EQ(CCharacter::VehicleMotionOf(m, true, 1), attack ? 3u : expected);
        EXPECT_EQ(CCharacter::VehicleMotionOf(m, false, 1), attack ? 2u : expected);
    }

    // SetMotion(35) on a mount asks the model for an attack, 2 or 3 by the draw, and leaves the
    // rider's own motion alone; without a second attack it is always 2.
    VehicleRider& r = Mounted(1, 0, 1, 0);
    std::set<uint32_t> seen;
    // The seed of 11 makes the twenty draws repeat, and both attacks appear among them. The
    // rider's own motion goes to 21, not 35, with no change pending.
    for (int i = 0; i < 20; ++i)
    {
        r.VehicleModel->Motion = 6;
        r.VehicleModel->MotionChangePending = 0;
        EXPECT_TRUE(r.SetMotion(35));
        seen.insert(r.VehicleModel->NextMotion);
        EXPECT_EQ(r.Motion, 21u);
        EXPECT_EQ(r.MotionChangePending, 0u);
    }
    EXPECT_EQ(seen, (std::set<uint32_t>{2, 3}));
    // A bare CMonster has no model data, so only the first attack can be chosen.
    r.VehicleModel = std::make_unique<CMonster>(); // no model data: no second attack
    r.VehicleModel->Motion = 6;
    EXPECT_TRUE(r.SetMotion(35));
    EXPECT_EQ(r.VehicleModel->NextMotion, 2u);
    // A pending change or the same motion is left alone.
    r.VehicleModel->NextMotion = 0;
    EXPECT_TRUE(r.SetMotion(2));
    EXPECT_EQ(r.VehicleModel->NextMotion, 0u) << "the attack's change is still pending";
    CCharacter plain;
    // A character with no vehicle model refuses a vehicle motion.
    EXPECT_FALSE(plain.SetVehicleMotion(2));
}

TEST_F(VehicleTest, MountingBeforeAndAfterTheLookWithSoundsAndShimmer)
{
    testkit::RecordingSoundManager sounds;
    struct Case
    {
        uint8_t race, altPose;
        bool withSound;
        std::vector<std::string> heard;
    };
    // Races 1 and 2 share a roar. The alternative pose and the race outside the four get only the
    // shimmer's sound, and a mount without sound plays nothing.
    const Case cases[] = {
        {0, 0, true, {"run_horse-roar01.wav", "ef_dmg_transf01.wav"}},
        {1, 0, true, {"run_pumav-roar01.wav", "ef_dmg_transf01.wav"}},
        {2, 0, true, {"run_pumav-roar01.wav", "ef_dmg_transf01.wav"}},
        {3, 0, true, {"run_baslk-roar01.wav", "ef_dmg_transf01.wav"}},
        {0, 1, true, {"ef_dmg_transf01.wav"}},
        {0, 0, false, {}},
        {7, 0, true, {"ef_dmg_transf01.wav"}}, // no roar to look up for a race outside the four
    };
    uint32_t id = 1;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(::testing::Message() << int(k.race) << " alt " << int(k.altPose) << " " << k.withSound);
        VehicleRider& r = Add(id++, k.race);
        sounds.played.clear();
        r.MountVehicle(1, 2, k.withSound, k.altPose, 0);
        EXPECT_EQ(sounds.Keys(), k.heard);
        if (k.withSound)
        {
            ASSERT_FALSE(sounds.played.empty());
            // The sound's y is the rider's 0.9 raised by 0.5.
            EXPECT_FLOAT_EQ(sounds.played.back().position.y, 1.4f) << "raised by 0.5";
        }
        // A shimmer effect is added only when the mount is made with sound.
        EXPECT_EQ(r.EffectsWorld.GetCount(), k.withSound ? 1 : 0);
        ASSERT_TRUE(r.VehicleModel);
        EXPECT_EQ(r.VehicleModel->Model() != nullptr, k.race < 4) << "no vehicle list for the race";
        EXPECT_EQ(r.VehicleModel->PitchEnabled, k.altPose);
        // Riding pose 97 with the alternative pose, 21 without.
        EXPECT_EQ(r.Motion, k.altPose ? 97u : 21u);
    }

    // Before the look only the values are kept; the look handler mounts again quietly.
    VehicleRider& early = Add(20, 0);
    // State 1: the look has not yet arrived.
    early.AppearanceState = 1;
    sounds.played.clear();
    early.MountVehicle(2, 4, true, 0, 1);
    EXPECT_FALSE(early.VehicleModel);
    EXPECT_EQ(early.VehicleKind, 2);
    EXPECT_EQ(early.VehicleIndex, 4);
    EXPECT_TRUE(sounds.played.empty());

    // Leaving: the shimmer and its sound, the bonds cut; a second leave does nothing.
    VehicleRider& r = Mounted(30, 0, 2, 1);
    r.PassengerId = 31;
    sounds.played.clear();
    // Mounting with sound already added effects, so the count is taken just before leaving.
    const int32_t effects = r.EffectsWorld.GetCount();
    r.LeaveVehicle();
    EXPECT_EQ(sounds.Keys(), std::vector<std::string>{"ef_dmg_transf01.wav"});
    EXPECT_EQ(r.EffectsWorld.GetCount(), effects + 1);
    EXPECT_FALSE(r.VehicleModel);
    EXPECT_EQ(r.VehicleKind, 0);
    EXPECT_EQ(r.PassengerId, 0u);
    // With no vehicle left, the second leave adds no sound.
    r.LeaveVehicle();
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(VehicleTest, TransformationsEndOnlyWithoutAVehicle)
{
    VehicleRider& r = Add(1, 0);
    // A transformation uses model list 1, index 3, and copies the rider's attack and move speeds
    // into the model.
    ASSERT_TRUE(r.BeginTransformation(1, 3));
    ASSERT_TRUE(r.VehicleModel);
    EXPECT_EQ(r.VehicleModel->ModelList, 1);
    EXPECT_EQ(r.VehicleModel->ModelIndex, 3);
    EXPECT_EQ(r.VehicleModel->AnimSpeedClass, r.AttackSpeed);
    EXPECT_EQ(r.VehicleModel->MoveSpeedClass, r.MoveSpeed);
    EXPECT_TRUE(r.UpdateVehicleSeat()) << "drawn as the model instead";
    // Ending a transformation removes the model and puts a moving rider back to idle.
    r.ActionState = CharacterAction::Moving;
    r.EndTransformation();
    EXPECT_FALSE(r.VehicleModel);
    EXPECT_EQ(r.ActionState, CharacterAction::Idle);

    VehicleRider& m = Mounted(2, 0, 1, 0);
    // EndTransformation leaves a mount in place.
    m.EndTransformation();
    EXPECT_TRUE(m.VehicleModel) << "a mount stays";
}

TEST_F(VehicleTest, AttackMiddleLandsOnceAtEveryRate)
{
    // Attack speed level -> frames per second of the model's attack (24 frames, middle 12).
    const float rates[] = {15, 20, 25, 30, 35, 40, 45, 30, 30};
    for (uint8_t level = 0; level < 9; ++level)
    {
        SCOPED_TRACE(int(level));
        VehicleRider& r = Mounted(10 + level, 0, 1, 0);
        CMonster& model = *r.VehicleModel;
        model.AnimSpeedClass = level;
        const float step = kVehicleFrame * rates[level];
        r.ActionState = CharacterAction::Attacking;
        r.ResultKind = 0;
        model.Motion = 2;
        // Level 0 steps 0.5 a frame, starting from 11.49. The first update reaches 11.99 with no
        // hit; the second crosses 12 and lands the blow; the third lands nothing more.
        model.AnimTime = 12.0f - step - 0.01f; // one frame short of the middle
        r.UpdateVehicle();
        EXPECT_EQ(r.results, 0);
        r.UpdateVehicle();
        r.UpdateVehicle();
        EXPECT_EQ(r.results, 1);
        EXPECT_EQ(r.hitSounds, 1);
    }
    // A result of no hit lands without the spark and the sound.
    VehicleRider& miss = Mounted(30, 0, 1, 0);
    miss.ActionState = CharacterAction::Attacking;
    // Kind 2 is a miss: the result is applied but no hit sound plays.
    miss.ResultKind = 2;
    miss.VehicleModel->Motion = 2;
    miss.VehicleModel->AnimTime = 11.9f;
    miss.UpdateVehicle();
    EXPECT_EQ(miss.results, 1);
    EXPECT_EQ(miss.hitSounds, 0);
}

TEST_F(VehicleTest, JumpIdleAndRiderMotions)
{
    // Jumping: the model goes straight to its jump at time 0, the rider to the riding pose.
    VehicleRider& jumper = Mounted(1, 0, 1, 0);
    jumper.ActionState = CharacterAction::Jumping;
    jumper.VehicleModel->Motion = 6;
    jumper.VehicleModel->AnimTime = 7.0f;
    // The update returns false while the rider's change to 20 is still pending.
    EXPECT_FALSE(jumper.UpdateVehicle());
    EXPECT_EQ(jumper.VehicleModel->Motion, 2u);
    EXPECT_EQ(jumper.NextMotion, 20u);
    EXPECT_EQ(jumper.MotionChangePending, 1u);
    // With the change pending the rider keeps step with the model and the frame is handled.
    EXPECT_TRUE(jumper.UpdateVehicle());
    EXPECT_EQ(jumper.Motion, 20u);
    EXPECT_FLOAT_EQ(jumper.AnimTime, jumper.VehicleModel->AnimTime);

    // Running with the alternative pose rides in 22, standing in 97; standing regular in 21.
    VehicleRider& alt = Mounted(2, 0, 1, 6, 1);
    alt.ActionState = CharacterAction::Moving;
    alt.RunMode = 1;
    alt.UpdateVehicle();
    // Running with the alternative pose asks for 22.
    EXPECT_EQ(alt.NextMotion, 22u);
    VehicleRider& still = Mounted(3, 0, 1, 0);
    still.Motion = 20;
    EXPECT_FALSE(still.UpdateVehicle());
    // A rider in 20 on a standing mount is asked back to 21, and the change is pending.
    EXPECT_EQ(still.NextMotion, 21u);
    EXPECT_EQ(still.MotionChangePending, 1u);
    VehicleRider& altStill = Mounted(4, 0, 1, 6, 1);
    altStill.Motion = 22;
    altStill.UpdateVehicle();
    EXPECT_EQ(altStill.NextMotion, 97u);

    // Idle for more than ten seconds: the idle animation (16 or 17, the model's motion 8).
    VehicleRider& idle = Mounted(5, 0, 1, 0);
    // The clock counts milliseconds: 10001 is just over ten seconds, and 9999 below is just under.
    idle.StateTime = clock.Now() - 10001;
    idle.VehicleModel->MotionChangePending = 0;
    idle.UpdateVehicle();
    EXPECT_EQ(idle.IdleAnimation, 1);
    // Starting the idle animation resets the state time to now.
    EXPECT_EQ(idle.StateTime, clock.Now());
    EXPECT_EQ(idle.VehicleModel->NextMotion, 8u);
    // Not before.
    VehicleRider& early = Mounted(6, 0, 1, 0);
    early.StateTime = clock.Now() - 9999;
    early.UpdateVehicle();
    EXPECT_EQ(early.IdleAnimation, 0);
}

TEST_F(VehicleTest, TrailsEverySecondAndSparksEveryTenthOfASecond)
{
    VehicleRider& r = Mounted(1, 0, 1, 6, 1);
    r.Faction = 1;
    r.ActionState = CharacterAction::Moving;
    r.RunMode = 1;
    r.PreviousState = CharacterAction::Moving;
    const uint32_t start = clock.Now();
    r.StateTime = r.EffectTime = start;
    int32_t trails = 0;
    // 25 steps of 50 ms make 1250 ms.
    for (int step = 1; step <= 25; ++step)
    {
        clock.Advance(50);
        const int32_t before = r.EffectsWorld.GetCount();
        r.UpdateVehicle();
        trails += r.EffectsWorld.GetCount() > before ? 1 : 0;
    }
    EXPECT_EQ(trails, 1) << "one trail in 1.25 s";
    // The trail needs more than 1000 ms: at 1000 ms nothing happens, at 1050 one trail is left and
    // the state time resets.
    EXPECT_EQ(r.StateTime, start + 1050);
    // Sparks need more than 100 ms, so at 50 ms steps they come every 150 ms; the eighth, at 1200,
    // is the last before 1250.
    EXPECT_EQ(r.EffectTime, start + 1200) << "the sparks follow every 150 ms at 50 ms frames";
    // A walking mount leaves none.
    VehicleRider& walker = Mounted(2, 0, 1, 6, 1);
    walker.ActionState = CharacterAction::Moving;
    walker.RunMode = 0;
    walker.EffectTime = clock.Now();
    clock.Advance(500);
    walker.UpdateVehicle();
    // A walking mount leaves its effect time where it was, with no sparks.
    EXPECT_EQ(walker.EffectTime, clock.Now() - 500);
}

TEST_F(VehicleTest, HoofFramesPerRaceAndMotion)
{
    // Per race, the four frames of each 24-frame walk and run on which a step sounds.
    const int32_t walk[4][4] = {{7, 17, 2, 13}, {14, 4, 20, 10}, {15, 5, 20, 10}, {2, 12, 9, 19}};
    const int32_t run[4][4] = {{15, 18, 7, 11}, {15, 11, 2, 18}, {9, 6, 17, 14}, {15, 0, 12, 17}};
    for (uint8_t race = 0; race < 4; ++race)
        for (uint32_t motion = 0; motion < 2; ++motion)
            for (int32_t f = 0; f < 24; ++f)
            {
                const int32_t(&frames)[4] = motion == 0 ? walk[race] : run[race];
                const bool listed = std::find(std::begin(frames), std::end(frames), f) != std::end(frames);
                // Starting half a frame before f with a step of 1 covers f, so only the listed
                // frames report a step.
                EXPECT_EQ(CCharacter::MountStepDue(race, motion, float(f) - 0.5f, 1.0f), listed)
                    << int(race) << " " << motion << " " << f;
            }
    EXPECT_FALSE(CCharacter::MountStepDue(0, 6, 6.5f, 1.0f)) << "idle";
    EXPECT_FALSE(CCharacter::MountStepDue(4, 0, 6.5f, 1.0f)) << "a race outside the four";
    // Starting exactly on frame 7 does not count frame 7.
    EXPECT_FALSE(CCharacter::MountStepDue(0, 0, 7.0f, 1.0f)) << "t must lie before the frame";

    // A Human's walking mount going from 6.5 to 7.5 steps once (the step sounds with the
    // alternative pose): the model's walk runs at 10 x speed class + 10 frames a second.
    testkit::RecordingSoundManager sounds;
    VehicleRider& r = Mounted(1, 0, 1, 6, 1);
    r.ActionState = CharacterAction::Moving;
    r.RunMode = 0;
    r.StandsOnObject = 1; // the step sound of standing on an object
    CMonster& model = *r.VehicleModel;
    model.Motion = 0;
    model.MotionChangePending = 0;
    // Speed class 2 gives 10 × 2 + 10 = 30 frames a second, so one 1/30 s frame moves the walk
    // from 6.5 to 7.5. That crosses frame 7, listed for race 0's walk, so one sound plays.
    model.MoveSpeedClass = 2;
    model.AnimTime = 6.5f;
    FrameElapsed = 1.0f / 30.0f; // 30 frames a second of the walk, 1 frame of time
    sounds.played.clear();
    r.UpdateVehicle();
    EXPECT_NEAR(model.AnimTime, 7.5f, 1e-4f);
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(VehicleTest, SeatsAgainstGlm)
{
    struct Case
    {
        uint8_t kind, index, race;
        int32_t bone, passengerBone;
        glm::mat4 pre; // what comes after the bone in GLM's order (before it in ours)
    };
    // In GLM order, the rider's world is model world × bone × pre. The rightmost factor acts
    // first, so up10 moves 0.4 up before the flip, and back12 moves 0.2 along z before the turn.
    const glm::mat4 r = SeatRotZ(270), flipped = SeatRotZ(270) * SeatRotY(180);
    const glm::mat4 up10 = flipped * SeatMove(0, 0.4f, 0), back12 = r * SeatMove(0, 0, 0.2f);
    const glm::mat4 turned = SeatRotY(180) * SeatRotZ(90);
    // clang-format off
    const Case cases[] = {
        {2, 4, 0, 30, 32, r},        {2, 4, 1, 28, 42, r},        {2, 4, 2, 21, 23, r},       {2, 4, 3, 21, 29, r},
        {2, 5, 0, 23, 25, r},        {2, 8, 1, 34, 32, r},        {2, 5, 2, 38, 40, r},       {2, 8, 3, 20, 22, r},
        {2, 1, 0, 25, 27, r},        {2, 3, 1, 32, 46, r},        {2, 1, 2, 26, 28, r},       {2, 1, 3, 18, 31, r},
        {1, 6, 0, 1, -1, r},         {1, 9, 1, 1, -1, flipped},   {1, 11, 2, 1, -1, r},       {1, 6, 3, 1, -1, flipped},
        {1, 10, 0, 30, -1, up10},    {1, 10, 1, 30, -1, up10},    {1, 10, 2, 26, -1, flipped}, {1, 10, 3, 26, -1, flipped},
        {1, 12, 0, 29, -1, r},       {1, 13, 1, 29, -1, r},       {1, 12, 2, 29, -1, back12}, {1, 13, 3, 29, -1, back12},
        {1, 7, 0, 29, -1, r},        {1, 7, 1, 29, -1, r},        {1, 7, 2, 26, -1, flipped}, {1, 7, 3, 26, -1, flipped},
        {1, 0, 0, 25, -1, r},        {1, 2, 1, 20, -1, r},        {1, 0, 2, 20, -1, turned},  {1, 2, 3, 34, -1, turned},
    };
    // clang-format on
    uint32_t id = 1;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << int(k.kind) << " model " << int(k.index) << " race " << int(k.race));
        VehicleRider& c = Mounted(id++, k.race, k.kind, k.index);
        // A facing off the axes and a nonzero z give the model's world matrix both rotation and
        // translation.
        c.Facing[0] = 0.6f, c.Facing[2] = -0.8f;
        c.Position[2] = 5.0f;
        Seat(c);
        const CMonster& model = *c.VehicleModel;
        const glm::mat4 modelWorld = SeatGlm(model.WorldMatrix());
        ASSERT_TRUE(model.GetBoneMatrix(k.bone));
        ExpectSameSeat(TheRenderer.world, modelWorld * SeatGlm(*model.GetBoneMatrix(k.bone)) * k.pre,
                       "rider");
        // Only kind 2 has a passenger bone; its seat is model world × that bone × the 270° turn
        // about z.
        if (k.passengerBone >= 0)
            ExpectSameSeat(c.PassengerSeat, modelWorld * SeatGlm(*model.GetBoneMatrix(k.passengerBone)) * r,
                           "passenger");
    }

    // A seat the model lacks (a monster model's skeleton ends at bone 31) and a race outside the
    // four keep the model's own matrix.
    VehicleRider& lacking = Mounted(100, 1, 2, 3);
    // A monster model has bones only up to 31, so passenger bone 46 is missing and the passenger
    // seat is the model's own world matrix.
    lacking.VehicleModel->SetMountModel(0, 1);
    Seat(lacking);
    ExpectSameSeat(lacking.PassengerSeat, SeatGlm(lacking.VehicleModel->WorldMatrix()),
                   "missing passenger bone");
    VehicleRider& stranger = Mounted(101, 0, 1, 0);
    // Race 9 has no seat bone, so the rider's world is the model's.
    stranger.Race = 9;
    Seat(stranger);
    ExpectSameSeat(TheRenderer.world, SeatGlm(stranger.VehicleModel->WorldMatrix()), "race outside the four");
}

// Ground rising one unit for every unit toward -z.
class RampWorld : public testkit::NullCharacterWorld
{
public:
    // The height is -z, a slope of 1, which is 45°.
    float GetHeight(float, float z) override { return -z; }
};

TEST_F(VehicleTest, SlopePitchesOnlyTheAlternativePoseOnTheGround)
{
    VehicleRider& alt = Mounted(1, 0, 1, 6, 1);
    VehicleRider& regular = Mounted(2, 0, 1, 0, 0);
    // CharacterWorld is global, so it is swapped for the ramp and set back at the end.
    ICharacterWorld* saved = ::CharacterWorld;
    RampWorld ramp;
    ::CharacterWorld = &ramp;
    Seat(alt);
    // Facing -z climbs one unit per unit, so the pitch is atan(1) = π/4; facing +z gives -π/4.
    EXPECT_NEAR(alt.VehicleModel->PitchAngle, kVehiclePi / 4, 1e-5f) << "facing up the ramp";
    alt.Facing[2] = 1.0f;
    Seat(alt);
    EXPECT_NEAR(alt.VehicleModel->PitchAngle, -kVehiclePi / 4, 1e-5f) << "facing down it";
    alt.StandsOnObject = 1;
    Seat(alt);
    EXPECT_EQ(alt.VehicleModel->PitchAngle, 0.0f) << "on an object";
    alt.StandsOnObject = 0;
    alt.Position[1] = -0.5f;
    Seat(alt);
    EXPECT_EQ(alt.VehicleModel->PitchAngle, 0.0f) << "below -0.3";
    Seat(regular);
    EXPECT_EQ(regular.VehicleModel->PitchAngle, 0.0f);
    ::CharacterWorld = saved;
}

TEST_F(VehicleTest, PassengerFollowsAndIsDrawnOnTheSecondSeat)
{
    VehicleRider& driver = Mounted(1, 0, 2, 1);
    driver.Position[2] = -3.0f;
    driver.ServerPosition[2] = -4.0f;
    driver.Facing[0] = 1.0f, driver.Facing[2] = 0.0f;
    driver.ActionState = CharacterAction::Moving;
    driver.Motion = 20;
    driver.AnimTime = 4.0f;
    // The passenger starts at x 5 and y 0.9, away from the driver, so copying the driver's place
    // shows in its values.
    VehicleRider& passenger = Add(2, 0, 5.0f);
    passenger.DriverId = 1;
    passenger.VehicleKind = 2;
    driver.PassengerId = 2;
    world->SetOwnCharacter(&passenger);
    TheRenderer.eye = GfxVector3(5.0f, 3.0f, 4.0f);

    driver.Render();
    // During the draw the passenger's driver and vehicle values may change, but afterwards they
    // equal what they were before.
    EXPECT_EQ(passenger.DriverId, 1u) << "restored after the draw";
    EXPECT_EQ(passenger.VehicleKind, 2);
    EXPECT_FLOAT_EQ(passenger.Position[0], driver.Position[0]);
    EXPECT_FLOAT_EQ(passenger.Position[1], driver.Position[1] + 0.9f);
    EXPECT_FLOAT_EQ(passenger.ServerPosition[2], -4.0f);
    EXPECT_FLOAT_EQ(passenger.ServerFacing[0], 1.0f);
    EXPECT_EQ(passenger.Motion, 20u);
    EXPECT_FLOAT_EQ(passenger.AnimTime, 4.0f);
    EXPECT_EQ(passenger.ActionState, CharacterAction::Moving);
    // The own passenger's camera eye moved with it.
    EXPECT_FLOAT_EQ(TheRenderer.eye.x, 5.0f + (driver.Position[0] - 5.0f));
    EXPECT_FLOAT_EQ(TheRenderer.eye.y, 3.0f + (driver.Position[1] + 0.9f - 0.9f));
    EXPECT_FLOAT_EQ(TheRenderer.eye.z, 4.0f - 3.0f);

    // FollowDriver alone puts the passenger seat in the renderer; without a driver it refuses.
    EXPECT_TRUE(passenger.FollowDriver(&driver));
    ExpectSameSeat(TheRenderer.world, SeatGlm(driver.PassengerSeat), "passenger seat");
    EXPECT_FALSE(passenger.FollowDriver(nullptr));
    CCharacter alone;
    // A default character has no driver, so it refuses to follow.
    EXPECT_FALSE(alone.FollowDriver(&driver));

    // A passenger never draws itself.
    TheRenderer.SetWorldIdentity();
    passenger.Render();
    // The passenger's own Render leaves the identity world untouched.
    ExpectSameSeat(TheRenderer.world, glm::mat4(1.0f), "the passenger's own draw does nothing");
}

} // namespace
