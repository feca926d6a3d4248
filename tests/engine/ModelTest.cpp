// Readers of the scenery model files: files written by an independent Python script, the sample
// data of mkdata from the archive, collision meshes, flip-book timing and malformed files.
#include "engine/SMeshAnimation.h"
#include "engine/SModel.h"
#include "engine/SModelAnimation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/SAIndex.h"
#include "tests/engine/EngineTestKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ModelWriter.h"

namespace
{

// Fixture for the model readers: SetUp uses EngineFixture's dir to write a texture and run a
// Python script that writes the model fixtures into data/entity/test; tests then use dir, device
// and log.
class ModelTest : public enginetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The texture the first mesh of model.smod names; ReadsTheModelFile expects it to load
        // under this name.
        dir.Write("data/entity/texture/tex.dds", mkdata::EncodeDds(mkdata::SolidImage(8, 8, 0xFF00FF00),
                                                                   mkdata::DdsFormat::A8R8G8B8, false));
        // Creates the output folder so the script has a folder to write its files into.
        dir.Write("data/entity/test/.keep", "");
        const std::string script = (testkit::SourceDir() / "tests/engine/model_fixtures.py").string();
        const std::string command = "/usr/bin/python3 " + script + " " + dir.File("data/entity/test");
        // The script gets the folder as its only argument; a non-zero exit fails SetUp, and gtest
        // then skips the test body.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Returns a generated file's raw bytes, for tests that truncate or patch them before calling
    // LoadFromMemory.
    std::string Fixture(const std::string& name) { return dir.Read("data/entity/test/" + name); }
};

