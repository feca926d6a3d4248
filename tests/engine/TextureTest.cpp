// Engine textures, the texture list and the quad builders on the recording device; mkdata's DDS
// files read back by Pillow.
#include "engine/GeometryBuilder.h"
#include "engine/STextureList.h"
#include "engine/ScreenQuad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/engine/EngineTestKit.h"
#include "tests/kit/PythonOracle.h"
#include "tools/mkdata/ImageWriter.h"

namespace
{

class TextureTest : public enginetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        const std::string dds =
            mkdata::EncodeDds(mkdata::SolidImage(32, 32, 0xFF336699), mkdata::DdsFormat::A8R8G8B8, true);
        for (const char* name : {"a.dds", "b.dds", "wall.dds"})
            dir.Write(std::string("data/entity/texture/") + name, dds);
    }
    STextureList list;
};

// Load returns the same object for the same path and does not load it again. After two loads of
// a.dds, loadedCount and list.count are both 1; b.dds gets a new object and loadedCount becomes 2.
TEST_F(TextureTest, TheListSharesByPathAndLoadsOnce)
{
    STexture* a = list.Load(GetTextureFolder(), "a.dds");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "a.dds");
    // The stored path joins the texture folder and the name with backslashes.
    EXPECT_STREQ(a->path, "data\\entity\\texture\\a.dds");
    EXPECT_EQ(list.Load(GetTextureFolder(), "a.dds"), a);
    EXPECT_EQ(list.loadedCount, 1);
    EXPECT_EQ(list.list.count, 1);
    EXPECT_NE(list.Load(GetTextureFolder(), "b.dds"), a);
    EXPECT_EQ(list.loadedCount, 2);
}

// With replaceExtension set, Load swaps the asked name's extension for `extension` before it looks
// up the file. It does the swap on a copy, so the caller's text is unchanged.
TEST_F(TextureTest, ExtensionReplacementWorksOnACopy)
{
    list.replaceExtension = true;
    list.extension = "dds";
    struct Case
    {
        const char* asked;
        const char* loaded; // null: nothing loads
    };
    // "a.tga" loads "a.dds", and "wall.bmp" shows a longer stem keeping its letters. "ab.t" is not
    // changed, and since no file of that name exists, Load returns null.
    for (Case k : {Case{"a.tga", "a.dds"}, Case{"wall.bmp", "wall.dds"}, Case{"ab.t", nullptr}})
    {
        // The caller's name sits in a writable buffer, so a Load that wrote into it would show in
        // the check that follows.
        char name[16];
        std::strcpy(name, k.asked);
        STexture* t = list.Load(GetTextureFolder(), name);
        EXPECT_STREQ(name, k.asked) << "the caller's text stays";
        if (k.loaded)
        {
            ASSERT_NE(t, nullptr) << k.asked;
            EXPECT_STREQ(t->name, k.loaded);
        }
        else
            EXPECT_EQ(t, nullptr) << "ab.t is too short to be changed, and there is no such file";
    }
}

TEST_F(TextureTest, AFailedLoadLeavesListAndPoolAsTheyWere)
{
    // Loading, releasing and loading again leaves a released object in the pool. The FreeCount
    // taken next would then change if a failed load took an object and did not hand it back.
    ASSERT_NE(list.Load(GetTextureFolder(), "a.dds"), nullptr);
    list.ReleaseAll();
    ASSERT_NE(list.Load(GetTextureFolder(), "a.dds"), nullptr);
    int pooled = list.pool.FreeCount();
    // The log is cleared here so the later Contains check sees only what the failed loads wrote.
    log.Clear();
    // A missing file and a name that climbs out of the folder with ".." must both return null and
    // leave the list count, loadedCount and pool as they were.
    for (const char* bad : {"missing.dds", "../a.dds"})
    {
        EXPECT_EQ(list.Load(GetTextureFolder(), bad), nullptr) << bad;
        EXPECT_EQ(list.list.count, 1);
        EXPECT_EQ(list.loadedCount, 1);
        EXPECT_EQ(list.pool.FreeCount(), pooled);
    }
    EXPECT_TRUE(log.Contains("Load False data\\entity\\texture\\missing.dds"));
    // A name the 256-byte fields cannot hold is refused, not cut.
    std::string longName(300, 'x');
    EXPECT_EQ(list.Load(GetTextureFolder(), longName.c_str()), nullptr);
}

