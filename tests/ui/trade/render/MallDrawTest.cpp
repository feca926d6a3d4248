// The item mall and the gift box drawn on OpenGL (offscreen Mesa) with the sample data's images:
// the selected product's cell under its translucent box (0x50F0F0F0 over the mall's background),
// the gift entries on the gift box's background. MALL_DRAW_SHOTS names a folder for the frames
// (a look by eye).
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/MallImages.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CGift.h"
#include "ui/trade/CPointShop.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "world/CWorldMgr.h"

namespace
{

class MallDrawTest : public uitest::InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        table = mkdata::SampleItemTable();
        AddIconImages();
        LoadTables(true);
        CInfoBox::LoadIcons();
        const std::string cash = mkdata::CashBody(mkdata::SampleCashProducts());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseCashBody(reinterpret_cast<const uint8_t*>(cash.data()),
                                                            cash.size()));
        ThePlayerData->CashPoints = 1234567;
        std::snprintf(ThePlayerData->CharacterName, sizeof ThePlayerData->CharacterName, "Buyer");
    }
    void TearDown() override
    {
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }
    void Draw(CWindow& window, const char* shot)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        window.Render();
        TheRenderer.Device()->EndScene();
        uint32_t w = 0, h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        if (const char* folder = std::getenv("MALL_DRAW_SHOTS"))
        {
            mkdata::Image image;
            image.width = w;
            image.height = h;
            image.argb = pixels;
            const std::string tga = mkdata::EncodeTga32(image);
            if (FILE* f = std::fopen((std::string(folder) + "/" + shot).c_str(), "wb"))
            {
                std::fwrite(tga.data(), 1, tga.size(), f);
                std::fclose(f);
            }
        }
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF; }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

// 0x50F0F0F0 blended over a colour: alpha 0x50 / 255 of 0xF0 per channel.
uint32_t OverSelected(uint32_t below)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
    {
        const double c = double((below >> shift) & 0xFF);
        const double v = c + (240.0 - c) * (80.0 / 255.0);
        out |= uint32_t(v + 0.5) << shift;
    }
    return out;
}

int32_t Near(uint32_t a, uint32_t b)
{
    int32_t worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)));
    return worst;
}

TEST_F(MallDrawTest, TheSelectedProductCellIsLit)
{
    CPointShop mall;
    mall.Open();
    mall.selected = 0;
    Draw(mall, "mall.tga");
    const uint32_t background = mkdata::kMallBackgroundColour & 0xFFFFFF;
    // A corner of the selected cell (inside its box, beside the icon) and the same spot of the
    // unselected cell on its right.
    const int32_t cx = mall.x + 26 + 4, cy = mall.y + 173 + 44;
    EXPECT_LE(Near(At(cx, cy), OverSelected(background)), 2) << std::hex << At(cx, cy);
    EXPECT_EQ(At(cx + 208, cy), background);
    EXPECT_EQ(At(mall.x + 5, mall.y + 300), background);
}

TEST_F(MallDrawTest, GiftBoxShowsItsEntries)
{
    ThePlayerData->GiftSlots[0] = BANK_SLOT{26, 1, 3};
    CGift gift;
    gift.Init(100, 100);
    Draw(gift, "gift.tga");
    EXPECT_EQ(At(105, 395), mkdata::kGiftBoxBackgroundColour & 0xFFFFFF);
    EXPECT_NE(At(100 + 15 + 16, 100 + 80 + 16), mkdata::kGiftBoxBackgroundColour & 0xFFFFFF) << "the icon";
}

} // namespace
