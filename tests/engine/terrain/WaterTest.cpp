// The sea plane: its corners and texture repeats, the water file and the frame animation; the
// sample fields and their sea read from the sample archive.

#include <gtest/gtest.h>

#include "engine/GeometryBuilder.h"
#include "engine/SAIndex.h"
#include "engine/SRoamScene.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/engine/terrain/TerrainWorld.h"
#include "tools/mkdata/TerrainWriter.h"

using namespace terraintest;

namespace
{

// Locks the whole buffer (offset and size 0) read-only and copies its first six vertices. Those
// are the four corners, near-near, near-far, far-near and far-far, followed by the first two
// again, as the table in the test below lists them.
std::vector<GroundQuadVertex> PlaneVertices(SWater& water)
{
    void* data = nullptr;
    EXPECT_EQ(water.plane.vertexBuffer->Lock(0, 0, &data, GFX_LOCK_READONLY), GFX_OK);
    std::vector<GroundQuadVertex> v(static_cast<GroundQuadVertex*>(data),
                                    static_cast<GroundQuadVertex*>(data) + 6);
    water.plane.vertexBuffer->Unlock();
    return v;
}

// The header is the tile 128, the colour, 100 and the frame count, followed by one name per frame.
// Names stop at 70, so a count of 65 still gives a bounded file, and a negative count writes no
// names at all.
std::string WaterFile(int32_t frames, const std::string& name = "sea0.tga")
{
    std::string s = terrainkit::F32(128) + terrainkit::Le32(0x80FFFFFF) + terrainkit::Le32(100) +
                    terrainkit::Le32(uint32_t(frames));
    for (int32_t i = 0; i < frames && i < 70; ++i)
        s += terrainkit::Name(name);
    return s;
}

} // namespace

TEST(Water, SizeAndTileMoveOnlyTheFarCorners)
{
    World::Get(); // the device
    SSeaScene sea;
    ASSERT_TRUE(sea.Create(1024, 256, 0x50FFFFFF, 100));
    auto v = PlaneVertices(sea);
    // After Create(1024, 256, ...), the far corner already sits at 3072, and it repeats the
    // texture 12 times, which is 3072 over the tile of 256.
    EXPECT_FLOAT_EQ(v[3].x, 3072.0f);
    EXPECT_FLOAT_EQ(v[3].u, 12.0f);
    sea.SetSize(3072);
    sea.SetTileSize(256);
    v = PlaneVertices(sea);
    const float far = 3072, repeat = 12;
    // The near corners stay at -2048 with texture coordinate 0, so only the far x and z values and
    // their repeat count follow the size and the tile.
    const GroundQuadVertex expected[6] = {{-2048, 0, -2048, 0, 0, 0},    {-2048, 0, far, 0, 0, repeat},
                                          {far, 0, -2048, 0, repeat, 0}, {far, 0, far, 0, repeat, repeat},
                                          {-2048, 0, -2048, 0, 0, 0},    {-2048, 0, far, 0, 0, repeat}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v[i].z, expected[i].z) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i].v) << i;
        // The colour given to Create survives SetSize and SetTileSize on every vertex.
        EXPECT_EQ(v[i].diffuse, 0x50FFFFFFu) << i;
    }
}