const uint8_t* Bytes(const std::string& s)
{
    // Views the string's bytes without copying; the pointer stays valid only while the string
    // lives unchanged.
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST_F(ModelTest, ReadsTheModelFile)
{
    SModel model;
    ASSERT_TRUE(model.Load("data/entity/test", "model.smod"));
    EXPECT_STREQ(model.name, "model.smod");
    EXPECT_EQ(model.sphere.centre, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(model.sphere.radius, 2.0f) << "a radius below 2 becomes 2";
    EXPECT_EQ(model.collisionBox.min, Vec3(-1, -2, -3));
    EXPECT_EQ(model.collisionBox.max, Vec3(4, 5, 6));
    ASSERT_EQ(model.meshCount, 2);
    // Six vertices and two triangles over two meshes: one triangle each.
    EXPECT_EQ(model.totalVertices, 6);
    EXPECT_EQ(model.totalTriangles, 2);
    ASSERT_NE(model.meshes[0].texture, nullptr);
    EXPECT_STREQ(model.meshes[0].texture->name, "tex.dds");
    EXPECT_EQ(model.meshes[1].texture, nullptr);
    // Load alone builds no collision mesh; BuildCollisionMesh below creates it.
    EXPECT_EQ(model.collision.vertexCount, 0);

    // The meshes' corners (0, 0, 0) and (1, 1, 0) occur once in the collision mesh (the second
    // (0, 0, 0) is 0.005 off) and both triangles use them.
    ASSERT_TRUE(model.BuildCollisionMesh());
    // Six mesh vertices, two of them repeated corners, weld to 4.
    ASSERT_EQ(model.collision.vertexCount, 4);
    EXPECT_EQ(model.collision.triangleCount, 2);
    // Expected positions, in index order, of the two triangles' corners.
    const Vec3 expected[6] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model.collision.vertices[model.collision.indices[i]], expected[i]) << i;
    // The two uses of (0, 0, 0), and of (1, 1, 0), share one welded slot.
    EXPECT_EQ(model.collision.indices[0], model.collision.indices[5]);
    EXPECT_EQ(model.collision.indices[2], model.collision.indices[3]);

    // A model that has a collision mesh keeps it.
    model.BuildCollisionBox();
    EXPECT_EQ(model.collision.vertexCount, 4);
}

TEST_F(ModelTest, MeshesWithoutATextureDrawUntextured)
{
    SModel model;
    ASSERT_TRUE(model.Load("data/entity/test", "model.smod"));
    // Clears the recording so that only the draws made by Render are counted.
    device.ClearRecording();
    model.Render();
    ASSERT_EQ(device.Draws().size(), 2u);
    EXPECT_EQ(device.Draws()[0].texture0, model.meshes[0].texture->Texture());
    EXPECT_EQ(device.Draws()[1].texture0, nullptr);
    // Position, normal, diffuse colour and one set of texture coordinates per vertex.
    EXPECT_EQ(device.Draws()[0].fvf, GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    // One triangle per mesh, so one primitive per draw.
    EXPECT_EQ(device.Draws()[0].primitiveCount, 1u);
    // Release empties the model and zeroes its counts.
    model.Release();
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.totalVertices, 0);
}

TEST_F(ModelTest, ReadsTheAnimatedModelFile)
{
    SModelAnimation anim;
    ASSERT_TRUE(anim.LoadAndPrepare("data/entity/test", "anim.sani"));
    // Unlike SModel, which raises a radius below 2, the animated reader keeps the sphere as
    // stored.
    EXPECT_EQ(anim.sphere.centre, Vec3(1, 2, 3)) << "used as read";
    EXPECT_EQ(anim.sphere.radius, 4);
    EXPECT_EQ(anim.box2.max, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(anim.meshCount, 1);
    EXPECT_EQ(anim.frameCount, 3);
    EXPECT_EQ(anim.frameTime, 100);
    EXPECT_EQ(anim.meshes[0].frameCount, 3);
    // Three collision vertices read from the file, before any BuildCollisionMesh.
    EXPECT_EQ(anim.collision.vertexCount, 3) << "the stored collision mesh";
    EXPECT_EQ(anim.collision.vertices[1], Vec3(0, 1, 0));

    // Frame 2 draws its own vertices; a part without a texture keeps what stage 0 holds.
    STexture other;
    // A separately loaded texture placed on stage 0 before the render; the textureless part must
    // leave it there.
    ASSERT_TRUE(other.Load(GetTextureFolder(), "tex.dds"));
    other.SetToStage(0);
    device.ClearRecording();
    anim.Render(2);
    ASSERT_EQ(device.Draws().size(), 1u);
    // The stream bound for the draw is frame 2's own vertex buffer.
    EXPECT_EQ(device.State().stream, anim.meshes[0].frameBuffers[2].Get());
    EXPECT_EQ(device.Draws()[0].texture0, other.Texture());
    // The recording is not cleared here, so a count still at 1 shows that the out-of-range frame
    // drew nothing.
    anim.Render(3);
    EXPECT_EQ(device.Draws().size(), 1u) << "no frame 3";

    // Collision from frame 0 when the file stores none.
    anim.collision.FreeArrays();
    // Empties the collision mesh so that BuildCollisionMesh has to build it from frame 0.
    anim.collision.ResetCounts();
    ASSERT_TRUE(anim.BuildCollisionMesh());
    ASSERT_EQ(anim.collision.vertexCount, 3);
    EXPECT_EQ(anim.collision.vertices[2], Vec3(1, 1, 0));
    // Frame 0's second index points at vertex 2, (1, 1, 0).
    EXPECT_EQ(anim.collision.indices[1], 2);
}

TEST_F(ModelTest, ReadsTheDefinitionFile)
{
    // Defaults of an object that has not loaded a file.
    SMeshAnimation fresh;
    EXPECT_EQ(fresh.updateInterval, 33);
    EXPECT_EQ(fresh.spinAxis, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(fresh.spinStep, -0.0174533f);
    EXPECT_EQ(fresh.slidePause, 500);

    SMeshAnimation d;
    ASSERT_TRUE(d.Load("data/entity/test", "def.sman"));
    EXPECT_STREQ(d.name, "def.sman");
    EXPECT_EQ(d.updateInterval, 50);
    EXPECT_EQ(d.swingOn, 0);
    EXPECT_EQ(d.swingAxis, Vec3(0, 1, 0));
    EXPECT_EQ(d.swingLimit, 0.5f);
    EXPECT_EQ(d.swingStep, 0.01f);
    EXPECT_EQ(d.unused, 2.0f);
    EXPECT_EQ(d.swingPause, 120);
    EXPECT_EQ(d.orbitOn, 1);
    EXPECT_EQ(d.orbitAxis, Vec3(0, 0, 1));
    EXPECT_EQ(d.orbitStep, 0.02f);
    EXPECT_EQ(d.orbitRadius, 3.0f);
    EXPECT_EQ(d.spinOn, 0);
    EXPECT_EQ(d.spinAxis, Vec3(0, 1, 0));
    EXPECT_EQ(d.spinStep, 0.03f);
    EXPECT_EQ(d.slideOn, 1);
    EXPECT_EQ(d.slidePause, 250);
    EXPECT_EQ(d.slideDirection, Vec3(0, 0, 1));
    EXPECT_EQ(d.slideStartSpeed, 0.1f);
    EXPECT_EQ(d.slideSpeedFactor, 1.02f);
    EXPECT_EQ(d.slideDistance, 5.0f);

    // The definition file cut to 107 bytes must be refused.
    std::string shortFile = Fixture("def.sman").substr(0, 107);
    EXPECT_FALSE(d.LoadFromMemory(Bytes(shortFile), shortFile.size(), "x"));
    EXPECT_EQ(d.updateInterval, 50) << "a refused file changes nothing";
    // A missing file fails, and the log names the folder and file joined with a slash.
    EXPECT_FALSE(d.Load("data/entity/test", "missing.sman"));
    EXPECT_TRUE(log.Contains("Load False data/entity/test/missing.sman"));
}

TEST_F(ModelTest, FlipBookTiming)
{
    SModelAnimation anim;
    // Set directly: StepFrame needs only the frame count and frame time, not a loaded file.
    anim.frameCount = 10;
    anim.frameTime = 100;
    struct Case
    {
        int32_t step, steps, frame;
    };
    // Each case is step time, steps and expected frame. 150 x 4 gives frame 4, not 600 / 100 = 6,
    // so a call advances at most one frame; 100 x 10 wraps back to 0 after ten frames; 50 x 5
    // needs two steps per frame, giving 2.
    for (Case k : {Case{100, 10, 0}, Case{100, 3, 3}, Case{150, 4, 4}, Case{50, 5, 2}, Case{99, 1, 0}})
    {
        // Each case starts from frame 0 with nothing accumulated.
        int32_t frame = 0, acc = 0;
        for (int i = 0; i < k.steps; ++i)
            anim.StepFrame(frame, acc, k.step);
        EXPECT_EQ(frame, k.frame) << k.step << " x " << k.steps;
    }
}

// Replaces 4 bytes at offset with a 32-bit value.
std::string Patched(std::string s, size_t offset, int32_t v)
{
    // The string is taken by value, so each case patches a fresh copy of the fixture.
    std::memcpy(&s[offset], &v, 4);
    return s;
}

TEST_F(ModelTest, MalformedFilesAreRefused)
{
    const std::string model = Fixture("model.smod");
    const std::string anim = Fixture("anim.sani");
    SModel m;
    SModelAnimation a;
    // Every truncation, in every section.
    for (size_t n = 0; n < model.size(); ++n)
        EXPECT_FALSE(m.LoadFromMemory(Bytes(model), n, "m")) << n;
    for (size_t n = 0; n < anim.size(); ++n)
        EXPECT_FALSE(a.LoadFromMemory(Bytes(anim), n, "a")) << n;
    // Refused loads leave the objects empty.
    EXPECT_EQ(m.meshCount, 0);
    EXPECT_EQ(a.meshCount, 0);

    // Offsets in the model: mesh count 40, first name length 44, first vertex count 56,
    // first triangle count 168, its indices 172.
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // The offsets fit the layout: the name length at 44 and an 8-byte name at 48 put the vertex
    // count at 56, and 60 + 3 vertices x 36 bytes (position, normal, colour, texture coordinates)
    // gives 168. The index 3 lies past the first mesh's vertices.
    const Case modelCases[] = {
        {"huge mesh count", 40, 0x7FFFFFFF},   {"negative mesh count", 40, -1},
        {"name over 256 bytes", 44, 257},      {"negative name length", 44, -5},
        {"huge vertex count", 56, 0x7FFFFFFF}, {"huge triangle count", 168, 0x20000000},
        {"index past the vertices", 172, 3},
    };
    for (const Case& k : modelCases)
    {
        std::string bad = Patched(model, k.offset, k.value);
        EXPECT_FALSE(m.LoadFromMemory(Bytes(bad), bad.size(), "m")) << k.what;
    }
    // Offsets in the animated model: part count 40, frame count 44, triangle count 56,
    // indices 60, vertex count 66, collision flag at the end - 54, its vertex count - 50.
    const Case animCases[] = {
        {"huge part count", 40, 0x7FFFFFFF},
        {"huge frame count", 44, 0x7FFFFFFF},
        {"negative frame count", 44, -1},
        {"huge triangle count", 56, 0x7FFFFFFF},
        {"index past the vertices", 60, 3},
        {"huge vertex count", 66, 0x7FFFFFFF},
        {"huge collision vertex count", anim.size() - 50, 0x7FFFFFFF},
    };
    for (const Case& k : animCases)
    {
        std::string bad = Patched(anim, k.offset, k.value);
        EXPECT_FALSE(a.LoadFromMemory(Bytes(bad), bad.size(), "a")) << k.what;
    }
    // A collision index past its vertices.
    std::string bad = anim;
    // This byte is one of the stored collision indices; 3 is past the three collision vertices.
    bad[bad.size() - 2] = 3;
    EXPECT_FALSE(a.LoadFromMemory(Bytes(bad), bad.size(), "a"));
    // The files themselves load.
    EXPECT_TRUE(m.LoadFromMemory(Bytes(model), model.size(), "m"));
    EXPECT_TRUE(a.LoadFromMemory(Bytes(anim), anim.size(), "a"));
    // A texture name that is not a plain name is not joined to the folder.
    std::string climbing = model;
    // A name of the same 8 bytes keeps every later offset in place; the load succeeds, but the
    // texture is left unset and a warning is logged.
    climbing.replace(48, 8, std::string("../x.dd\0", 8));
    log.Clear();
    ASSERT_TRUE(m.LoadFromMemory(Bytes(climbing), climbing.size(), "m"));
    EXPECT_EQ(m.meshes[0].texture, nullptr);
    EXPECT_TRUE(log.Contains("not a plain file name"));
}

// A 16-bit index reaches only 65535, so 65536 vertices get no collision mesh, yet the load still
// succeeds.
TEST_F(ModelTest, NoCollisionMeshPast65535Vertices)
{
    mkdata::ModelSource big;
    big.box.max[0] = big.box.max[1] = big.box.max[2] = 1;
    mkdata::ModelMeshSource mesh;
    mesh.vertices.resize(65536);
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].x = float(i);
    mesh.indices = {0, 1, 65535};
    big.meshes.push_back(mesh);
    dir.Write("data/entity/test/big.smod", mkdata::EncodeModel(big));
    SModel model;
    ASSERT_TRUE(model.LoadAndPrepare("data/entity/test", "big.smod"));
    EXPECT_EQ(model.collision.vertexCount, 0);

    mkdata::AnimatedModelSource bigAnim;
    bigAnim.frameCount = 1;
    mkdata::AnimatedMeshSource part;
    part.indices = {0, 1, 65535};
    // The animated part's only frame reuses the same 65536 vertices.
    part.frames.push_back(mesh.vertices);
    bigAnim.meshes.push_back(part);
    dir.Write("data/entity/test/big.sani", mkdata::EncodeAnimatedModel(bigAnim));
    SModelAnimation anim;
    // Cleared so that the expected message can only come from this load.
    log.Clear();
    ASSERT_TRUE(anim.LoadAndPrepare("data/entity/test", "big.sani"));
    EXPECT_EQ(anim.collision.vertexCount, 0);
    EXPECT_TRUE(log.Contains("too many vertices"));
}

TEST(SampleModelsTest, LoadFromTheArchive)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    mkdata::WriteEntities(folder);
    std::string error;
    // Writes mkdata's sample entities and an index with the Wide64 layout, then loads them through
    // the index from the temporary folder.
    ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    testkit::ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(SALoadIndex());
    GfxRecordingDevice device;
    // Textures are created through the graphics singleton, so a recording device is installed
    // before any load.
    SGraphic::GetInstance().SetDevice(&device);
    {
        SModel house, tree, door, ladder;
        ASSERT_TRUE(house.LoadAndPrepare("data/entity/building", "House.SMOD"));
        EXPECT_EQ(house.collision.vertexCount, 8) << "the stored box";
        // Half the diagonal of a 9 x 7 x 9 box.
        EXPECT_NEAR(house.sphere.radius, Length(Vec3(9, 7, 9)) / 2, 1e-5f);
        ASSERT_TRUE(tree.LoadAndPrepare("data/entity/tree", "Tree.SMOD"));
        EXPECT_EQ(tree.collision.vertexCount, 16) << "two boxes of 24 vertices welded to their corners";
        EXPECT_EQ(tree.collision.triangleCount, 24);
        ASSERT_TRUE(door.LoadAndPrepare("data/entity/object", "Door.SMOD"));
        // Loaded without LoadAndPrepare, so BuildCollisionBox2 is the call that builds the
        // collision mesh.
        ASSERT_TRUE(ladder.Load("data/entity/object", "Ladder.SMOD"));
        ladder.BuildCollisionBox2();
        EXPECT_EQ(ladder.collision.vertexCount, 8);
        SModelAnimation flag;
        ASSERT_TRUE(flag.LoadAndPrepare("data/entity/vani", "Flag.SANI"));
        EXPECT_EQ(flag.frameCount, 8);
        EXPECT_EQ(flag.collision.vertexCount, 15);
        SMeshAnimation windmill;
        ASSERT_TRUE(windmill.Load("data/entity/mani", "Windmill.SMAN"));
        EXPECT_EQ(windmill.swingOn, 0);
        // Every texture of the scenery loaded once.
        EXPECT_EQ(EngineTextureList().loadedCount, 6);
        for (const SModel* m : {&house, &tree, &door, &ladder})
            for (int i = 0; i < m->meshCount; ++i)
                EXPECT_NE(m->meshes[i].texture, nullptr) << m->name;
    }
    // Releases the textures while the device is still installed, then removes it and frees the
    // index.
    EngineTextureList().ReleaseAll();
    SGraphic::GetInstance().SetDevice(nullptr);
    SAFreeIndex();
}

} // namespace
