// The inventory drawn on OpenGL (offscreen Mesa) from the sample data's images, whose every part
// is a flat colour: a locked slot greyed, a worn-out weapon under the blinking highlight, a
// used item's cooldown sweep, the dragged icon at half alpha over the window's known background.

#include <cmath>

#include "gamedata/CPlayerData.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/InventoryImages.h"
#include "ui/sheets/CSheetItem.h"

namespace
{

using namespace uitest;
namespace ib = uitest::itembytes;

constexpr int kWeaponType = 1, kRingType = 22, kUsedType = 38;

class SheetItemDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        mkdata::ItemRow weapon = Row(kWeaponType, 1, "Test Blade");
        weapon.fixed.Set8(ib::Icon, 1).Set16(ib::Durability, 1000);
        mkdata::ItemRow ring = Row(kRingType, 1, "Test Ring");
        ring.fixed.Set8(ib::Icon, 2);
        table[kWeaponType - 1].push_back(weapon);
        table[kRingType - 1].push_back(ring);
        // Used items (type 38, as potions are) of cooldown groups 2 and 3 (byte 31).
        for (uint8_t group : {2, 3})
        {
            mkdata::ItemRow used = Row(kUsedType, group - 1, "Test Arrows");
            used.fixed.Set8(ib::Icon, 3).Set8(31, group);
            table[kUsedType - 1].push_back(used);
        }
        AddIconImages();
        testkit::AddSampleFiles<mkdata::WriteInventoryImages>(files);
        LoadTables(true);
        CInfoBox::LoadIcons();
        sheet = std::make_unique<CSheetItem>();
        sheet->x = 100;
        sheet->y = 50;
        sheet->visible = 1;
        sheet->LoadTextures();
    }
    void TearDown() override
    {
        sheet.reset();
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }
    static void Put(int bag, int slot, int type, uint16_t durability, uint32_t locked)
    {
        ITEM_DATA& it = ThePlayerData->Bags[bag][slot];
        it.Type = uint8_t(type);
        it.TypeId = 1;
        it.Count = 1;
        it.Durability = durability;
        it.Extra = locked;
    }
    std::vector<uint32_t> Draw()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        sheet->Render();
        sheet->RenderDragIcon();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    // The colour of an icon cell of the sample atlases (the cell's first pixel row is the same).
    uint32_t IconColour(int type, int icon) const
    {
        return mkdata::IconCellColour(CPlayerData::ItemTypeToPartIndex(uint8_t(type)), uint32_t(icon - 1),
                                      mkdata::kItemIconFamily) &
               0xFFFFFF;
    }
    static uint32_t Mix(uint32_t over, uint32_t under, double a)
    {
        auto c = [&](int s) {
            return uint32_t(double((over >> s) & 0xFF) * a + double((under >> s) & 0xFF) * (1.0 - a) + 0.5)
                   << s;
        };
        return c(16) | c(8) | c(0);
    }
    static bool Near(uint32_t got, uint32_t want, int slack = 3)
    {
        for (int s : {16, 8, 0})
            if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > slack)
                return false;
        return true;
    }
    // A point inside a cell clear of the count digits and the grade frame.
    int CellX(int slot) const { return sheet->x + 15 + 39 * (slot % 6) + 8; }
    int CellY(int slot) const { return sheet->y + 283 + 39 * (slot / 6) + 6; }
    // The pixels of a bag cell that differ between two frames.
    int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int slot) const
    {
        const int cx = sheet->x + 15 + 39 * (slot % 6), cy = sheet->y + 283 + 39 * (slot / 6);
        int n = 0;
        for (int y = cy; y < cy + 32; ++y)
            for (int x = cx; x < cx + 32; ++x)
                n += At(a, x, y) != At(b, x, y);
        return n;
    }

    std::unique_ptr<CSheetItem> sheet;
    uint32_t width = 0;
};

