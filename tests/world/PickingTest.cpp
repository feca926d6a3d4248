// Picking through the camera-facing rectangles and the shared geometry tests. The frustum planes
// are checked against planes taken independently from GLM's left-handed view and projection
// (Gribb and Hartmann's rows of projection x view, depth 0..1, negated to point outward).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <random>

#include "engine/SCamera.h"
#include "engine/SceneMath.h"
#include "tests/kit/MouseRayKit.h"
#include "tests/kit/SmallWorld.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

TEST(Geometry, PointInBoxAndBoxFromCorners)
{
    // The box bounds are inclusive: both corners count as inside, and 0.0001 beyond any face is
    // outside.
    const Box box{Vec3(0, 0, 0), Vec3(1, 2, 3)};
    struct Case
    {
        Vec3 point;
        bool inside;
    } cases[] = {
        {Vec3(0.5f, 1, 1), true},
        {Vec3(0, 0, 0), true},
        {Vec3(1, 2, 3), true},
        {Vec3(1.0001f, 1, 1), false},
        {Vec3(0.5f, -0.0001f, 1), false},
        {Vec3(0.5f, 1, 3.0001f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInBox(box, c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
    const Vec3 corners[8] = {Vec3(3, -1, 2), Vec3(-4, 0, 0), Vec3(1, 5, -6), Vec3(0, 0, 0),
                             Vec3(2, 2, 2),  Vec3(0, -2, 1), Vec3(1, 1, 7),  Vec3(-1, 0, 0)};
    // Takes min and max per axis over all eight points: x from -4 to 3, y from -2 to 5, z from -6
    // to 7.
    const Box around = BoxFromCorners(corners);
    EXPECT_EQ(around.min, Vec3(-4, -2, -6));
    EXPECT_EQ(around.max, Vec3(3, 5, 7));
    Ray ray;
    ray.Set(Vec3(1, 2, 3), Vec3(4, 5, 6));
    // A copy must keep the origin and direction that Set stored.
    const Ray copy = ray;
    EXPECT_EQ(copy.origin, Vec3(1, 2, 3));
    EXPECT_EQ(copy.direction, Vec3(4, 5, 6));
}

// Outward planes of the view volume from GLM, in the order near, far, left, right, top, bottom.
void GlmPlanes(const glm::vec3& eye, const glm::vec3& target, float fov, float aspect, float nearD,
               float farD, glm::vec4 out[6])
{
    const glm::mat4 clip =
        glm::perspectiveLH_ZO(fov, aspect, nearD, farD) * glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    // GLM matrices are column-major, so transposing gives rows as columns.
    const glm::mat4 t = glm::transpose(clip); // t[i] is row i of clip
    // With depth 0..1, the near plane is row 2 alone, not row 3 + row 2. Each plane is inward; a
    // positive value means inside.
    const glm::vec4 inward[6] = {t[2], t[3] - t[2], t[3] + t[0], t[3] - t[0], t[3] - t[1], t[3] + t[1]};
    for (int i = 0; i < 6; ++i)
        out[i] = -inward[i] / glm::length(glm::vec3(inward[i]));
}

TEST(Geometry, FirstOutsidePlaneAgreesWithGlmPlanes)
{
    // A fixed seed keeps the sampled views and spheres the same in every run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-60.0f, 60.0f), r(0.1f, 8.0f);
    for (int view = 0; view < 5; ++view)
    {
        SCamera camera;
        const float fov = 0.9f, aspect = 1.4f;
        camera.SetPerspective(fov, aspect, 1.0f, 1000.0f);
        camera.eye = Vec3(u(rng), 5.0f, u(rng));
        // The target differs from the eye mostly horizontally; the y jitter is scaled by 0.1.
        camera.target = camera.eye + Vec3(u(rng), u(rng) * 0.1f, u(rng));
        camera.up = Vec3(0, 1, 0);
        camera.UpdateView();
        // The frustum is cut at 80 while the projection reaches 1000, so GLM is given 80 as its
        // far distance too.
        camera.BuildFrustum(80.0f);
        glm::vec4 planes[6];
        GlmPlanes(camera.eye, camera.target, fov, aspect, 1.0f, 80.0f, planes);
        for (int i = 0; i < 400; ++i)
        {
            const Sphere sphere{camera.eye + Vec3(u(rng), u(rng) * 0.3f, u(rng)), r(rng)};
            int expected = -1;
            float margin = 1e9f;
            // Expected is the first plane, in the near-far-left-right-top-bottom order, that the
            // sphere lies wholly outside, or -1 if there is none.
            for (int p = 0; p < 6 && expected < 0; ++p)
            {
                const float d = glm::dot(glm::vec3(planes[p]), sphere.centre) + planes[p].w;
                // Margin covers only the planes checked up to the first one outside, the same ones
                // whose order decides the answer.
                margin = std::min(margin, std::fabs(d - sphere.radius));
                if (d > sphere.radius)
                    expected = p;
            }
            if (margin < 1e-3f)
                continue; // too close to a plane to tell rounding from disagreement
            EXPECT_EQ(FirstOutsidePlane(camera.frustum.planes, sphere), expected) << view << " " << i;
            EXPECT_EQ(IsSphereInFrustum(camera.frustum.planes, sphere), expected < 0) << view << " " << i;
        }
    }
}

TEST(Geometry, ASphereTouchingAPlaneFromOutsideIsInside)
{
    Plane planes[6];
    for (Plane& p : planes)
        p = Plane{0, 0, -1, -100}; // everything beyond z = -100 is inside
    // The distance to this plane is x itself.
    planes[3] = Plane{1, 0, 0, 0}; // x > 0 is outside
    // The distance equals the radius, 2; only a distance above the radius counts as outside.
    const Sphere touching{Vec3(2, 0, 0), 2.0f};
    EXPECT_TRUE(IsSphereInFrustum(planes, touching));
    EXPECT_EQ(FirstOutsidePlane(planes, touching), -1);
    const Sphere beyond{Vec3(2.001f, 0, 0), 2.0f};
    // A distance of 2.001 is above the radius, so plane 3 is the first outside.
    EXPECT_EQ(FirstOutsidePlane(planes, beyond), 3);
}

class PickingTest : public ::testing::Test
{
protected:
    PickingTest()
    {
        *TheGameCamera = CCamera{}; // no frustum built: nothing lies outside it
        // The kit aims the mouse ray along z through the small world.
        testkit::AimMouseAlongZ(world.World());
    }
    testkit::SmallWorld world;
};

TEST_F(PickingTest, WhatEachPickSeesAlongTheRay)
{
    struct Case
    {
        const char* what;
        std::function<void(testkit::SmallWorld&)> place;
        std::function<int32_t(CWorldMgr&)> pick;
        int32_t expected;
    };
    const auto character = [](float x, std::function<void(CCharacter&)> fill)
    {
        return [x, fill](testkit::SmallWorld& w)
        {
            // Every character starts visible; `fill` then changes one thing per case.
            CCharacter* c = w.Character(70, x, 1.0f, 5.0f, [](CCharacter& ch) { ch.Visible = 1; });
            fill(*c);
        };
    };
    const auto pickCharacter = [](CWorldMgr& w) { return w.PickCharacter(); };
    const auto pickMonster = [](CWorldMgr& w) { return w.PickMonster(); };
    const auto pickNpc = [](CWorldMgr& w) { return w.PickNpc(); };
    const auto pickBody = [](CWorldMgr& w) { return w.PickOwnBody(); };
    const auto npcAt = [](float x, float halfWidth)
    {
        return [x, halfWidth](testkit::SmallWorld& w)
        {
            CNpc* n = testkit::NpcUnderMouse(w.World(), 80);
            n->Position[0] = x;
            n->PickHalfWidth = halfWidth;
        };
    };
    const auto bodyAt = [](uint32_t id, float x)
    {
        return [id, x](testkit::SmallWorld& w)
        {
            // The own character has id 1. Only a body whose id matches it counts as the own body.
            w.Own(1, 0.0f, 1.0f, -20.0f);
            w.Body(id, x, 1.0f, 5.0f);
        };
    };
    // Characters and narrow NPCs are picked within 0.3 of the ray, not at 0.31. The own character
    // is never picked. The own body is picked up to 1.9 aside, not at 2.1. PickDistance stands for
    // where the ray met the terrain: at 16 the monster is picked, at 14 it is hidden. Equal
    // distances go to the lower id even when it was added second.
    const Case cases[] = {
        {"a character", character(0.0f, [](CCharacter&) {}), pickCharacter, 70},
        {"a character in stealth", character(0.0f, [](CCharacter& c) { c.Stealth = 1; }), pickCharacter, -1},
        {"a character out of view", character(0.0f, [](CCharacter& c) { c.Visible = 0; }), pickCharacter, -1},
        {"a character beside the ray", character(0.31f, [](CCharacter&) {}), pickCharacter, -1},
        {"the own character", [](testkit::SmallWorld& w) { w.Own(1, 0.0f, 1.0f, 5.0f)->Visible = 1; },
         pickCharacter, -1},
        {"a monster in front of the terrain",
         [](testkit::SmallWorld& w)
         {
             testkit::MonsterUnderMouse(w.World(), 90);
             w->PickDistance = 16.0f;
         },
         pickMonster, 90},
        {"a monster behind a hill",
         [](testkit::SmallWorld& w)
         {
             testkit::MonsterUnderMouse(w.World(), 90);
             w->PickDistance = 14.0f;
         },
         pickMonster, -1},
        {"a dead monster",
         [](testkit::SmallWorld& w) { testkit::MonsterUnderMouse(w.World(), 90)->Dead = 1; }, pickMonster,
         -1},
        {"a faded-out monster",
         [](testkit::SmallWorld& w) { testkit::MonsterUnderMouse(w.World(), 90)->Vanish = 0.005f; },
         pickMonster, -1},
        {"ties go to the lower id",
         [](testkit::SmallWorld& w)
         {
             testkit::MonsterUnderMouse(w.World(), 92);
             testkit::MonsterUnderMouse(w.World(), 91);
         },
         pickMonster, 91},
        {"the nearer of two",
         [](testkit::SmallWorld& w)
         {
             testkit::MonsterUnderMouse(w.World(), 91, 8.0f);
             testkit::MonsterUnderMouse(w.World(), 92, 6.0f);
         },
         pickMonster, 92},
        {"a wide NPC 0.9 aside", npcAt(0.9f, 1.0f), pickNpc, 80},
        {"a narrow NPC 0.29 aside", npcAt(0.29f, 0.3f), pickNpc, 80},
        {"a narrow NPC 0.31 aside", npcAt(0.31f, 0.3f), pickNpc, -1},
        {"the own body 1.9 aside", bodyAt(1, 1.9f), pickBody, 1},
        {"the own body 2.1 aside", bodyAt(1, 2.1f), pickBody, -1},
        {"another's body", bodyAt(2, 0.0f), pickBody, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty world, and PickDistance is set back to no hit so no
        // terrain blocks from the case before.
        world->ClearWorld(true);
        world->PickDistance = kNoHitDistance;
        c.place(world);
        EXPECT_EQ(c.pick(world.World()), c.expected);
    }
}

TEST_F(PickingTest, ItemsShowAfterTheirDropDelayAndTheOneUnderTheMouseIsHighlighted)
{
    // Items lie along the ray at 4, 8 and 6, with ids 100, 101 and 102.
    CItem* waiting = testkit::ItemUnderMouse(world.World(), 100, 4.0f);
    waiting->DropDelay = 0.5f;
    waiting->PickHighlight = 1;
    CItem* far = testkit::ItemUnderMouse(world.World(), 101, 8.0f);
    far->PickHighlight = 1;
    CItem* near = testkit::ItemUnderMouse(world.World(), 102, 6.0f);
    // The nearest shown item, at 6, wins. Its highlight is set and the one on the item at 8 is
    // cleared.
    EXPECT_EQ(world->PickItem(), 102);
    EXPECT_EQ(near->PickHighlight, 1);
    EXPECT_EQ(far->PickHighlight, 0);
    EXPECT_EQ(waiting->PickHighlight, 1); // not shown, not examined
    waiting->DropDelay = 0.0f;
    // Once its delay is 0, the item at 4 is nearest and picked, and the highlight leaves the item
    // at 6.
    EXPECT_EQ(world->PickItem(), 100);
    EXPECT_EQ(near->PickHighlight, 0);
}

} // namespace
