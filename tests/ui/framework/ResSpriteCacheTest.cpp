#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CResSpriteCache.h"

namespace
{

class ResSpriteCacheTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        files["data/interface/ok_button.tga"] = rendertest::MakeTga(128, 128, 0xFF20A040, 0xFF20A040);
        CreateRenderer(true, 1024, 768);
    }
    static CButton::UvTable Whole()
    {
        CButton::UvTable uv{};
        for (size_t s = 0; s < 5; ++s)
        {
            uv[s * 4 + 1] = 1.0f;
            uv[s * 4 + 3] = 1.0f;
        }
        return uv;
    }
};

TEST_F(ResSpriteCacheTest, TwoHoldersShareOneLoad)
{
    CResSpriteCache& cache = *ResSpriteCache();
    {
        CButton a, b;
        a.CreateUV(0, 0, 0, 0, 64, 32, nullptr, "ok_button.tga", 0, Whole());
        b.CreateUV(0, 0, 0, 0, 64, 32, nullptr, "ok_button.tga", 0, Whole());
        EXPECT_EQ(cache.LoadCount(), 1u);
        ASSERT_NE(cache.Find("ok_button.tga"), nullptr);
        EXPECT_EQ(cache.Find("ok_button.tga")->refCount, 2);
        a.ReleaseSprites();
        ASSERT_NE(cache.Find("ok_button.tga"), nullptr);
        EXPECT_EQ(cache.Find("ok_button.tga")->refCount, 1);
        a.ReleaseSprites(); // twice is harmless
        EXPECT_EQ(cache.Find("ok_button.tga")->refCount, 1);
    }
    EXPECT_EQ(cache.Find("ok_button.tga"), nullptr);
    EXPECT_EQ(cache.Size(), 0u);
    // Names are exact keys: another spelling of the same file is an entry of its own.
    ResSpriteHandle lower = cache.Acquire("ok_button.tga");
    ResSpriteHandle upper = cache.Acquire("OK_BUTTON.TGA");
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.LoadCount(), 3u);
    cache.Release(lower);
    cache.Release(upper);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(ResSpriteCacheTest, MissingFileIsTriedEachTime)
{
    CResSpriteCache& cache = *ResSpriteCache();
    EXPECT_FALSE(cache.Acquire("missing.tga"));
    EXPECT_FALSE(cache.Acquire("missing.tga"));
    EXPECT_EQ(cache.LoadCount(), 2u);
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_FALSE(cache.Acquire(nullptr));
    EXPECT_EQ(cache.LoadCount(), 2u);
}

TEST_F(ResSpriteCacheTest, StaleHandleAfterClearDoesNothing)
{
    CResSpriteCache& cache = *ResSpriteCache();
    CButton old;
    old.CreateUV(0, 0, 0, 0, 64, 32, nullptr, "ok_button.tga", 0, Whole());
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);

    // A new holder of the same file: the old button neither draws with it nor releases it.
    ResSpriteHandle fresh = cache.Acquire("ok_button.tga");
    ASSERT_TRUE(fresh);
    uitest::Recorder()->ClearRecording();
    old.Render(0, 0);
    EXPECT_TRUE(uitest::RecordedQuads().empty());
    old.ReleaseSprites();
    ASSERT_NE(cache.Get(fresh), nullptr);
    EXPECT_EQ(cache.Get(fresh)->refCount, 1);

    // A handle that outlived its sprite's last release does not match the next load either.
    ResSpriteHandle kept = fresh;
    cache.Release(fresh);
    EXPECT_FALSE(fresh);
    ResSpriteHandle again = cache.Acquire("ok_button.tga");
    EXPECT_EQ(cache.Get(kept), nullptr);
    cache.Release(kept);
    EXPECT_EQ(cache.Get(again)->refCount, 1);

    // Nor does a handle of a destroyed cache match the next one.
    DestroyResSpriteCache();
    CreateResSpriteCache();
    ResSpriteHandle next = ResSpriteCache()->Acquire("ok_button.tga");
    ASSERT_TRUE(next);
    EXPECT_EQ(ResSpriteCache()->Get(again), nullptr);
}

// A cache made again hands out ids from 1 again, so only the generation tells its handles from the
// last cache's: the same first id of the same file, from a cache that was never cleared, must not
// match either, however often the cache is remade.
TEST_F(ResSpriteCacheTest, RemadeCacheGoesOnFromTheLastGeneration)
{
    ResSpriteHandle kept = ResSpriteCache()->Acquire("ok_button.tga");
    ASSERT_TRUE(kept);
    for (int remade = 1; remade <= 3; ++remade)
    {
        SCOPED_TRACE(remade);
        DestroyResSpriteCache();
        CreateResSpriteCache();
        ResSpriteHandle next = ResSpriteCache()->Acquire("ok_button.tga");
        ASSERT_TRUE(next);
        EXPECT_EQ(next.id, kept.id);
        EXPECT_GT(next.generation, kept.generation);
        EXPECT_EQ(ResSpriteCache()->Get(kept), nullptr);
        ResSpriteCache()->Release(kept); // a stale release leaves the new sprite alone
        ASSERT_NE(ResSpriteCache()->Get(next), nullptr);
        EXPECT_EQ(ResSpriteCache()->Get(next)->refCount, 1);
        kept = next;
    }
    ResSpriteCache()->Release(kept);
}

} // namespace
