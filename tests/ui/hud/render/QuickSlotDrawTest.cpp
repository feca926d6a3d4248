// The main quick bar drawn on OpenGL (offscreen Mesa) from the sample data's bar image and icon
// atlases: a usable item's cooldown group covers its share of the cell, and a cell whose inventory
// slot is locked by an item request is drawn grey.
#include <cmath>
#include <memory>

#include "gamedata/CPlayerData.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/QuickSlotImages.h"
#include "ui/hud/CQuickSlot.h"

namespace
{

using namespace uitest;
namespace ib = uitest::itembytes;

class QuickSlotDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        // Type 38 (used, not worn) in cooldown group 2 and in group 21, which counts as none; a
        // weapon of type 3.
        mkdata::ItemRow arrows = Row(38, 1, "Arrows");
        arrows.fixed.Set8(ib::Icon, 17).Set8(31, 2);
        mkdata::ItemRow odd = Row(38, 2, "Odd arrows");
        odd.fixed.Set8(ib::Icon, 18).Set8(31, 21);
        table[37] = {arrows, odd};
        table[2] = {Row(3, 1, "Sword")};
        AddIconImages();
        testkit::AddSampleFiles<mkdata::WriteQuickSlotImages>(files);
        LoadTables(true);
        CInfoBox::LoadIcons();
        CPlayerData& pd = *ThePlayerData;
        pd.Bags[1][0] = ITEM_DATA{};
        pd.Bags[1][0].Type = 38, pd.Bags[1][0].TypeId = 1, pd.Bags[1][0].Count = 5;
        pd.Bags[1][1].Type = 3, pd.Bags[1][1].TypeId = 1, pd.Bags[1][1].Count = 1;
        pd.Bags[1][2].Type = 38, pd.Bags[1][2].TypeId = 2, pd.Bags[1][2].Count = 5;
        for (uint16_t cell = 0; cell < 3; ++cell)
            pd.QuickSlots[0][cell] = QUICKSLOT_DATA{1, cell, 1, 0, 0};
        bar = std::make_unique<CQuickSlot>(0);
    }
    void TearDown() override
    {
        bar.reset();
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }
    std::vector<uint32_t> Frame()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        bar->Render();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    // The pixels of a cell that differ between two frames.
    int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t cell) const
    {
        const CQuickSlot::Point at = bar->CellOrigin(cell);
        int32_t n = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
                n += At(a, bar->x + at.x + x, bar->y + at.y + y) !=
                     At(b, bar->x + at.x + x, bar->y + at.y + y);
        return n;
    }

    std::unique_ptr<CQuickSlot> bar;
    uint32_t width = 0;
};

TEST_F(QuickSlotDrawTest, CooldownSweepAndLockedCell)
{
    CPlayerData& pd = *ThePlayerData;
    const std::vector<uint32_t> plain = Frame();
    // The bar's own image around the cells.
    EXPECT_EQ(At(plain, bar->x + 5, bar->y + 40), mkdata::kQuickBarColour & 0xFFFFFF);
    EXPECT_EQ(At(plain, bar->x + 426 + 8, bar->y + 8 + 8), mkdata::kPlusToggleHiddenColour & 0xFFFFFF);

    // Half of group 2's time left: about half of cell 0 is swept over, nothing elsewhere; the
    // group past the last (cell 2) draws no sweep.
    pd.ItemCooldownTimes[2] = 4000;
    pd.ItemCooldownLeft[1] = 2000;
    const std::vector<uint32_t> half = Frame();
    EXPECT_NEAR(Changed(plain, half, 0), 512, 70);
    EXPECT_EQ(Changed(plain, half, 1), 0);
    EXPECT_EQ(Changed(plain, half, 2), 0);
    pd.ItemCooldownLeft[1] = 4000;
    EXPECT_GT(Changed(plain, Frame(), 0), 1000) << "the whole cell at the start";
    pd.ItemCooldownLeft[1] = 0;

    // The weapon's slot locked by a pending request: the icon greyed as a disabled one.
    pd.Bags[1][1].Extra = 1;
    const std::vector<uint32_t> locked = Frame();
    const CQuickSlot::Point at = bar->CellOrigin(1);
    const uint32_t before = At(plain, bar->x + at.x + 16, bar->y + at.y + 16);
    const uint32_t after = At(locked, bar->x + at.x + 16, bar->y + at.y + 16);
    for (int shift : {16, 8, 0})
    {
        const double scaled = double((before >> shift) & 0xFF) * 0x50 / 255.0;
        EXPECT_NEAR(double((after >> shift) & 0xFF), scaled, 2.0) << std::hex << before << " " << after;
    }
    EXPECT_EQ(Changed(plain, locked, 0), 0);
}

} // namespace
