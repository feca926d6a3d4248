// The revolver bar and the potion slots drawn on OpenGL (offscreen Mesa) with the sample data's
// images and read back pixel by pixel: one state of each.
#include <gtest/gtest.h>

#include "tests/ui/hud/HudBarsKit.h"
#include "tools/mkdata/RevolverPotionImages.h"
#include "ui/hud/CQuickPotionSlot.h"
#include "ui/hud/CRevolverSlot.h"

namespace
{

class SlotBarsDrawTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        recording = false;
        HudBarsFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteRevolverPotionImages(folder);
        for (const auto& member : folder.Members())
            AddFile(member.path, std::vector<uint8_t>(member.bytes.begin(), member.bytes.end()));
    }
    std::vector<uint32_t> Draw(CWindow& a, CWindow& b)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF305070, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        a.Render();
        b.Render();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(pixels, w, h), GFX_OK);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    uint32_t width = 0;
};

// The horizontal revolver with its add bar on a page of four, its second entry current: the view,
// the start cap's length buttons, the cells, the end cap after the fourth cell and the marker
// around the second entry; the potion slots' panel beside it.
TEST_F(SlotBarsDrawTest, RevolverWithItsAddBarAndThePotionPanel)
{
    ThePlayerData->RevolverPageCounts[0] = 4;
    CRevolverSlot revolver;
    revolver.x = 300;
    revolver.y = 100;
    revolver.addBarShown = 1;
    revolver.current = 1;
    revolver.Fit();
    CQuickPotionSlot potions;
    potions.x = 100;
    potions.y = 100;
    const std::vector<uint32_t> pixels = Draw(revolver, potions);
    const uint32_t view = mkdata::kRevolverViewColour & 0xFFFFFF, add = mkdata::kRevolverAddColour & 0xFFFFFF;
    const uint32_t button = mkdata::kSlotButtonColour & 0xFFFFFF,
                   mark = mkdata::kRevolverMarkerColour & 0xFFFFFF;
    EXPECT_EQ(At(pixels, 300 + 100, 100 + 10), view);
    EXPECT_EQ(At(pixels, 300 + 146, 100 + 42), button) << "the add-bar button";
    EXPECT_EQ(At(pixels, 300 + 2, 100 + 58 + 2), add) << "the start cap";
    EXPECT_EQ(At(pixels, 300 + 10, 100 + 58 + 18), button) << "the length + button";
    EXPECT_EQ(At(pixels, 300 + 25 + 40 * 3 + 20, 100 + 58 + 50), add) << "the fourth cell";
    EXPECT_EQ(At(pixels, 300 + 25 + 40 * 4 + 10, 100 + 58 + 50), add) << "the end cap";
    EXPECT_NE(At(pixels, 300 + 25 + 40 * 4 + 20, 100 + 58 + 50), add) << "past the end cap";
    EXPECT_EQ(At(pixels, 300 + 24 + 40 + 1, 100 + 64 + 20), mark) << "the marker's left edge";
    EXPECT_NE(At(pixels, 300 + 24 + 1, 100 + 64 + 20), mark) << "no marker on the first entry";
    EXPECT_EQ(At(pixels, 100 + 2, 100 + 2), mkdata::kPotionPanelColour & 0xFFFFFF);
    EXPECT_NE(At(pixels, 100 + 95, 100 + 2), mkdata::kPotionPanelColour & 0xFFFFFF);
}

} // namespace
