// Reference-counted textures and the texture cache, on the recording backend with files served
// from memory.

#include <cmath>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "render/CTexture.h"
#include "shell/ConfigIni.h"
#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::MakeTga;

class TextureCacheTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        files["data/a/tex.tga"] = MakeTga(40, 20, 0xFF112233, 0xFF112233);
        files["data/b/tex.tga"] = MakeTga(8, 8, 0xFF445566, 0xFF445566);
        files["data/broken.tga"] = {0, 0, 2, 0, 0, 0}; // a header cut short
        CreateRenderer(true);
    }
    void TearDown() override
    {
        TheTextureList.RemoveAll();
        RendererFixture::TearDown();
    }
};

TEST_F(TextureCacheTest, LoadSizeFollowsTheTextureSetting)
{
    struct Case
    {
        int32_t limit;
        uint32_t width, height;
    };
    for (Case c : {Case{-1, 64, 32}, Case{128, 256, 256}, Case{64, 128, 128}})
    {
        TextureSizeLimit = c.limit;
        CTexture t;
        ASSERT_TRUE(t.Load("data/a/tex.tga"));
        EXPECT_EQ(t.texture->Width(), c.width) << c.limit;
        EXPECT_EQ(t.texture->Height(), c.height) << c.limit;
        EXPECT_EQ(t.texture->GetLevelCount(), 1u + uint32_t(std::log2(std::max(c.width, c.height))));
    }
    // The cache loads at the file's size whatever the setting.
    TextureSizeLimit = 128;
    CTexture* cached = TheTextureList.Acquire("data/a", "tex.tga");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->texture->Width(), 64u);
    TheTextureList.Release(cached);
}

TEST_F(TextureCacheTest, ReferenceCounts)
{
    CTexture t;
    t.SetPath("data/a", "tex.tga");
    EXPECT_STREQ(t.path, "data/a/tex.tga");
    EXPECT_EQ(t.texture, nullptr);
    t.AddRef();
    ASSERT_NE(t.texture, nullptr);
    t.AddRef();
    t.AddRef();
    EXPECT_EQ(t.Release(), 2u);
    EXPECT_NE(t.texture, nullptr);
    EXPECT_EQ(t.Release(), 1u);
    EXPECT_EQ(t.Release(), 0u);
    EXPECT_EQ(t.texture, nullptr);
    EXPECT_EQ(t.Release(), 0u); // more releases than references stay at 0
    // A failed load still counts, so a later release balances it.
    CTexture missing;
    missing.SetPath("data", "none.tga");
    missing.AddRef();
    EXPECT_EQ(missing.refs, 1);
    EXPECT_EQ(missing.texture, nullptr);
    EXPECT_EQ(missing.Release(), 0u);
    // The count stops at its most instead of wrapping round to none, which would free the texture
    // under its users at the next release.
    CTexture busy;
    busy.SetPath("data/a", "tex.tga");
    busy.AddRef();
    busy.refs = 0xFFFE;
    busy.AddRef();
    busy.AddRef();
    EXPECT_EQ(busy.refs, 0xFFFF);
    EXPECT_EQ(busy.Release(), 0xFFFEu);
    EXPECT_NE(busy.texture, nullptr);
}

TEST_F(TextureCacheTest, SameNameInTwoFoldersIsOneEntry)
{
    CTexture* a = TheTextureList.Acquire("data/a", "tex.tga");
    CTexture* b = TheTextureList.Acquire("data/b", "tex.tga");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a->path, "data/a/tex.tga"); // loaded from the first folder
    EXPECT_EQ(a->texture->Width(), 64u);
    EXPECT_EQ(TheTextureList.Count(), 1u);
    TheTextureList.Release(a);
    EXPECT_EQ(TheTextureList.Count(), 1u);
    TheTextureList.Release(b);
    EXPECT_EQ(TheTextureList.Count(), 0u);
    TheTextureList.Release(nullptr);
}

// Names come in any order; each keeps its one entry, and a release takes only its own.
TEST_F(TextureCacheTest, EachNameKeepsItsOwnEntryWhateverTheOrder)
{
    struct Case
    {
        const char* name;
        uint32_t width;
    };
    const Case cases[] = {{"m.tga", 8}, {"a.tga", 16}, {"z.tga", 32}, {"k.tga", 64}};
    for (const Case& c : cases)
        AddFile(std::string("data/c/") + c.name, MakeTga(int(c.width), int(c.width), 0xFF112233, 0xFF112233));
    std::vector<CTexture*> first;
    for (const Case& c : cases)
    {
        first.push_back(TheTextureList.Acquire("data/c", c.name));
        ASSERT_NE(first.back(), nullptr) << c.name;
    }
    EXPECT_EQ(TheTextureList.Count(), 4u);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        CTexture* again = TheTextureList.Acquire("data/c", cases[i].name);
        EXPECT_EQ(again, first[i]) << cases[i].name;
        EXPECT_EQ(again->texture->Width(), cases[i].width) << cases[i].name;
    }
    // k.tga, taken twice, goes with its second release; the others stay where they were.
    TheTextureList.Release(first[3]);
    TheTextureList.Release(first[3]);
    EXPECT_EQ(TheTextureList.Count(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(TheTextureList.Acquire("data/c", cases[i].name), first[i]) << cases[i].name;
}

TEST_F(TextureCacheTest, FileThatFailsToDecodeIsAFailure)
{
    testkit::TempDir logDir;
    ASSERT_TRUE(DefaultLogger.Create(logDir.File("Log.txt")));
    int mask = DefaultLogger.GetLevelMask();
    DefaultLogger.SetLevelMask(TQLOG_ALL);
    EXPECT_EQ(TheTextureList.Acquire("data", "broken.tga"), nullptr);
    EXPECT_EQ(TheTextureList.Count(), 0u);
    CTexture t;
    EXPECT_FALSE(t.Load("data/broken.tga"));
    EXPECT_EQ(t.texture, nullptr);
    EXPECT_FALSE(t.LoadFullSize("data/nothing.tga"));
    DefaultLogger.SetLevelMask(mask);
    DefaultLogger.Close();
    std::string log = logDir.Read("Log.txt");
    EXPECT_NE(log.find("Load Texture Failed! [data/broken.tga]"), std::string::npos) << log;
}

} // namespace
