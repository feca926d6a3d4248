// The own character's collide-and-slide and the line of sight. Expected stops and slides come from
// Python's closed-form contact of a unit sphere with a plane in the body's ellipsoid space (double
// precision): the body stops 0.05 ellipsoid units before its contact, and what a slide keeps is
// the wall-parallel part of the movement.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GeometryBuilder.h"
#include "engine/SEntStatic.h"
#include "engine/SEntity.h"
#include "engine/SModel.h"
#include "engine/SRoamScene.h"
#include "engine/STerrainBlock.h"
#include "engine/STerrainGrid.h"
#include "engine/STerrainParams.h"
#include "gamedata/CPlayerData.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tests/world/WorldTestKit.h"
#include "world/CWorldMgr.h"

namespace
{

using Triangle = std::array<Vec3, 3>;

using worldtest::BoxModel;

// A collider that records the contact it is given, to reach the slide's degenerate cases.
struct FixedContact : SEntity
{
    // Every call is counted in asked, so a test can show whether the colliders were consulted at
    // all. Only while record is set does it report a contact, at the chosen nearestDistance and at
    // basePoint + offset; an offset of (0, 0, 0) puts the contact on the base point itself.
    bool CollideSphere(CollisionPacket& packet) override
    {
        ++asked;
        if (record)
        {
            packet.foundCollision = 1;
            packet.nearestDistance = distance;
            packet.intersectionPoint = packet.basePoint + offset;
        }
        return false;
    }
    bool record = false;
    double distance = 0.0;
    Vec3 offset{0, 0, 0};
    int asked = 0;
};

// True only when none of the three components is NaN or infinite. The degenerate-step test uses it
// to show that a zero-length or zero-distance step leaves no NaN behind.
bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The fixture captures each printed message as "text/type" and each camera sound as
// "wave/distance" (distance cut to an int), so a refused sight can be compared with strings such
// as "An object is in the way./17".
class PlayerCollisionTest : public ::testing::Test, public worldtest::WorldFrame
{
protected:
    PlayerCollisionTest()
    {
        // The player data must exist before the sound hook is set on ThePlayerData below.
        CreatePlayerData();
        printHook = [this](const char* text, int32_t type)
        { messages.push_back(std::string(text) + "/" + std::to_string(type)); };
        ThePlayerData->Hooks.PlayCameraSound = [this](const char* wave, float distance)
        { sounds.push_back(std::string(wave) + "/" + std::to_string(int(distance))); };
        // Every entity tree is bounded before any test calls Build on it through Place.
        for (EntityQuadTree& tree : world->EntityTrees)
            tree.SetBounds(0, 0, 1024, 4);
    }
    ~PlayerCollisionTest() override
    {
        // The trees are freed in the destructor body, which runs before members such as entities
        // are destroyed, so no tree outlives the entities it was built with.
        for (EntityQuadTree& tree : world->EntityTrees)
            tree.Free();
        DestroyPlayerData();
    }
    // Triangles in world units, asked through the indoor scene's collision mesh.
    void SceneTriangles(const std::vector<Triangle>& triangles)
    {
        SDungeonNode& root = *world->DungeonScene.root;
        ArrayPair& mesh = root.collision;
        // Each triangle gets three vertices of its own, and each index equals its vertex's slot.
        // For example, two triangles give six vertices and the indices 0 to 5. The indices are
        // uint16_t, so a mesh can hold at most 65535 vertices.
        mesh.Alloc(int32_t(triangles.size() * 3), int32_t(triangles.size()));
        for (size_t i = 0; i < triangles.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
            {
                mesh.vertices[i * 3 + k] = triangles[i][k];
                mesh.indices[i * 3 + k] = uint16_t(i * 3 + k);
            }
        mesh.vertexCount = mesh.indexCount = int32_t(triangles.size() * 3);
        mesh.triangleCount = int32_t(triangles.size());
        // The root's box of ±1000 encloses every triangle the tests build, all of which lie within
        // ±65, so the query reaches the root's mesh.
        root.subtreeBox = Box{Vec3(-1000.0f), Vec3(1000.0f)};
    }
    // The plane x = at, facing -x, as two large triangles.
    void WallFacingMinusX(float at)
    {
        // For each triangle (a, b, c), the cross product (b − a) × (c − a) points along −x. The
        // first triangle gives (0, 0, 100) × (0, 100, 0) = (−10000, 0, 0).
        SceneTriangles({{Vec3(at, -50, -50), Vec3(at, -50, 50), Vec3(at, 50, -50)},
                        {Vec3(at, 50, -50), Vec3(at, -50, 50), Vec3(at, 50, 50)}});
    }
    SEntStatic& Place(CWorldMgr::EntityTreeIndex tree, const BoxModel& box, const Vec3& at)
    {
        // Each entity is owned by entities through a unique_ptr, so its address stays fixed while
        // a tree refers to it. Its position is set before Init and Build see it.
        entities.push_back(std::make_unique<SEntStatic>());
        SEntStatic& e = *entities.back();
        e.position = at;
        e.Init(const_cast<SModel*>(&box.model));
        world->EntityTrees[tree].Build(&e);
        return e;
    }
    // Python's numbers, one per line.
    std::vector<double> Oracle(const std::string& script)
    {
        // Reads whitespace-separated doubles until the first token that is not a number. A script
        // that prints fewer values gives a shorter vector, which each test checks with ASSERT_EQ
        // on its size.
        std::istringstream out(testkit::RunPython(dir, "oracle.py", script));
        std::vector<double> values;
        for (double v; out >> v;)
            values.push_back(v);
        return values;
    }

    testkit::TempDir dir;
    testkit::SysMsgStub sysmsg;
    std::vector<std::unique_ptr<SEntStatic>> entities;
    std::vector<std::string> messages, sounds;
    testkit::MessageLogHook printHook;
};

TEST_F(PlayerCollisionTest, WallsStopAndSlideAsTheSpheresContactSays)
{
    WallFacingMinusX(10.0f);
    const std::vector<double> expected = Oracle(R"(
import math
rx = 0.3
def hit(px, pz, vx, vz, wall):
    # ellipsoid space: x and z scale alike, so the angles stay
    bx, bz, ex, ez = px / rx, pz / rx, vx / rx, vz / rx
    length = math.hypot(ex, ez)
    ux = ex / length
    stop_x = wall / rx - 1.0 - 0.05 * ux   # 0.05 back along the movement from the contact
    return stop_x * rx, (bz + ez) * rx      # the wall-parallel part is kept whole
for x, z in (hit(8, 0, 2, 0, 10), hit(9, 0, 2 * math.cos(math.radians(30)), 2 * math.sin(math.radians(30)), 10)):
    print(repr(x), repr(z))
)");
    ASSERT_EQ(expected.size(), 4u);
    // Moving 2 from x = 8 would reach the wall at 10. The body's x radius is 0.3, and the 0.05
    // ellipsoid margin times 0.3 is 0.015, so the body stops at 9.685.
    const Vec3 straight = world->CollidePlayer(Vec3(8, 5, 0), Vec3(2, 0, 0), true);
    EXPECT_NEAR(straight.x, expected[0], 1e-4);
    EXPECT_NEAR(straight.x, 10.0 - 0.3 - 0.015, 1e-4); // 0.015 short of touching
    EXPECT_NEAR(straight.z, 0.0, 1e-4);
    EXPECT_NEAR(straight.y, 5.0, 1e-5);

    // 0.5235988 is 30 degrees in radians, the angle the Python script passes through
    // math.radians(30).
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    // From x = 9 at 30 degrees, the step is (1.732, 0, 1.0). The contact stops x near 9.687, and
    // sliding keeps the whole wall-parallel part, so z ends at 1.0.
    const Vec3 slid = world->CollidePlayer(Vec3(9, 5, 0), Vec3(2 * c, 0, 2 * s), true);
    EXPECT_NEAR(slid.x, expected[2], 1e-4);
    EXPECT_NEAR(slid.z, expected[3], 1e-4);

    const Vec3 held = world->CollidePlayer(Vec3(9, 5, 0), Vec3(2 * c, 0, 2 * s), false);
    EXPECT_NEAR(held.x, expected[2], 1e-4);
    // Without the slide, z advances only while x covers about 0.687 to the wall. That is 0.687 ×
    // tan 30° ≈ 0.397, below expected[3] − 0.5.
    EXPECT_LT(held.z, expected[3] - 0.5) << "without slide the body stays where it met the wall";
}

TEST_F(PlayerCollisionTest, ASlidingCeilingCancelsTheHorizontalPass)
{
    // The ceiling x + y = 15 facing down and back: walking +x under it would slide downward.
    SceneTriangles({{Vec3(-50, 65, -50), Vec3(50, -35, -50), Vec3(-50, 65, 50)},
                    {Vec3(50, -35, -50), Vec3(50, -35, 50), Vec3(-50, 65, 50)}});
    const Vec3 start(8.0f, 5.5f, 0.0f);
    // A horizontal pass into this ceiling would slide downward, so the whole pass is cancelled and
    // both x and y stay at the start.
    const Vec3 r = world->CollidePlayer(start, Vec3(1, 0, 0), true);
    EXPECT_NEAR(r.x, start.x, 1e-5);
    EXPECT_NEAR(r.y, start.y, 1e-5);
    // Walking away from it is not cancelled.
    EXPECT_NEAR(world->CollidePlayer(start, Vec3(-1, 0, 0), true).x, 7.0f, 1e-5);
}

TEST_F(PlayerCollisionTest, AFallStopsOnASlopeWithoutSliding)
{
    // The slope y = 0.5 x - 1 facing up.
    SceneTriangles({{Vec3(-50, -26, -50), Vec3(-50, -26, 50), Vec3(50, 24, -50)},
                    {Vec3(50, 24, -50), Vec3(-50, -26, 50), Vec3(50, 24, 50)}});
    const std::vector<double> expected = Oracle(R"(
import math
rx, ry = 0.3, 0.9
# world plane -0.5 x + y + 1 = 0 in ellipsoid space: -0.15 X + 0.9 Y + 1 = 0
a, b = -0.5 * rx, 1.0 * ry
L = math.hypot(a, b)
X, Y = 8 / rx, 6 / ry
s0 = (a * X + b * Y + 1.0) / L          # distance of the centre from the plane
drop = (s0 - 1.0) * L / b               # fall along -Y until the distance is 1
print(repr((Y - (drop - 0.05)) * ry))
)");
    ASSERT_EQ(expected.size(), 1u);
    // With the slide off, only the fall's −y is cut short, so x and z stay exactly unchanged. The
    // oracle places the body at about y = 3.957 over the ground at 3. That comes from s0 ≈ 3.288,
    // drop ≈ 2.320, and then (6.667 − 2.270) × 0.9.
    const Vec3 r = world->CollidePlayer(Vec3(8, 6, 0), Vec3(0, -5, 0), false);
    EXPECT_NEAR(r.y, expected[0], 1e-4);
    EXPECT_EQ(r.x, 8.0f);
    EXPECT_EQ(r.z, 0.0f);
    // The collision record still describes the vertical pass after the call returns, and that is
    // what the landing check reads.
    EXPECT_EQ(world->Collision.foundCollision, 1) << "the landing test reads the vertical pass";
    EXPECT_EQ(world->Collision.passVelocity, Vec3(0, -5, 0));
}

TEST_F(PlayerCollisionTest, TheSixthSlideEnds)
{
    // A narrow wedge opening toward -x: every slide along one side runs into the other.
    SceneTriangles({{Vec3(-50, -50, -8.8f), Vec3(20, -50, 0), Vec3(-50, 50, -8.8f)},
                    {Vec3(-50, 50, -8.8f), Vec3(20, -50, 0), Vec3(20, 50, 0)},
                    {Vec3(-50, -50, 8.8f), Vec3(-50, 50, 8.8f), Vec3(20, -50, 0)},
                    {Vec3(-50, 50, 8.8f), Vec3(20, 50, 0), Vec3(20, -50, 0)}});
    // The counter is cleared by hand because CollideWithWorld is called directly here, and the
    // count it leaves is then checked.
    world->CollisionNesting = 0;
    // These positions are in the body's ellipsoid space. y = 5/0.9 is world height 5, and r.x is
    // scaled back by 0.3 to compare with the wedge's apex at world x = 20.
    const Vec3 start(0.0f, 5.0f / 0.9f, 0.3f);
    const Vec3 r = world->CollideWithWorld(start, Vec3(100.0f, 0.0f, 3.0f), true);
    // Each slide off one side of the wedge runs into the other side. The recursion stops at
    // exactly six passes and returns a finite point short of the apex.
    EXPECT_EQ(world->CollisionNesting, 6);
    EXPECT_TRUE(Finite(r));
    EXPECT_LT(r.x * 0.3f, 20.0f);
    // A pass that starts at the limit does not move at all.
    EXPECT_EQ(world->CollideWithWorld(start, Vec3(1, 0, 0), true), start);
}

TEST_F(PlayerCollisionTest, GrassNeverBlocksTreesBlockMovementButNotSight)
{
    // Placed at x = 10, the box spans x from 9 to 11. A body blocked from x = 8 stops near 8.685,
    // which is below 9, while an unblocked one reaches 12.
    const BoxModel block(Box{Vec3(-1, 0, -5), Vec3(1, 10, 5)});
    struct Case
    {
        CWorldMgr::EntityTreeIndex tree;
        bool blocksMovement, blocksSight;
    } cases[] = {
        {CWorldMgr::GrassTree, false, false},    {CWorldMgr::AnimatedTree2, false, false},
        {CWorldMgr::AnimatedTree1, true, false}, {CWorldMgr::TreeTree, true, false},
        {CWorldMgr::BuildingTree, true, true},   {CWorldMgr::ShapeTree, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.tree));
        Place(c.tree, block, Vec3(10, 0, 0));
        const Vec3 r = world->CollidePlayer(Vec3(8, 1, 0), Vec3(4, 0, 0), true);
        EXPECT_EQ(r.x < 9.0f, c.blocksMovement) << r.x;
        messages.clear();
        EXPECT_EQ(world->CheckLineOfSight(Vec3(8, 1, 0), Vec3(12, 1, 0)), !c.blocksSight);
        // The tree and the entities are cleared at the end of each case, so the next kind of tree
        // meets an empty world. The tree is freed before the entity it refers to is destroyed.
        world->EntityTrees[c.tree].Free();
        entities.clear();
    }
}

TEST_F(PlayerCollisionTest, SightIsRefusedByAnObjectWithMessageAndSound)
{
    sysmsg.Set(458, "An object is in the way.");
    const BoxModel house(Box{Vec3(0, 0, 0), Vec3(8, 7, 8)});
    // The house spans x and z from 300 to 308. The first ray crosses it at x = 304, the second
    // passes at x = 290, and the third ends at z = 299, short of its wall.
    Place(CWorldMgr::BuildingTree, house, Vec3(300, 0, 300));
    struct Case
    {
        const char* what;
        Vec3 from, to;
        bool clear;
    } cases[] = {
        {"behind the house wall", Vec3(304, 0.9f, 290), Vec3(304, 0.9f, 312), false},
        {"beside the house", Vec3(290, 0.9f, 290), Vec3(290, 0.9f, 312), true},
        {"short of the wall", Vec3(304, 0.9f, 280), Vec3(304, 0.9f, 299), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        messages.clear();
        sounds.clear();
        EXPECT_EQ(world->CheckLineOfSight(c.from, c.to), c.clear);
        if (!c.clear)
        {
            EXPECT_EQ(messages, std::vector<std::string>{"An object is in the way./17"});
            EXPECT_EQ(sounds, std::vector<std::string>{"ui_error001.wav/1000"});
        }
        else
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(sounds.empty());
        }
    }
}

// The terrain ray meets only the patches the world render has made visible, so the hill is put in
// view the way a frame does it: the world's terrain set-up, the game camera with the ground pass's
// frustum, then each block's visibility step.
class SightTest : public PlayerCollisionTest
{
protected:
    // The scene camera is global, so the one in use is saved here and put back in the destructor,
    // and other tests keep their camera.
    SightTest() : savedCamera(SRoamScene::GetCamera())
    {
        SRoamScene::InitGlobals(8, 18000, 18000, 50000);
        SRoamScene::SetCamera(TheGameCamera);
    }
    ~SightTest() override { SRoamScene::SetCamera(savedCamera); }

