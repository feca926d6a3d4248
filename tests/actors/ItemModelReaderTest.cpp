// Static meshes (.3DO) and item model lists (.ITM): files written by an independent Python
// script, key-frame interpolation against numpy, malformed variants refused, mkdata's lists, and
// the lazy loading that feature 21 turns off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "actors/models/C3DOMesh.h"
#include "actors/models/CObjectData.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "tests/actors/ActorModelKit.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ItemModelWriter.h"

namespace
{

using actortest::Patch32;

std::string ItemPy(const std::string& name)
{
    // This returns one named file produced by the Python fixture script.
    return actortest::PythonFixtures::Get("item_model_fixtures.py").File(name);
}

int32_t DecodeMesh(C3DOMesh& mesh, const std::string& bytes)
{
    // Decode returns 1 when it accepts the bytes and 0 when it refuses them.
    return mesh.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int32_t DecodeItems(CObjectData& list, const std::string& bytes)
{
    // "data/x" is the folder joined into every mesh and texture path, so a stored "hilt.3DO"
    // becomes "data/x/3DO/hilt.3DO".
    return list.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "data/x");
}

float FloatAt(const std::string& bytes, size_t offset)
{
    float f;
    // memcpy reads the four bytes at any offset without an aligned float access; the value is
    // taken in host byte order.
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

// A mesh of one vertex whose key frames put it at x = the key's index.
std::string OneVertexMesh(std::vector<int32_t> keyFrames, int32_t endFrame)
{
    mkdata::StaticMeshSource m;
    m.vertices.resize(1);
    m.endFrame = endFrame;
    for (size_t k = 0; k < keyFrames.size(); ++k)
        m.frames.push_back({keyFrames[k], {{float(k), 0, 0, 0, 1, 0}}});
    return mkdata::Encode3do(m);
}

class ItemModelReaderTest : public actortest::ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // When the Python fixtures could not be produced, every test in this fixture fails at
        // setup.
        ASSERT_TRUE(actortest::PythonFixtures::Get("item_model_fixtures.py").ok);
    }
};

TEST_F(ItemModelReaderTest, ReadsTheKeyFramedMeshWrittenInPython)
{
    C3DOMesh mesh;
    const std::string file = ItemPy("item.3DO");
    ASSERT_EQ(DecodeMesh(mesh, file), 1);
    EXPECT_EQ(mesh.vertexCount, 4);
    EXPECT_EQ(mesh.faceCount, 2);
    EXPECT_EQ(mesh.indexCount, 6);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.endFrame, 30);
    ASSERT_EQ(mesh.frameCount, 3);
    EXPECT_EQ(mesh.frames[2].frame, 30);
    // The stored vertices follow the 9-byte header: x of vertex 0, v of vertex 2.
    EXPECT_EQ(mesh.vertices[0].x, FloatAt(file, 13));
    EXPECT_EQ(mesh.vertices[2].v, 1.0f);
    // Key frame 1 of vertex 3: after the mesh, end frame, count, key 0 and the frame number.
    const size_t key1 = 13 + 4 * 32 + 4 + 12 + 8 + (4 + 4 * 24) + 4;
    // positions[9] is x of vertex 3 (3 x 3). normals[11] is its third normal component, which is
    // the sixth float of its 24-byte record, hence +20.
    EXPECT_EQ(mesh.frames[1].positions[9], FloatAt(file, key1 + 3 * 24));
    EXPECT_EQ(mesh.frames[1].normals[11], FloatAt(file, key1 + 3 * 24 + 20));
}

TEST_F(ItemModelReaderTest, InterpolationMatchesNumpy)
{
    C3DOMesh mesh;
    ASSERT_EQ(DecodeMesh(mesh, ItemPy("item.3DO")), 1);
    const std::string expected = ItemPy("interp.bin");
    // Each record is one float time followed by four vertices of six floats: 4 + 96 = 100 bytes.
    const size_t record = 4 + 4 * 24;
    ASSERT_EQ(expected.size() % record, 0u);
    for (size_t at = 0; at < expected.size(); at += record)
    {
        const float t = FloatAt(expected, at);
        // Animate returns 0 when the time stays inside the animation.
        EXPECT_EQ(mesh.Animate(t), 0) << t;
        for (size_t v = 0; v < 4; ++v)
        {
            const STATIC_VERTEX& got = mesh.vertices[v];
            const float values[6] = {got.x, got.y, got.z, got.nx, got.ny, got.nz};
            for (size_t c = 0; c < 6; ++c)
                EXPECT_FLOAT_EQ(values[c], FloatAt(expected, at + 4 + (v * 6 + c) * 4))
                    << "t " << t << " vertex " << v << " component " << c;
        }
    }
}

