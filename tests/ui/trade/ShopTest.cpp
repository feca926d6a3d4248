#include "tests/ui/framework/RequestSwitchKit.h"

#include <optional>
#include <string>
#include <vector>

#include "tests/kit/FakeGlobalDefine.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/framework/MessageBox.h"
#include "ui/trade/CShop.h"

namespace
{

// Given to the NPC when opening and then as the talked-to object; Bought's expected text ends in
// shop=9002, so the two must change together.
constexpr uint32_t kShopObject = 9002;

// The NPC shop opened by its request code beside the inventory stand-in, driven by the mouse
// through whole drag sequences, with the sample item and NPC tables.
class ShopTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first so ThePlayerData exists before the item table is parsed into
        // it.
        RequestSwitchFixture::SetUp();
        // The sample item table is serialized and parsed back; the race rules and item records the
        // cases expect come from it.
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
    }
    void TearDown() override
    {
        // The scoped feature table is dropped before the base teardown, since a test installs it
        // only after the base setup has run.
        features.reset();
        RequestSwitchFixture::TearDown();
    }
    void Open(uint16_t npcId)
    {
        // The NPC fields must be set before the frame that handles the request; the window is
        // built from them.
        ThePlayerData->NpcType = 1;
        ThePlayerData->NpcId = npcId;
        ThePlayerData->NpcObjectId = kShopObject;
        PendingUiRequest = UiRequest::Shop;
        Frame();
        // The talked-to id is set only after the opening frame; a sale with it at 0 is not sent
        // (see GoodsDroppedElsewhereAreNotBought).
        ThePlayerData->TalkNpcObjectId = kShopObject;
        ASSERT_NE(Shop(), nullptr);
    }
    // Null when the shop slot holds no window; DragSequences uses this to check that clearing the
    // request closed the shop.
    CShop* Shop() const { return uitest::NpcWindow<CShop>(*mgr, NpcShop); }
    CSheetItemStandIn* Sheet() const { return uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // Idle frames with the pointer at (x, y): buttons fade in before they take a click.
    void Rest(int32_t x, int32_t y)
    {
        // Ten frames with the button up at the point, so the control under it has faded in before
        // the press.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
    }
    // The centre of the shop's grid cell.
    std::pair<int32_t, int32_t> Cell(int32_t cell) const
    {
        // Six columns with a 39-pixel pitch, starting 15 and 112 inside the window, plus 16 to
        // reach the middle. Cell 8 is column 2, row 1: (x + 15 + 78 + 16, y + 112 + 39 + 16) = (x
        // + 109, y + 167).
        return {Shop()->x + 15 + (cell % 6) * 39 + 16, Shop()->y + 112 + (cell / 6) * 39 + 16};
    }
    // A good pressed in the shop, dragged and released at (x, y).
    void DragGood(int32_t cell, int32_t x, int32_t y)
    {
        const auto [cx, cy] = Cell(cell);
        Rest(cx, cy);
        // A press on the cell, one held frame at the target so the pick moves, then the release
        // there.
        Mouse(cx, cy, true);
        Frame();
        Mouse(x, y, true);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    void DragGoodToBags(int32_t cell) { DragGood(cell, Sheet()->x + 100, Sheet()->y + 350); }
    // An item of the bags picked in the inventory (the stand-in's drag set by hand, the press away
    // from every window) and released over the goods.
    void DropFromBag(uint8_t bag, uint8_t slot, uint8_t page = 0)
    {
        Rest(600, 700);
        Mouse(600, 700, true);
        Sheet()->dragBag = bag;
        Sheet()->dragSlot = slot;
        Sheet()->pageFlag = page;
        Frame();
        // Every drop from the bags is released over goods cell 8.
        const auto [cx, cy] = Cell(8);
        Mouse(cx, cy, true);
        Frame();
        Mouse(cx, cy, false);
        Frame();
    }
    // What the shop's open dialog asks: "count <max>", "box <text>" or "".
    std::string Asked() const
    {
        // A count dialog is reported before a message box, so only one of them shows in the
        // string.
        if (Shop()->countDialog)
            return "count " + std::to_string(Shop()->countDialog->maxCount);
        if (const CMessageBox* box = Shop()->messageBox.get())
        {
            std::string text;
            // The box's text may be split into runs; joining them gives the whole message.
            for (const CStaticText::Run& run : box->text.runs)
                text += run.text;
            return "box " + text;
        }
        return "";
    }
    // The open dialog answered: 1 OK, 2 cancel.
    void Answer(int32_t choice)
    {
        // Does nothing when neither dialog is open.
        if (CGetCount* count = Shop()->countDialog.get())
        {
            // OK sits 40 and cancel 100 from the dialog's left edge, both 78 down. Choice 2
            // therefore clicks (count->x + 100, count->y + 78).
            const int32_t bx = count->x + (choice == 1 ? 40 : 100), by = count->y + 78;
            Rest(bx, by);
            Mouse(bx, by, true);
            Frame();
            Mouse(bx, by, false);
            Frame();
        }
        else if (Shop()->messageBox)
        {
            // The message box's buttons are placed from CMessageBox's corner, not from the shop's
            // position.
            const int32_t bx = CMessageBox::CornerX() + (choice == 1 ? 70 : 165);
            const int32_t by = CMessageBox::CornerY() + 125;
            Rest(bx, by);
            Mouse(bx, by, true);
            Frame();
            Mouse(bx, by, false);
            Frame();
        }
    }

    // features points into featureTable (&*featureTable), so features must be reset first;
    // DragSequences does this in that order.
    std::optional<testkit::FakeGlobalDefine> featureTable;
    std::optional<testkit::ScopedFeatureTable> features;
};

// Written into a bag slot for the sell cases. A count of 7 leads to a count dialog whose maximum
// is 7.
struct BagItem
{
    uint8_t type = 0, typeId = 0, count = 0;
};

// One drag case. asked is Asked() right after the drag and before any answer; printed holds lines
// in the form "17:text".
struct DragCase
{
    const char* name;
    uint16_t npc;
    // Buy: the goods index dragged onto the bags. Sell: the bag and slot dropped on the goods.
    bool sell;
    int32_t index;
    uint8_t bag;
    BagItem item;
    uint8_t race;
    bool feature11;
    std::string asked;
    int32_t answer; // 0 none, 1 OK, 2 cancel
    std::vector<std::string> sent;
    std::vector<std::string> printed = {};
};

// The prefix every buy message starts with.
const std::string kBuy = "Shop_Buy count=";

std::string Bought(int32_t count, int32_t index)
{
    // Bought(10, 0) gives "Shop_Buy count=10 index=0 shop=9002".
    return kBuy + std::to_string(count) + " index=" + std::to_string(index) + " shop=9002";
}

std::string Sold(int32_t bag, int32_t count, int32_t slot)
{
    // The arguments are taken in the order they appear in the text: Sold(2, 1, 4) gives bag 2,
    // count 1, slot 4.
    return "Shop_Sell bag=" + std::to_string(bag) + " count=" + std::to_string(count) +
           " slot=" + std::to_string(slot);
}

TEST_F(ShopTest, DragSequences)
{
    const uint16_t samples = mkdata::kShopOfSamples;
    // clang-format off
    const DragCase cases[] = {
        {"single good bought at once", 1, false, 2, 0, {}, 0, false, "", 0, {Bought(1, 2)}},
        {"stack bought through the count", samples, false, 0, 0, {}, 0, false, "count 20", 1, {Bought(10, 0)}},
        {"stack cancelled", samples, false, 0, 0, {}, 0, false, "count 20", 2, {}},
        {"race rule 0, race 0", samples, false, 1, 0, {}, 0, false, "box GetMsg Error 10089", 1, {Bought(1, 1)}},
        {"race rule 0, race 1", samples, false, 1, 0, {}, 1, false, "", 0, {}, {"17:GetMsg Error 456"}},
        {"race rule 1, race 1", samples, false, 2, 0, {}, 1, false, "box GetMsg Error 10089", 1, {Bought(1, 2)}},
        {"race rule 2, race 1", samples, false, 3, 0, {}, 1, false, "box GetMsg Error 10089", 2, {}},
        {"race rule 2, race 2", samples, false, 3, 0, {}, 2, false, "", 0, {}, {"17:GetMsg Error 456"}},
        {"race rule 3, race 3", samples, false, 4, 0, {}, 3, false, "box GetMsg Error 10089", 1, {Bought(1, 4)}},
        {"race rule 4, race 3", samples, false, 5, 0, {}, 3, false, "", 0, {}, {"17:GetMsg Error 456"}},
        {"race rule 5, race 2", samples, false, 6, 0, {}, 2, false, "box GetMsg Error 10089", 1, {Bought(1, 6)}},
        {"race rule 6, any race", samples, false, 7, 0, {}, 1, false, "box GetMsg Error 10089", 1, {Bought(1, 7)}},
        {"good without an item record", samples, false, 9, 0, {}, 0, false, "", 0, {}},
        {"sold from a bag", 1, true, 4, 2, {3, 1, 1}, 0, false, "", 0, {Sold(2, 1, 4)}},
        {"stack of 7 sold through the count", 1, true, 4, 2, {26, 1, 7}, 0, false, "count 7", 1, {Sold(2, 7, 4)}},
        {"stack of 7 cancelled", 1, true, 4, 2, {26, 1, 7}, 0, false, "count 7", 2, {}},
        {"equipment is not sold", 1, true, 4, 0, {3, 1, 1}, 0, false, "", 0, {}},
        {"type 100 asks", 1, true, 4, 2, {100, 1, 1}, 0, false, "box GetMsg Error 817", 1, {Sold(2, 1, 4)}},
        {"type 27 asks", 1, true, 4, 2, {27, 1, 1}, 0, false, "box GetMsg Error 10088", 2, {}},
        {"confirmation 2 without feature 11", 1, true, 4, 2, {5, 2, 1}, 0, false, "", 0, {Sold(2, 1, 4)}},
        {"confirmation 2 with feature 11", 1, true, 4, 2, {5, 2, 1}, 0, true, "box GetMsg Error 860", 1, {Sold(2, 1, 4)}},
        {"confirmation 1 with feature 11", 1, true, 4, 2, {5, 1, 1}, 0, true, "", 0, {Sold(2, 1, 4)}},
        {"confirmation 0 with feature 11", 1, true, 4, 2, {3, 1, 1}, 0, true, "", 0, {Sold(2, 1, 4)}},
        {"no record with feature 11 asks", 1, true, 4, 2, {25, 1, 1}, 0, true, "box GetMsg Error 860", 1, {Sold(2, 1, 4)}},
    };
    // clang-format on
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The scoped table is reset before the table it points into.
        features.reset();
        featureTable.reset();
        if (c.feature11)
        {
            // Only feature 11 is turned on.
            featureTable.emplace(std::initializer_list<int32_t>{11});
            features.emplace(&*featureTable);
        }
        ThePlayerData->Race = c.race;
        // Clears any inventory pick left over from the previous case.
        Sheet()->dragSlot = CNpcWindow::kNoPick;
        Open(c.npc);
        // Messages from opening are dropped so only the drag's are compared.
        sent.Clear();
        printed.clear();
        if (c.sell)
        {
            // The slot is reset before its fields are set, so nothing carries over from an earlier
            // case; the case's index doubles as the slot.
            ThePlayerData->Bags[c.bag][c.index] = ITEM_DATA{};
            ThePlayerData->Bags[c.bag][c.index].Type = c.item.type;
            ThePlayerData->Bags[c.bag][c.index].TypeId = c.item.typeId;
            ThePlayerData->Bags[c.bag][c.index].Count = c.item.count;
            DropFromBag(c.bag, uint8_t(c.index));
        }
        else
            DragGoodToBags(c.index);
        EXPECT_EQ(Asked(), c.asked);
        // Whatever the outcome, the shop holds no pick after the release.
        EXPECT_EQ(Shop()->picked, CNpcWindow::kNoPick);
        if (c.answer)
            Answer(c.answer);
        // For cases with answer 0 the asked text is also empty, so this line holds for both kinds
        // of case.
        EXPECT_EQ(Asked(), "");
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        // The request is cleared and one frame is run so the shop closes before the next case
        // opens another NPC.
        PendingUiRequest = UiRequest::None;
        Frame();
        ASSERT_EQ(Shop(), nullptr);
    }
}