    // A cone of ground `top` high and `radius` wide around (x, z), loaded as a zone's heights are.
    void RaiseHill(float x, float z, float radius, float top)
    {
        STerrainGrid& grid = world->Terrain.Grid();
        const float scale = TerrainParams().scale;
        for (int32_t row = 0; row < grid.Size(); ++row)
            for (int32_t col = 0; col < grid.Size(); ++col)
            {
                // Grid column and row times the terrain scale give the vertex's world x and z.
                // Within the radius the height falls linearly from the top, so with radius 16 and
                // top 12 a vertex 8 away gets 6. Vertices outside the radius keep their height.
                const float d = std::hypot(scale * float(col) - x, scale * float(row) - z);
                if (d < radius)
                    grid.Heights()[size_t(row) * size_t(grid.Size()) + size_t(col)] =
                        uint16_t(TerrainParams().RawOf(top * (1.0f - d / radius)));
            }
        // Each block's bounds are recomputed from the new heights before the visibility step reads
        // them.
        ForEachBlock([](STerrainBlock& b) { b.ComputeBounds(); });
    }
    void ShowTerrainFrom(const Vec3& eye)
    {
        worldtest::LookAlongZ(eye);
        TheGameCamera->BuildFrustum(GetViewRange(0)); // the ground pass's range
        // The frustum is marked invalid so that UpdateView rebuilds it from the frustum just
        // built. Only then does each block's Update make its patches visible.
        SRoamScene::FrustumValid() = false;
        SRoamScene::UpdateView();
        ForEachBlock([](STerrainBlock& b) { b.Update(); });
    }
    template <typename F> void ForEachBlock(F f)
    {
        for (int32_t row = 0; row < world->Terrain.BlocksPerSide(); ++row)
            for (int32_t col = 0; col < world->Terrain.BlocksPerSide(); ++col)
                f(world->Terrain.Block(row, col));
    }