TEST_F(ItemModelReaderTest, AnimateWrapsOnlyPastTheEndFrame)
{
    C3DOMesh mesh;
    ASSERT_EQ(DecodeMesh(mesh, ItemPy("item.3DO")), 1);
    EXPECT_EQ(mesh.Animate(30.0f), 0);
    EXPECT_EQ(mesh.time, 30.0f);
    EXPECT_EQ(mesh.vertices[1].x, mesh.frames[2].positions[3]) << "the vertices of frame 30";
    // Past the end frame, Animate wraps to time 0 (not to 0.5) and returns 1; exactly at frame 30
    // it neither wraps nor returns 1.
    EXPECT_EQ(mesh.Animate(30.5f), 1);
    EXPECT_EQ(mesh.time, 0.0f);
    EXPECT_EQ(mesh.vertices[1].x, mesh.frames[0].positions[3]) << "the vertices of frame 0";

    // Without key frames nothing moves and nothing wraps.
    C3DOMesh plain;
    ASSERT_EQ(DecodeMesh(plain, ItemPy("plain.3DO")), 1);
    // A copy of the stored vertices is taken so that a byte comparison can show Animate left them
    // untouched.
    const std::vector<STATIC_VERTEX> stored = plain.vertices;
    EXPECT_EQ(plain.Animate(50.0f), 0);
    EXPECT_EQ(std::memcmp(plain.vertices.data(), stored.data(), stored.size() * sizeof(STATIC_VERTEX)), 0);
}

TEST_F(ItemModelReaderTest, SingleAndRepeatedKeyFramesHold)
{
    const struct
    {
        std::vector<int32_t> keys;
        float t;
        float x; // the vertex's x: the index of the key frame it shows
    } cases[] = {
        {{5}, 0.0f, 0.0f},           {{5}, 5.0f, 0.0f},          {{5}, 9.0f, 0.0f},
        {{0, 5, 5, 20}, 5.0f, 1.0f}, {{0, 10, 20}, 15.0f, 1.5f},
    };
    for (const auto& c : cases)
    {
        C3DOMesh mesh;
        ASSERT_EQ(DecodeMesh(mesh, OneVertexMesh(c.keys, 30)), 1);
        mesh.Animate(c.t);
        EXPECT_TRUE(std::isfinite(mesh.vertices[0].x)) << c.keys.size() << " keys at t " << c.t;
        EXPECT_FLOAT_EQ(mesh.vertices[0].x, c.x) << c.keys.size() << " keys at t " << c.t;
    }
}

TEST_F(ItemModelReaderTest, MalformedMeshesAreRefused)
{
    const std::string good = ItemPy("item.3DO");
    // Offsets: name length 0, vertex count 9, face count 141, end frame 157, key count 161.
    const size_t kFaces = 9 + 4 + 4 * 32, kKeys = kFaces + 4 + 12 + 4;
    std::string badIndex = good;
    // kFaces + 4 is where the index data starts, and byte +2 lies inside the second index.
    badIndex[kFaces + 4 + 2] = 4; // the second index names vertex 4 of 4
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"name length 261", Patch32(good, 0, 261)},
        {"negative name length", Patch32(good, 0, -1)},
        {"vertices past the end", Patch32(good, 5 + 4, 0x7FFFFFFF)},
        {"negative vertex count", Patch32(good, 9, -4)},
        {"faces past the end", Patch32(good, kFaces, 0x10000000)},
        {"key frames past the end", Patch32(good, kKeys, 4)},
        {"a huge key count", Patch32(good, kKeys, 0x7FFFFFFF)},
        {"an index at the vertex count", badIndex},
    };
    for (const auto& c : cases)
    {
        C3DOMesh mesh;
        EXPECT_EQ(DecodeMesh(mesh, c.bytes), 0) << c.what;
        // A refused mesh keeps no partial data: it is empty and has no key frames.
        EXPECT_TRUE(mesh.IsEmpty()) << c.what;
        EXPECT_TRUE(mesh.frames.empty()) << c.what;
    }
    // Every strict prefix of the good file must be refused, including the empty one.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        C3DOMesh mesh;
        EXPECT_EQ(DecodeMesh(mesh, good.substr(0, cut)), 0) << "cut at " << cut;
    }
}

