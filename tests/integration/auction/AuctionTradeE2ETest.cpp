// The auction house's trades in the whole client against the test peer's auctioneer, which keeps
// the player's bags: a bid of a typed amount on the first offer, the second offer watched from the
// bid window, the third bought out through the confirmation box; on the progress tab an item
// dragged from the bags goes on sale with typed start and buy-out prices for seven hours; on the
// claims tab the sale is reported sold (message 7130 in the chat log), the three items waiting
// there are claimed into the bags at once and the sale's money is claimed; on the interest tab the
// watched offer is removed from its detail window. The peer decodes and checks every request; its
// answers show in the lists, the money and the bags.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gamedata/CPlayerData.h"
#include "tests/integration/auction/AuctionSteps.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/PeerLauncher.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/social/MessageMgr.h"
#include "ui/trade/CAuctionInterestPage.h"
#include "ui/trade/CAuctionListPage.h"
#include "ui/trade/CAuctionSearchPage.h"

namespace auctiontradee2e
{

using namespace auctione2e;
using servicee2e::ClickAt;

// This is the starting money, the same 500000 that the script and the peer's auctioneer give.
// Every money check below adds to it or subtracts from it.
constexpr uint32_t kMoney = 500000;
// The player's blade for sale (bag 1, slot 0) and the claims' items.
constexpr uint8_t kBlade = 6, kOwnBladeId = 14;

// Builds one offer as the peer's JSON. It is always one piece of item type 6, the blade type, with
// the shared end time.
std::string Offer(int id, int price, int buyout, int typeId)
{
    return R"({"auction_id": )" + std::to_string(id) + R"(, "price": )" + std::to_string(price) +
           R"(, "buyout": )" + std::to_string(buyout) +
           R"(, "end": 1818828800, "item_type": 6, "item_type_id": )" + std::to_string(typeId) +
           R"(, "count": 1, "durability": 1000})";
}

// Three offers; two items wait to be claimed; the player's registered offers are sold once the
// claims tab asks for the money claims. The server's clock is the run's.
std::string Auctioneer()
{
    // sold_on names the request on which the peer sells the player's registered offers, so the
    // sale appears only when the claims tab asks for money claims. Offer 103's 9000 buy-out and
    // claims 301 and 302 are what later reach the bags.
    return R"({"money": 500000, "page_size": 7, "sold_on": "Auction_MoneyClaimList", "clock": )" +
           std::to_string(kNow) + R"(, "offers": [)" + Offer(101, 1000, 5000, 10) + ", " +
           Offer(102, 2000, 8000, 11) + ", " + Offer(103, 3000, 9000, 12) +
           R"(], "item_claims": [{"auction_id": 301, "state": 0, "end": 1818828800, "item_type": 6,
               "item_type_id": 13, "count": 1, "durability": 1000}, {"auction_id": 302, "state": 2,
               "end": 1818828800, "item_type": 30, "item_type_id": 3, "count": 1}]})";
}

// This is the blade for sale: type 6, type id 14, in bag 1 slot 0, matching kBlade and
// kOwnBladeId.
const char* const kInventory =
    R"([{"bag": 1, "slot": 0, "type": 6, "type_id": 14, "count": 1, "durability": 1000}])";

std::string Ids(const AuctionList& list)
{
    // Comma-joined ids in list order, empty for an empty list.
    std::string out;
    for (const auto& r : list)
        out += (out.empty() ? "" : ",") + std::to_string(r->AuctionId);
    return out;
}

bool Ready()
{
    // Returns false while the window is missing, so waits built on it keep waiting.
    return House() && House()->ready;
}

// The middle of row `row` of the search or interest page, and of the progress and claims tabs'
// left or right column.
Point Row(int32_t row)
{
    return At(400, 124 + 51 * row + 25);
}
// The progress and claims tabs place their columns at x 180 and 540, with rows 51 apart from 131;
// the right column's first row lies at (540, 156).
Point ColumnRow(bool right, int32_t row)
{
    return At(right ? 540 : 180, 131 + 51 * row + 25);
}

CInterfaceMgr* Mgr()
{
    return servicee2e::Mgr();
}

CWindow* Sheet()
{
    // Returns null while there is no interface manager, and callers test it before use.
    return Mgr() ? Mgr()->sheetItem.get() : nullptr;
}

