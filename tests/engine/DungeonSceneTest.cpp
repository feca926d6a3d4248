// The indoor scene: files written by an independent Python script, the reader's refusals, the
// light-map naming, collision meshes stored and built, heights and rays against a brute force
// with GLM's ray test, drawing on the recording device, and the placed scene entity.
#include "engine/SDungeonScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include <glm/gtx/intersect.hpp>

#include "engine/SAIndex.h"
#include "engine/SCamera.h"
#include "engine/SEntDungeon.h"
#include "engine/SceneMath.h"
#include "tests/engine/EngineTestKit.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace
{

const char* const kFolder = "data/world/dungeon";

class DungeonSceneTest : public enginetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        const std::string dds =
            mkdata::EncodeDds(mkdata::SolidImage(8, 8, 0xFF808080), mkdata::DdsFormat::A8R8G8B8, false);
        dir.Write("data/entity/texture/stone.dds", dds);
        // The light-map file sits where the reader looks for it: under a folder named after the
        // base name "dungeon01." and named from that base name plus "_L0.dds", as
        // ReadsTheRoomsAndNamesTheLightMaps expects.
        dir.Write("data/world/dungeon/dungeon01./dungeon01._L0.dds", dds);
        const std::string script = (testkit::SourceDir() / "tests/engine/dungeon_fixtures.py").string();
        // The script receives the scene folder inside the temporary directory as its only
        // argument. The interpreter path is fixed, so the test needs python3 at /usr/bin, and a
        // nonzero exit fails SetUp.
        const std::string command = "/usr/bin/python3 " + script + " " + dir.File(kFolder);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

// Every collision triangle that the ray queries consider.
void CollectTriangles(const SDungeonNode& node, std::vector<std::array<Vec3, 3>>& out)
{
    // This only gathers from nodes that have groups and collision data. Each triangle takes three
    // consecutive indices into the node's collision vertices. Children are visited even when their
    // parent contributes nothing, and null child slots are skipped.
    if (node.groupCount > 0 && node.HasCollision())
        for (int32_t t = 0; t < node.collision.triangleCount; ++t)
            out.push_back({node.collision.vertices[node.collision.indices[3 * t]],
                           node.collision.vertices[node.collision.indices[3 * t + 1]],
                           node.collision.vertices[node.collision.indices[3 * t + 2]]});
    for (const auto& child : node.children)
        if (child)
            CollectTriangles(*child, out);
}

// GLM's ray test over front faces (the normal against the ray), at the hit's distance on either
// side of the origin.
float BruteForce(const std::vector<std::array<Vec3, 3>>& tris, const Ray& ray, bool aheadOnly = false)
{
    float best = kNoHitDistance;
    for (const auto& t : tris)
    {
        // Triangles whose normal, from the winding t0, t1, t2, points along or across the ray are
        // back faces and are skipped. So a ray crossing a floor from below finds nothing there.
        if (glm::dot(glm::cross(t[1] - t[0], t[2] - t[0]), ray.direction) >= 0)
            continue;
        glm::vec2 bary;
        float d = 0;
        // GLM may report a hit behind the origin with a negative distance.
        if (glm::intersectRayTriangle(ray.origin, ray.direction, t[0], t[1], t[2], bary, d))
        {
            // With aheadOnly, only hits in front of the origin count. Otherwise the distance's
            // magnitude is kept, and the reversed-ray test also catches triangles behind the
            // origin, so both sides count.
            if (!aheadOnly || d > 0)
                best = std::min(best, std::fabs(d));
        }
        else if (!aheadOnly &&
                 glm::intersectRayTriangle(ray.origin, -ray.direction, t[0], t[1], t[2], bary, d))
            best = std::min(best, std::fabs(d));
    }
    // kNoHitDistance stays as the result when no front face was met; callers compare against it to
    // tell a miss.
    return best;
}

TEST_F(DungeonSceneTest, EmptySceneAnswersNothing)
{
    SDungeonScene scene;
    // A scene with no geometry still loads, and then every query falls back: height 0 and no hits.
    ASSERT_TRUE(scene.Load(kFolder, "empty.dgn"));
    EXPECT_EQ(scene.GetHeight(0.5f, 0.5f), 0.0f);
    Vec3 hit;
    float d = 0;
    EXPECT_FALSE(scene.RayHit(Ray{Vec3(0.5f, 5, 0.5f), Vec3(0, -1, 0)}, hit, d));
    EXPECT_FALSE(scene.RayTest(Ray{Vec3(0.5f, 5, 0.5f), Vec3(0, -1, 0)}));
    EXPECT_FALSE(scene.RayPick(Segment{Vec3(0.5f, 5, 0.5f), Vec3(0.5f, -5, 0.5f)}, d, hit, 0));
}

TEST_F(DungeonSceneTest, ReadsTheRoomsAndNamesTheLightMaps)
{
    SDungeonScene scene;
    ASSERT_TRUE(scene.Load(kFolder, "dungeon01.dgn"));
    EXPECT_STREQ(scene.baseName, "dungeon01.");
    ASSERT_EQ(scene.lightMapCount, 1);
    EXPECT_STREQ(scene.lightMaps[0].name, "dungeon01.\\dungeon01._L0.dds");
    EXPECT_NE(scene.lightMaps[0].Texture(), nullptr);
    ASSERT_EQ(scene.textureCount, 2);
    ASSERT_NE(scene.textures[0], nullptr);
    EXPECT_EQ(scene.textures[1], nullptr) << "an empty name is no texture";
    // These totals are summed over all nodes of the tree.
    EXPECT_EQ(scene.totalTriangles, 10);
    EXPECT_EQ(scene.totalVertices, 20);

    // The first room's collision mesh is built from its drawn quad: 4 vertices and 2 triangles.
    const SDungeonNode& built = *scene.root->children[0];
    EXPECT_EQ(built.collision.vertexCount, 4);
    EXPECT_EQ(built.collision.triangleCount, 2);
    const SDungeonNode& twoGroups = *scene.root->children[1];
    // The collision vertices of the two groups are concatenated, 4 + 4 = 8. The second mesh's
    // first triangle, at index slot 6, therefore refers to vertex 4 and not 0.
    EXPECT_EQ(twoGroups.collision.vertexCount, 8);
    EXPECT_EQ(twoGroups.collision.indices[6], 4) << "the second mesh's indices are rebased";
    // The fifth child carries a stored collision mesh while its drawn mesh record is empty.
    // EXPECT_EQ rather than NEAR checks the vertex bit for bit.
    const SDungeonNode& stored = *scene.root->children[4];
    EXPECT_EQ(stored.groups[0].meshes[0].vertexCount, 0) << "an 8-byte mesh record";
    EXPECT_EQ(stored.collision.vertexCount, 4);
    EXPECT_EQ(stored.collision.vertices[0], Vec3(20, 2, 0)) << "the stored mesh is kept exactly";
}

TEST_F(DungeonSceneTest, HeightsAndRaysMatchTheBruteForce)
{
    SDungeonScene scene;
    ASSERT_TRUE(scene.Load(kFolder, "dungeon01.dgn"));
    // Both the floor above the probe and no floor at all, as at (40, 40), give the default height
    // 0.
    EXPECT_EQ(scene.GetHeight(5, 5), 0.0f) << "the floor at 250 lies above the probe";
    EXPECT_NEAR(scene.GetHeight(15, 3), 5.0f, 1e-5f);
    EXPECT_NEAR(scene.GetHeight(5, 15), 2.5f, 1e-5f);
    EXPECT_NEAR(scene.GetHeight(25, 5), 2.0f, 1e-5f);
    EXPECT_EQ(scene.GetHeight(40, 40), 0.0f);

    std::vector<std::array<Vec3, 3>> tris;
    CollectTriangles(*scene.root, tris);
    // Seed 9 makes the 400 rays repeatable. Origins spread past the rooms on x and z (-2 to 32)
    // and from below the floors to above the one at 250.
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> xz(-2, 32), y(-5, 260), dir(-1, 1);
    for (int i = 0; i < 400; ++i)
    {
        // The y component lies in -1.5..0.5 before normalising, so most rays point downward toward
        // the floors.
        Ray ray{Vec3(xz(rng), y(rng), xz(rng)), Normalized(Vec3(dir(rng), dir(rng) - 0.5f, dir(rng)))};
        Vec3 hit;
        float d = 0;
        const float expected = BruteForce(tris, ray);
        const bool found = scene.RayHit(ray, hit, d);
        // The test stops at the first disagreement about whether anything is hit. This also
        // requires RayHit to report hits behind the origin, as the brute force counts them.
        ASSERT_EQ(found, expected < kNoHitDistance) << i;
        if (found)
        {
            EXPECT_NEAR(d, expected, 1e-3f) << i;
        }
        EXPECT_EQ(scene.RayTest(ray), found) << i;
        // Heights see only floors below the probe.
        const Vec3 probe(ray.origin.x, 200, ray.origin.z);
        // Only hits below the probe count. The expected height is 200 minus that distance; for
        // example, a floor 195 below gives 5, and no floor gives 0.
        const float below = BruteForce(tris, Ray{probe, Vec3(0, -1, 0)}, true);
        EXPECT_NEAR(scene.GetHeight(probe.x, probe.z), below < kNoHitDistance ? 200 - below : 0.0f, 1e-3f)
            << i;
    }
}

TEST_F(DungeonSceneTest, SegmentsAndEllipsoidsHitTheFloors)
{
    SDungeonScene scene;
    ASSERT_TRUE(scene.Load(kFolder, "dungeon01.dgn"));
    float d = 0;
    Vec3 hit;
    // The segment runs from y 10 down to y -10 over (15, 3), where the floor is at 5. The distance
    // is measured from its start: 10 - 5 = 5.
    ASSERT_TRUE(scene.RayPick(Segment{Vec3(15, 10, 3), Vec3(15, -10, 3)}, d, hit, 123.0f));
    EXPECT_NEAR(d, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.y, 5.0f, 1e-4f);
    // This segment ends at y 6, one unit above the floor, so it reaches nothing.
    EXPECT_FALSE(scene.RayPick(Segment{Vec3(15, 10, 3), Vec3(15, 6, 3)}, d, hit, 0)) << "short of the floor";

    // The packet works in ellipsoid space: position and movement are divided component by
    // component by the radii. The ellipsoid's bottom starts at 0.95 - 0.9 = 0.05 and moves 0.5
    // down.
    CollisionPacket packet;
    packet.eRadius = Vec3(0.3f, 0.9f, 0.3f);
    packet.position = Vec3(5, 0.95f, 5);
    packet.movement = Vec3(0, -0.5f, 0);
    packet.basePoint = packet.position / packet.eRadius;
    packet.velocity = packet.movement / packet.eRadius;
    packet.normalizedVelocity = Normalized(packet.velocity);
    // The nearest distance starts far beyond any hit, so the first collision found replaces it.
    packet.nearestDistance = 1e9;
    // The copy is taken before CollideSphere, which writes its result into packet.
    CollisionPacket moved = packet;
    scene.CollideSphere(packet);
    EXPECT_TRUE(packet.foundCollision);
    // The same scene placed 100 units east: the packet there finds the same floor.
    const GfxMatrix m = PlacementMatrix(Vec3(100, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    // A pure translation moves only the position and base point. The velocity in ellipsoid space
    // stays as copied.
    moved.position += Vec3(100, 0, 0);
    moved.basePoint = moved.position / moved.eRadius;
    scene.CollideSphereTransformed(moved, m);
    EXPECT_TRUE(moved.foundCollision);
}

TEST_F(DungeonSceneTest, ReleaseAndASecondSceneLeaveNothingBehind)
{
    SDungeonScene scene;
    ASSERT_TRUE(scene.Load(kFolder, "dungeon01.dgn"));
    // Release clears the tree's children but keeps the root itself, which the next Load refills.
    scene.Release();
    EXPECT_EQ(scene.totalTriangles, 0);
    EXPECT_EQ(scene.root->children[0], nullptr);
    // The same object loads a second scene, so nothing from the first may survive into it.
    ASSERT_TRUE(scene.Load(kFolder, "other.dgn"));
    EXPECT_NEAR(scene.GetHeight(2, 2), 7.0f, 1e-5f);
    EXPECT_EQ(scene.GetHeight(15, 3), 0.0f) << "the first scene's upper floor is gone";
    EXPECT_EQ(scene.totalTriangles, 2);
    EXPECT_EQ(scene.lightMapCount, 0);
}

TEST_F(DungeonSceneTest, MalformedScenesAreRefused)
{
    // Each file is generated to break the reader in a different way. Every refusal must leave zero
    // triangles and no child node, so nothing partly read is kept.
    const char* files[] = {"truncated.dgn", "hugecount.dgn", "deep.dgn", "badindex.dgn", "unterminated.dgn"};
    for (const char* file : files)
    {
        SDungeonScene scene;
        EXPECT_FALSE(scene.Load(kFolder, file)) << file;
        EXPECT_EQ(scene.totalTriangles, 0) << file;
        EXPECT_EQ(scene.root->children[0], nullptr) << file;
    }
    SDungeonScene scene;
    EXPECT_FALSE(scene.Load(kFolder, "missing.dgn"));
    EXPECT_TRUE(log.Contains("Load False")) << "a missing file is reported";
    EXPECT_FALSE(scene.Load(kFolder, "ab")) << "too short for a base name";
    // A name that climbs out of the scene folder is refused.
    EXPECT_FALSE(scene.Load(kFolder, "../dungeon01.dgn"));
}

TEST_F(DungeonSceneTest, DrawsVisibleNodesWithOneTextureChange)
{
    SDungeonScene scene;
    ASSERT_TRUE(scene.Load(kFolder, "dungeon01.dgn"));
    SCamera camera;
    camera.SetPerspective(1.2f, 1.3f, 0.5f, 1000);
    // The eye is 40 above the lower rooms, looking down just off vertical. The floor at 250 is
    // then behind it.
    camera.eye = Vec3(15, 40, 5);
    camera.target = Vec3(15, 0, 5.01f);
    camera.UpdateView();
    camera.BuildFrustum(1000);
    device.ClearRecording();
    scene.BeginRender();
    scene.Render(camera.frustum);
    scene.EndRender();
    // This counts texture changes on stage 0 only; the first argument of SetTexture is the stage.
    int stage0Textures = 0;
    for (const auto& call : device.Calls())
        if (call.name == "SetTexture" && !call.args.empty() && call.args[0] == 0)
            ++stage0Textures;
    // Texture 0 for the upper rooms' two groups and the floor; the ramp's empty entry clears it.
    EXPECT_LE(stage0Textures, 3);
    EXPECT_GT(scene.renderedTriangles, 0);
    EXPECT_LT(scene.renderedTriangles, scene.totalTriangles) << "the floor at 250 lies behind the eye";

    // Looking away: nothing drawn.
    camera.target = Vec3(15, 40, 6);
    // The target is level with the eye and one unit along z, so the view runs horizontally at
    // height 40, above the rooms and below the floor at 250.
    camera.UpdateView();
    camera.BuildFrustum(1000);
    device.ClearRecording();
    scene.Render(camera.frustum);
    // Culled nodes must issue no draw call at all, not just draw nothing visible.
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_EQ(scene.renderedTriangles, 0);
}

TEST_F(DungeonSceneTest, PlacedSceneCollidesAndPicksWhereItStands)
{
    SDungeonScene scene;
    ASSERT_TRUE(scene.Load(kFolder, "other.dgn"));
    SEntDungeon e;
    e.position = Vec3(50, 0, 50);
    e.direction = Vec3(1, 0, 0);
    e.Init(&scene);
    // Model (2, 7, 2) faces +x: world (50 + 2, 7, 50 - 2).
    EXPECT_TRUE(e.RayPick(Ray{Vec3(52, 20, 48), Vec3(0, -1, 0)}));
    EXPECT_FALSE(e.RayPick(Ray{Vec3(40, 20, 40), Vec3(0, -1, 0)}));
    // The sweep keeps a hit only if it is nearer than d, so d starts at the no-hit distance.
    float d = kNoHitDistance;
    Vec3 hit;
    // The sweep crosses y 7 over model (2, 2), which is world (52, 48) after the placement.
    ASSERT_TRUE(e.SweepSphere(Segment{Vec3(52, 9, 48), Vec3(52, 5, 48)}, d, hit, 0));
    EXPECT_NEAR(hit.y, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.x, 52.0f, 1e-4f);
}

} // namespace

namespace
{

TEST(SampleDungeonTest, LoadsFromTheArchive)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    mkdata::WriteDungeons(folder);
    std::string error;
    // Writes the generated sample data and its index into the temporary directory, which then
    // becomes the working directory so that SALoadIndex finds them.
    ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    testkit::ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(SALoadIndex());
    GfxRecordingDevice device;
    SGraphic::GetInstance().SetDevice(&device);
    {
        // The scenes live in an inner scope, so they are destroyed before the textures are
        // released, the device detached and the index freed.
        SDungeonScene scene;
        ASSERT_TRUE(scene.Load("data/world/dungeon", "Dungeon01.dgn"));
        ASSERT_EQ(scene.lightMapCount, 2);
        EXPECT_NE(scene.lightMaps[0].Texture(), nullptr);
        EXPECT_NE(scene.lightMaps[1].Texture(), nullptr);
        ASSERT_NE(scene.textures[0], nullptr);
        EXPECT_EQ(scene.GetHeight(10, 10), 0.0f);
        EXPECT_NEAR(scene.GetHeight(25, 10), 3.0f, 1e-4f) << "half way up the ramp";
        EXPECT_NEAR(scene.GetHeight(40, 10), 6.0f, 1e-4f);
        // The third child's collision mesh has four vertices.
        EXPECT_EQ(scene.root->children[2]->collision.vertexCount, 4);
        SDungeonScene hut;
        ASSERT_TRUE(hut.Load("data/world/dungeon", "Hut.dgn"));
        EXPECT_EQ(hut.totalTriangles, 2);
        hut.Release();
        scene.Release();
    }
    EngineTextureList().ReleaseAll();
    SGraphic::GetInstance().SetDevice(nullptr);
    SAFreeIndex();
}

} // namespace
