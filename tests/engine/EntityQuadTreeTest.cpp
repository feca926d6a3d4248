// The entity quadtree: its structure, and cull, segment and collide results against a plain loop
// over every entity on random placements; the distance fade and the list order.
#include "engine/EntityQuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/SCamera.h"
#include "engine/SEntStatic.h"
#include "engine/SModel.h"
#include "engine/SceneMath.h"
#include "tests/engine/EngineTestKit.h"
#include "tools/mkdata/ModelWriter.h"

namespace
{

// An entity with a bounding sphere and no model.
struct Ball : SEntity
{
    // Position and bounding centre are set to the same point, so the tree places the ball by its
    // centre and radius alone; no model is attached, so nothing calls Init.
    Ball(const Vec3& c, float r)
    {
        position = boundingCentre = c;
        boundingRadius = r;
    }
};

// Counts levels below node by recursing into each non-null child and keeping the largest; a leaf
// gives 0, so a chain of root, child, grandchild and great-grandchild gives 3.
int Depth(EntityQuadNode& node)
{
    int d = 0;
    for (auto& child : node.children)
        if (child)
            d = std::max(d, 1 + Depth(*child));
    return d;
}

// With depth limit 4 on a 1024 map, the child offset halves per level (256, then 128) and each
// child half size is 10 more than its offset (266, 138), so neighbouring quadrants overlap by 20.
// The root box runs from -512 to 1536, a span of 2048 around centre 512.
TEST(EntityQuadTreeTest, LevelsOfA1024Map)
{
    EntityQuadTree tree;
    tree.SetBounds(0, 0, 1024, 4);
    EXPECT_EQ(tree.childOffset[0], 256);
    EXPECT_EQ(tree.childHalfSize[0], 266);
    EXPECT_EQ(tree.childOffset[1], 128);
    EXPECT_EQ(tree.childHalfSize[1], 138);
    EXPECT_EQ(tree.Root().box.min.x, -512);
    EXPECT_EQ(tree.Root().box.max.z, 1536);
    EXPECT_EQ(tree.Root().centreX, 512);
}

TEST(EntityQuadTreeTest, PlacesEntitiesInTheDeepestFittingNode)
{
    EntityQuadTree tree;
    tree.SetBounds(0, 0, 1024, 4);
    Ball small(Vec3(100, 5, 100), 1);
    // Radius 20 at x = 512 reaches past the root's centre line on both sides, so no child can hold
    // it and it stays in the root.
    Ball straddler(Vec3(512, 0, 300), 20); // across the root's centre line
    Ball onCentre(Vec3(512, 0, 512), 0);   // exactly on the centre: low quadrant
    tree.Build(&small);
    tree.Build(&straddler);
    tree.Build(&onCentre);
    // The small ball at (100, 5, 100) with radius 1 fits each smaller quadrant, so it sinks the
    // full three levels the limit allows.
    EXPECT_EQ(Depth(tree.Root()), 3) << "depth limit 4: deepest nodes at depth 3";
    EXPECT_EQ(tree.Root().entities.count, 1);
    EXPECT_EQ(tree.Root().entities.First()->payload, &straddler);
    // Only quadrants that receive an entity are created; both the small ball and the on-centre
    // ball go to children[0], and nothing lands in children[3].
    ASSERT_TRUE(tree.Root().children[0]);
    EXPECT_FALSE(tree.Root().children[3]);
    // Node heights follow their contents: the straddler at y 0 with radius 20 gives the root
    // -20..20, while the child's top of 6 is the small ball's centre 5 plus radius 1.
    EXPECT_EQ(tree.Root().box.min.y, -20);
    EXPECT_EQ(tree.Root().box.max.y, 20);
    EXPECT_EQ(tree.Root().children[0]->box.max.y, 6) << "widened on the way down";

    // Free drops both the entity list and the child nodes, leaving a bare root.
    tree.Free();
    EXPECT_EQ(tree.Root().entities.count, 0);
    EXPECT_EQ(Depth(tree.Root()), 0);
}

TEST(EntityQuadTreeTest, EmptyTreeFindsNothing)
{
    EntityQuadTree tree;
    tree.SetBounds(0, 0, 2048, 4);
    SCamera camera;
    camera.SetPerspective(0.8f, 1.3f, 1, 500);
    camera.UpdateView();
    camera.BuildFrustum(500);
    EntityRenderList list;
    tree.Cull(list, camera.frustum);
    EXPECT_TRUE(list.Empty());
    float d = 0;
    Vec3 hit;
    // The caller passes 0 as the distance, yet 999999 comes back, so RayPick resets the distance
    // itself before searching and leaves it there on a miss.
    EXPECT_FALSE(tree.RayPick(Segment{Vec3(0, 10, 0), Vec3(100, -10, 100)}, d, hit, 0));
    EXPECT_EQ(d, 999999.0f);
}

// Keys are -5 (a), -9 (b), -5 (c). Sorting ascending puts b first; between the equal keys, c,
// inserted after a, comes before it.
TEST(EntityQuadTreeTest, RenderListOrdersByKeyNewestFirst)
{
    Ball a(Vec3(0), 1), b(Vec3(0), 1), c(Vec3(0), 1);
    EntityRenderList list;
    list.Insert(-5, &a);
    list.Insert(-9, &b);
    list.Insert(-5, &c);
    list.Sort();
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list[0].entity, &b);
    EXPECT_EQ(list[1].entity, &c);
    EXPECT_EQ(list[2].entity, &a);
}