TEST(Water, FramesAdvanceOnTheSeventhSixteenMillisecondStep)
{
    World& w = World::Get();
    terrainkit::Field f;
    f.stem = "8";
    f.water = "anim.wtr";
    f.waterFrames = {0xFF000010, 0xFF000020, 0xFF000030};
    ASSERT_TRUE(w.Load(f));
    SSeaScene& sea = w.sea;
    ASSERT_EQ(sea.frameCount, 3);
    EXPECT_STREQ(sea.frames[1].name, "sea1.dds");
    auto& recorder = static_cast<GfxRecordingDevice&>(*w.device);
    std::vector<int32_t> frames;
    for (int i = 0; i < 15; ++i)
    {
        // Cleared on each step so that Draws holds only this step's draw, which must be exactly
        // one triangle strip with the current frame's texture and source-alpha blending.
        recorder.ClearRecording();
        sea.Render(16);
        frames.push_back(sea.currentFrame);
        ASSERT_EQ(recorder.Draws().size(), 1u);
        const GfxRecordedDraw& d = recorder.Draws()[0];
        EXPECT_EQ(d.type, GFX_PT_TRIANGLESTRIP);
        EXPECT_EQ(d.texture0, sea.frames[size_t(sea.currentFrame)].Texture());
        EXPECT_EQ(d.render[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
        EXPECT_EQ(d.render[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVSRCALPHA));
    }
    // The first change comes on the 7th step (112 ms) and the next on the 14th. Each change
    // therefore takes seven fresh 16 ms steps, and the time left over at a change is not carried
    // into the next frame.
    const std::vector<int32_t> expected = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    EXPECT_EQ(frames, expected);
}

TEST(Water, MalformedFilesAreRefused)
{
    World& w = World::Get();
    // The good cases name sea0.tga, yet they load with only this sea0.dds on disk.
    terrainkit::WriteFile(w.root / "data/entity/water/sea0.dds", terrainkit::Solid(8, 8, 0xFF0000FF));
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"good", WaterFile(2), true},
        {"empty names", WaterFile(2, ""), true},
        {"64 frames", WaterFile(64), true},
        {"short header", WaterFile(2).substr(0, 10), false},
        {"65 frames", WaterFile(65), false},
        {"negative count", WaterFile(-1), false},
        {"short names", WaterFile(2).substr(0, 16 + 300), false},
        {"unterminated name", WaterFile(1, std::string(256, 'a')), false},
        {"name with a folder", WaterFile(1, "../sea0.tga"), false},
        {"missing frame", WaterFile(1, "gone.tga"), false},
    };
    for (const Case& c : cases)
    {
        terrainkit::WriteFile(w.root / "data/entity/water/case.wtr", c.bytes);
        SSeaScene sea;
        ASSERT_TRUE(sea.Create(1024, 256, 0x50FFFFFF, 100));
        EXPECT_EQ(sea.Load("data/entity/water", "case.wtr"), c.loads) << c.what;
        // Even a refused file leaves at most 64 frames, and the two 200 ms renders then advance
        // the animation over whatever state the load left behind.
        EXPECT_LE(sea.frameCount, 64) << c.what;
        sea.Render(200);
        sea.Render(200);
    }
    SSeaScene sea;
    ASSERT_TRUE(sea.Create(1024, 256, 0x50FFFFFF, 100));
    EXPECT_FALSE(sea.Load("data/entity/water", "absent.wtr"));
}

TEST(SampleData, FieldsLoadFromTheSampleArchive)
{
    World& w = World::Get();
    mkdata::DataFolder folder;
    mkdata::WriteTerrain(folder);
    std::string error;
    ASSERT_TRUE(folder.Write(w.root, mkdata::IndexLayout::Wide64, &error)) << error;
    // Only the archive: nothing loose to fall back to.
    std::filesystem::remove_all(w.root / "data");
    // The index is read from the working folder, which the World set to root.
    ASSERT_TRUE(SALoadIndex());
    for (const char* stem : {"1", "2"})
    {
        SCOPED_TRACE(stem);
        ASSERT_TRUE(terrainkit::LoadField(stem, w.terrain, &w.sea));
        EXPECT_EQ(w.sea.frameCount, 8);
        EXPECT_GE(STerrainRenderer::Get().LayerCount(), 3);
        for (int32_t i = 0; i < STerrainRenderer::Get().LayerCount(); ++i)
            EXPECT_TRUE(STerrainRenderer::Get().Layer(i)->IsTextured()) << i;
        EXPECT_NE(w.terrain.Block(0, 0).lightMap.Texture(), nullptr);
        w.Look(Vec3(500, 80, 300), Vec3(600, 20, 600));
        SRoamScene::FrustumValid() = false;
        w.terrain.Render();
    }
    // The lake of the larger field lies below 0; the bank rises steeply.
    EXPECT_LT(w.terrain.GetHeight(1400, 1400), 0.0f);
    EXPECT_GT(w.terrain.GetHeight(622, 200) - w.terrain.GetHeight(598, 200), 30.0f);
    // Unloading the field and freeing the index keep this archive from outliving the test in the
    // shared World.
    w.terrain.Unload();
    SAFreeIndex();
}