Point BagCell(int32_t slot)
{
    // The bag grid is six cells wide with a 39-pixel pitch and 16 to a cell's middle. Slot 0 lies
    // at (31, 299) from the sheet's corner, and slot 7, row 1 column 1, at (70, 338).
    return {Sheet()->x + 15 + 39 * (slot % 6) + 16, Sheet()->y + 283 + 39 * (slot / 6) + 16};
}

// A result box of the house with `message`, closed with its button.
void ResultShown(testkit::PreGameDriver& d, const std::string& what, int32_t message)
{
    // The wait needs both the box and its message, so a box for another answer doesn't end it.
    d.WaitUntil(what,
                [message] { return Ready() && House()->messageBox && House()->shownMessage == message; });
    CloseTheResultBox(d);
}

// An amount typed into the open money input `input` and taken with its OK.
void EnterAmount(testkit::PreGameDriver& d, const std::string& what, std::function<CMoneyInput*()> input,
                 const std::string& amount)
{
    // input is a function rather than a pointer because the dialog appears and goes away during
    // these steps, so each check calls it again and tests for null. The typed check compares the
    // whole entry with the amount.
    d.WaitUntil(what + ": the amount dialog", [input] { return input() && input()->editing; })
        .Pause(what + ": the dialog faded in", 200)
        .Type(amount)
        .WaitUntil(what + ": typed",
                   [input, amount] { return input() && std::string(input()->entry) == amount; });
    // Clicking beside the entry ends editing, and OK is clicked only after the next wait sees
    // editing off.
    ClickAt(d, what + ": beside the entry", [input] { return Point{input()->x + 180, input()->y + 40}; });
    d.WaitUntil(what + ": entered", [input] { return input() && !input()->editing; })
        .Pause(what + ": the buttons faded in", 200);
    ClickAt(d, what + ": OK", [input] { return Middle(input()->okButton); });
}

bool ChatHolds(int32_t type, const std::string& text)
{
    // Looks through panes 0 and 1, matching both the line type and a substring of the text; with
    // no message manager it returns false.
    for (int pane = 0; TheMessageMgr && pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && line->type == type && std::string(line->text).find(text) != std::string::npos)
                return true;
    return false;
}

std::string ItemName(uint8_t type, uint8_t typeId)
{
    // Falls back to "?" when the table has no entry or no name, and the chat check then looks for
    // that text instead.
    const ITEM_INFO* info = ThePlayerData ? ThePlayerData->GameTables.GetItemInfo(type, typeId) : nullptr;
    return info && info->Name ? info->Name : "?";
}

void SelectSearchRow(testkit::PreGameDriver& d, const std::string& what, int32_t row)
{
    ClickAt(d, what, [row] { return Row(row); });
    // selectedList 0 is the search list. The wait makes sure the click selected the intended row
    // before an action button is pressed.
    d.WaitUntil(what + ": selected",
                [row] { return House()->selectedList == 0 && House()->selectedIndex == row; })
        .Pause(what + ": the action buttons enabled", 300);
}

