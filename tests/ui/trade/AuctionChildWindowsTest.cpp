// The auction house's bid, sell and detail windows: the amount rules of the bid and sell windows
// as one table checked against Python's floats, the money claim's fee lines, and the windows opened
// by the auction window's commands with their answers sent as the peer decodes them.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <array>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/AuctionLists.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/standins/CSheetItemStandIn.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/CAuctionDetailed.h"
#include "ui/trade/CAuctionRegister.h"
#include "ui/trade/CAuctionTender.h"

namespace
{
namespace auctionchildtest
{

// Sample items: a tradeable piece of equipment, a stack of 7, a sealed token that may not be traded.
constexpr uint8_t kTradeable = 15, kStackable = 31, kSealed = 101;

class AuctionChildWindowsTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        Put(1, 2, kTradeable, 1, 1);
        Put(1, 3, kStackable, 1, 7);
        Put(1, 4, kSealed, 6, 1);
        AppTime = 100.0f;
        MoveMouse(2, 2);
        MoveMouse(2, 2);
        PendingUiRequest = UiRequest::Auction;
        Frame();
        auction = uitest::NpcWindow<CAuction>(*mgr, NpcAuction);
        ASSERT_NE(auction, nullptr);
        sent.Clear();
        Events();
    }
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        Frame();
        AppTime = 0.0f;
        RequestSwitchFixture::TearDown();
    }
    void Put(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count)
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    static std::unique_ptr<AUCTION_DATA> Offer(uint32_t id, uint32_t price, uint32_t buyOut)
    {
        auto r = std::make_unique<AUCTION_DATA>();
        r->AuctionId = id;
        r->Item.Type = kTradeable, r->Item.TypeId = 1, r->Item.Count = 1;
        r->FirstPrice = price;
        r->SecondPrice = buyOut;
        return r;
    }
    // A search result selected, as a row click leaves it.
    void Select(uint32_t id, uint32_t price, uint32_t buyOut)
    {
        auction->searchResults.clear();
        auction->searchResults.push_back(Offer(id, price, buyOut));
        auction->selectedList = AuctionSearchResults, auction->selectedIndex = 0;
        auction->ready = 1;
    }
    CSheetItemStandIn& Sheet() { return *uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // A press and a release on a button, an idle frame after.
    void Press(const CButton& b)
    {
        MoveMouse(b.screenX + 10, b.screenY + 10);
        MoveMouse(b.screenX + 10, b.screenY + 10);
        Click(b.screenX + 10, b.screenY + 10);
    }
    // The inventory's pick released over the sell window.
    void DropOnSellWindow(uint8_t bag, uint8_t slot)
    {
        CAuctionRegister& w = *auction->sellWindow;
        Sheet().dragBag = bag;
        Sheet().dragSlot = slot;
        Sheet().pageFlag = 0;
        Mouse(w.x + 40, w.y + 60, true);
        Frame();
        Mouse(w.x + 40, w.y + 60, false);
        Frame();
    }
    std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        while (std::unique_ptr<CUIMsgObj> e = UIMsgObjMng()->Pop())
            out.push_back(std::string(e->type == UIMsgLockSlot ? "lock " : "unlock ") +
                          std::to_string(e->p1) + "/" + std::to_string(e->p2));
        return out;
    }

    CAuction* auction = nullptr;
};