TEST_F(ItemModelReaderTest, ReadsTheItemListWrittenInPython)
{
    CObjectData list;
    ASSERT_EQ(DecodeItems(list, ItemPy("list.ITM")), 1);
    EXPECT_EQ(list.meshCount, 2);
    EXPECT_EQ(list.textureCount, 2);
    ASSERT_EQ(list.entryCount, 3);
    EXPECT_STREQ(list.meshes[1]->path, "data/x/3DO/hilt.3DO");
    EXPECT_STREQ(list.textures[0]->path, "data/x/DDS/blade.dds");

    // Entry 0 is 24 bytes, entry 1 carries the 16-byte trail block (40 bytes), entry 2 starts right
    // after it.
    const ITM_ENTRY& plain = *list.Entry(0);
    EXPECT_EQ(plain.textureIndex, 1);
    EXPECT_EQ(plain.glowKind, -1);
    EXPECT_EQ(plain.hasTrail, 0);
    EXPECT_EQ(plain.solid, 1);
    const ITM_ENTRY& trail = *list.Entry(1);
    EXPECT_EQ(trail.glowKind, 4);
    EXPECT_EQ(trail.trailKind, 7);
    EXPECT_EQ(trail.hasTrail, 1);
    EXPECT_EQ(trail.reserved, 99);
    EXPECT_EQ(trail.trailColour[0], 10);
    EXPECT_EQ(trail.trailColour[2], 30);
    EXPECT_EQ(trail.trailBase, 0.25f);
    EXPECT_EQ(trail.trailTip, 1.5f);
    EXPECT_EQ(trail.solid, 0);
    const ITM_ENTRY& after = *list.Entry(2);
    EXPECT_EQ(after.meshIndex, 1);
    EXPECT_EQ(after.glowKind, 2);
    EXPECT_EQ(after.solid, 1);

    // Out-of-range indices return null on both sides, below zero and at or above the count.
    EXPECT_EQ(list.Entry(3), nullptr);
    EXPECT_EQ(list.Entry(-1), nullptr);
    EXPECT_EQ(list.Mesh(2), nullptr);
    EXPECT_EQ(list.Texture(-1), nullptr);
    // With the default feature table, Decode only records the paths and holds no reference to any
    // mesh.
    EXPECT_EQ(list.meshes[0]->refs, 0) << "feature 21 is off";
}

TEST_F(ItemModelReaderTest, MalformedItemListsAreRefused)
{
    const std::string good = ItemPy("list.ITM");
    std::string badMagic = good;
    badMagic[2] = 'N';
    std::string folderName = good;
    // This overwrites five bytes of the first name at offset 11, giving it a folder part, which
    // the decoder must refuse.
    folderName.replace(11, 5, "../bl"); // "../bl.3DO"
    std::string noZero = good;
    noZero[11 + 9] = 'x'; // the first name's stored zero: the last byte still ends the name
    const struct
    {
        const char* what;
        std::string bytes;
        int32_t result;
    } cases[] = {
        {"another magic", badMagic, 0},
        {"a name of 261 bytes", Patch32(good, 7, 261), 0},
        {"a negative mesh count", Patch32(good, 3, -1), 0},
        {"a mesh count past the end", Patch32(good, 3, 0x7FFFFFFF), 0},
        {"a name with a folder", folderName, 0},
        {"an entry count past the end", Patch32(good, good.size() - 3 * 24 - 16 - 4, 40), 0},
        {"a name whose last byte is not zero", noZero, 1},
    };
    for (const auto& c : cases)
    {
        CObjectData list;
        EXPECT_EQ(DecodeItems(list, c.bytes), c.result) << c.what;
        // A refusal clears all three counts, so no half-read list survives.
        if (c.result == 0)
            EXPECT_EQ(list.entryCount + list.meshCount + list.textureCount, 0) << c.what;
        else
            EXPECT_STREQ(list.meshes[0]->path, "data/x/3DO/blade.3DO") << c.what;
    }
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        CObjectData list;
        EXPECT_EQ(DecodeItems(list, good.substr(0, cut)), 0) << "cut at " << cut;
    }
}