void BidBuyOutAndWatch(testkit::PreGameDriver& d)
{
    ClickAt(d, "search", [] { return Middle(House()->searchPage->searchButton); });
    d.WaitUntil("the offers", [] { return Ready() && Ids(House()->searchResults) == "101,102,103"; })
        .Pause("the throttle past", 700);

    SelectSearchRow(d, "the first offer", 0);
    ClickAt(d, "bid", [] { return Middle(House()->searchPage->bidButton); });
    // Offer 101 costs 1000 and the window opens proposing 1050; the typed 1200 then replaces that
    // amount.
    d.WaitUntil("the bid window at the least bid",
                [] { return House()->bidWindow && House()->bidWindow->bidAmount == 1050; })
        .Pause("its buttons faded in", 300);
    ClickAt(d, "the amount button", [] { return Middle(House()->bidWindow->amountButton); });
    EnterAmount(
        d, "the bid", [] { return House()->bidWindow ? House()->bidWindow->moneyInput.get() : nullptr; },
        "1200");
    // The money input is gone once its OK is taken, and the bid window holds the new amount.
    d.WaitUntil("the bid amount taken",
                [] { return !House()->bidWindow->moneyInput && House()->bidWindow->bidAmount == 1200; })
        .Pause("the buttons faded in", 200);
    ClickAt(d, "place the bid", [] { return Middle(House()->bidWindow->bidButton); });
    // After the bid the window closes and the offer's shown price becomes 1200. The money drops to
    // 500000 - 1200 = 498800, and offer 101 joins the own bids.
    d.WaitUntil("the bid in the list, the money paid",
                []
                {
                    return Ready() && !House()->bidWindow && House()->searchResults[0]->FirstPrice == 1200 &&
                           ThePlayerData->Money == kMoney - 1200 &&
                           Ids(ThePlayerData->Auctions.BiddingList) == "101";
                });
    ResultShown(d, "the bid taken", 7106);

    SelectSearchRow(d, "the second offer", 1);
    ClickAt(d, "bid", [] { return Middle(House()->searchPage->bidButton); });
    d.WaitUntil("the bid window", [] { return House()->bidWindow != nullptr; })
        .Pause("its buttons faded in", 300);
    // The second offer is watched from the bid window rather than the search page, and it gets the
    // same 7125 message.
    ClickAt(d, "watch it", [] { return Middle(House()->bidWindow->interestButton); });
    ResultShown(d, "watched", 7125);

    SelectSearchRow(d, "the third offer", 2);
    ClickAt(d, "buy out", [] { return Middle(House()->searchPage->buyOutButton); });
    // The wait expects command 12 pending with the question box open. firstButton then answers the
    // question with yes.
    d.WaitUntil("the question", [] { return House()->messageBox && House()->pendingCommand == 12; })
        .Pause("the box faded in", 400);
    servicee2e::KeepShot(d, "auction_buy_out.tga");
    ClickAt(d, "yes", [] { return Middle(House()->messageBox->firstButton); });
    // Offer 103 leaves the results and its 9000 buy-out is paid: 498800 - 9000 = 489800.
    d.WaitUntil("bought, the money paid",
                []
                {
                    return Ready() && Ids(House()->searchResults) == "101,102" &&
                           ThePlayerData->Money == kMoney - 1200 - 9000;
                });
    ResultShown(d, "the buy-out taken", 7111);
}

void SellFromTheBags(testkit::PreGameDriver& d)
{
    ClickAt(d, "the progress tab", [] { return Middle(House()->tabButtons[1]); });
    // The progress tab shows the bid on 101 placed earlier.
    d.WaitUntil("the own bid",
                [] { return House()->listPage && Ids(ThePlayerData->Auctions.BiddingList) == "101"; })
        .Pause("its buttons faded in", 500);
    // buttons[0] opens the sell window and makes the bag sheet visible, so the blade can be
    // dragged across.
    ClickAt(d, "register", [] { return Middle(House()->listPage->buttons[0]); });
    d.WaitUntil("the sell window beside the bags",
                [] { return House()->sellWindow && Sheet() && Sheet()->visible; })
        .Pause("the windows faded in", 400);
    // Drags the blade from bag slot 0 to a spot 128 by 60 inside the sell window. One check runs
    // during the drag and one after it for the end state.
    servicee2e::Drag(
        d, "the blade onto the sell window", [] { return BagCell(0); },
        [] {
            return Point{House()->sellWindow->x + 128, House()->sellWindow->y + 60};
        },
        [] { return servicee2e::LeftIs(1) || servicee2e::LeftIs(3); },
        [] { return House()->sellWindow->slot == 0 && servicee2e::LeftIs(0); });
    // The sell window records source bag 1 and a count of one.
    d.WaitUntil("placed, one of it",
                [] { return House()->sellWindow->bag == 1 && House()->sellWindow->count == 1; });
    // Both price entries share this, since each opens a money input of the same sell window.
    auto input = [] { return House()->sellWindow ? House()->sellWindow->moneyInput.get() : nullptr; };
    ClickAt(d, "the start price", [] { return Middle(House()->sellWindow->startPriceButton); });
    EnterAmount(d, "the start price", input, "1000000");
    // With the 1000000 start price the fee reads 720. It becomes 70 only once the seven-hour
    // duration is chosen, so the fee follows the duration.
    d.WaitUntil("the start price and its fee",
                [] { return !House()->sellWindow->moneyInput && House()->sellWindow->fee == 720; })
        .Pause("the buttons faded in", 200);
    ClickAt(d, "the buy-out price", [] { return Middle(House()->sellWindow->buyOutButton); });
    EnterAmount(d, "the buy-out price", input, "2000000");
    d.WaitUntil("the buy-out price", [] { return House()->sellWindow->buyOutPrice == 2000000; })
        .Pause("the buttons faded in", 200);
    ClickAt(d, "the duration list", [] { return Middle(House()->sellWindow->durationButton); });
    d.WaitUntil("open", [] { return House()->sellWindow->durationListOpen == 1; });
    // Only moves the pointer, to 40 left of the duration button and 32 below its top. The step
    // ends once index 0 and the fee of 70 are set.
    d.Do(
        "over seven hours",
        [&d]
        {
            const CButton& b = House()->sellWindow->durationButton;
            d.MoveMouseNow(b.screenX - 40, b.screenY + 25 + 7);
        },
        [] { return House()->sellWindow->durationIndex == 0 && House()->sellWindow->fee == 70; });
    servicee2e::KeepShot(d, "auction_sell.tga");
    ClickAt(d, "register the offer", [] { return Middle(House()->sellWindow->registerButton); });
    // The offer shows the blade at the typed prices and bag 1 slot 0 is empty. The fee is paid:
    // 489800 - 70 = 489730.
    d.WaitUntil("on sale, the fee paid, the bag slot empty",
                []
                {
                    const AUCTION_DATA* sold = ThePlayerData->Auctions.SellingList.empty()
                                                   ? nullptr
                                                   : ThePlayerData->Auctions.SellingList[0].get();
                    return Ready() && !House()->sellWindow && sold && sold->Item.Type == kBlade &&
                           sold->Item.TypeId == kOwnBladeId && sold->FirstPrice == 1000000 &&
                           sold->SecondPrice == 2000000 && ThePlayerData->Bags[1][0].Type == 0 &&
                           ThePlayerData->Money == kMoney - 1200 - 9000 - 70;
                });
    ResultShown(d, "registered", 7116);
}

