// The auction answers, written by the peer's own layouts and delivered through the real receive
// path to a recording window: search pages both ways, the list fetches, every request's results,
// the claim-all chains, the interest list and the notices with their lists loaded and not; then
// truncated and over-counted bodies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamedata/AuctionLists.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"

namespace
{
namespace auctiontest
{

// A window that keeps its state as plain values and writes every call down.
struct RecordingAuctionWindow : testkit::NullNetWorkInterface, IMessageLog
{
    // Each query answers from plain fields that a case sets up beforehand, and each action appends
    // a short tag to calls so a case can compare the exact sequence.
    bool AuctionExists() override { return exists; }
    // Opening logs "open" and makes the window exist only if openable is set, returning that
    // result to the handler.
    bool AuctionOpenForResults() override
    {
        calls.push_back("open");
        exists = openable;
        return exists;
    }
    void AuctionAnswered() override { calls.push_back("answered"); }
    void AuctionClearSelection() override { calls.push_back("unselect"); }
    int32_t AuctionPendingCommand() override { return pending; }
    void AuctionSetPendingCommand(int32_t command) override { pending = command; }
    // Tab 0 counts as the search page and tab 3 as the interest page; any other tab makes both
    // checks false.
    bool AuctionSearchPageExists() override { return tab == 0; }
    bool AuctionInterestPageExists() override { return tab == 3; }
    void AuctionBeginSearchPage(uint8_t previousPage, uint8_t nextPage) override
    {
        // The two page flags are joined into the tag with no separator, so previous 1 and next 0
        // reads "search page 10".
        calls.push_back("search page " + std::to_string(previousPage) + std::to_string(nextPage));
        search.clear();
    }
    void AuctionBeginInterestPage() override
    {
        calls.push_back("interest page");
        interest.clear();
    }
    void AuctionAddSearchResult(AuctionOfferBytes record) override
    {
        // Records are decoded into the same lists that Reset hands to the auction records, so
        // Lists() sees what the handler added.
        search.push_back(ReadAuctionOffer(record));
    }
    void AuctionAddInterestRecord(AuctionOfferBytes record) override
    {
        interest.push_back(ReadAuctionOffer(record));
    }
    // Showing a box ends any pending command. The cases that expect pending 0 after a failure see
    // this, while a claim-all chain that asks for the next claim keeps its value.
    void AuctionShowMessage(int32_t message) override
    {
        pending = 0;
        calls.push_back("box " + std::to_string(message));
    }
    void AuctionBeginRequest(bool timed) override { calls.push_back(timed ? "timed request" : "request"); }
    void Print(int32_t type, const char* text) override
    {
        // Log lines are stored as "type text" so expected lines can be written as "3 got NAME".
        lines.push_back(std::to_string(type) + " " + text);
    }

    void Clear()
    {
        // These values are what every case starts from: the window exists and opens, the search
        // tab is shown, and nothing is pending.
        exists = openable = true;
        tab = pending = 0;
        search.clear();
        interest.clear();
        calls.clear();
        lines.clear();
    }

