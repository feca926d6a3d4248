// The NPC shop beside the inventory and the money dialog drawn on OpenGL (offscreen Mesa) from the
// sample data's images, whose every part is a flat colour.

#include <cstring>
#include <memory>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/InventoryImages.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/framework/CursorMode.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/trade/CShop.h"

namespace
{

using namespace uitest;
namespace ib = uitest::itembytes;

// The ring's row goes into table[kRingType - 1], so the item table is indexed by type minus one.
constexpr int kRingType = 22;

class ShopDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        // The ring row gets icon byte 2 before it is added, so its icon comes from the sample icon
        // images added below.
        mkdata::ItemRow ring = Row(kRingType, 1, "Test Ring");
        ring.fixed.Set8(ib::Icon, 2);
        table[kRingType - 1].push_back(ring);
        AddIconImages();
        AddInterfaceImages();
        testkit::AddSampleFiles<mkdata::WriteInventoryImages>(files);
        // The tables are loaded only after every row and image has been added, and
        // CInfoBox::LoadIcons follows once they are loaded.
        LoadTables(true);
        CInfoBox::LoadIcons();
    }
    void TearDown() override
    {
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }
    // The frame is cleared to black and drawAll runs between BeginScene and EndScene, so several
    // windows can share one frame. The frame's width is kept for At, which means At is only valid
    // after a Draw.
    template <class DrawAll> std::vector<uint32_t> Draw(DrawAll drawAll)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        drawAll();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        // Alpha is masked off, so callers compare 0xRRGGBB values only.
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    uint32_t RingColour() const
    {
        // This is the flat colour the sample icon images give the ring's cell, and it is what
        // every drawn ring icon is expected to show.
        return mkdata::IconCellColour(CPlayerData::ItemTypeToPartIndex(uint8_t(kRingType)), 1,
                                      mkdata::kItemIconFamily) &
               0xFFFFFF;
    }
    // The columns of a band of rows that hold anything but the background colour.
    std::vector<int> InkColumns(const std::vector<uint32_t>& pixels, int x0, int x1, int y0, int y1,
                                uint32_t background) const
    {
        // The result holds each column in x0..x1 inclusive where some pixel in y0..y1 differs from
        // the background. The columns come out ascending, each listed once because the scan breaks
        // at the first hit.
        std::vector<int> columns;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (At(pixels, x, y) != (background & 0xFFFFFF))
                {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    uint32_t width = 0;
};

TEST_F(ShopDrawTest, ShopBesideTheInventoryWithADraggedGood)
{
    CSheetItem sheet;
    sheet.x = 600;
    sheet.y = 50;
    sheet.visible = 1;
    sheet.LoadTextures();
    ThePlayerData->ShopGoods[0].Type = kRingType;
    ThePlayerData->ShopGoods[0].TypeId = 1;
    ThePlayerData->ShopGoods[1].Type = kRingType;
    ThePlayerData->ShopGoods[1].TypeId = 1;
    ThePlayerData->ShopGoodsCount = 2;
    std::strcpy(ThePlayerData->NpcName, "Merchant 1");
    CShop shop;
    // The shop is placed at sheet.x minus its own width, so its right edge meets the inventory's
    // left edge at x 600.
    shop.Init(sheet.x - shop.width, sheet.y);
    // The good is marked as picked, so it is drawn once more at the pointer, which sits at (300,
    // 600).
    shop.picked = 1;
    Mouse(300, 600, false);
    const std::vector<uint32_t> frame = Draw(
        [&]
        {
            sheet.Render();
            shop.Render();
        });
    EXPECT_EQ(At(frame, shop.x + 200, shop.y + 80), mkdata::kShopBackgroundColour & 0xFFFFFF);
    EXPECT_EQ(At(frame, shop.x + 250, shop.y + 80), mkdata::kShopBackgroundColour & 0xFFFFFF);
    const uint32_t besideShop = At(frame, sheet.x + 5, sheet.y + 80);
    EXPECT_NE(besideShop, mkdata::kShopBackgroundColour & 0xFFFFFF)
        << "the inventory begins where the shop ends";
    EXPECT_NE(besideShop, 0u);
    // Both goods in their cells, and the picked one again at the pointer.
    EXPECT_EQ(At(frame, shop.x + 15 + 8, shop.y + 112 + 6), RingColour());
    EXPECT_EQ(At(frame, shop.x + 15 + 39 + 8, shop.y + 112 + 6), RingColour());
    EXPECT_EQ(At(frame, shop.x + 15 + 78 + 8, shop.y + 112 + 6), mkdata::kShopBackgroundColour & 0xFFFFFF)
        << "no third good";
    // The picked icon's left edge is at 300 - 16 = 284. Three pixels further left, at x 281, the
    // black clear colour still shows.
    EXPECT_EQ(At(frame, 300 - 16 + 8, 600 - 16 + 6), RingColour());
    EXPECT_EQ(At(frame, 300 - 16 - 3, 600 - 16 + 6), 0u);
    EXPECT_EQ(CursorMode, 6);
    // The NPC's name above the goods.
    EXPECT_FALSE(
        InkColumns(frame, shop.x + 80, shop.x + 190, shop.y + 22, shop.y + 34, mkdata::kShopBackgroundColour)
            .empty());
}

TEST_F(ShopDrawTest, MoneyDialogShowsTheCappedAmountGrouped)
{
    struct Case
    {
        const char* entry;
        // The text is expected to start 120 - 6 × length from the dialog's corner. For example,
        // 1500 grouped takes 5 characters, so the text starts at 120 - 30 = 90; the 10-digit entry
        // grouped takes 13 characters and starts at 42.
        int firstColumn; // of the text, relative to the dialog: 120 - 6 x length
    };
    for (const Case& c : {Case{"4000000001", 120 - 6 * 13}, Case{"1500", 120 - 6 * 5}})
    {
        SCOPED_TRACE(c.entry);
        CMoneyInput dialog;
        std::strcpy(dialog.entry, c.entry);
        // The dialog is drawn outside editing mode, showing the grouped amount rather than the raw
        // entry.
        dialog.editing = 0;
        const std::vector<uint32_t> frame = Draw([&] { dialog.Render(); });
        EXPECT_EQ(At(frame, dialog.x + 5, dialog.y + 40), mkdata::kMoneyDialogColour & 0xFFFFFF);
        const std::vector<int> ink = InkColumns(frame, dialog.x + 25, dialog.x + 136, dialog.y + 37,
                                                dialog.y + 50, mkdata::kMoneyDialogColour);
        ASSERT_FALSE(ink.empty());
        // The first ink column may fall up to 3 pixels right of the computed start.
        EXPECT_GE(ink.front(), dialog.x + c.firstColumn);
        EXPECT_LE(ink.front(), dialog.x + c.firstColumn + 3);
        EXPECT_LE(ink.back(), dialog.x + 130) << "the layout counts 6 pixels a character";
    }
}

} // namespace
