#include "tests/ui/framework/RequestSwitchKit.h"

#include <optional>
#include <string>
#include <vector>

#include "tests/kit/FakeGlobalDefine.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/trade/CGift.h"
#include "ui/trade/CITemBoxTest.h"

namespace
{

// The gift box (code 19) and the item box (code 24) opened by their request codes beside the
// inventory stand-in and driven by the mouse through whole drag sequences.
class GiftItemBoxTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // Type 1 id 2 becomes a kind-94 item (no take-out fee); prices are 100 x type + type id.
        mkdata::ItemTable items = mkdata::SampleItemTable();
        items[0][1].fixed.Set8(35, 94);
        const std::string body = mkdata::ItemBody(items);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
    }
    void TearDown() override
    {
        features.reset();
        RequestSwitchFixture::TearDown();
    }
    CGift* Gift() const { return uitest::NpcWindow<CGift>(*mgr, NpcGift); }
    CITemBoxTest* Box() const { return uitest::NpcWindow<CITemBoxTest>(*mgr, NpcItemBox); }
    CSheetItemStandIn* Sheet() const { return uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    void Rest(int32_t x, int32_t y)
    {
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
    }
    // Pressed at `from`, moved to and released at `to`.
    void Drag(std::pair<int32_t, int32_t> from, std::pair<int32_t, int32_t> to)
    {
        Rest(from.first, from.second);
        Mouse(from.first, from.second, true);
        Frame();
        Mouse(to.first, to.second, true);
        Frame();
        Mouse(to.first, to.second, false);
        Frame();
    }
    // An item of the bags picked in the inventory (the stand-in's drag set by hand, the press away
    // from every window) and released at (x, y).
    void DropFromBag(uint8_t bag, uint8_t slot, int32_t x, int32_t y)
    {
        Rest(600, 700);
        Mouse(600, 700, true);
        Sheet()->dragBag = bag;
        Sheet()->dragSlot = slot;
        Frame();
        Mouse(x, y, true);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    std::pair<int32_t, int32_t> GiftCell(int32_t cell) const
    {
        return {Gift()->x + 15 + (cell % 8) * 39 + 16, Gift()->y + 80 + (cell / 8) * 39 + 16};
    }
    std::pair<int32_t, int32_t> BoxCell(int32_t cell) const
    {
        return {Box()->x + 15 + (cell % 6) * 39 + 16, Box()->y + 32 + (cell / 6) * 39 + 16};
    }
    std::pair<int32_t, int32_t> Bags() const { return {Sheet()->x + 100, Sheet()->y + 350}; }
    void CloseButton(CWindow& w, int32_t ox, int32_t oy)
    {
        Rest(w.x + ox + 10, w.y + oy + 10);
        Click(w.x + ox + 10, w.y + oy + 10);
    }
    void UseFeature56()
    {
        featureTable.emplace(std::initializer_list<int32_t>{56});
        features.emplace(&*featureTable);
    }

    std::optional<testkit::FakeGlobalDefine> featureTable;
    std::optional<testkit::ScopedFeatureTable> features;
};

TEST_F(GiftItemBoxTest, GiftBoxTakesEntriesOutPageByPage)
{
    ThePlayerData->GiftFlag = 1;
    ThePlayerData->GiftSlots[4] = BANK_SLOT{26, 1, 3};
    ThePlayerData->GiftSlots[41] = BANK_SLOT{1, 1, 1};
    PendingUiRequest = UiRequest::Gift;
    Frame();
    ASSERT_NE(Gift(), nullptr) << "made through its maker row";
    EXPECT_EQ(+ThePlayerData->GiftFlag, 0) << "opening the box lowers the gift mark";
    sent.Clear();

    Drag(GiftCell(4), Bags());
    EXPECT_EQ(Sent(), std::vector<std::string>{"Gift_Take slot=4"});
    EXPECT_EQ(Gift()->picked, CNpcWindow::kNoPick);
    // An empty cell picks nothing; an entry dropped back on the box is not taken.
    Drag(GiftCell(5), Bags());
    Drag(GiftCell(4), GiftCell(6));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Gift_Take slot=4"});

    // Tab 2 (x 63 .. 114) shows entries 40 .. 79.
    Rest(Gift()->x + 80, Gift()->y + 60);
    Click(Gift()->x + 80, Gift()->y + 60);
    EXPECT_EQ(Gift()->page, 2);
    sent.Clear();
    Drag(GiftCell(1), Bags());
    EXPECT_EQ(Sent(), std::vector<std::string>{"Gift_Take slot=41"});

    // An inventory item dropped on the grid is refused silently.
    sent.Clear();
    DropFromBag(2, 7, GiftCell(0).first, GiftCell(0).second);
    EXPECT_EQ(Sheet()->dragSlot, CNpcWindow::kNoPick);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(GiftItemBoxTest, GiftBoxTabBoundaries)
{
    const std::pair<int32_t, int32_t> cases[] = {{10, 0},  {11, 1},  {62, 1},  {63, 2},  {114, 2},
                                                 {115, 3}, {270, 5}, {271, 6}, {320, 6}, {321, 0}};
    for (const auto& [relativeX, tab] : cases)
        EXPECT_EQ(CGift::TabAt(relativeX), tab) << relativeX;
}

TEST_F(GiftItemBoxTest, GiftBoxCloseGoesBackToTheMallOrEnds)
{
    for (const bool feature56 : {false, true})
    {
        SCOPED_TRACE(feature56 ? "feature 56" : "no feature 56");
        if (feature56)
            UseFeature56();
        PendingUiRequest = UiRequest::Gift;
        Frame();
        ASSERT_NE(Gift(), nullptr);
        CloseButton(*Gift(), 309, 5);
        EXPECT_EQ(Gift(), nullptr);
        EXPECT_EQ(PendingUiRequest, feature56 ? UiRequest::None : UiRequest::ItemMall);
        Frame();
        EXPECT_EQ(Gift(), nullptr) << "the box does not come back";
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(GiftItemBoxTest, ItemBoxTakeOutFeeAsSinglePrecisionGivesIt)
{
    // price x 0.05 with 0.05 as a 32-bit float, truncated; values from Python's struct module.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},
                                                   {19, 0},
                                                   {20, 1},
                                                   {3001, 150},
                                                   {19999999, 999999},
                                                   {1342177279, 67108864},
                                                   {4294967295u, 214748367}};
    for (const auto& [price, fee] : cases)
        EXPECT_EQ(CITemBoxTest::TakeOutFee(price), fee) << price;
}

TEST_F(GiftItemBoxTest, ItemBoxMovesItemsInAndOut)
{
    struct Case
    {
        const char* name;
        ITEM_DATA boxItem;
        uint32_t money;
        int32_t bagSlot; // under the mouse in the inventory's shown bag 2
        bool occupied;
        std::vector<std::string> sent;
        std::vector<std::string> printed = {};
    };
    auto item = [](uint8_t type, uint8_t typeId)
    {
        ITEM_DATA d;
        d.Type = type, d.TypeId = typeId, d.Count = 1;
        return d;
    };
    const std::string moved = "Item_Move from_bag=200 from_slot=0 to_bag=2 to_slot=5";
    const Case cases[] = {
        // Type 30 id 1 costs 3001: a fee of 150.
        {"fee paid", item(30, 1), 150, 5, false, {moved}},
        {"money below the fee", item(30, 1), 149, 5, false, {}, {"17:GetMsg Error 303"}},
        {"kind 94 leaves without the fee", item(1, 2), 0, 5, false, {moved}},
        {"an occupied target slot", item(30, 1), 1000, 5, true, {}},
        {"no slot under the mouse", item(30, 1), 1000, -1, false, {}},
        {"an item without a record", item(250, 9), 1000, 5, false, {}},
    };
    PendingUiRequest = UiRequest::ItemBox;
    Frame();
    ASSERT_NE(Box(), nullptr) << "made through its maker row";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThePlayerData->ItemBoxSlots[0] = c.boxItem;
        ThePlayerData->Money = c.money;
        ThePlayerData->Bags[2][5] = c.occupied ? item(3, 1) : ITEM_DATA{};
        Sheet()->dragBag = 2;
        Sheet()->bagSlotUnderMouse = c.bagSlot;
        sent.Clear();
        printed.clear();
        Drag(BoxCell(0), Bags());
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(Box()->dragging, 0);
    }

    // An inventory item dropped on an empty box cell moves in; on a filled one it does not.
    ThePlayerData->ItemBoxSlots[0] = item(30, 1);
    sent.Clear();
    DropFromBag(3, 9, BoxCell(7).first, BoxCell(7).second);
    DropFromBag(3, 9, BoxCell(0).first, BoxCell(0).second);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Item_Move from_bag=3 from_slot=9 to_bag=200 to_slot=7"});
    EXPECT_EQ(Sheet()->dragSlot, CNpcWindow::kNoPick);

    // The close button ends the request and lets the inventory's item-box tab go.
    CloseButton(*Box(), 231, 1);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(Sheet()->itemBoxTabCleared, 1);
}

} // namespace