TEST_F(ItemModelReaderTest, ReadsMkdataListsAndMeshes)
{
    mkdata::DataFolder folder;
    mkdata::WriteItemModels(folder);
    for (const char* file : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13",
                             "14", "15", "19", "34"})
    {
        const std::string bytes = folder.Get(std::string("data/Item/") + file + ".ITM");
        CObjectData list;
        ASSERT_EQ(DecodeItems(list, bytes), 1) << file;
        EXPECT_EQ(list.entryCount, 8) << file;
        bool glows[5] = {};
        for (const ITM_ENTRY& e : list.entries)
        {
            ASSERT_NE(list.Mesh(e.meshIndex), nullptr) << file;
            ASSERT_NE(list.Texture(e.textureIndex), nullptr) << file;
            // Glow kinds outside 0..4, such as -1, are skipped rather than indexing past the
            // array.
            if (e.glowKind >= 0 && e.glowKind <= 4)
                glows[e.glowKind] = true;
        }
        EXPECT_TRUE(glows[0] && glows[1] && glows[2] && glows[3] && glows[4]) << file << ": every glow kind";
        for (const auto& mesh : list.meshes)
        {
            // This strips the prefix that DecodeItems joined on, leaving the bare file name to
            // look up under data/Item/3DO.
            const std::string name = std::string(mesh->path).substr(std::strlen("data/x/3DO/"));
            C3DOMesh read;
            EXPECT_EQ(DecodeMesh(read, folder.Get("data/Item/3DO/" + name)), 1) << name;
            EXPECT_GT(read.faceCount, 0) << name;
        }
    }
    C3DOMesh bow;
    ASSERT_EQ(DecodeMesh(bow, folder.Get("data/Item/3DO/item13_a.3DO")), 1);
    EXPECT_EQ(bow.frameCount, 3) << "the bow draws its string";
    for (const char* model :
         {"drop_item001", "drop_item002", "drop_item003", "drop_item004", "gold", "arrow"})
    {
        C3DOMesh mesh;
        EXPECT_EQ(DecodeMesh(mesh, folder.Get(std::string("data/Item/3DO/") + model + ".3DO")), 1) << model;
        EXPECT_FALSE(folder.Get(std::string("data/Item/DDS/") + model + ".DDS").empty()) << model;
    }
    EXPECT_FALSE(folder.Get("data/Item/DDS/reflection.dds").empty());
}

TEST_F(ItemModelReaderTest, FeatureTwentyOneDecidesWhenMeshesLoad)
{
    Serve("data/x/list.ITM", ItemPy("list.ITM"));
    for (const char* mesh : {"data/x/3DO/blade.3DO", "data/x/3DO/hilt.3DO"})
        Serve(mesh, ItemPy("item.3DO"));
    for (const char* texture : {"data/x/DDS/blade.dds", "data/x/DDS/hilt.dds"})
        Serve(texture,
              mkdata::EncodeDds(mkdata::SolidImage(4, 4, 0xFF808080), mkdata::DdsFormat::A8R8G8B8, false));
    // The renderer is created after the files are served and before any Load.
    CreateRenderer(true);

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable table(&features);
    for (bool holding : {false, true})
    {
        // With feature 21 on, Load takes a reference to every mesh and loads every texture at
        // once. With it off, only the paths are kept.
        features.Set(21, holding);
        CObjectData list;
        ASSERT_EQ(list.Load("data/x", "list.ITM"), 1);
        for (int32_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(list.Mesh(i)->refs, holding ? 1 : 0) << holding;
            EXPECT_EQ(list.Mesh(i)->IsEmpty(), !holding) << holding;
            EXPECT_EQ(list.Texture(i)->texture != nullptr, holding) << holding;
        }
        // First use loads; the last release frees again.
        C3DOMesh& mesh = *list.Mesh(0)->AddRef();
        EXPECT_EQ(mesh.vertexCount, 4);
        EXPECT_TRUE(mesh.vertexBuffer && mesh.indexBuffer);
        mesh.Release();
        EXPECT_EQ(mesh.IsEmpty(), !holding);
    }
}

TEST_F(ItemModelReaderTest, DrawIssuesOneIndexedTriangleList)
{
    Serve("data/x/item.3DO", ItemPy("item.3DO"));
    CreateRenderer(true);
    C3DOMesh mesh;
    mesh.SetPath("data/x", "item.3DO");
    // Loading a missing path fails and leaves the mesh empty, so the first Draw issues nothing;
    // AddRef then loads from the path given to SetPath.
    EXPECT_EQ(mesh.Load("data/missing.3DO"), 0);
    mesh.Draw();
    mesh.AddRef();
    mesh.Draw();
    auto* device = static_cast<GfxRecordingDevice*>(TheRenderer.Device());
    ASSERT_EQ(device->Draws().size(), 1u) << "the missing file draws nothing";
    // The two faces go out as a single indexed draw of 2 triangles.
    EXPECT_EQ(device->Draws()[0].primitiveCount, 2u);
}

} // namespace