// The bid and sell windows' amounts, each case's numbers from Python's double-precision floats
// (truncated): the least bid and least buy-out (price plus 5 %), the fee (hours x 5 x the start
// price in whole 500,000s, rounded up), the total of a stack and the least amount per item.
TEST_F(AuctionChildWindowsTest, BidAndSellAmountsAgainstPythonFloats)
{
    struct Case
    {
        const char* what;
        char window;            // 'b' bid, 's' sell
        uint32_t price;         // bid: the current price; sell: the start price already set
        uint32_t buyOut;        // bid: the buy-out price
        uint32_t entered;       // the amount entered per item (0: none)
        uint8_t count = 1;      // sell: items of the stack
        uint8_t kind = 1;       // sell: 1 start price, 2 buy-out price
        int32_t duration = 2;   // sell: the duration index
        int32_t box = 0;        // the error box shown
        const char* entry = ""; // sell: what the dialog shows after a refused amount
        bool stays = false;     // sell: the input stays open
        bool tooLarge = false;  // sell: message 468 printed
    };
    const Case cases[] = {
        {"a least bid at the buy-out price bids the buy-out", 'b', 1000, 1040, 0},
        {"5 % of 19 truncates to nothing", 'b', 19, 100, 0},
        {"below the least bid becomes the least bid", 'b', 1000, 5000, 1049, 1, 1, 2, 7104},
        {"the buy-out price is no bid", 'b', 1000, 5000, 5000, 1, 1, 2, 7105},
        {"a bid between", 'b', 1000, 5000, 2000},
        {"a stack of 10 at 40 is below 500", 's', 0, 0, 40, 10, 1, 2, 7114, "500", true},
        {"a stack of 10 at 50 is taken", 's', 0, 0, 50, 10},
        {"a million for 72 hours", 's', 0, 0, 1000000, 1, 1, 2},
        {"a million for 7 hours", 's', 0, 0, 1000000, 1, 1, 0},
        {"exactly 500,000", 's', 0, 0, 500000, 1, 1, 2},
        {"above 3,800,000,000", 's', 0, 0, 3800000001u, 1, 1, 2, 7139, "", true},
        {"a product of 2^32", 's', 0, 0, 2147483648u, 2, 1, 2, 0, "", false, true},
        {"a buy-out below the least per item", 's', 1000, 0, 300, 3, 2, 2, 7114, "350", true},
        {"a buy-out at the least", 's', 1000, 0, 350, 3, 2},
        {"a buy-out without a start price", 's', 0, 0, 2000, 1, 2, 2, 7112, "", true},
        {"a buy-out above 4,000,000,000", 's', 1000, 0, 4000000001u, 1, 2, 2, 7113, "", true},
    };
    std::string args;
    for (const Case& c : cases)
        args += std::to_string(c.price) + "," + std::to_string(c.buyOut) + "," + std::to_string(c.entered) +
                "," + std::to_string(c.count) + "," + std::to_string(c.duration) + " ";
    testkit::TempDir dir;
    const std::string out = testkit::RunPython(dir, "amounts.py",
                                               "import math, sys\n"
                                               "hours = (7, 24, 72, 168)\n"
                                               "for case in sys.argv[1].split():\n"
                                               "    p, b, a, n, d = map(int, case.split(','))\n"
                                               "    least = int(p + math.trunc(p * 0.05))\n"
                                               "    total = n * a\n"
                                               "    fee = int(hours[d] * 5 * math.ceil(total / 500000.0))\n"
                                               "    print(least, total, fee, least // n)\n",
                                               {args});
    std::istringstream lines(out);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint64_t least = 0, total = 0, fee = 0, perItem = 0;
        ASSERT_TRUE(lines >> least >> total >> fee >> perItem) << out;
        printed.clear();
        if (c.window == 'b')
        {
            CAuctionTender w(*Offer(1, c.price, c.buyOut));
            EXPECT_EQ(w.minimumBid, least);
            const bool onlyBuyOut = least >= c.buyOut;
            EXPECT_EQ(w.bidAmount, onlyBuyOut ? c.buyOut : least);
            EXPECT_EQ(w.bidButton.enabled, onlyBuyOut ? 0 : 1);
            EXPECT_EQ(w.amountButton.enabled, onlyBuyOut ? 0 : 1);
            if (c.entered == 0)
                continue;
            w.TakeAmount(c.entered);
            EXPECT_EQ(w.shownMessage, c.box);
            EXPECT_EQ(w.bidAmount, c.box == 7104 ? least : c.box == 7105 ? least : uint64_t(c.entered));
            continue;
        }
        CAuctionRegister w(nullptr);
        w.slot = 3, w.bag = 1, w.count = c.count, w.durationIndex = c.duration;
        w.startPrice = c.price;
        w.amountKind = c.kind;
        w.moneyInput = std::make_unique<CMoneyInput>();
        const bool closes = w.TakeAmount(c.entered);
        EXPECT_EQ(closes, !c.stays);
        EXPECT_EQ(w.shownMessage, c.box);
        EXPECT_EQ(printed, c.tooLarge ? std::vector<std::string>{"17:" + std::string(GetMsg(468))}
                                      : std::vector<std::string>{});
        if (c.stays)
        {
            EXPECT_STREQ(w.moneyInput->entry, c.entry);
            EXPECT_STREQ(w.moneyInput->keyBuffer, c.entry);
        }
        const bool taken = !c.stays && !c.tooLarge;
        if (c.kind == 1)
        {
            EXPECT_EQ(w.startPrice, taken ? total : 0u);
            EXPECT_EQ(w.fee, taken ? fee : 0u);
        }
        else
        {
            EXPECT_EQ(w.startPrice, c.price);
            EXPECT_EQ(w.buyOutPrice, taken ? total : 0u);
        }
        if (std::string(c.entry) == "350")
        {
            EXPECT_EQ(perItem, 350u) << "1,050 / 3";
        }
    }
    // The fees of the three known cases.
    CAuctionRegister w(nullptr);
    for (auto [index, start, fee] : {std::tuple{2, 1000000u, 720u}, {0, 1000000u, 70u}, {2, 500000u, 360u}})
    {
        w.startPrice = start;
        w.SetDuration(index);
        EXPECT_EQ(w.fee, fee) << start << " index " << index;
    }
}

