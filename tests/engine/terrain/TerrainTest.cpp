// The terrain on the recording backend: map sizes, the height, slope, layer and pick queries,
// the triangle trees (crack-free along a camera path, coarse far away, nodes returned), the layer
// lists the renderer builds, re-tessellation only on view changes, full lists, and malformed
// fields.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/intersect.hpp>
#include <map>

#include "engine/SGraphic.h"
#include "engine/SRoamScene.h"
#include "engine/STerrainParams.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/engine/terrain/TerrainWorld.h"

using namespace terraintest;
using terrainkit::Field;

// Supplies the recording backend that the tests rely on: every draw and render state lands in the
// GfxRecordingDevice, so tests can inspect them afterwards.
std::unique_ptr<GfxDevice> World::MakeDevice()
{
    return std::make_unique<GfxRecordingDevice>(1280, 1024);
}

namespace
{

// This cast is valid only because World::MakeDevice above always creates a GfxRecordingDevice.
GfxRecordingDevice& Recorder()
{
    return static_cast<GfxRecordingDevice&>(*World::Get().device);
}

// Gives deterministic, deliberately rough raw heights. For non-negative x and z the range is 10000
// to 10000 + 996*3 + 12*40 = 13468, which is 0 to 69.36 in world height under the 0.02 * raw - 200
// mapping used by the tests.
uint16_t Pattern(int32_t x, int32_t z)
{
    return uint16_t(10000 + ((x * 73 + z * 151) % 997) * 3 + (x * z % 13) * 40);
}

// Field with the default map size (a 513 by 513 grid, as the malformed-field test assumes). Grid
// samples with x >= 100 and z < 50 use layer 1 (rock); all others use layer 0 (grass).
Field PatternField()
{
    Field f;
    // The stem names the field's files, for example the light map data/world/Field/3/3_00_L.dds
    // that the last test deletes.
    f.stem = "3";
    f.height = Pattern;
    f.layers = {{"grass.tga", 0xFF608040, 64, "ch_walkg001.wav"},
                {"rock.tga", 0xFF808080, 32, "ch_walks001.wav"}};
    f.layer = [](int32_t x, int32_t z) { return uint8_t(x >= 100 && z < 50 ? 1 : 0); };
    return f;
}

// The sample field of 2048: hills, a steep bank, a lake below 0, four layers in bands.
Field HillField()
{
    Field f;
    f.stem = "5";
    f.mapSize = 2048;
    f.height = Hills;
    f.layers = {{"grass.tga", 0xFF608040, 64, "ch_walkg001.wav"},
                {"rock.tga", 0xFF808080, 32, "ch_walks001.wav"},
                {"sand.tga", 0xFFC0B080, 48, "ch_walke001.wav"},
                {"mud.tga", 0xFF604020, 40, ""}};
    // Bands 40 samples wide in x and 56 in z cycle through the four layers. For example, x = 85, z
    // = 120 gives (2 + 2) % 4 = layer 0.
    f.layer = [](int32_t x, int32_t z) { return uint8_t(((x / 40) + (z / 56)) % 4); };
    return f;
}

// Every edge of the leaves is shared by exactly two leaves unless it lies on the map's border.
void ExpectConforming(SRoamSceneChunk& terrain)
{
    // Leaf corners are grid indices, so n is the last index on each side; a 2048 map has 1025
    // samples and n = 1024.
    const int n = terrain.Grid().Size() - 1;
    std::map<std::array<int, 4>, int> edges;
    for (const Tri& t : AllLeaves(terrain, false))
        for (int k = 0; k < 3; ++k)
        {
            // Orders each edge's endpoints lexicographically, so the two leaves sharing an edge
            // produce the same key whichever way they wind.
            std::array<int, 2> a{t.x[k], t.z[k]}, b{t.x[(k + 1) % 3], t.z[(k + 1) % 3]};
            if (b < a)
                std::swap(a, b);
            ++edges[{a[0], a[1], b[0], b[1]}];
        }
    int bad = 0;
    for (const auto& [e, count] : edges)
    {
        // An edge is on the border only if both endpoints lie on the same outer line (x = 0 or n,
        // or z = 0 or n). A diagonal that merely touches the border counts as interior.
        const bool border =
            (e[0] == e[2] && (e[0] == 0 || e[0] == n)) || (e[1] == e[3] && (e[1] == 0 || e[1] == n));
        // Short-circuiting means bad counts only mismatched edges, and only the first four of them
        // are reported individually.
        if (count != (border ? 1 : 2) && ++bad < 5)
            ADD_FAILURE() << "edge (" << e[0] << "," << e[1] << ")-(" << e[2] << "," << e[3] << ") shared by "
                          << count;
    }
    EXPECT_EQ(bad, 0);
}

// Each patch holds two binary triangle trees, and a tree with L leaves has 2L - 1 nodes. Two trees
// with L1 + L2 = L leaves therefore have 2L - 2 nodes, or 2L - 4 without their two roots. The
// result is the non-root node count, and an unsplit patch contributes 0.
int32_t NodesInTrees(SRoamSceneChunk& terrain)
{
    // Each block is 32 by 32 patches.
    const size_t patches = size_t(terrain.BlocksPerSide() * terrain.BlocksPerSide()) * 1024;
    return int32_t(2 * AllLeaves(terrain, false).size() - 4 * patches);
}

} // namespace