// Six hundred static entities share one box model (-2..2 on each axis), scattered at least 5 units
// inside the 0..512 map with fixed seeds, so every run builds the same tree.
class QuadTreeAgainstLoop : public enginetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mkdata::ModelSource source;
        for (int i = 0; i < 3; ++i)
        {
            source.box.min[i] = -2;
            source.box.max[i] = 2;
        }
        source.meshes.push_back(mkdata::BoxMesh(source.box, ""));
        source.hasCollision = true;
        source.collision = mkdata::BoxCollision(source.box);
        const std::string bytes = mkdata::EncodeModel(source);
        ASSERT_TRUE(model.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "b"));
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> xz(5, 507), y(-3, 3), turn(-1, 1);
        for (int i = 0; i < 600; ++i)
        {
            auto e = std::make_unique<SEntStatic>();
            e->position = Vec3(xz(rng), y(rng), xz(rng));
            // The small +x bias keeps the vector non-zero even when both turn draws are 0, so
            // Normalized never sees a zero length.
            e->direction = Normalized(Vec3(turn(rng), 0, turn(rng)) + Vec3(0.001f, 0, 0));
            e->Init(&model);
            entities.push_back(std::move(e));
        }
        // Entities are inserted only after Init, since the tree reads each entity's bounding
        // sphere when placing it.
        tree.SetBounds(0, 0, 512, 4);
        for (auto& e : entities)
            tree.Build(e.get());
    }
    void TearDown() override
    {
        // Fade is global state, so it is switched off here, or a later test would cull with fading
        // still active.
        SetEntityFade(false);
        EngineFixture::TearDown();
    }

    SModel model;
    std::vector<std::unique_ptr<SEntStatic>> entities;
    EntityQuadTree tree;
};

// The brute-force list keeps every entity whose sphere passes IsSphereInFrustum and sorts it by
// signed distance to plane 0. The tree's list must match it entity for entity, in that order.
TEST_F(QuadTreeAgainstLoop, CullMatchesEverySphereTested)
{
    // With fade off, every entity inside the frustum is listed whatever its distance.
    SetEntityFade(false);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(0, 512), turn(-1, 1);
    for (int view = 0; view < 20; ++view)
    {
        SCamera camera;
        camera.SetPerspective(0.8f, 1.3f, 1, 200);
        camera.eye = Vec3(u(rng), 4, u(rng));
        // The camera looks slightly downward (-0.2 in y) in a random horizontal direction from 4
        // units up.
        camera.target = camera.eye + Vec3(turn(rng), -0.2f, turn(rng));
        camera.UpdateView();
        camera.BuildFrustum(200);
        EntityRenderList list;
        tree.Cull(list, camera.frustum);
        std::vector<std::pair<float, SEntity*>> expected;
        for (auto& e : entities)
            if (IsSphereInFrustum(camera.frustum.planes, e->BoundingSphere()))
                expected.emplace_back(camera.frustum.planes[0].SignedDistance(e->boundingCentre), e.get());
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_EQ(list.Size(), expected.size()) << view;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(list[i].entity, expected[i].second) << view << " " << i;
        for (size_t i = 1; i < list.Size(); ++i)
            EXPECT_LE(list[i - 1].key, list[i].key) << "far to near";
    }
}