// ReleaseAll empties the list and clears each texture's device texture and path. It keeps the
// STexture objects themselves, so a stays readable here.
TEST_F(TextureTest, ObjectsAreReusedAfterReleaseAll)
{
    STexture* a = list.Load(GetTextureFolder(), "a.dds");
    STexture* b = list.Load(GetTextureFolder(), "b.dds");
    ASSERT_TRUE(a && b);
    list.ReleaseAll();
    EXPECT_EQ(list.loadedCount, 0);
    EXPECT_EQ(list.list.count, 0);
    EXPECT_EQ(a->Texture(), nullptr);
    EXPECT_STREQ(a->path, "");
    // The pool's own object first, then a: the textures of the next zone reuse the objects.
    STexture* first = list.Load(GetTextureFolder(), "wall.dds");
    STexture* second = list.Load(GetTextureFolder(), "b.dds");
    // The first load after the release gets an object other than a. The second gets a back, now
    // named b.dds.
    EXPECT_NE(first, a);
    EXPECT_EQ(second, a);
    EXPECT_STREQ(second->name, "b.dds");
}

// The size setting decides the width the 32x32 source is loaded at. Load uses the setting itself
// and LoadDetail uses twice it, so 64 gives 64 and 128. With -1, both keep the file's 32.
TEST_F(TextureTest, TextureSizesFollowTheQualitySetting)
{
    struct Case
    {
        int32_t size;
        uint32_t plain, detail;
    };
    for (Case k : {Case{64, 64, 128}, Case{128, 128, 256}, Case{-1, 32, 32}})
    {
        SetTextureSize(k.size);
        // Standalone textures outside the list load from scratch under each new setting.
        STexture t, d;
        ASSERT_TRUE(t.Load(GetTextureFolder(), "a.dds"));
        ASSERT_TRUE(d.LoadDetail(GetTextureFolder(), "a.dds"));
        EXPECT_EQ(t.Texture()->Width(), k.plain) << k.size;
        EXPECT_EQ(d.Texture()->Width(), k.detail) << k.size;
        EXPECT_EQ(d.Texture()->Height(), k.detail) << k.size;
    }
}

// A failed load returns false and leaves path empty. SetToStage on such a texture binds null to
// the stage.
TEST_F(TextureTest, FailedTexturesReportAndSetNoTexture)
{
    STexture t;
    EXPECT_FALSE(t.LoadDetail(GetTextureFolder(), "missing.dds"))
        << "a failed detail texture ends a layer list";
    EXPECT_STREQ(t.path, "");
    EXPECT_FALSE(t.Load(GetTextureFolder(), "missing.dds"));
    STexture good;
    ASSERT_TRUE(good.Load(GetTextureFolder(), "a.dds"));
    // The good texture is bound first so stage 1 holds something; the null read afterwards then
    // shows that t cleared it.
    good.SetToStage(1);
    EXPECT_EQ(device.GetTexture(1), good.Texture());
    t.SetToStage(1);
    EXPECT_EQ(device.GetTexture(1), nullptr);
}

// SetRect builds a 4-vertex strip of 2 triangles and moves each corner half a pixel up and left. A
// rect at 0,0 of 800x600 therefore spans -0.5..799.5 and -0.5..599.5.
TEST_F(TextureTest, ScreenQuadCornersSitHalfAPixelUpAndLeft)
{
    ScreenQuad quad;
    quad.SetRect(0, 0, 800, 600, 1, 2, 3, 4);
    ASSERT_TRUE(quad.buffer.vertexBuffer);
    EXPECT_EQ(quad.buffer.primitivesUsed, 2);
    device.ClearRecording();
    quad.Draw();
    ASSERT_EQ(device.Draws().size(), 1u);
    const GfxRecordedDraw& d = device.Draws()[0];
    EXPECT_EQ(d.type, GFX_PT_TRIANGLESTRIP);
    EXPECT_EQ(d.fvf, kScreenQuadFvf);
    ASSERT_EQ(d.vertexCount, 4u);
    // The corners run bottom-left, top-left, bottom-right, top-right, with uv 0,1 / 0,0 / 1,1 /
    // 1,0.
    const float expected[4][4] = {
        {-0.5f, 599.5f, 0, 1}, {-0.5f, -0.5f, 0, 0}, {799.5f, 599.5f, 1, 1}, {799.5f, -0.5f, 1, 0}};
    // Each vertex holds x at byte 0, y at 4, rhw at 12, colour at 16, u at 20 and v at 24.
    for (uint32_t v = 0; v < 4; ++v)
    {
        EXPECT_EQ(d.VertexFloat(v, 0), expected[v][0]) << v;
        EXPECT_EQ(d.VertexFloat(v, 4), expected[v][1]) << v;
        EXPECT_EQ(d.VertexFloat(v, 12), 1.0f) << "rhw";
        EXPECT_EQ(d.VertexUint(v, 16), 0x00FFFFFFu) << "white, alpha 0";
        EXPECT_EQ(d.VertexFloat(v, 20), expected[v][2]) << v;
        EXPECT_EQ(d.VertexFloat(v, 24), expected[v][3]) << v;
    }
    // SetColor and SetSize rewrite the existing vertices. The colour reaches all four vertices;
    // 1024x768 moves the right edge to 1023.5 and the bottom to 767.5, while the left stays at
    // -0.5.
    quad.SetColor(0x80102030);
    quad.SetSize(1024, 768);
    device.ClearRecording();
    quad.Draw();
    const GfxRecordedDraw& e = device.Draws()[0];
    EXPECT_EQ(e.VertexUint(3, 16), 0x80102030u);
    EXPECT_EQ(e.VertexFloat(2, 0), 1023.5f);
    EXPECT_EQ(e.VertexFloat(0, 4), 767.5f);
    EXPECT_EQ(e.VertexFloat(1, 0), -0.5f);
}