void ClaimAndSeeTheSale(testkit::PreGameDriver& d)
{
    ClickAt(d, "the claims tab", [] { return Middle(House()->tabButtons[2]); });
    // Opening this tab asks for money claims, which per sold_on sells the blade. The selling list
    // empties, one money claim appears, the chat shows the sold line, and offer 103 waits as a
    // third item claim after 301 and 302.
    d.WaitUntil("the claims, the sale reported sold",
                []
                {
                    return House()->listPage && Ids(ThePlayerData->Auctions.ItemClaimList) == "301,302,103" &&
                           ThePlayerData->Auctions.SellingList.empty() &&
                           ThePlayerData->Auctions.MoneyClaimList.size() == 1 &&
                           ChatHolds(3, ItemName(kBlade, kOwnBladeId) + " has been sold.");
                })
        .Pause("its buttons faded in", 500);
    servicee2e::KeepShot(d, "auction_sold.tga");
    // buttons[1] claims all items. The sale emptied slot 0, so in claim order the items land in
    // slots 0, 1 and 2: type id 13 from claim 301, the type 30 item from 302, and offer 103's type
    // id 12.
    ClickAt(d, "claim all items", [] { return Middle(House()->listPage->buttons[1]); });
    d.WaitUntil("three items in the bags",
                []
                {
                    const auto& bag = ThePlayerData->Bags[1];
                    return Ready() && ThePlayerData->Auctions.ItemClaimList.empty() &&
                           bag[0].Type == kBlade && bag[0].TypeId == 13 && bag[1].Type == 30 &&
                           bag[1].TypeId == 3 && bag[2].Type == kBlade && bag[2].TypeId == 12;
                });
    ResultShown(d, "all claimed", 7121);
    // The sale's money claim is the right column's first row.
    ClickAt(d, "the sale's money", [] { return ColumnRow(true, 0); });
    d.WaitUntil("selected",
                [] { return House()->selectedList == AuctionMoneyClaims && House()->selectedIndex == 0; })
        .Pause("the button enabled", 300);
    ClickAt(d, "claim money", [] { return Middle(House()->listPage->buttons[2]); });
    d.WaitUntil("the money in",
                []
                {
                    // The sale paid its buy-out price of 2000000: 489730 + 2000000 = 2489730.
                    return Ready() && ThePlayerData->Auctions.MoneyClaimList.empty() &&
                           ThePlayerData->Money == kMoney - 1200 - 9000 - 70 + 2000000;
                });
    ResultShown(d, "money claimed", 7123);
}