// Tree queries must equal the loop over every entity exactly, float for float, so the tree must
// only prune entities the loop would reject anyway.
TEST_F(QuadTreeAgainstLoop, SegmentsAndCollisionsMatchTheLoop)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> u(0, 512), d(-40, 40), h(-6, 8);
    for (int i = 0; i < 300; ++i)
    {
        const Vec3 start(u(rng), h(rng), u(rng));
        const Segment segment{start, start + Vec3(d(rng), d(rng) * 0.2f, d(rng))};
        // The tree distance starts at 0 because RayPick resets it itself; the loop starts at
        // kNoHitDistance because SweepSphere only accepts hits nearer than the value passed in.
        float treeDistance = 0, loopDistance = kNoHitDistance;
        Vec3 treeHit, loopHit;
        const bool treeFound = tree.RayPick(segment, treeDistance, treeHit, 0.5f);
        for (auto& e : entities)
            e->SweepSphere(segment, loopDistance, loopHit, 0.5f);
        // A loop hit shows as the distance dropping below kHitFound.
        ASSERT_EQ(treeFound, loopDistance < kHitFound) << i;
        EXPECT_EQ(treeDistance, loopDistance) << i;

        CollisionPacket packet;
        packet.eRadius = Vec3(0.3f, 0.9f, 0.3f);
        packet.position = Vec3(start.x, h(rng), start.z);
        packet.movement = Vec3(d(rng), d(rng), d(rng)) * 0.05f;
        // The packet works in ellipsoid space: position and movement are divided by the radii, and
        // nearestDistance starts huge so the first contact always replaces it.
        packet.basePoint = packet.position / packet.eRadius;
        packet.velocity = packet.movement / packet.eRadius;
        packet.normalizedVelocity = Normalized(packet.velocity);
        packet.nearestDistance = 1e9;
        // The copy is taken before Collide so both paths start from identical packets.
        CollisionPacket loop = packet;
        // Collide answers false even when it records a contact; the result shows only in
        // foundCollision and nearestDistance.
        EXPECT_FALSE(tree.Collide(packet));
        for (auto& e : entities)
            e->CollideSphere(loop);
        EXPECT_EQ(packet.foundCollision, loop.foundCollision) << i;
        EXPECT_EQ(packet.nearestDistance, loop.nearestDistance) << i;
    }
}

TEST(EntityQuadTreeTest, FadeStepsByDistanceInPartlyVisibleNodes)
{
    SetEntityFade(true);
    SetEntityFadeStep(0.25f);
    // A far distance below 100 is raised to 100, as the getter shows. Seen from z 200, ahead is 30
    // away, far is 250 away and beyond that limit, and behind is 30 away on the wrong side of the
    // camera.
    SetEntityFarDistance(20); // held at 100
    EXPECT_EQ(GetEntityFarDistance(), 100.0f);
    SetEntityViewPosition(Vec3(256, 0, 200));
    EntityQuadTree tree;
    tree.SetBounds(0, 0, 512, 4);
    // All three straddle the root's centre line, so the root (partly in view) tests them.
    Ball ahead(Vec3(256, 0, 230), 20), far(Vec3(256, 0, 450), 20), behind(Vec3(256, 0, 170), 20);
    // Starting at 0.5 with a step of 0.25, the far ball needs two culls to reach 0.
    far.fadeAlpha = 0.5f;
    for (Ball* b : {&ahead, &far, &behind})
        tree.Build(b);
    SCamera camera;
    camera.SetPerspective(0.8f, 1.3f, 1, 1000);
    camera.eye = Vec3(256, 2, 200);
    camera.target = Vec3(256, 2, 201);
    camera.UpdateView();
    camera.BuildFrustum(1000);
    std::vector<size_t> sizes;
    for (int frame = 0; frame < 4; ++frame)
    {
        EntityRenderList list;
        tree.Cull(list, camera.frustum);
        sizes.push_back(list.Size());
        // Ahead is near and in view, so its alpha rises one step per cull: 0.25, 0.5, 0.75, 1.0.
        EXPECT_EQ(ahead.fadeAlpha, 0.25f * float(frame + 1));
    }
    // On the first cull the far ball drops from 0.5 to 0.25 and is still listed; on the second it
    // reaches 0 and is no longer listed; behind is never listed.
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1, 1, 1})) << "the far one fades out in two culls";
    EXPECT_EQ(far.fadeAlpha, 0.0f);
    // Behind lies within the far distance, so its alpha climbs by the same steps to 1.0, although
    // the frustum test leaves visible at 0.
    EXPECT_EQ(behind.fadeAlpha, 1.0f) << "fades in while out of view";
    EXPECT_EQ(behind.visible, 0);
    SetEntityFade(false);
}

} // namespace
