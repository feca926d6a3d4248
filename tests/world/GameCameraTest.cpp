// The game camera: shakes with the run-time library's generator, the eye and target travel, walls,
// the water surface, the nearest eye distance, the sun test and the camera behind the player.
// Shake offsets from Python with float32 steps (struct 'f'), rand() of seed 1 giving 41, 18467,
// 6334: f32(f32(-0.2) + f32(f32(r / 32767.0) * f32(f32(0.2) - f32(-0.2)))).
#include <gtest/gtest.h>

#include "engine/SEntity.h"
#include "platform/sys/CrtRand.h"
#include "tests/world/WorldTestKit.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

// A wall that stops every segment at one point.
struct Wall : SEntity
{
    // Puts the wall's position and bounding centre at the hit point with radius 50. In the tests
    // that build a tree over it, its bounds reach well past the eye and target used there.
    explicit Wall(const Vec3& at) : point(at)
    {
        position = boundingCentre = at;
        boundingRadius = 50.0f;
    }
    // Ignores the segment and the radius. Every call reports a hit at fraction 1.0 and at the
    // stored point, so any sweep tested against this wall ends at `point`.
    bool SweepSphere(const Segment&, float& distance, Vec3& hit, float) override
    {
        distance = 1.0f;
        hit = point;
        return true;
    }
    Vec3 point;
};

// Fixture: gtest plus the world frame. The constructor puts the camera and the player in a known
// state. The destructor undoes what the tests change.
class GameCameraTest : public ::testing::Test, public worldtest::WorldFrame
{
protected:
    // ScreenSwing is forced on so shakes move the camera, whatever it was before. ViewMode 0 is
    // the third-person case. The eye starts 5 units behind the target along z, both at height 10.
    GameCameraTest()
    {
        savedSwing = ScreenSwing;
        ScreenSwing = true;
        TheGameCamera->ViewMode = 0;
        own->Position[1] = 10.0f; // well above the water surface
        TheGameCamera->eye = Vec3(0.0f, 10.0f, -5.0f);
        TheGameCamera->target = Vec3(0.0f, 10.0f, 0.0f);
    }
    ~GameCameraTest() override
    {
        ScreenSwing = savedSwing;
        TheGameCamera->ViewMode = 0;
        // Reseeding with 1 leaves the run-time generator at a known point for the next test, since
        // the shake test draws from it.
        platform::Srand(1);
    }
    bool savedSwing = true;
};

TEST_F(GameCameraTest, ShakesOverlapAndJitterEyeAndTargetAlike)
{
    // Two overlapping shakes keep the longer remaining time. 0.5 then 0.2 leaves 0.5, not 0.7 or
    // 0.2.
    TheGameCamera->Shake(0.5f);
    TheGameCamera->Shake(0.2f);
    EXPECT_EQ(TheGameCamera->ShakeTime, 0.5f);
    platform::Srand(1);
    // Each SetEyeTarget call runs the shake down by FrameElapsed. This call and the three in the
    // loop take 0.5 to 0.1.
    FrameElapsed = 0.1f;
    const Vec3 eye(1, 2, 3), target(4, 5, 6);
    TheGameCamera->SetEyeTarget(eye, target);
    // The y part traced: 18467 / 32767 is about 0.56358, times 0.4 is 0.22543, minus 0.2 is
    // 0.025434. The same offset goes on eye and target, so the view direction is unchanged by the
    // shake.
    const Vec3 offset(-0.19949950277805328f, 0.025434136390686035f, -0.12267830222845078f);
    EXPECT_EQ(TheGameCamera->DesiredEye, eye + offset);
    EXPECT_EQ(TheGameCamera->DesiredTarget, target + offset);
    // The next draw is the fourth of the seed-1 sequence. This shows the call took exactly one
    // value per axis.
    EXPECT_EQ(platform::Rand(), 26500); // three draws, no more
    for (int i = 0; i < 3; ++i)
        TheGameCamera->SetEyeTarget(eye, target);
    EXPECT_NEAR(TheGameCamera->ShakeTime, 0.1f, 1e-6);
    TheGameCamera->Shake(0.2f); // extends a shake in its last 0.1 s
    EXPECT_EQ(TheGameCamera->ShakeTime, 0.2f);

    ScreenSwing = false; // the shake runs down but moves nothing
    TheGameCamera->SetEyeTarget(eye, target);
    EXPECT_EQ(TheGameCamera->DesiredEye, eye);
    // 0.2 minus two frames of 0.1 brings ShakeTime to exactly zero.
    TheGameCamera->SetEyeTarget(eye, target);
    EXPECT_EQ(TheGameCamera->ShakeTime, 0.0f);
    // With no shake time left, a new desired eye passes through unchanged.
    TheGameCamera->SetEyeTarget(Vec3(7, 8, 9), target);
    EXPECT_EQ(TheGameCamera->DesiredEye, Vec3(7, 8, 9));
}