TEST(TerrainCreate, RefusesSizesBeyondTheBlocks)
{
    SRoamSceneChunk& t = World::Get().terrain;
    for (int32_t size : {0, -1024, 3072, 4096})
    {
        // A refused size must leave no blocks behind, checked after each attempt.
        EXPECT_FALSE(t.Create(size)) << size;
        EXPECT_EQ(t.BlocksPerSide(), 0);
    }
    ASSERT_TRUE(t.Create(2048));
    EXPECT_EQ(t.BlocksPerSide(), 2);
    // A 2048 map is sampled every 2 world units: 1024 cells, 1025 samples.
    EXPECT_EQ(t.Grid().Size(), 1025);
}

TEST(TerrainQuery, FlatAfterCreateAndZeroOutside)
{
    SRoamSceneChunk& t = World::Get().terrain;
    ASSERT_TRUE(t.Create(1024));
    // Non-finite coordinates must fall into the outside case (height 0), not index the grid.
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case
    {
        float x, z, height;
    } cases[] = {{0, 0, 2},      {511.3f, 77.7f, 2}, {1025.9f, 1025.9f, 2}, {-0.01f, 5, 0},
                 {5, -0.01f, 0}, {1026, 5, 0},       {5, 1026, 0},          {nan, 5, 0},
                 {5, inf, 0},    {-inf, 0, 0},       {1e30f, 1, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(t.GetHeight(c.x, c.z), c.height, 1e-4) << c.x << "," << c.z;
    int32_t layer = -1;
    // A non-finite point still writes layer 0 to the out-parameter but yields a null sound on this
    // freshly created terrain.
    EXPECT_EQ(t.GetTile(nan, 0, &layer), nullptr);
    EXPECT_EQ(layer, 0);
}

TEST(TerrainQuery, HeightOnTheCellFans)
{
    World& w = World::Get();
    ASSERT_TRUE(w.Load(PatternField()));
    SRoamSceneChunk& t = w.terrain;
    // World height is 0.02 * raw - 200 at x = 2 * gx, z = 2 * gz. For example, raw 10000 gives
    // height 0.
    auto world = [](int32_t x, int32_t z) { return 0.02f * Pattern(x, z) - 200.0f; };
    // Cell corners and centres give their own sample.
    for (auto [gx, gz] : {std::pair{0, 0}, {4, 8}, {2, 2}, {6, 10}, {508, 4}, {256, 508}, {102, 102}})
        EXPECT_NEAR(t.GetHeight(2.0f * gx, 2.0f * gz), world(gx, gz), 1e-3) << gx << "," << gz;
    // Points of the fans, evaluated outside the program on the same heights.
    const struct
    {
        float x, z;
        double height;
    } fan[] = {
        {331.929f, 154.620f, 53.20591}, {667.208f, 74.247f, 25.60137},  {549.279f, 374.831f, 33.62204},
        {59.449f, 520.122f, 33.92117},  {38.433f, 444.487f, 47.05068},  {71.602f, 92.981f, 48.33341},
        {435.132f, 847.523f, 21.11170}, {126.897f, 228.820f, 33.84076}, {643.119f, 971.402f, 26.00279},
        {591.531f, 406.597f, 42.43748}, {1000.661f, 47.747f, 16.24910}, {879.930f, 296.850f, 38.56675},
        {147.861f, 120.737f, 39.52780}, {316.194f, 836.530f, 50.33281}, {185.245f, 596.140f, 20.50891},
        {654.886f, 381.707f, 22.55799},
    };
    for (const auto& p : fan)
        EXPECT_NEAR(t.GetHeight(p.x, p.z), p.height, 0.02) << p.x << "," << p.z;
}

TEST(TerrainQuery, GroundNormalReadsSlopesAtHalfWidth)
{
    World& w = World::Get();
    Field f;
    f.stem = "4";
    // World height rises 0.5 per world unit along x: raw 50 per sample.
    f.height = [](int32_t x, int32_t) { return uint16_t(10000 + 50 * x); };
    ASSERT_TRUE(w.Load(f));
    Vec3 n;
    // Heights rise 1 world unit per grid step, so in grid units the normal is (-1, 1, 0) /
    // sqrt(2), giving the expected 0.70711 components.
    w.terrain.GroundNormal(&n, 0, 0, 0, 8, 8, 0);
    // The true normal would be (-0.447, 0.894, 0); in grid units across it is 45 degrees.
    EXPECT_NEAR(n.x, -0.70711f, 1e-4);
    EXPECT_NEAR(n.y, 0.70711f, 1e-4);
    EXPECT_NEAR(n.z, 0.0f, 1e-4);
}

TEST(TerrainQuery, TileInsideAndOutside)
{
    World& w = World::Get();
    ASSERT_TRUE(w.Load(PatternField()));
    int32_t layer = -1;
    // World (400, 20) is grid (200, 10): x >= 100 and z < 50, so layer 1 and its sound.
    EXPECT_STREQ(w.terrain.GetTile(400, 20, &layer), "ch_walks001.wav");
    EXPECT_EQ(layer, 1);
    // World (10, 500) is grid (5, 250): z >= 50, so layer 0.
    EXPECT_STREQ(w.terrain.GetTile(10, 500, &layer), "ch_walkg001.wav");
    EXPECT_EQ(layer, 0);
    // Outside: layer 0 and its sound.
    EXPECT_STREQ(w.terrain.GetTile(-5, 20, &layer), "ch_walkg001.wav");
    EXPECT_EQ(layer, 0);
    EXPECT_STREQ(w.terrain.GetTile(20, 1026, &layer), "ch_walkg001.wav");
    // The detail names were loaded with the dds extension.
    EXPECT_STREQ(STerrainRenderer::Get().Layer(0)->name, "grass.dds");
    EXPECT_STREQ(STerrainRenderer::Get().Layer(1)->name, "rock.dds");
}

TEST(TerrainRoam, CrackFreeAlongACameraPath)
{
    World& w = World::Get();
    ASSERT_TRUE(w.Load(HillField()));
    for (int step = 0; step <= 12; ++step)
    {
        // The eye runs diagonally from (80, 1968) to (1880, 168) in 150-unit steps, 4 units above
        // the ground, turning 0.5 radians per step so each frame sees new terrain.
        const float s = 80.0f + 150.0f * step;
        const Vec3 eye(s, w.terrain.GetHeight(s, 2048 - s) + 4.0f, 2048 - s);
        const float turn = 0.5f * step;
        w.Look(eye, eye + Vec3(std::cos(turn), -0.15f, std::sin(turn)));
        w.terrain.Render();
        SCOPED_TRACE(step);
        ExpectConforming(w.terrain);
        // Matching the count derived from the leaves shows that no split node is leaked or
        // double-counted across frames.
        EXPECT_EQ(TerrainParams().nodesInUse, NodesInTrees(w.terrain));
        EXPECT_GT(TerrainParams().nodesInUse, 2000); // refined near the camera
        EXPECT_EQ(STerrainRenderer::Get().DroppedTriangles(), 0);
    }
    w.terrain.Unload();
    // Unload must return every node to the pool.
    EXPECT_EQ(TerrainParams().nodesInUse, 0);
}

TEST(TerrainRoam, FlatGroundIsCoarseFarAway)
{
    World& w = World::Get();
    ASSERT_TRUE(w.terrain.Create(2048));
    const STerrainPatch& p = w.terrain.Block(1, 1).Patch(5, 7);
    for (int k = 1; k < 32; ++k)
    {
        // Flat ground carries the same variance, 1, at every tree index from 1 to 31.
        EXPECT_EQ(p.varianceA[k], 1);
        EXPECT_EQ(p.varianceB[k], 1);
    }
    // Looking along the map from its corner: everything beyond 159 grid units stays two triangles.
    w.Look(Vec3(1, 30, 1), Vec3(1000, 2, 1000));
    // Clearing FrustumValid makes the next Render rebuild the trees for this view instead of
    // reusing stored lists.
    SRoamScene::FrustumValid() = false;
    w.terrain.Render();
    ExpectConforming(w.terrain);
    int farPatches = 0;
    for (int br = 0; br < 2; ++br)
        for (int bc = 0; bc < 2; ++bc)
            for (int i = 0; i < 32; ++i)
                for (int j = 0; j < 32; ++j)
                {
                    const STerrainPatch& patch = w.terrain.Block(br, bc).Patch(i, j);
                    // Patch centres are in grid units. A patch spans 16 cells, so its centre is at
                    // c0 + 7.5, and the 12-unit margin below exceeds the patch's half-diagonal of
                    // about 11, so every point of a counted patch is beyond 159.
                    const float cx = bc * 512 + patch.c0 + 8 - 0.5f, cz = br * 512 + patch.r0 + 8 - 0.5f;
                    if (std::hypot(cx, cz) < 159 + 12)
                        continue;
                    ++farPatches;
                    EXPECT_EQ(PatchLeaves(patch, br, bc).size(), 2u) << br << bc << " " << i << "," << j;
                }
    // The map has 4096 patches in all; most of them must be far enough away to be tested.
    EXPECT_GT(farPatches, 3000);
    w.terrain.Unload();
    EXPECT_EQ(TerrainParams().nodesInUse, 0);
}

TEST(TerrainRoam, RayPickIsTheNearestLeafHit)
{
    World& w = World::Get();
    ASSERT_TRUE(w.Load(HillField()));
    w.Look(Vec3(600, 150, 600), Vec3(900, 20, 900));
    SRoamScene::FrustumValid() = false;
    w.terrain.Render();
    const std::vector<Tri> leaves = AllLeaves(w.terrain, true);
    auto toWorld = [&](int x, int z)
    { return glm::vec3(2.0f * x, 0.02f * w.terrain.Grid().Sample(x, z) - 200.0f, 2.0f * z); };
    // A fixed seed keeps the twelve ray directions identical on every run.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-0.4f, 0.4f);
    int hits = 0;
    for (int i = 0; i < 12; ++i)
    {
        Ray ray;
        ray.origin = Vec3(600, 150, 600);
        ray.direction =
            glm::normalize(Vec3(1 + spread(random), -0.35f + 0.3f * spread(random), 1 + spread(random)));
        // Brute force over every leaf: the smallest positive hit distance is what RayPick must
        // reproduce.
        float best = 1e30f;
        for (const Tri& t : leaves)
        {
            glm::vec2 bary;
            float d;
            if (glm::intersectRayTriangle(ray.origin, ray.direction, toWorld(t.x[0], t.z[0]),
                                          toWorld(t.x[1], t.z[1]), toWorld(t.x[2], t.z[2]), bary, d) &&
                d > 0 && d < best)
                best = d;
        }
        Vec3 hit(-1, -1, -1);
        const bool picked = w.terrain.RayPick(&ray, &hit);
        // Picking must agree with brute force on whether anything is hit. The assertion stops the
        // test on the first disagreement.
        ASSERT_EQ(picked, best < 1e29f) << i;
        if (!picked)
            continue;
        ++hits;
        const Vec3 expected = ray.origin + ray.direction * best;
        // Allows 0.05 world units for float differences between the two intersection routines.
        EXPECT_NEAR(glm::distance(hit, expected), 0.0f, 0.05f) << i;
    }
    EXPECT_GT(hits, 8);
    // A ray into the sky leaves the out-parameter alone.
    Ray up{Vec3(600, 150, 600), Vec3(0, 1, 0)};
    Vec3 untouched(7, 7, 7);
    EXPECT_FALSE(w.terrain.RayPick(&up, &untouched));
    EXPECT_EQ(untouched, Vec3(7, 7, 7));
}

TEST(TerrainRender, LayerListsFollowTheLayerFlags)
{
    World& w = World::Get();
    Field f = HillField();
    f.stem = "6";
    // Ten layers: 3 has no texture and 8, 9 are never drawn; their samples fall to layer 0.
    f.layers.resize(10, {"extra.tga", 0xFF0000FF, 50, ""});
    f.layers[3].detail = "";
    // Bands cycle through all ten layers, so layers 8 and 9 and the textureless layer 3 all occur
    // in the data.
    f.layer = [](int32_t x, int32_t z) { return uint8_t(((x / 40) + (z / 56)) % 10); };
    ASSERT_TRUE(w.Load(f));
    w.Look(Vec3(500, 120, 500), Vec3(900, 20, 800));
    SRoamScene::FrustumValid() = false;
    Recorder().ClearRecording();
    w.terrain.Render();
    for (int br = 0; br < 2; ++br)
        for (int bc = 0; bc < 2; ++bc)
        {
            STerrainBlock& block = w.terrain.Block(br, bc);
            if (!block.visible)
                continue;
            // Only eight draw lists exist per block, so only layers 0 to 7 are counted.
            int32_t expected[8] = {};
            for (int i = 0; i < 32; ++i)
                for (int j = 0; j < 32; ++j)
                {
                    const STerrainPatch& p = block.Patch(i, j);
                    if (!p.visible)
                        continue;
                    for (const Tri& t : PatchLeaves(p, br, bc))
                        for (int l = 0; l < 8; ++l)
                            expected[l] += p.layerFlags[l] == 1 || (p.layerFlags[l] == 2 && t.distance < 200);
                }
            for (int l = 0; l < 8; ++l)
                EXPECT_EQ(block.layerDraws[l].primitiveCount, expected[l]) << br << bc << " layer " << l;
            EXPECT_EQ(expected[3], 0);
            EXPECT_GT(expected[0], 0);
        }
    // Each drawn layer is one indexed draw of three texture sets; the first one is opaque.
    int draws = 0;
    for (const GfxRecordedDraw& d : Recorder().Draws())
    {
        EXPECT_EQ(d.fvf, uint32_t(GFX_FVF_XYZ | GFX_FVF_TEX3));
        // 36 bytes = a 12-byte position plus three 8-byte texture coordinate pairs.
        EXPECT_EQ(d.stride, 36u);
        ++draws;
    }
    EXPECT_GT(draws, 0);
}

TEST(TerrainRender, RetessellatesOnlyWhenTheViewLeavesTheStoredFrustum)
{
    World& w = World::Get();
    ASSERT_TRUE(w.Load(HillField()));
    w.Look(Vec3(1000, 60, 1000), Vec3(1000, 40, 1300));
    // The first query after a new Look reports a change; the repeated query does not.
    EXPECT_TRUE(SRoamScene::UpdateView());
    EXPECT_FALSE(SRoamScene::UpdateView());
    // A step forward stays inside the wider, deeper volume; a quarter turn does not.
    w.Look(Vec3(1000, 60, 1005), Vec3(1000, 40, 1305));
    EXPECT_FALSE(SRoamScene::UpdateView());
    w.Look(Vec3(1000, 60, 1000), Vec3(1300, 40, 1000));
    EXPECT_TRUE(SRoamScene::UpdateView());
    // Frames without a change redraw the stored lists: same draws, buffers untouched.
    SRoamScene::FrustumValid() = false;
    w.terrain.Render();
    // A rebuilt frame fills the layer buffers; a frame that reuses the lists must leave
    // verticesUsed as it was.
    const int32_t used = STerrainRenderer::Get().LayerBuffers().verticesUsed;
    Recorder().ClearRecording();
    w.terrain.Render();
    const size_t draws = Recorder().Draws().size();
    EXPECT_GT(draws, 0u);
    EXPECT_EQ(STerrainRenderer::Get().LayerBuffers().verticesUsed, used);
    Recorder().ClearRecording();
    w.terrain.Draw();
    // Draw replays the stored lists alone and must issue the same number of draws as the reusing
    // Render.
    EXPECT_EQ(Recorder().Draws().size(), draws);
}

TEST(TerrainRender, FullListsDropTrianglesWithinTheirCapacity)
{
    World& w = World::Get();
    // Gives the renderer deliberately tiny buffers so the lists overflow on a normal view.
    ASSERT_TRUE(STerrainRenderer::Get().Init(8, 60, 60, 300));
    ASSERT_TRUE(w.Load(HillField()));
    w.Look(Vec3(1000, 60, 1000), Vec3(1000, 40, 1300));
    SRoamScene::FrustumValid() = false;
    w.terrain.Render();
    EXPECT_GT(STerrainRenderer::Get().DroppedTriangles(), 0);
    const SBufferPair& b = STerrainRenderer::Get().LayerBuffers();
    // Overflowing lists drop whole triangles but never write past their capacity.
    EXPECT_LE(b.verticesUsed, b.vertexCapacity);
    EXPECT_LE(b.indicesUsed, b.indexCapacity);
    EXPECT_GT(b.primitivesUsed, 0);
    // The renderer is a shared singleton, so the normal capacities are restored for the tests that
    // follow.
    ASSERT_TRUE(STerrainRenderer::Get().Init(8, 18000, 18000, 50000));
}

TEST(TerrainRender, TwoStagePathMultipliesTheLightMapAfterTheLayers)
{
    World& w = World::Get();
    // With only two texture stages, SetDevice must select the two-stage path. That path draws the
    // layers with two coordinate sets and adds a separate light-map pass.
    Recorder().MutableCaps().maxSimultaneousTextures = 2;
    SGraphic::GetInstance().SetDevice(w.device.get());
    ASSERT_FALSE(SGraphic::GetInstance().threeStageTexturing);
    ASSERT_TRUE(STerrainRenderer::Get().Init(8, 18000, 18000, 50000));
    ASSERT_TRUE(w.Load(HillField()));
    w.Look(Vec3(1000, 60, 1000), Vec3(1000, 40, 1300));
    SRoamScene::FrustumValid() = false;
    Recorder().ClearRecording();
    w.terrain.Render();
    int layers = 0, lightPasses = 0;
    for (const GfxRecordedDraw& d : Recorder().Draws())
    {
        if (d.fvf == uint32_t(GFX_FVF_XYZ | GFX_FVF_TEX2))
            ++layers;
        else if (d.fvf == uint32_t(GFX_FVF_XYZ | GFX_FVF_TEX1))
        {
            ++lightPasses;
            // Source factor ZERO with destination factor SRCCOLOR leaves destination * source,
            // which multiplies the drawn layers by the light map.
            EXPECT_EQ(d.render[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_ZERO));
            EXPECT_EQ(d.render[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_SRCCOLOR));
        }
    }
    EXPECT_GT(layers, 0);
    EXPECT_GT(lightPasses, 0);
    ExpectConforming(w.terrain);
    // Restores the caps and re-reads them through SetDevice so later tests get three-stage
    // texturing again.
    Recorder().MutableCaps().maxSimultaneousTextures = 8;
    SGraphic::GetInstance().SetDevice(w.device.get());
    ASSERT_TRUE(STerrainRenderer::Get().Init(8, 18000, 18000, 50000));
}

TEST(TerrainRender, DecalPatchFollowsTheGround)
{
    World& w = World::Get();
    ASSERT_TRUE(w.Load(PatternField()));
    Recorder().ClearRecording();
    w.terrain.DrawPatch(101, 203, 0.01f);
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    const GfxRecordedDraw& d = Recorder().Draws()[0];
    // The patch is 3 by 3 cells, each fanned into 4 triangles around its centre vertex: 9 * 4 =
    // 36.
    EXPECT_EQ(d.primitiveCount, 36u);
    // The patch starts at the cell before the point's: world (96, 200) - 8 = (88, 192), grid (44, 96).
    EXPECT_FLOAT_EQ(d.world[3][0], 88.0f);
    EXPECT_FLOAT_EQ(d.world[3][2], 192.0f);
    // Indexed draws keep their vertices in the bound buffer.
    const GfxVertexBuffer* stream = Recorder().State().stream;
    ASSERT_NE(stream, nullptr);
    auto y = [&](uint32_t v)
    {
        float f;
        // Vertices are 24 bytes apart with y at byte 4. memcpy reads the float without an aliasing
        // cast.
        std::memcpy(&f, stream->Bytes() + v * 24 + 4, 4);
        return f;
    };
    for (uint32_t v = 0; v < 16; ++v)
        EXPECT_EQ(y(v), float(Pattern(44 + 4 * (v % 4), 96 + 4 * (v / 4)))) << v;
    for (uint32_t v = 16; v < 25; ++v)
        EXPECT_EQ(y(v), float(Pattern(46 + 4 * ((v - 16) % 3), 98 + 4 * ((v - 16) / 3)))) << v;
    // Far or non-finite points draw nothing new and read nothing outside the grid.
    w.terrain.DrawPatch(NAN, 5, 0.01f);
    EXPECT_FALSE(w.terrain.FillPatchHeights(5000, 5));
    // The grid's last sample index is still a valid start; 5000 is not.
    EXPECT_TRUE(w.terrain.FillPatchHeights(1025, 1025));
}

TEST(TerrainField, MalformedFieldsAreRefused)
{
    World& w = World::Get();
    const Field good = PatternField();
    terrainkit::WriteField(w.root, good);
    const std::string section = terrainkit::TerrainSection(good);
    // The 513 by 513 grid takes three bytes per sample before the 4-byte layer count. Each case
    // below cuts or replaces data at a known offset from this point.
    const size_t grid = size_t(513) * 513 * 3;
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short heights", section.substr(0, 1000)},
        {"short layer bytes", section.substr(0, grid - 5)},
        {"no layer count", section.substr(0, grid + 2)},
        {"huge layer count", section.substr(0, grid) + terrainkit::Le32(65)},
        {"count of 2^31 - 1", section.substr(0, grid) + terrainkit::Le32(0x7FFFFFFF)},
        {"short layer name", section.substr(0, grid + 4 + 100)},
        {"unterminated name", section.substr(0, grid) + terrainkit::Le32(1) + std::string(256, 'g') +
                                  terrainkit::F32(64) + terrainkit::Name("x")},
        {"name with a folder", section.substr(0, grid) + terrainkit::Le32(1) +
                                   terrainkit::Name("../grass.tga") + terrainkit::F32(64) +
                                   terrainkit::Name("x")},
        {"missing detail", section.substr(0, grid) + terrainkit::Le32(1) + terrainkit::Name("none.tga") +
                               terrainkit::F32(64) + terrainkit::Name("x")},
        {"short footstep", section.substr(0, section.size() - 10)},
    };
    for (const Case& c : cases)
    {
        terrainkit::WriteFile(w.root / "data/world/bad.fld", c.bytes);
        SFile file;
        ASSERT_TRUE(file.Open("data/world/bad.fld", 0));
        // Re-creating before every load gives each malformed case a fresh terrain.
        ASSERT_TRUE(w.terrain.Create(1024));
        EXPECT_FALSE(w.terrain.LoadField("data/world", "3", "data/Terrain/detail", &file)) << c.what;
    }
    // A missing light map fails the load (after its notice).
    std::filesystem::remove(w.root / "data/world/Field/3/3_00_L.dds");
    terrainkit::WriteFile(w.root / "data/world/bad.fld", section);
    SFile file;
    ASSERT_TRUE(file.Open("data/world/bad.fld", 0));
    ASSERT_TRUE(w.terrain.Create(1024));
    EXPECT_FALSE(w.terrain.LoadField("data/world", "3", "data/Terrain/detail", &file));
    w.terrain.Unload();
}