TEST_F(ShopTest, GoodsDroppedElsewhereAreNotBought)
{
    Open(1);
    sent.Clear();
    // Back onto the shop, and onto the world beside it: the pick goes, nothing is sent.
    DragGood(0, Cell(3).first, Cell(3).second);
    EXPECT_EQ(Shop()->picked, CNpcWindow::kNoPick);
    // (20, 700) is on the world beside the shop.
    DragGood(0, 20, 700);
    EXPECT_EQ(Shop()->picked, CNpcWindow::kNoPick);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    // A sale while no NPC is being talked to is not sent; its box still closes.
    ThePlayerData->TalkNpcObjectId = 0;
    ThePlayerData->Bags[1][0] = ITEM_DATA{};
    ThePlayerData->Bags[1][0].Type = 100;
    ThePlayerData->Bags[1][0].TypeId = 1;
    ThePlayerData->Bags[1][0].Count = 1;
    // The box still opens, but OK sends nothing because the talked-to id is 0.
    DropFromBag(1, 0);
    EXPECT_EQ(Asked(), "box GetMsg Error 817");
    Answer(1);
    EXPECT_EQ(Asked(), "");
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(ShopTest, PagesOfThirty)
{
    struct Case
    {
        uint16_t npc;
        int32_t lastPage;
        int32_t secondPageGoods;
    };
    // 30 goods fill page 0 and leave page 1 empty, 31 goods put one good on page 1, and NPC 1 has
    // a single page.
    for (const Case& c : {Case{mkdata::kShopOf30, 1, 0}, Case{mkdata::kShopOf31, 1, 1}, Case{1, 0, 0}})
    {
        SCOPED_TRACE(c.npc);
        Open(c.npc);
        CShop* shop = Shop();
        EXPECT_EQ(shop->lastPage, c.lastPage);
        // The next-page button: shown goods of the second page are picked from its first cell.
        const int32_t bx = shop->x + 145 + 11, by = shop->y + 308 + 11;
        Rest(bx, by);
        Mouse(bx, by, true);
        Frame();
        Mouse(bx, by, false);
        Frame();
        // The page stops at lastPage, so the single-page shop stays on page 0.
        EXPECT_EQ(shop->page, c.lastPage);
        const auto [cx, cy] = Cell(0);
        Rest(cx, cy);
        Mouse(cx, cy, true);
        Frame();
        // picked is a goods index across pages, so the first cell of page 1 is 30. With 30 goods
        // that cell is empty and nothing is picked; with one page the click stays on page 0 and
        // picks 0.
        EXPECT_EQ(shop->picked, c.secondPageGoods ? 30 : c.lastPage ? CNpcWindow::kNoPick : 0);
        Mouse(cx, cy, false);
        Frame();
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

} // namespace