TEST_F(TextureTest, GroundQuadAndBoxMesh)
{
    SBufferPair buffer;
    // The quad lies flat at y 0 with x from -2 to 4, z from -3 to 5, u from 0 to 6 and v from 0 to
    // 7. It is written as 6 vertices, the last two repeating the first two, and counted as 2
    // primitives.
    ASSERT_TRUE(GetGeometryBuilder().BuildGroundQuad(-2, -3, 4, 5, 6, 7, 0x50FFFFFF, buffer));
    EXPECT_EQ(buffer.verticesUsed, 6);
    EXPECT_EQ(buffer.primitivesUsed, 2);
    const auto* v = reinterpret_cast<const GroundQuadVertex*>(buffer.vertexBuffer->Bytes());
    const float expected[6][4] = {{-2, -3, 0, 0}, {-2, 5, 0, 7},  {4, -3, 6, 0},
                                  {4, 5, 6, 7},   {-2, -3, 0, 0}, {-2, 5, 0, 7}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, 0);
        EXPECT_EQ(v[i].z, expected[i][1]);
        EXPECT_EQ(v[i].u, expected[i][2]);
        EXPECT_EQ(v[i].v, expected[i][3]);
        EXPECT_EQ(v[i].diffuse, 0x50FFFFFFu);
    }
    Vec3 corners[8];
    // The corners span (0,0,0) to (1,2,3). The mesh keeps all 8 corners, corner 4 comes out as
    // (1,2,3), and its 36 indices match kBoxTriangleIndices byte for byte.
    MakeBoxCorners(corners, Vec3(0, 0, 0), Vec3(1, 2, 3));
    ArrayPair mesh;
    ASSERT_TRUE(GetGeometryBuilder().BuildBoxMesh(corners, mesh));
    EXPECT_EQ(mesh.vertexCount, 8);
    EXPECT_EQ(mesh.triangleCount, 12);
    EXPECT_EQ(mesh.indexCount, 36);
    EXPECT_EQ(mesh.vertices[4], Vec3(1, 2, 3));
    EXPECT_EQ(std::memcmp(mesh.indices.get(), kBoxTriangleIndices, sizeof(kBoxTriangleIndices)), 0);
}

// Pillow reads each format of mkdata's DDS writer back to the pixels written.
TEST(DdsWriterTest, PillowReadsTheFilesBack)
{
    testkit::TempDir dir;
    // The checker has 4-pixel squares, so pixel (0,0) takes the first colour and (5,1) the second.
    // For A8R8G8B8, 0xFF204080 reads back as (32, 64, 128, 255).
    const mkdata::Image img = mkdata::CheckerImage(8, 8, 4, 0xFF204080, 0x80F0E0D0);
    const mkdata::Image opaque = mkdata::CheckerImage(8, 8, 4, 0xFFFF0000, 0xFF0000FF);
    dir.Write("argb.dds", mkdata::EncodeDds(img, mkdata::DdsFormat::A8R8G8B8, true));
    dir.Write("l8.dds", mkdata::EncodeDds(img, mkdata::DdsFormat::L8, false));
    // DXT1 is given an opaque red and blue picture because its blocks keep at most one bit of
    // alpha, so the half-transparent second colour of img could not come back.
    dir.Write("dxt1.dds", mkdata::EncodeDds(opaque, mkdata::DdsFormat::DXT1, true));
    // status starts at -1 so a script that never ran cannot pass the check.
    int status = -1;
    const std::string out = testkit::RunPython(
        dir, "read.py",
        "import sys\n"
        "from PIL import Image\n"
        "for name in ['argb', 'l8', 'dxt1']:\n"
        "    im = Image.open(sys.argv[1] + '/' + name + '.dds')\n"
        "    print(name, im.mode, im.size[0], im.size[1], im.getpixel((0, 0)), im.getpixel((5, 1)))\n",
        {dir.Path().string()}, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "argb RGBA 8 8 (32, 64, 128, 255) (240, 224, 208, 128)\n"
                   "l8 L 8 8 64 224\n"
                   "dxt1 RGBA 8 8 (255, 0, 0, 255) (0, 0, 255, 255)\n");
}

} // namespace