// The bid button's checks in order, then the bid sent for the selected auction.
TEST_F(AuctionChildWindowsTest, BidWindowBidsForTheSelectedAuction)
{
    Select(9, 1000, 5000);
    auction->DoCommand(11);
    ASSERT_NE(auction->bidWindow, nullptr);
    CAuctionTender& w = *auction->bidWindow;
    EXPECT_EQ(w.x, 1024 / 2 - 128);
    ThePlayerData->Money = 1049;
    Press(w.bidButton);
    EXPECT_EQ(w.shownMessage, 7102) << "1,050 is more than the money";
    ASSERT_NE(w.messageBox, nullptr);
    w.messageBox.reset();
    ThePlayerData->Money = 1050;
    Press(w.bidButton);
    EXPECT_EQ(auction->bidWindow, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Auction_Bid amount=1050 auction_id=9"});
    EXPECT_EQ(auction->ready, 0);
}

// A bid window's answer for an auction the selection no longer shows is dropped; its buy-out asks
// for the selected record.
TEST_F(AuctionChildWindowsTest, BidWindowFollowsTheSelection)
{
    Select(9, 1000, 5000);
    ThePlayerData->Money = 100000;
    auction->DoCommand(11);
    Select(10, 1000, 5000);
    Press(auction->bidWindow->bidButton);
    EXPECT_EQ(auction->bidWindow, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    auction->DoCommand(11);
    Press(auction->bidWindow->buyOutButton);
    EXPECT_EQ(auction->bidWindow, nullptr);
    EXPECT_EQ(auction->pendingCommand, 12);
    EXPECT_EQ(auction->shownMessage, 7110);
}

// An item dragged from the inventory onto the sell window: a stack asks for its count, the
// sealed token is refused silently, the register button's checks, and the offer sent.
TEST_F(AuctionChildWindowsTest, SellWindowTakesADroppedItemAndRegisters)
{
    auction->DoCommand(14);
    ASSERT_NE(auction->sellWindow, nullptr);
    CAuctionRegister& w = *auction->sellWindow;
    EXPECT_EQ(Sheet().visible, 1);
    EXPECT_EQ(Sheet().x, w.x + 256) << "the inventory beside it";

    DropOnSellWindow(1, 4);
    EXPECT_EQ(w.slot, CAuctionRegister::kNoItem) << "not tradeable";
    EXPECT_EQ(Sheet().dragSlot, 255);

    DropOnSellWindow(1, 3);
    EXPECT_EQ(w.slot, 3);
    EXPECT_EQ(Events(), std::vector<std::string>{"lock 1/3"});
    ASSERT_NE(w.countDialog, nullptr) << "a stack of 7";
    EXPECT_EQ(w.countDialog->maxCount, 7);
    w.countDialog.reset();
    w.count = 5;

    Press(w.registerButton);
    EXPECT_EQ(w.shownMessage, 7112);
    w.messageBox.reset();
    w.startPrice = 1000, w.buyOutPrice = 1049;
    Press(w.registerButton);
    EXPECT_EQ(w.shownMessage, 7114);
    w.messageBox.reset();
    w.buyOutPrice = 1050;
    w.fee = 70;
    ThePlayerData->Money = 69;
    Press(w.registerButton);
    EXPECT_EQ(w.shownMessage, 7102);
    w.messageBox.reset();
    ThePlayerData->Money = 70;
    w.durationIndex = 0;
    Press(w.registerButton);
    EXPECT_EQ(auction->sellWindow, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Auction_Register bag=1 buy_out_price=1050 count=5 duration=0 "
                                               "slot=3 start_price=1000"});
    ASSERT_FALSE(Sheet().events.empty());
    const std::array<int32_t, 7> unlock = {1, UIMsgUnlockSlot, 1, 3, 0, 0, 0};
    EXPECT_EQ(Sheet().events.back(), unlock) << "the item goes back to the bags";
    EXPECT_EQ(Sheet().visible, 0) << "the inventory closes with the window";
}

// More items chosen than the slot holds take the item back.
TEST_F(AuctionChildWindowsTest, SellWindowTakesBackAnItemTheSlotNoLongerHolds)
{
    auction->DoCommand(14);
    CAuctionRegister& w = *auction->sellWindow;
    DropOnSellWindow(1, 2);
    EXPECT_EQ(w.countDialog, nullptr) << "a single item";
    Events();
    w.startPrice = 1000, w.buyOutPrice = 2000, w.count = 2;
    EXPECT_EQ(w.TryRegister(), 0);
    EXPECT_EQ(w.shownMessage, 7138);
    EXPECT_EQ(w.slot, CAuctionRegister::kNoItem);
    EXPECT_EQ(Events(), std::vector<std::string>{"unlock 1/2"});
}

// The detail window's buttons by list type, and the lines under its text: a money claim of state 0
// shows the fee (2 % of the second amount) and what is left.
TEST_F(AuctionChildWindowsTest, DetailWindowByListType)
{
    struct Case
    {
        int32_t list;
        uint8_t state;
        uint32_t first, second;
        std::vector<std::pair<int32_t, uint32_t>> rows; // message, amount (0 for the end date)
    };
    const Case cases[] = {
        {AuctionSearchResults, 0, 1000, 1500, {{7053, 0}, {7041, 1000}, {7042, 1500}, {0, 0}}},
        {AuctionItemClaims, 0, 0, 0, {{7050, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {AuctionMoneyClaims, 0, 980, 1000, {{7050, 0}, {7045, 980}, {7051, 20}, {7052, 0}}},
        {AuctionMoneyClaims, 1, 980, 1000, {{7050, 0}, {7045, 980}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        AUCTION_DATA record = *Offer(5, c.first, c.second);
        record.State = c.state;
        CAuctionDetailed w(record, c.list);
        EXPECT_EQ(w.itemBox.lender, &w) << "the window lends its record's item to its own box";
        std::vector<std::pair<int32_t, uint32_t>> rows;
        for (const CAuctionDetailed::InfoRow& row : w.InfoRows())
            rows.emplace_back(row.message, row.amount);
        EXPECT_EQ(rows, c.rows);
    }

    // Opened from the auction window, its buy-out asks for the selected record.
    Select(9, 1000, 5000);
    auction->DoCommand(10);
    ASSERT_NE(auction->detailWindow, nullptr);
    EXPECT_EQ(auction->detailWindow->listType, AuctionSearchResults);
    Press(auction->detailWindow->buyOutButton);
    EXPECT_EQ(auction->detailWindow, nullptr);
    EXPECT_EQ(auction->itemBox.lender, auction) << "the closed window left nothing in the auction's box";
    EXPECT_EQ(auction->pendingCommand, 12);
}

// The description lines: a format's arguments stay text, a long line is cut at 259 bytes, and a
// line id other than the last starts a new line.
TEST_F(AuctionChildWindowsTest, DetailLinesAreBounded)
{
    CAuctionDetailed w(*Offer(5, 10, 20), AuctionSearchResults);
    w.text.runs.clear();
    w.text.lineCount = 3;
    w.lastLineId = -2;
    w.lineXOffset = 100;
    const std::string longName(400, 'x');
    w.AddLine(110, 0, 1, 2, 3, 0, 7, "%s", "%s%n");
    w.AddLine(150, 0, 1, 2, 3, 0, 7, "%s", longName.c_str());
    w.AddLine(110, 0, 1, 2, 3, 0, 8, "%d", 42);
    ASSERT_EQ(w.text.runs.size(), 3u);
    EXPECT_EQ(w.text.runs[0].text, "%s%n");
    EXPECT_EQ(w.text.runs[0].x, 10);
    EXPECT_EQ(w.text.runs[0].line, 3);
    EXPECT_EQ(w.text.runs[1].text, std::string(259, 'x'));
    EXPECT_EQ(w.text.runs[1].line, 3) << "the same line id";
    EXPECT_EQ(w.text.runs[2].text, "42");
    EXPECT_EQ(w.text.runs[2].line, 4);
    EXPECT_EQ(w.itemBox.lender, &w);
}

// The hovered record lends its item to the tooltip (kind 7).
TEST_F(AuctionChildWindowsTest, HoveredRecordIsTheTooltipsItem)
{
    EXPECT_EQ(auction->itemBox.lender, auction);
    EXPECT_EQ(auction->TooltipItem(), nullptr);
    const auto record = Offer(5, 10, 20);
    auction->hoveredRecord = record.get();
    EXPECT_EQ(auction->TooltipItem(), &record->Item);
    auction->hoveredRecord = nullptr;
}

} // namespace auctionchildtest
} // namespace