TEST_F(GameCameraTest, EyeAndTargetTravel)
{
    struct Case
    {
        const char* what;
        float elapsed, followRate;
        Vec3 desiredEye, desiredTarget;
        Vec3 eye, target;
    } cases[] = {
        {"far: both move by a step", 0.05f, 1.0f, Vec3(10, 10, -5), Vec3(0, 10, 10), Vec3(5, 10, -5),
         Vec3(0, 10, 0.5f)},
        {"within a step plus 0.005: both snap", 0.1f, 10.0f, Vec3(1, 10, -5), Vec3(0, 10, 1), Vec3(1, 10, -5),
         Vec3(0, 10, 1)},
        {"follow rate 1.5 stops short", 1.0f, 1.5f, Vec3(0, 10, -5), Vec3(0, 10, 1), Vec3(0, 10, -5),
         Vec3(0, 10, 0)},
        {"follow rate 1.5 still moves when far", 0.1f, 1.5f, Vec3(0, 10, -5), Vec3(0, 10, 10),
         Vec3(0, 10, -5), Vec3(0, 10, 1.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Camera and renderer are reset to the same start each pass, so no case depends on where
        // the one before left them.
        TheGameCamera->eye = Vec3(0.0f, 10.0f, -5.0f);
        TheGameCamera->target = Vec3(0.0f, 10.0f, 0.0f);
        TheRenderer.eye = TheGameCamera->eye;
        TheRenderer.target = TheGameCamera->target;
        FrameElapsed = c.elapsed;
        TheGameCamera->FollowRate = c.followRate;
        // SetEyeTarget only records the desired pair. The single Update is what moves eye and
        // target toward it.
        TheGameCamera->SetEyeTarget(c.desiredEye, c.desiredTarget);
        TheGameCamera->Update();
        EXPECT_NEAR(Distance(TheGameCamera->eye, c.eye), 0.0f, 1e-5);
        EXPECT_NEAR(Distance(TheGameCamera->target, c.target), 0.0f, 1e-5);
    }
}

// A wall on the way to the desired eye puts the eye at the hit point in one Update. Far travel
// without a wall moves only one step per frame.
TEST_F(GameCameraTest, AWallPullsTheEyeAtOnce)
{
    Wall wall(Vec3(0.0f, 10.0f, -2.0f));
    EntityQuadTree& buildings = world->EntityTrees[CWorldMgr::BuildingTree];
    buildings.SetBounds(0, 0, 1024, 2);
    buildings.Build(&wall);
    TheRenderer.eye = Vec3(0.0f, 10.0f, -5.0f);
    TheGameCamera->SetEyeTarget(Vec3(0.0f, 10.0f, -9.0f), TheGameCamera->target);
    TheGameCamera->Update();
    EXPECT_EQ(TheGameCamera->eye, wall.point);
    // Freed before the local wall goes out of scope, so the tree keeps no pointer to it.
    buildings.Free();
}

TEST_F(GameCameraTest, TheEyeKeepsOffTheWaterAndAwayFromThePlayer)
{
    struct Case
    {
        const char* what;
        Vec3 anchor;
        Vec3 eye;
        int32_t view;
        Vec3 expected;
    } cases[] = {
        {"just above the water", Vec3(0, 3, 0), Vec3(0, 0.1f, -5), 0, Vec3(0, -0.3f, -5)},
        {"just below the water", Vec3(0, 3, 0), Vec3(0, -0.1f, -5), 0, Vec3(0, 0.3f, -5)},
        {"on the water", Vec3(0, 3, 0), Vec3(0, 0, -5), 0, Vec3(0, 0, -5)},
        {"too near the player", Vec3(0, 3, 0), Vec3(0, 3, -0.1f), 0, Vec3(0, 3, -0.3f)},
        {"too near in the first-person view", Vec3(0, 3, 0), Vec3(0, 3, -0.1f), 1, Vec3(0, 3, -0.1f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        own->Position[0] = c.anchor.x;
        own->Position[1] = c.anchor.y;
        own->Position[2] = c.anchor.z;
        own->Facing[0] = 0.0f;
        own->Facing[2] = 1.0f;
        TheGameCamera->ViewMode = c.view;
        TheGameCamera->eye = c.eye;
        TheRenderer.eye = c.eye;
        TheGameCamera->SetEyeTarget(c.eye, TheGameCamera->target);
        TheGameCamera->Update();
        EXPECT_NEAR(Distance(TheGameCamera->eye, c.expected), 0.0f, 1e-6);
        // The renderer's eye must carry the same corrected height, not only the camera's.
        EXPECT_EQ(TheRenderer.eye.y, c.expected.y);
    }
}

TEST_F(GameCameraTest, TheSunShowsOnlyWhenLookingUpAtIt)
{
    struct Case
    {
        const char* what;
        Vec3 lookAt;
        int32_t sunUp, allowed, buildingInTheWay;
        int32_t flare;
    } cases[] = {
        {"looking horizontally", Vec3(0, 10, 20), 1, 1, 0, 0},
        {"looking up", Vec3(0, 20, 10), 1, 1, 0, 1},
        {"looking up at night", Vec3(0, 20, 10), 0, 1, 0, 0},
        {"looking up where the map forbids flares", Vec3(0, 20, 10), 1, 0, 0, 0},
        {"looking up behind a building", Vec3(0, 20, 10), 1, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The wall sits one unit up and one ahead of the eye, on the line toward the raised
        // look-at point. It enters the tree only in the building case.
        Wall wall(TheGameCamera->eye + Vec3(0.0f, 1.0f, 1.0f));
        EntityQuadTree& buildings = world->EntityTrees[CWorldMgr::BuildingTree];
        buildings.SetBounds(0, 0, 1024, 2);
        if (c.buildingInTheWay)
            buildings.Build(&wall);
        TheRenderer.eye = TheGameCamera->eye;
        TheRenderer.target = c.lookAt;
        world->Sky.IsDay = c.sunUp;
        world->LensFlareAllowed = c.allowed;
        // Fade starts at 0.5, so one Update shows which way it moved.
        world->Sky.Lensflare.Fade = 0.5f;
        TheGameCamera->SetEyeTarget(TheGameCamera->eye, TheGameCamera->target);
        TheGameCamera->Update();
        // The flare fades in while the sun is seen and out otherwise.
        EXPECT_EQ(world->Sky.Lensflare.Fade > 0.5f, c.flare == 1);
        // Freed each pass because the wall is local to the loop body.
        buildings.Free();
    }
}

// Player at (10, 0.9, 10) facing +z. The renderer eye lands 5 units behind and 1.5 up; the target
// is the player's spot, raised by the amount checked.
TEST_F(GameCameraTest, BehindThePlayer)
{
    own->Position[0] = 10.0f;
    own->Position[1] = 0.9f;
    own->Position[2] = 10.0f;
    own->Facing[0] = 0.0f;
    own->Facing[2] = 1.0f;
    TheGameCamera->FollowRate = 1.0f;
    // With false, only the renderer is posed: the camera's eye and FollowRate stay as they were.
    world->SetCameraBehindPlayer(false);
    EXPECT_EQ(TheRenderer.eye, Vec3(10.0f, 0.9f + 1.5f, 5.0f));
    EXPECT_EQ(TheRenderer.target, Vec3(10.0f, 0.9f + 0.4999999403953552f, 10.0f));
    EXPECT_EQ(TheGameCamera->FollowRate, 1.0f);
    EXPECT_NE(TheGameCamera->eye, TheRenderer.eye);
    // With true, the camera is also copied from the renderer, and FollowRate becomes 10.
    world->SetCameraBehindPlayer(true);
    EXPECT_EQ(TheGameCamera->eye, TheRenderer.eye);
    EXPECT_EQ(TheGameCamera->target, TheRenderer.target);
    EXPECT_EQ(TheGameCamera->FollowRate, 10.0f);
}

} // namespace