    bool exists = true, openable = true;
    int32_t tab = 0, pending = 0;
    AuctionList search, interest;
    std::vector<std::string> calls, lines;
};

// Builds one JSON message object for the peer encoder; fields is the text inside the braces of
// "fields", and it may be empty.
std::string Frame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

std::string Num(const char* field, uint64_t value)
{
    // Writes one "name": value pair with the value in decimal.
    return std::string("\"") + field + "\": " + std::to_string(value);
}

// An offer record's fields: id, price, buy-out, item 1/1 with a craft text of 21 bytes (20 kept).
std::string Offer(uint32_t id, uint32_t price = 100, uint32_t buyout = 900)
{
    // The gems and end values are passed to the encoder exactly as written.
    return "{" + Num("auction_id", id) + ", " + Num("price", price) + ", " + Num("buyout", buyout) +
           R"(, "end": 618459738, "item_type": 1, "item_type_id": 1, "durability": 40, "gems": "0102030405ff",)"
           R"( "count": 1, "craft": "abcdefghijklmnopqrstU"})";
}

std::string Offers(std::initializer_list<uint32_t> ids)
{
    // Joins one offer object per id into a JSON array. Offers({7, 8}) gives [offer 7, offer 8],
    // with ", " only between entries.
    std::string out;
    for (uint32_t id : ids)
        out += (out.empty() ? "" : ", ") + Offer(id);
    return "[" + out + "]";
}

// The fields of an item claim record, without braces, so callers can splice them into a larger
// field list.
std::string Claim(uint32_t id)
{
    return Num("auction_id", id) + R"(, "state": 2, "end": 1247493181, "item_type": 1, "item_type_id": 1,)"
                                   R"( "count": 3, "craft": "x")";
}

std::string MoneyClaim(uint32_t id)
{
    return Num("auction_id", id) + R"(, "state": 1, "first": 500, "second": 700, "item_type": 1,)"
                                   R"( "item_type_id": 1, "count": 1)";
}

// The payload of a claim request: opcode and auction id, little-endian.
std::string ClaimSent(uint16_t opcode, uint32_t id)
{
    // The low byte comes first. ClaimSent(0x1C0C, 32) gives 0c 1c 20 00 00 00.
    std::string out{char(opcode & 0xFF), char(opcode >> 8)};
    for (int i = 0; i < 4; ++i)
        out += char((id >> (8 * i)) & 0xFF);
    return out;
}

// Lists ids with commas. A price is appended only when it is nonzero and not the default 100 that
// Reset gives, so a record 13 priced 5 shows as "13$5" and untouched records show bare ids.
std::string Ids(const AuctionList& list)
{
    std::string out;
    for (const auto& r : list)
        out += (out.empty() ? "" : ",") + std::to_string(r->AuctionId) +
               (r->FirstPrice != 100 && r->FirstPrice ? "$" + std::to_string(r->FirstPrice) : "");
    return out;
}

class AuctionHandlers : public ::testing::Test
{
public:
    // The sample item table must contain type 1/1. Its name replaces NAME in the expected lines,
    // so the test does not depend on the table's wording.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Bidder");
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        const ITEM_INFO* sword = player->GameTables.GetItemInfo(1, 1);
        ASSERT_NE(sword, nullptr);
        swordName = sword->Name;
        // Message 52 fills in the item name and 53 the amount. 7132 takes both, and 7135 and 7136
        // have no placeholder.
        SetSysMsgText(52, "got <i>");
        SetSysMsgText(53, "gained <b>");
        for (int id = 7130; id <= 7136; ++id)
            SetSysMsgText(id, ("n" + std::to_string(id) + " <i>").c_str());
        SetSysMsgText(7132, "n7132 <i> <b>");
        SetSysMsgText(7135, "n7135");
        SetSysMsgText(7136, "n7136");
        // The handlers reach the window and the log through these globals, which must be set
        // before any payload is delivered.
        NetWorkInterface = &window;
        SetMessageLog(&window);
    }
    void TearDown() override
    {
        // The globals are cleared and the records drop their pointers to the window's lists, so
        // nothing outlives this fixture's window.
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        Auctions().SetWindowLists(nullptr, nullptr);
        Auctions().Clear();
    }
    // Every case starts with five swords in bag 1 slot 2, 1000 money, the search tab shown with
    // offers 1, 2, 3, the lists loaded as the case says, each holding records 11, 12 (own offers),
    // 21, 22 (bids), 31, 32 (item claims), 41, 42 (money claims), and interest 51, 52.
    void Reset(bool loaded)
    {
        // Every slot is cleared first, so a claimed item can only appear where the answer put it.
        CPlayerData& pd = player.Data();
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s.Clear();
        ITEM_DATA& sword = pd.Bags[1][2];
        sword.Type = 1, sword.TypeId = 1, sword.Count = 5, sword.Durability = 40;
        pd.Money = 1000;
        Auctions().Clear();
        window.Clear();
        NetWorkInterface = &window;
        SetMessageLog(&window);
        // The search and interest lists are owned by the window. The records only point at them,
        // so answers change the window's lists directly.
        Auctions().SetWindowLists(&window.search, &window.interest);
        // Seed records carry only an id and the default price 100, which Ids prints as a bare id.
        auto record = [](uint32_t id)
        {
            auto r = std::make_unique<AUCTION_DATA>();
            r->AuctionId = id;
            r->FirstPrice = 100;
            return r;
        };
        for (uint32_t id : {1u, 2u, 3u})
            window.search.push_back(record(id));
        for (uint32_t id : {51u, 52u})
            window.interest.push_back(record(id));
        for (uint32_t i : {1u, 2u})
        {
            Auctions().SellingList.push_back(record(10 + i));
            Auctions().BiddingList.push_back(record(20 + i));
            Auctions().ItemClaimList.push_back(record(30 + i));
            Auctions().MoneyClaimList.push_back(record(40 + i));
        }
        CAuctionRecords& auctions = Auctions();
        // One flag covers all four lists. Cases that pass false show which answers change nothing
        // unless the list was fetched.
        auctions.SellingLoaded = auctions.BiddingLoaded = auctions.ItemClaimLoaded =
            auctions.MoneyClaimLoaded = loaded;
        // Captured sends and log reports are cleared last, so a case sees only what its own
        // delivery produced.
        sent.Clear();
        log.Clear();
    }
    static CAuctionRecords& Auctions() { return ThePlayerData->Auctions; }
    // Lists run in the order search, own offers, bids, item claims, money claims, interest. An
    // unchanged state reads exactly as kUntouched.
    std::string Lists() const
    {
        return "s[" + Ids(window.search) + "] 1[" + Ids(Auctions().SellingList) + "] 2[" +
               Ids(Auctions().BiddingList) + "] 3[" + Ids(Auctions().ItemClaimList) + "] 4[" +
               Ids(Auctions().MoneyClaimList) + "] 5[" + Ids(window.interest) + "]";
    }