    SCamera* savedCamera;
};

TEST_F(SightTest, HillAndHouseRefuseSightWithTheirMessageAndSound)
{
    sysmsg.Set(457, "The terrain is in the way.");
    sysmsg.Set(458, "Something is in the way.");
    // The hill covers the circle of radius 16 around x = 200, z = 200. A ray along x = 200 from z
    // = 170 meets it from z = 184 on, so the short case ending at 178 sees clear.
    RaiseHill(200, 200, 16, 12);
    const BoxModel house(Box{Vec3(0, 0, 0), Vec3(8, 7, 8)});
    // The house spans x from 260 to 268 and z from 196 to 204. The ray at x = 264 crosses it,
    // while the ray at x = 240 passes both the house and the hill, which is 40 away.
    Place(CWorldMgr::BuildingTree, house, Vec3(260, 0, 196));
    ShowTerrainFrom(Vec3(230, 30, 100));
    struct Case
    {
        const char* what;
        Vec3 from, to;
        const char* message; // null: sight is clear
    } cases[] = {
        {"over the hill", Vec3(200, 0.9f, 170), Vec3(200, 0.9f, 230), "The terrain is in the way./17"},
        // The same ray meets the hill, but past the target.
        {"short of the hill", Vec3(200, 0.9f, 170), Vec3(200, 0.9f, 178), nullptr},
        {"through the house", Vec3(264, 0.9f, 170), Vec3(264, 0.9f, 230), "Something is in the way./17"},
        {"over open ground", Vec3(240, 0.9f, 170), Vec3(240, 0.9f, 230), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        messages.clear();
        sounds.clear();
        EXPECT_EQ(world->CheckLineOfSight(c.from, c.to), c.message == nullptr);
        if (c.message)
        {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(sounds, std::vector<std::string>{"ui_error001.wav/1000"});
        }
        else
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(sounds.empty());
        }
    }
}

TEST_F(PlayerCollisionTest, DegenerateStepsStayFinite)
{
    FixedContact contact;
    contact.position = contact.boundingCentre = Vec3(8, 5, 0);
    // A bounding radius of 100 keeps this collider in reach of every query the test makes around
    // (8, 5, 0).
    contact.boundingRadius = 100.0f;
    world->EntityTrees[CWorldMgr::BuildingTree].Build(&contact);

    // No movement at all: the colliders are not asked and the record holds no NaN.
    const Vec3 still = world->CollidePlayer(Vec3(8, 5, 0), Vec3(0, 0, 0), true);
    EXPECT_EQ(contact.asked, 0);
    EXPECT_NEAR(still.x, 8.0f, 1e-5);
    EXPECT_EQ(world->Collision.foundCollision, 0);
    EXPECT_TRUE(Finite(world->Collision.normalizedVelocity));

    struct Case
    {
        const char* what;
        double distance;
        Vec3 offset;
    } cases[] = {
        {"contact exactly at the margin", 0.05, Vec3(1, 0, 0)},
        {"contact at the centre", 0.0, Vec3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        contact.record = true;
        contact.distance = c.distance;
        contact.offset = c.offset;
        world->CollisionNesting = 0;
        // This is world (8, 5, 0) given in ellipsoid space through the radii 0.3 and 0.9, as
        // CollideWithWorld is called directly.
        const Vec3 base(8 / 0.3f, 5 / 0.9f, 0);
        const Vec3 r = world->CollideWithWorld(base, Vec3(1, 0, 0), true);
        // A contact exactly at the 0.05 margin, or at the centre, leaves no room to move, so the
        // pass returns its base unchanged.
        EXPECT_EQ(r, base);
        EXPECT_TRUE(Finite(world->Collision.intersectionPoint));
        EXPECT_TRUE(Finite(world->CollidePlayer(Vec3(8, 5, 0), Vec3(0.3f, -0.1f, 0), true)));
    }
    world->EntityTrees[CWorldMgr::BuildingTree].Free();
}

} // namespace
