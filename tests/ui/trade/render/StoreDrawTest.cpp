// The storage window drawn on OpenGL (offscreen Mesa) with the sample data's images: where
// feature 6 keeps pages 2 to 6 locked their tabs are tinted red (the bag image's colour with green
// and blue taken out), otherwise they keep the bag image's colour.
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InventoryImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"

namespace
{

constexpr int32_t kStoreAt = 100;

class StoreDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteStoreImages>(files);
        testkit::AddSampleFiles<mkdata::WriteInventoryImages>(files);
        CreateRenderer(false, 1024, 768);
    }
    void TearDown() override
    {
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    // The window drawn alone on black; the frame kept for a look where STORE_DRAW_SHOTS names a
    // folder.
    void Draw(const char* shot)
    {
        CStore store;
        store.Init(kStoreAt, kStoreAt);
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        store.Render();
        TheRenderer.Device()->EndScene();
        mkdata::Image image;
        TheRenderer.Device()->ReadBackBuffer(image.argb, image.width, image.height);
        pixels = image.argb;
        width = image.width;
        if (const char* folder = std::getenv("STORE_DRAW_SHOTS"))
            if (FILE* f = std::fopen((std::string(folder) + "/" + shot).c_str(), "wb"))
            {
                const std::string tga = mkdata::EncodeTga32(image);
                std::fwrite(tga.data(), 1, tga.size(), f);
                std::fclose(f);
            }
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF; }
    // The middle of the bag image of an unselected tab (drawn 16 right of the tab, 6 below the strip).
    uint32_t TabBag(int32_t tab) const
    {
        return At(kStoreAt + 9 + 52 * (tab - 1) + 16 + 16, kStoreAt + 120 + 16);
    }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

TEST_F(StoreDrawTest, LockedPagesHaveRedTabs)
{
    const uint32_t bag = mkdata::kInventoryBagColour & 0xFFFFFF;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable scoped(&features);
    Draw("storage.tga");
    for (int32_t tab = 2; tab <= 6; ++tab)
        EXPECT_EQ(TabBag(tab), bag) << tab;
    features.Set(6, true);
    Draw("storage_locked.tga");
    for (int32_t tab = 2; tab <= 6; ++tab)
        EXPECT_EQ(TabBag(tab), bag & 0xFF0000) << tab;
}

} // namespace