void UnwatchFromTheDetail(testkit::PreGameDriver& d)
{
    ClickAt(d, "the interest tab", [] { return Middle(House()->tabButtons[3]); });
    // Only offer 102, watched from the bid window, is on the interest list.
    d.WaitUntil("the watched offer",
                [] { return Ready() && House()->interestPage && Ids(House()->interestList) == "102"; })
        .Pause("its buttons faded in", 700);
    ClickAt(d, "the watched offer", [] { return Row(0); });
    // selectedList 5 is the interest list.
    d.WaitUntil("selected", [] { return House()->selectedList == 5 && House()->selectedIndex == 0; })
        .Pause("the buttons enabled", 300);
    ClickAt(d, "detail", [] { return Middle(House()->interestPage->detailButton); });
    d.WaitUntil("the detail window", [] { return House()->detailWindow != nullptr; })
        .Pause("its buttons faded in", 300);
    ClickAt(d, "remove", [] { return Middle(House()->detailWindow->removeButton); });
    // After the removal the detail window closes and the interest list empties.
    d.WaitUntil("no longer watched",
                [] { return Ready() && !House()->detailWindow && House()->interestList.empty(); })
        .Pause("the answer read", 300);
}

TEST(AuctionE2E, BidBuyOutSellClaimAndUnwatch)
{
    PinTimeZone();
    platform::ScopedWallClock now(kNow);
    testkit::PeerLauncher peer;
    // The script puts the blade into the bags for the sale.
    ASSERT_TRUE(peer.Start(Script(Auctioneer(), kInventory))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    InWorld(d, "bidder");
    OpenTheHouse(d);
    // These steps must run in this order. The sale has to be registered before the claims tab
    // sells it and empties slot 0, and offer 102 must be watched before the interest tab looks for
    // it.
    BidBuyOutAndWatch(d);
    SellFromTheBags(d);
    ClaimAndSeeTheSale(d);
    UnwatchFromTheDetail(d);
    d.End();
    // Plays all the queued steps; on failure it prints the driver's failure, its trace and the
    // peer's log.
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    const auto bids = peer.Received("Auction_Bid");
    ASSERT_EQ(bids.size(), 1u);
    // The bid went to the first offer with the typed amount, not the proposed 1050.
    EXPECT_EQ(bids[0].Int("auction_id"), 101);
    EXPECT_EQ(bids[0].Int("amount"), 1200);
    const auto watched = peer.Received("Auction_InterestAdd");
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0].Int("auction_id"), 102);
    const auto bought = peer.Received("Auction_BuyOut");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].Int("auction_id"), 103);
    const auto registered = peer.Received("Auction_Register");
    ASSERT_EQ(registered.size(), 1u);
    // Duration 0 is the index of the seven hours chosen from the list, and the prices are the
    // typed ones.
    EXPECT_EQ(registered[0].Int("bag"), 1);
    EXPECT_EQ(registered[0].Int("slot"), 0);
    EXPECT_EQ(registered[0].Int("count"), 1);
    EXPECT_EQ(registered[0].Int("duration"), 0);
    EXPECT_EQ(registered[0].Int("start_price"), 1000000);
    EXPECT_EQ(registered[0].Int("buy_out_price"), 2000000);
    const auto claims = peer.Received("Auction_ClaimItem");
    // Claiming all sends one request per item, each after the previous answer, in list order 301,
    // 302, 103.
    ASSERT_EQ(claims.size(), 3u) << "one claim after each answer";
    EXPECT_EQ(claims[0].Int("auction_id"), 301);
    EXPECT_EQ(claims[1].Int("auction_id"), 302);
    EXPECT_EQ(claims[2].Int("auction_id"), 103);
    const auto money = peer.Received("Auction_ClaimMoney");
    ASSERT_EQ(money.size(), 1u);
    const auto removed = peer.Received("Auction_InterestRemove");
    ASSERT_EQ(removed.size(), 1u);
    // The removal from the detail window names the watched offer 102.
    EXPECT_EQ(removed[0].Int("auction_id"), 102);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace auctiontradee2e