TEST_F(SheetItemDrawTest, LockedCellsGreyAndWornOutWeaponBlinks)
{
    Put(1, 0, kRingType, 0, 1); // locked
    Put(1, 1, kRingType, 0, 0);
    Put(0, 5, kWeaponType, 50, 0);                // below a tenth of 1000
    ThePlayerData->Highlight.colour = 0x7FFFFFFF; // the blink at its brightest
    const std::vector<uint32_t> bright = Draw();
    ThePlayerData->Highlight.colour = 0x00FFFFFF; // and out
    const std::vector<uint32_t> dark = Draw();

    const uint32_t ring = IconColour(kRingType, 2);
    EXPECT_TRUE(Near(At(dark, CellX(1), CellY(1)), ring)) << std::hex << At(dark, CellX(1), CellY(1));
    EXPECT_TRUE(Near(At(dark, CellX(0), CellY(0)), Mix(ring, 0, 0x55 / 255.0)))
        << std::hex << At(dark, CellX(0), CellY(0)) << " want " << Mix(ring, 0, 0x55 / 255.0);

    const int wx = sheet->x + 196 + 8, wy = sheet->y + 133 + 6;
    const uint32_t blade = IconColour(kWeaponType, 1);
    EXPECT_TRUE(Near(At(dark, wx, wy), blade)) << std::hex << At(dark, wx, wy);
    EXPECT_TRUE(Near(At(bright, wx, wy), Mix(0xFFFFFF, blade, 0x7F / 255.0)))
        << std::hex << At(bright, wx, wy) << " want " << Mix(0xFFFFFF, blade, 0x7F / 255.0);

    // A weapon in good repair does not blink.
    ThePlayerData->Bags[0][5].Durability = 900;
    ThePlayerData->Highlight.colour = 0x7FFFFFFF;
    const std::vector<uint32_t> repaired = Draw();
    EXPECT_TRUE(Near(At(repaired, wx, wy), blade)) << std::hex << At(repaired, wx, wy);
}

// A used item whose cooldown group runs is swept over by the share of the time left; one of
// another group and a ring beside it are not.
TEST_F(SheetItemDrawTest, BagCellCooldownSweep)
{
    CPlayerData& pd = *ThePlayerData;
    for (int slot : {0, 1})
    {
        Put(1, slot, kUsedType, 0, 0);
        pd.Bags[1][slot].TypeId = uint8_t(slot + 1);
        pd.Bags[1][slot].Count = 5;
    }
    Put(1, 2, kRingType, 0, 0);
    const std::vector<uint32_t> plain = Draw();
    pd.ItemCooldownTimes[2] = 4000;
    pd.ItemCooldownLeft[1] = 2000; // group 2, half its time left
    const std::vector<uint32_t> half = Draw();
    EXPECT_NEAR(Changed(plain, half, 0), 512, 70);
    EXPECT_EQ(Changed(plain, half, 1), 0) << "group 3 is not running";
    EXPECT_EQ(Changed(plain, half, 2), 0);
    pd.ItemCooldownLeft[1] = 4000;
    EXPECT_GT(Changed(plain, Draw(), 0), 900) << "the whole cell at the start";
    pd.ItemCooldownLeft[1] = 0;
    EXPECT_EQ(Changed(plain, Draw(), 0), 0) << "over";
}

TEST_F(SheetItemDrawTest, DraggedIconAtHalfAlphaOverTheWindow)
{
    Put(1, 3, kRingType, 0, 0);
    sheet->PickedSlot = 3;
    sheet->PickedFromEquipment = 0;
    // Over the plain background left of the money.
    const int mx = sheet->x + 60, my = sheet->y + 470;
    MoveMouse(mx, my);
    const std::vector<uint32_t> pixels = Draw();
    const uint32_t background = mkdata::kInventoryBackgroundColour & 0xFFFFFF;
    EXPECT_TRUE(Near(At(pixels, mx + 20, my), background)) << std::hex << At(pixels, mx + 20, my);
    const uint32_t want = Mix(IconColour(kRingType, 2), background, 0x7F / 255.0);
    EXPECT_TRUE(Near(At(pixels, mx - 8, my - 10), want))
        << std::hex << At(pixels, mx - 8, my - 10) << " want " << want;

    // Hidden, the sheet lets go of the item and draws nothing.
    sheet->visible = 0;
    const std::vector<uint32_t> hidden = Draw();
    EXPECT_EQ(sheet->PickedSlot, CSheetItem::kNothingPicked);
    EXPECT_EQ(At(hidden, mx - 8, my - 10), 0u);
}

} // namespace
