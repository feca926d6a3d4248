// The guild house manager drawn on OpenGL (offscreen Mesa) with the sample data's images: the
// selected service row's bar takes its colour from the vertex colour alone and its alpha from the
// vertex alpha modulated with itself, doubled, blended over the window's background.
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/CGuildManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"

namespace
{

class GuildManagerDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteStoreImages>(files);
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        CreateRenderer(false, 1024, 768);
        ThePlayerData->WriteDefaultGuildHouseNpcs();
    }
    void TearDown() override
    {
        ThePlayerData->GuildHouseNpcs.reset();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    void Draw(CGuildManager& manager)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        manager.Render();
        TheRenderer.Device()->EndScene();
        mkdata::Image image;
        TheRenderer.Device()->ReadBackBuffer(image.argb, image.width, image.height);
        pixels = image.argb;
        width = image.width;
        if (const char* folder = std::getenv("STORE_DRAW_SHOTS"))
            if (FILE* f = std::fopen((std::string(folder) + "/guild_manager.tga").c_str(), "wb"))
            {
                const std::string tga = mkdata::EncodeTga32(image);
                std::fwrite(tga.data(), 1, tga.size(), f);
                std::fclose(f);
            }
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF; }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

// Worked by hand: the bar's alpha is 2 x (122/255)^2 = 0.4578; each channel is
// 160 x 0.4578 + background x (1 - 0.4578) of the background the same point shows without a bar.
TEST_F(GuildManagerDrawTest, TheSelectedRowIsATranslucentGreyBar)
{
    CGuildManager manager;
    manager.Init(0, 0);
    manager.selectedRow = 6;
    Draw(manager);
    // A point of the bar off the row's icon and texts: its right end.
    const int32_t px = manager.x + 270 + 290, py = manager.y + 85 + 43 * 6 + 40;
    const uint32_t bare = At(manager.x + 270 + 290, manager.y + 85 + 43 * 1 + 40);
    manager.selectedRow = 1;
    Draw(manager);
    EXPECT_EQ(At(px, py), bare) << "without the bar the two rows look alike";
    const uint32_t withBar = At(manager.x + 270 + 290, manager.y + 85 + 43 * 1 + 40);
    const double alpha = 2.0 * (122.0 / 255.0) * (122.0 / 255.0);
    for (int32_t shift : {0, 8, 16})
    {
        const double under = double((bare >> shift) & 0xFF);
        const double expected = 160.0 * alpha + under * (1.0 - alpha);
        EXPECT_NEAR(double((withBar >> shift) & 0xFF), expected, 2.0) << shift;
    }
}

} // namespace