    testkit::CapturingSender sent;
    testkit::PlayerDataBuilder player;
    testkit::SysMsgStub messages{{468, "too rich"}};
    RecordingAuctionWindow window;
    CNetWork net;
    testkit::LogCapture log;
    std::string swordName;
};

// The state Reset(true) leaves behind, expected after any answer that fails or changes nothing.
const char* const kUntouched = "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]";

// Each case gives a frame, the expected lists, window calls and log lines, whether the lists count
// as loaded, a hook run after Reset but before delivery, and a check run afterwards.
TEST_F(AuctionHandlers, EveryAnswer)
{
    struct Case
    {
        const char* what;
        std::string frame;
        const char* lists;
        std::vector<std::string> calls;
        std::vector<std::string> lines = {};
        bool loaded = true;
        std::function<void(AuctionHandlers&)> before = nullptr;
        std::function<void(AuctionHandlers&)> check = nullptr;
    };
    // These helpers build the before and check hooks. pending(7) sets a pending command, closed
    // makes the window absent, and money(900) checks the player's money.
    auto pending = [](int32_t p) { return [p](AuctionHandlers& t) { t.window.pending = p; }; };
    auto closed = [](AuctionHandlers& t) { t.window.exists = false; };
    auto onTab = [](int32_t tab) { return [tab](AuctionHandlers& t) { t.window.tab = tab; }; };
    auto money = [](uint32_t m) { return [m](AuctionHandlers& t) { EXPECT_EQ(t.player->Money, m); }; };
    auto swords = [](int count)
    { return [count](AuctionHandlers& t) { EXPECT_EQ(int(t.player->Bags[1][2].Count), count); }; };
    // Frames built with only an "offers" field leave the page flags out, and the expected "search
    // page 00" shows that they arrive as zero.
    const std::string n = "\"" + std::string("offers") + "\": ";
    const std::vector<Case> cases = {
        // ---- search pages ----
        {"a search page replaces the results in order",
         Frame("Auction_SearchPage", R"("previous": 0, "next": 1, "offers": )" + Offers({7, 8, 9})),
         "s[7,8,9] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "unselect", "search page 01"}},
        {"a previous page comes in reverse, id 0 skipped, the pending command ends",
         Frame("Auction_TurnedPage", R"("previous": 1, "next": 1, "offers": )" + Offers({7, 0, 8, 9})),
         "s[9,8,7] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "unselect", "search page 11"},
         {},
         true,
         pending(7),
         [](AuctionHandlers& t) { EXPECT_EQ(t.window.pending, 0); }},
        {"a next page keeps the order",
         Frame("Auction_TurnedPage", n + Offers({7, 8, 9})),
         "s[7,8,9] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "unselect", "search page 00"}},
        {"similar items fill the page",
         Frame("Auction_SimilarPage", n + Offers({4})),
         "s[4] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "unselect", "search page 00"}},
        {"a page while closed opens the window first",
         Frame("Auction_SearchPage", n + Offers({4})),
         "s[4] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"open", "answered", "unselect", "search page 00"},
         {},
         true,
         closed},
        {"a page while the search tab is not shown only answers",
         Frame("Auction_SearchPage", n + Offers({4})),
         kUntouched,
         {"answered"},
         {},
         true,
         onTab(1)},
        // ---- list fetches: appended whatever the flags ----
        {"own offers listed",
         Frame("Auction_SellingListed", n + R"([{"auction_id": 13, "price": 5, "extra": 77}])"),
         "s[1,2,3] 1[11,12,13$5] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {},
         {},
         false,
         nullptr,
         [](AuctionHandlers&) { EXPECT_EQ(ThePlayerData->Auctions.SellingList.back()->Extra, 77u); }},
        {"own bids listed",
         Frame("Auction_BiddingListed", n + Offers({23})),
         "s[1,2,3] 1[11,12] 2[21,22,23] 3[31,32] 4[41,42] 5[51,52]",
         {}},
        {"item claims listed",
         Frame("Auction_ItemClaimsListed", R"("claims": [{)" + Claim(33) + "}]"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32,33] 4[41,42] 5[51,52]",
         {}},
        {"money claims listed",
         Frame("Auction_MoneyClaimsListed", R"("claims": [{)" + MoneyClaim(43) + "}]"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42,43$500] 5[51,52]",
         {}},
        // ---- register ----
        {"registered: money set, two swords taken, the offer listed",
         Frame("Auction_Registered", R"("result": 0, "bag": 1, "slot": 2, "taken": 2, "money": 900,)"
                                     R"( "auction_id": 13, "price": 5)"),
         "s[1,2,3] 1[11,12,13$5] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "box 7116"},
         {},
         true,
         nullptr,
         [=](AuctionHandlers& t) { money(900)(t), swords(3)(t); }},
        {"registered while own offers are not loaded",
         Frame("Auction_Registered",
               R"("result": 0, "bag": 1, "slot": 2, "taken": 5, "money": 900, "auction_id": 13)"),
         kUntouched,
         {"answered", "box 7116"},
         {},
         false,
         nullptr,
         swords(0)},
        {"registered with a count above the slot's empties it",
         Frame("Auction_Registered",
               R"("result": 0, "bag": 1, "slot": 2, "taken": 9, "money": 900, "auction_id": 13)"),
         "s[1,2,3] 1[11,12,13] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "box 7116"},
         {},
         true,
         nullptr,
         swords(0)},
        {"registered naming bag 6 leaves the bags",
         Frame("Auction_Registered",
               R"("result": 0, "bag": 6, "slot": 2, "taken": 1, "money": 900, "auction_id": 13)"),
         "s[1,2,3] 1[11,12,13] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "box 7116"},
         {},
         true,
         nullptr,
         [=](AuctionHandlers& t)
         {
             // Bag 6 lies outside the bags: the offer is still listed, but the sword stack keeps
             // all 5 and the problem is logged.
             swords(5)(t);
             // The log must name the out-of-range bag for this case.
             EXPECT_TRUE(t.log.Contains("outside the bags"));
         }},
        {"register refused",
         Frame("Auction_Registered", R"("result": 3)"),
         kUntouched,
         {"answered", "box 7117"},
         {},
         true,
         nullptr,
         money(1000)},
        // ---- cancel ----
        {"a cancelled sale moves to the item claims",
         Frame("Auction_SaleCancelled", R"("result": 0, )" + Claim(11)),
         "s[1,2,3] 1[12] 2[21,22] 3[31,32,11] 4[41,42] 5[51,52]",
         {"answered", "box 7119"}},
        {"cancel refused",
         Frame("Auction_SaleCancelled", R"("result": 1)"),
         kUntouched,
         {"answered", "box 7120"}},
        // ---- buy out ----
        {"bought out: gone from the results and bids, an item claim",
         Frame("Auction_BoughtOut", R"("result": 0, "money": 100, )" + Claim(2)),
         "s[1,3] 1[11,12] 2[21,22] 3[31,32,2] 4[41,42] 5[51,52]",
         {"answered", "box 7111"},
         {},
         true,
         nullptr,
         money(100)},
        {"buy-out result 1",
         Frame("Auction_BoughtOut", R"("result": 1)"),
         kUntouched,
         {"answered", "box 7107"}},
        {"buy-out result 2",
         Frame("Auction_BoughtOut", R"("result": 2)"),
         kUntouched,
         {"answered", "box 7108"}},
        {"buy-out result 3",
         Frame("Auction_BoughtOut", R"("result": 3)"),
         kUntouched,
         {"answered", "box 7102"}},
        {"buy-out result 9 shows nothing",
         Frame("Auction_BoughtOut", R"("result": 9)"),
         kUntouched,
         {"answered"}},
        // ---- bid ----
        {"a bid taken: the shown price follows, the bid listed",
         Frame("Auction_BidAnswer",
               R"("bid_auction_id": 2, "result": 0, "money": 400, "auction_id": 2, "price": 600)"),
         "s[1,2$600,3] 1[11,12] 2[21,22,2$600] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "box 7106"},
         {},
         true,
         nullptr,
         money(400)},
        {"a bid below the current price: result 5 with the server's price",
         Frame("Auction_BidAnswer", R"("bid_auction_id": 3, "result": 5, "current": 1050)"),
         "s[1,2,3$1050] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {"answered", "box 7104"},
         {},
         true,
         nullptr,
         money(1000)},
        {"bid result 3",
         Frame("Auction_BidAnswer", R"("bid_auction_id": 3, "result": 3)"),
         kUntouched,
         {"answered", "box 7109"}},
        {"bid result 4",
         Frame("Auction_BidAnswer", R"("bid_auction_id": 3, "result": 4)"),
         kUntouched,
         {"answered", "box 7102"}},
        // ---- claims ----
        {"an item claimed goes to the bag and leaves the claims",
         Frame("Auction_ItemClaimed",
               R"("result": 0, "auction_id": 31, "bag": 2, "slot": 0, "type": 1,)"
               R"( "type_id": 1, "count": 1, "durability": 40, "craft": "abcdefghijklmnopqrstU")"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[32] 4[41,42] 5[51,52]",
         {"answered", "box 7121"},
         {"3 got NAME"},
         true,
         nullptr,
         [](AuctionHandlers& t)
         {
             EXPECT_EQ(int(t.player->Bags[2][0].Count), 1);
             // The 21-byte craft text in the claim arrives in the slot as its first 20 bytes.
             EXPECT_STREQ(t.player->Bags[2][0].CraftText, "abcdefghijklmnopqrst");
         }},
        {"claiming all items: the next claim is asked for, no box",
         Frame("Auction_ItemClaimed", R"("result": 0, "auction_id": 31, "bag": 2, "slot": 0, "type": 1,)"
                                      R"( "type_id": 1, "count": 1)"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[32] 4[41,42] 5[51,52]",
         {"answered", "request"},
         {"3 got NAME"},
         true,
         pending(17),
         [](AuctionHandlers& t)
         {
             // With pending 17 the next claim is asked for instead of showing a box. After 31
             // leaves, 32 is the first remaining item claim, so the payload is 0c 1c 20 00 00 00.
             EXPECT_EQ(t.sent.Last(), ClaimSent(0x1C0C, 32));
             // No box was shown, so the claim-all command is still pending for the next answer.
             EXPECT_EQ(t.window.pending, 17);
         }},
        {"a claim failing ends the chain",
         Frame("Auction_ItemClaimed", R"("result": 2)"),
         kUntouched,
         {"answered", "box 7122"},
         {},
         true,
         pending(17),
         [](AuctionHandlers& t) { EXPECT_EQ(t.window.pending, 0); }},
        {"money claimed: the gain printed",
         Frame("Auction_MoneyClaimed", R"("result": 0, "auction_id": 41, "money": 1500)"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[42] 5[51,52]",
         {"answered", "box 7123"},
         {"3 gained 500"},
         true,
         nullptr,
         money(1500)},
        {"claiming all money asks for the next",
         Frame("Auction_MoneyClaimed", R"("result": 0, "auction_id": 41, "money": 1500)"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[42] 5[51,52]",
         {"answered", "request"},
         {"3 gained 500"},
         true,
         pending(19),
         [](AuctionHandlers& t) { EXPECT_EQ(t.sent.Last(), ClaimSent(0x1C0D, 42)); }},
        {"a money claim failing",
         Frame("Auction_MoneyClaimed", R"("result": 1)"),
         kUntouched,
         {"answered", "box 7124"}},
        // ---- notices ----
        {"an own offer sold",
         Frame("Auction_OfferSold", MoneyClaim(11)),
         "s[1,2,3] 1[12] 2[21,22] 3[31,32] 4[41,42,11$500] 5[51,52]",
         {},
         {"3 n7130 NAME"}},
        {"an own offer sold while the money claims are not loaded",
         Frame("Auction_OfferSold", MoneyClaim(11)),
         kUntouched,
         {},
         {"3 n7130 NAME"},
         false},
        {"an own offer returned",
         Frame("Auction_OfferReturned", Claim(12)),
         "s[1,2,3] 1[11] 2[21,22] 3[31,32,12] 4[41,42] 5[51,52]",
         {},
         {"3 n7131 NAME"}},
        {"an own offer returned, not loaded",
         Frame("Auction_OfferReturned", Claim(12)),
         kUntouched,
         {},
         {"3 n7131 NAME"},
         false},
        {"a bid on an own offer",
         Frame("Auction_OfferBid", R"("auction_id": 12, "price": 2500, "item_type": 1, "item_type_id": 1)"),
         "s[1,2,3] 1[11,12$2500] 2[21,22] 3[31,32] 4[41,42] 5[51,52]",
         {},
         {"3 n7132 NAME 2,500"}},
        {"a bid won",
         Frame("Auction_BidWon", Claim(21)),
         "s[1,2,3] 1[11,12] 2[22] 3[31,32,21] 4[41,42] 5[51,52]",
         {},
         {"3 n7133 NAME"}},
        {"a bid won, not loaded",
         Frame("Auction_BidWon", Claim(21)),
         kUntouched,
         {},
         {"3 n7133 NAME"},
         false},
        {"outbid",
         Frame("Auction_BidReturned", MoneyClaim(22)),
         "s[1,2,3] 1[11,12] 2[21] 3[31,32] 4[41,42,22$500] 5[51,52]",
         {},
         {"3 n7134 NAME"}},
        {"outbid, not loaded",
         Frame("Auction_BidReturned", MoneyClaim(22)),
         kUntouched,
         {},
         {"3 n7134 NAME"},
         false},
        {"a notice of an item the table lacks prints nothing",
         Frame("Auction_OfferSold", Num("auction_id", 11) + R"(, "item_type": 250, "item_type_id": 250)"),
         "s[1,2,3] 1[12] 2[21,22] 3[31,32] 4[41,42,11] 5[51,52]",
         {},
         {}},
        {"server notice 0", Frame("Auction_ServerNotice", R"("kind": 0)"), kUntouched, {}, {"8 n7135"}},
        {"server notice 1", Frame("Auction_ServerNotice", R"("kind": 1)"), kUntouched, {}, {"8 n7136"}},
        {"server notice 2 says nothing", Frame("Auction_ServerNotice", R"("kind": 2)"), kUntouched, {}, {}},
        // ---- interest ----
        {"the interest list replaced on its page",
         Frame("Auction_InterestListed", n + Offers({53, 54})),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[53,54]",
         {"answered", "unselect", "interest page"},
         {},
         true,
         onTab(3)},
        {"the interest list off its page only answers",
         Frame("Auction_InterestListed", n + Offers({53})),
         kUntouched,
         {"answered"}},
        {"interest added",
         Frame("Auction_InterestAdded", R"("result": 0, "auction_id": 3)"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52,3]",
         {"answered", "box 7125"}},
        {"interest add refused 2",
         Frame("Auction_InterestAdded", R"("result": 2)"),
         kUntouched,
         {"answered", "box 7127"}},
        {"interest removed",
         Frame("Auction_InterestRemoved", R"("auction_id": 51, "result": 0)"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[52]",
         {"answered"}},
        {"interest remove refused",
         Frame("Auction_InterestRemoved", R"("auction_id": 51, "result": 1)"),
         kUntouched,
         {"answered"}},
        {"interest cleared",
         Frame("Auction_InterestCleared", R"("result": 0)"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[]",
         {"answered"}},
    };
    // All frames are encoded in one call as a single JSON array, and there must be exactly one
    // payload per case; otherwise the encoder's error is printed.
    std::string all;
    for (const Case& c : cases)
        all += (all.empty() ? "[" : ", ") + c.frame;
    std::string encodeError;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &encodeError);
    ASSERT_EQ(payloads.size(), cases.size()) << encodeError;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh Reset, so cases do not depend on their order.
        Reset(c.loaded);
        if (c.before)
            c.before(*this);
        // Each payload goes through the real receive path.
        testkit::DeliverPayloads(net, {payloads[i]});
        EXPECT_EQ(Lists(), c.lists);
        EXPECT_EQ(window.calls, c.calls);
        std::vector<std::string> lines;
        for (std::string line : c.lines)
        {
            // Only the first NAME in a line is replaced with the sword's name from the table.
            const size_t at = line.find("NAME");
            if (at != std::string::npos)
                line.replace(at, 4, swordName);
            lines.push_back(line);
        }
        EXPECT_EQ(window.lines, lines);
        // A whole, well-formed body must never underflow; the short-body test below checks the
        // opposite.
        EXPECT_FALSE(log.Contains("Packet Underflow"));
        if (c.check)
            c.check(*this);
    }
}

// Three items claimed under claim-all: two further claims, each after an answer, and one box.
TEST_F(AuctionHandlers, ClaimAllChainsThreeClaims)
{
    // Only the item claims are replaced, with 31, 32 and 33, so the chain has exactly three claims
    // to run through.
    Reset(true);
    Auctions().ItemClaimList.clear();
    for (uint32_t id : {31u, 32u, 33u})
    {
        auto r = std::make_unique<AUCTION_DATA>();
        r->AuctionId = id;
        Auctions().ItemClaimList.push_back(std::move(r));
    }
    // Setting a pending command starts the chain.
    window.pending = 17;
    std::string frames;
    // Claim id 31 lands in slot 0, 32 in slot 1 and 33 in slot 2 of bag 2.
    for (uint32_t id : {31u, 32u, 33u})
        frames +=
            (frames.empty() ? "[" : ", ") +
            Frame("Auction_ItemClaimed", R"("result": 0, "bag": 2, "type": 1, "type_id": 1, "count": 1, )" +
                                             Num("auction_id", id) + ", " + Num("slot", id - 31));
    std::string error;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", frames + "]", &error);
    ASSERT_EQ(payloads.size(), 3u) << error;
    std::vector<std::string> asked;
    for (const std::string& p : payloads)
    {
        testkit::DeliverPayloads(net, {p});
        // The request sent after each answer is recorded, then cleared, so an answer that sends
        // nothing leaves an empty string.
        asked.push_back(sent.Last());
        sent.Clear();
    }
    // Each answer asks for the next claim while any remain. After 33 the list is empty, so nothing
    // is sent and the box appears instead.
    EXPECT_EQ(asked, (std::vector<std::string>{ClaimSent(0x1C0C, 32), ClaimSent(0x1C0C, 33), ""}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"answered", "request", "answered", "request",
                                                      "answered", "box 7121"}));
    EXPECT_TRUE(Auctions().ItemClaimList.empty());
    // The third item sits in bag 2 slot 2, which shows the last answer was applied before the
    // chain ended.
    EXPECT_EQ(int(player->Bags[2][2].Count), 1);
}

// Every answer with a body one byte short, and every list promising one record more than it
// holds: one packet error each, whole records only, nothing half done.
TEST_F(AuctionHandlers, ShortAndOverCountedBodies)
{
    const std::string one = Offers({7});
    const std::vector<std::string> fixed = {
        Frame("Auction_Registered", R"("result": 0, "bag": 1, "slot": 2, "taken": 1, "money": 5)"),
        Frame("Auction_SaleCancelled", R"("result": 0, )" + Claim(11)),
        Frame("Auction_BoughtOut", R"("result": 0, "money": 5, )" + Claim(2)),
        Frame("Auction_BidAnswer", R"("bid_auction_id": 2, "result": 0, "money": 5, "auction_id": 2)"),
        Frame("Auction_BidAnswer", R"("bid_auction_id": 2, "result": 5, "current": 5)"),
        Frame("Auction_ItemClaimed", R"("result": 0, "auction_id": 31, "bag": 2, "type": 1, "type_id": 1)"),
        Frame("Auction_MoneyClaimed", R"("result": 0, "auction_id": 41, "money": 5)"),
        Frame("Auction_OfferSold", MoneyClaim(11)),
        Frame("Auction_OfferReturned", Claim(12)),
        Frame("Auction_OfferBid", R"("auction_id": 12, "price": 5, "item_type": 1, "item_type_id": 1)"),
        Frame("Auction_BidWon", Claim(21)),
        Frame("Auction_BidReturned", MoneyClaim(22)),
        Frame("Auction_InterestAdded", R"("result": 0, "auction_id": 3)"),
        Frame("Auction_InterestRemoved", R"("auction_id": 51)"),
    };
    std::string all;
    for (const std::string& f : fixed)
        all += (all.empty() ? "[" : ", ") + f;
    std::string error;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &error);
    ASSERT_EQ(payloads.size(), fixed.size()) << error;
    for (const std::string& whole : payloads)
    {
        SCOPED_TRACE(testing::Message()
                     << "opcode 0x" << std::hex << (uint8_t(whole[0]) | uint8_t(whole[1]) << 8));
        Reset(true);
        // Dropping one byte makes every fixed-size body short. The handler must reject it before
        // changing money, bags, lists, the window or the log.
        testkit::DeliverPayloads(net, {whole.substr(0, whole.size() - 1)});
        EXPECT_EQ(Lists(), kUntouched);
        EXPECT_EQ(player->Money, 1000u);
        EXPECT_EQ(int(player->Bags[1][2].Count), 5);
        EXPECT_TRUE(player->Bags[2][0].Count == 0);
        EXPECT_EQ(window.lines, std::vector<std::string>{});
        EXPECT_EQ(window.calls, std::vector<std::string>{});
        int underflows = 0;
        // Reset cleared the log, so exactly one underflow report must come from this delivery.
        for (const auto& r : log.Reports())
            underflows += r.text.find("Packet Underflow") != std::string::npos;
        EXPECT_EQ(underflows, 1);
    }

    // Lists promising three records with two and a half there: the two whole ones are taken.
    const std::vector<std::pair<std::string, const char*>> lists = {
        {Frame("Auction_SearchPage", R"("count": 3, "offers": )" + Offers({7, 8, 9})),
         "s[7,8] 1[11,12] 2[21,22] 3[31,32] 4[41,42] 5[51,52]"},
        {Frame("Auction_SellingListed", R"("count": 3, "offers": )" + Offers({7, 8, 9})),
         "s[1,2,3] 1[11,12,7,8] 2[21,22] 3[31,32] 4[41,42] 5[51,52]"},
        {Frame("Auction_BiddingListed", R"("count": 3, "offers": )" + Offers({7, 8, 9})),
         "s[1,2,3] 1[11,12] 2[21,22,7,8] 3[31,32] 4[41,42] 5[51,52]"},
        {Frame("Auction_ItemClaimsListed",
               R"("count": 3, "claims": [{)" + Claim(7) + "}, {" + Claim(8) + "}]"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32,7,8] 4[41,42] 5[51,52]"},
        {Frame("Auction_MoneyClaimsListed",
               R"("count": 3, "claims": [{)" + MoneyClaim(7) + "}, {" + MoneyClaim(8) + "}]"),
         "s[1,2,3] 1[11,12] 2[21,22] 3[31,32] 4[41,42,7$500,8$500] 5[51,52]"},
    };
    for (const auto& [frame, expected] : lists)
    {
        SCOPED_TRACE(frame.substr(0, 40));
        const std::vector<std::string> p = testkit::PeerCodec::Encode("server", "[" + frame + "]", &error);
        ASSERT_EQ(p.size(), 1u) << error;
        // The encoder pads the promised third record; half of it is cut off again.
        const size_t recordSize = frame.find("Selling") != std::string::npos       ? 52
                                  : frame.find("ItemClaims") != std::string::npos  ? 41
                                  : frame.find("MoneyClaims") != std::string::npos ? 53
                                                                                   : 48;
        Reset(true);
        // Cutting half a record leaves two whole records and a partial third. A 48-byte search
        // record loses 24 bytes, so s[7,8] is expected: the search page replaces the list and the
        // others append.
        testkit::DeliverPayloads(net, {p[0].substr(0, p[0].size() - recordSize / 2)});
        EXPECT_EQ(Lists(), expected);
        int underflows = 0;
        for (const auto& r : log.Reports())
            underflows += r.text.find("Packet Underflow") != std::string::npos;
        // Each truncated list reports exactly one underflow, for the partial third record.
        EXPECT_EQ(underflows, 1);
    }
}

} // namespace auctiontest
} // namespace
