// The seller's personal shop window drawn on OpenGL (offscreen Mesa) with the sample data's
// images: the own shop's title in yellow-green (204, 255, 102) while selling and in white while
// the shop is being set up, on the window's flat background.
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CSelfShop.h"

#include <vector>

#include "gamedata/CPlayerData.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kShopAt = 100;

class SelfShopDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        CreateRenderer(false, 1024, 768);
        own = TheWorldMgr->CreateOwnCharacter();
        own->ShopTitle = "WWWW MMMM";
        shop = std::make_unique<CSelfShop>();
        shop->Init(kShopAt, kShopAt);
        shop->closedByButton = 1; // closing it sends nothing
    }
    void TearDown() override
    {
        shop.reset();
        TheWorldMgr->ClearWorld(true);
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    void Draw()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        shop->Render();
        TheRenderer.Device()->EndScene();
        uint32_t w = 0, h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF; }
    // The pixels of the title's first line that are exactly the colour.
    int32_t TitlePixels(uint32_t colour) const
    {
        int32_t n = 0;
        for (int32_t y = kShopAt + 67; y < kShopAt + 67 + 14; ++y)
            for (int32_t x = kShopAt + 20; x < kShopAt + 20 + 146; ++x)
                n += At(x, y) == colour ? 1 : 0;
        return n;
    }

    CCharacter* own = nullptr;
    std::unique_ptr<CSelfShop> shop;
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

TEST_F(SelfShopDrawTest, TheTitleIsYellowGreenWhileSelling)
{
    constexpr uint32_t kYellowGreen = 0xCCFF66, kWhite = 0xFFFFFF;
    Draw();
    EXPECT_EQ(At(kShopAt + 5, kShopAt + 300), mkdata::kSelfShopBackgroundColour & 0xFFFFFF);
    EXPECT_GT(TitlePixels(kWhite), 4) << "set up: white";
    EXPECT_EQ(TitlePixels(kYellowGreen), 0);
    shop->selling = 1;
    Draw();
    EXPECT_GT(TitlePixels(kYellowGreen), 4) << "selling: yellow-green";
    EXPECT_EQ(TitlePixels(kWhite), 0);
}

} // namespace
