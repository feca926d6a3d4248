// The auction house window's rules and commands: the amount rules against Python's floats, the
// search request's body as a table, the half-second throttle and the ready flag, every command's
// request, and the confirmations that send only while the selection still shows their auction.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/AuctionLists.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/framework/MessageBox.h"
#include "ui/trade/AuctionRules.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/CAuctionListPage.h"
#include "ui/trade/CAuctionSearchPage.h"

namespace
{
namespace auctionwindowtest
{

TEST(AuctionRules, AmountsMatchPythonFloats)
{
    // The prices sit on the edges of the 5% raise: 19 * 0.05 = 0.95 truncates to 0, while 20 gives
    // 1. 39 and 40 sit on the edge of the next unit. 1049 checks truncation, and 4294967295
    // reaches the 2^32 - 1 cap the script applies.
    const std::vector<uint32_t> prices = {0,    1,    19,   20,     39,          40,
                                          1000, 1040, 1049, 999999, 3800000000u, 4294967295u};
    // The starting prices sit around the 500000 step that the script rounds up with ceil: 0 gives
    // 0 steps, 499999 and 500000 give 1, and 500001 gives 2.
    const std::vector<uint32_t> starts = {0, 1, 499999, 500000, 500001, 1000000, 3800000000u, 4294967295u};
    // Each list goes to the script as one space-separated argument: prices as sys.argv[1] and
    // starting prices as sys.argv[2].
    std::string priceArgs, startArgs;
    for (uint32_t p : prices)
        priceArgs += std::to_string(p) + " ";
    for (uint32_t s : starts)
        startArgs += std::to_string(s) + " ";
    testkit::TempDir dir;
    // The script prints one line per price holding the minimum raise and the claim fee. It then
    // prints one line per starting price holding four register fees, for 7, 24, 72 and 168 hours,
    // each being hours * 5 * the rounded-up count of 500000 steps.
    const std::string out =
        testkit::RunPython(dir, "amounts.py",
                           "import math, sys\n"
                           "top = 2 ** 32 - 1\n"
                           "for p in map(int, sys.argv[1].split()):\n"
                           "    print(min(top, int(p + math.trunc(p * 0.05))), int(p * 0.02))\n"
                           "for s in map(int, sys.argv[2].split()):\n"
                           "    print(' '.join(str(min(top, int(h * 5 * math.ceil(s / 500000.0)))) for h in "
                           "(7, 24, 72, 168)))\n",
                           {priceArgs, startArgs});
    // The output is read back in the order the script printed it, so these loops must walk the
    // same vectors in the same order.
    std::istringstream lines(out);
    for (uint32_t p : prices)
    {
        // The values are read as 64-bit, so a script result wider than 32 bits shows up as a
        // mismatch instead of being narrowed. ASSERT stops the test and prints the whole output if
        // the script printed too few numbers.
        uint64_t raise = 0, claimFee = 0;
        ASSERT_TRUE(lines >> raise >> claimFee) << out;
        EXPECT_EQ(AuctionMinimumRaise(p), raise) << p;
        EXPECT_EQ(AuctionMoneyClaimFee(p), claimFee) << p;
    }
    for (uint32_t s : starts)
        for (int32_t index = 0; index < 4; ++index)
        {
            uint64_t fee = 0;
            ASSERT_TRUE(lines >> fee) << out;
            EXPECT_EQ(AuctionRegisterFee(index, s), fee) << s << " index " << index;
        }
    // The cases the rules are known by.
    EXPECT_EQ(AuctionMinimumRaise(1000), 1050u);
    // 19 + trunc(0.95) stays 19, so a raise below 20 adds nothing.
    EXPECT_EQ(AuctionMinimumRaise(19), 19u);
    // 1000000 is two 500000 steps, and index 2 costs 72 * 5 * 2 = 720.
    EXPECT_EQ(AuctionRegisterFee(2, 1000000), 720u);
    EXPECT_EQ(AuctionRegisterFee(0, 1000000), 70u);
    EXPECT_EQ(AuctionRegisterFee(2, 500000), 360u);
    // Index 4 is past the four durations, so the fee is 0.
    EXPECT_EQ(AuctionRegisterFee(4, 500000), 0u);
    // The claim fee is int(1000 * 0.02) = 20.
    EXPECT_EQ(AuctionMoneyClaimFee(1000), 20u);
    EXPECT_EQ(AuctionDurationHours(-1), 0u);
}

TEST(AuctionRules, CategoryCodes)
{
    struct Case
    {
        int32_t category, sub, code;
    };
    // The cases show codes numbered from 1 across the categories in turn. Category 0 takes 1 to
    // 10, category 1 takes 11 to 17, category 2 takes 18 to 20, category 3 takes 21 and 22, and
    // category 4 takes 23 to 25. Negative, past-the-end and unknown category or sub-category give
    // 0.
    const Case cases[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1},  {0, 9, 10}, {0, 10, 0}, {1, 0, 11},
                          {1, 6, 17}, {1, 7, 0},  {2, 0, 18}, {2, 2, 20}, {3, 1, 22}, {3, 2, 0},
                          {4, 0, 23}, {4, 2, 25}, {4, 3, 0},  {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AuctionCategoryCode(c.category, c.sub), c.code) << c.category << "/" << c.sub;
}

// The detail window's end date on the client's clock, with the server level and an hour ahead,
// under UTC and a zone with daylight saving.
TEST(AuctionRules, EndDateOnTheClientsClock)
{
    struct Case
    {
        const char* zone;
        // The packed layout, as built below, puts the two-digit year from bit 26, the month from
        // bit 22, the day from bit 17, the hour from bit 12 and the minute from bit 6.
        uint32_t end; // packed, on the server's clock
        // The offset is in seconds and is subtracted: 3600 shows noon as 11:00, and -86400 moves
        // the date a day later.
        int64_t offset;
        const char* text;
    };
    constexpr uint32_t kNoon = (26u << 26) | (12u << 22) | (15u << 17) | (12u << 12); // 2026-12-15 12:00:00
    constexpr uint32_t kJulyMidnight = (26u << 26) | (7u << 22) | (1u << 17) | (0u << 12) | (5u << 6);
    // The expected text is month/day hour:minute with the minute unpadded. The CET cases give the
    // same text as UTC, including in July under summer time. The July case's 0:05 minus an hour
    // rolls back to 6/30 23:5.
    const Case cases[] = {
        {"UTC0", kNoon, 0, "12/15 12:0"},
        {"UTC0", kNoon, 3600, "12/15 11:0"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kNoon, 3600, "12/15 11:0"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kJulyMidnight, 3600, "6/30 23:5"},
        {"UTC0", kJulyMidnight, -86400, "7/2 0:5"},
    };
    const char* oldZone = std::getenv("TZ");
    // The old TZ is copied into a string before setenv runs, because setenv may change the storage
    // that getenv's pointer refers to.
    const std::string saved = oldZone ? oldZone : "";
    for (const Case& c : cases)
    {
        setenv("TZ", c.zone, 1);
        // tzset makes the C library reread TZ, so the formatting call sees each case's zone.
        tzset();
        char text[50];
        FormatAuctionEndDate(c.end, c.offset, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.zone << " offset " << c.offset;
    }
    // The caller's TZ is restored, or unset if it was unset, so later tests run under the zone
    // they started with.
    if (oldZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

class AuctionWindowTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        // A player past the tutorials: the tutorial window would take the clicks over the left
        // of the window.
        savedTutorials = {TutorialMouse, TutorialMove, TutorialItem};
        // The tutorial flags are cleared before the base SetUp and put back after the base
        // TearDown.
        TutorialMouse = TutorialMove = TutorialItem = 0;
        RequestSwitchFixture::SetUp();
        // The sample item table is loaded into the game tables before the window opens.
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        AppTime = 100.0f;
        // Asking for the auction window and running one frame opens it. That sends the selling and
        // bidding list requests, which are then cleared so each test starts with nothing sent.
        PendingUiRequest = UiRequest::Auction;
        Frame();
        ASSERT_NE(Auction(), nullptr);
        EXPECT_EQ(Sent(), (std::vector<std::string>{"Auction_SellingList", "Auction_BiddingList"}));
        sent.Clear();
    }
    void TearDown() override
    {
        // Withdrawing the request and running a frame closes the window before the base fixture
        // tears down.
        PendingUiRequest = UiRequest::None;
        Frame();
        AppTime = 0.0f;
        RequestSwitchFixture::TearDown();
        TutorialMouse = savedTutorials[0];
        TutorialMove = savedTutorials[1];
        TutorialItem = savedTutorials[2];
    }
    std::array<int32_t, 3> savedTutorials{};
    // This returns null once the window is closed, as the close-button test relies on.
    CAuction* Auction() const { return uitest::NpcWindow<CAuction>(*mgr, NpcAuction); }
    // A minimal record of item type 1, id 1, with its buy-out price in SecondPrice.
    static std::unique_ptr<AUCTION_DATA> Record(uint32_t id, uint32_t buyout = 900)
    {
        auto r = std::make_unique<AUCTION_DATA>();
        r->AuctionId = id;
        r->Item.Type = 1, r->Item.TypeId = 1;
        r->SecondPrice = buyout;
        return r;
    }
    // The box's first button clicked, after frames that let it fade in.
    void AnswerBox(int32_t button)
    {
        const int32_t bx = CMessageBox::CornerX() + button + 10, by = CMessageBox::CornerY() + 114 + 5;
        for (int i = 0; i < 10; ++i)
        {
            Mouse(bx, by, false);
            Frame();
        }
        Click(bx, by);
    }
};

// The search request's body: opcode, mode, levels, category, grade, the name in 32 bytes.
TEST_F(AuctionWindowTest, SearchBodies)
{
    struct Case
    {
        const char* what;
        bool box1, box2;
        int32_t minLevel, maxLevel, grade, category;
        const char* name;
        // These are the five bytes after the two-byte opcode: mode, minimum level, maximum level,
        // category, grade.
        std::string body; // hex after the opcode, without the name's 32 bytes
    };
    // Decoded from the cases: both boxes or neither send mode 0, only the first sends 1, and only
    // the second sends 2. Level indexes go out as index * 10 (3 gives 0x1e), except a maximum
    // index of 0, which sends 0xff. Grade 7 sends 0xff and 6 sends 07.
    const Case cases[] = {
        {"defaults: both boxes, no upper level, every grade", true, true, 0, 0, 7, 0, "", "00 00 ff 00 ff"},
        {"neither box", false, false, 2, 7, 0, 1, "Sword", "00 14 46 01 00"},
        {"only the first box", true, false, 1, 3, 5, 10, "", "01 0a 1e 0a 05"},
        {"only the second box, grade 6 sent as 7", false, true, 7, 1, 6, 25, "abcdefghijklmn",
         "02 46 0a 19 07"},
    };
    CAuction& a = *Auction();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The filter is reset each case, so fields a case leaves unset do not carry over.
        a.searchFilter = {};
        a.searchFilter.checkBox1 = c.box1, a.searchFilter.checkBox2 = c.box2;
        a.searchFilter.minLevelIndex = c.minLevel, a.searchFilter.maxLevelIndex = c.maxLevel;
        a.searchFilter.gradeIndex = c.grade, a.searchFilter.category = c.category;
        std::snprintf(a.searchFilter.name, sizeof a.searchFilter.name, "%s", c.name);
        // Ready is set so the search is not refused as busy.
        a.ready = 1;
        sent.Clear();
        a.DoCommand(6);
        const std::vector<std::string> payloads = sent.Payloads();
        ASSERT_EQ(payloads.size(), 1u);
        std::string hex;
        char byte[4];
        for (size_t i = 2; i < 7; ++i)
        {
            std::snprintf(byte, sizeof byte, "%02x", uint8_t(payloads[0][i]));
            hex += (hex.empty() ? "" : " ") + std::string(byte);
        }
        // The first two bytes are the opcode.
        EXPECT_EQ(payloads[0].substr(0, 2), std::string("\x01\x1c", 2));
        EXPECT_EQ(hex, c.body);
        std::string name(c.name);
        // The name field is always 32 bytes, zero-padded after the name.
        name.resize(32, '\0');
        EXPECT_EQ(payloads[0].substr(7), name);
        EXPECT_EQ(a.ready, 0) << "timed request";
    }
}

// Ready and the throttle: busy while an answer is awaited and for half a second after a timed
// request.
TEST_F(AuctionWindowTest, BusyWhileAwaitedAndForHalfASecond)
{
    CAuction& a = *Auction();
    struct Case
    {
        bool timed;
        float after;
        uint8_t ready;
        bool busy;
    };
    // A timed request stays busy under 0.5 s even with ready set, and is free at 0.5 s. A cleared
    // ready is busy whatever the time. An untimed request has no throttle.
    const Case cases[] = {{true, 0.0f, 1, true}, {true, 0.49f, 1, true},  {true, 0.5f, 1, false},
                          {true, 0.6f, 0, true}, {false, 0.0f, 1, false}, {false, 0.0f, 0, true}};
    for (const Case& c : cases)
    {
        a.lastRequestTime = 0.0f;
        AppTime = 100.0f;
        // BeginRequest clears ready for both kinds, and the test then sets ready as if the answer
        // had come.
        a.BeginRequest(c.timed);
        EXPECT_EQ(a.ready, 0);
        AppTime = 100.0f + c.after;
        a.ready = c.ready;
        EXPECT_EQ(a.IsBusy(), c.busy) << c.timed << " " << c.after << " ready " << int(c.ready);
    }
}

// Every command with and without a selection, as the peer decodes what was sent.
TEST_F(AuctionWindowTest, CommandsSendTheirRequests)
{
    CAuction& a = *Auction();
    struct Case
    {
        const char* what;
        int32_t command;
        // In the cases, list 0 is the search results, 1 the selling list, 3 the item claims, 4 the
        // money claims and 5 the interest list.
        int32_t list, index; // the selection
        std::vector<std::string> sent;
        // A confirmation box leaves its command pending, and so do the previous page and the
        // claim-all commands after their first request.
        int32_t pending = 0;
        // This is the message id expected in a shown box, with 0 meaning no box.
        int32_t box = 0;
    };
    const Case cases[] = {
        {"previous page", 7, -1, -1, {"Auction_Page direction=1"}, 7},
        {"next page", 8, -1, -1, {"Auction_Page direction=2"}},
        {"similar items", 9, 0, 1, {"Auction_Similar item_type=1 type_id=1"}},
        {"similar items without a selection", 9, -1, -1, {}},
        {"add to interest", 13, 0, 0, {"Auction_InterestAdd auction_id=7"}},
        {"remove from interest", 21, 5, 0, {"Auction_InterestRemove auction_id=51"}},
        {"claim the selected item", 16, 3, 1, {"Auction_ClaimItem auction_id=32"}},
        {"claim all items starts with the first", 17, -1, -1, {"Auction_ClaimItem auction_id=31"}, 17},
        {"claim the selected money", 18, 4, 0, {"Auction_ClaimMoney auction_id=41"}},
        {"claim all money", 19, -1, -1, {"Auction_ClaimMoney auction_id=41"}, 19},
        {"refresh the interest list", 20, -1, -1, {"Auction_InterestList"}},
        {"buy-out asks first", 12, 0, 1, {}, 12, 7110},
        {"cancel a sale asks first", 15, 1, 0, {}, 15, 7118},
        {"clearing the interest list asks first", 22, -1, -1, {}, 22, 7129},
        {"a selection past the list does nothing", 13, 0, 5, {}},
        {"a child window's close does nothing", 23, 0, 0, {}},
    };
    CAuctionRecords& auctions = ThePlayerData->Auctions;
    auctions.ItemClaimLoaded = auctions.MoneyClaimLoaded = auctions.SellingLoaded = 1;
    for (uint32_t id : {31u, 32u})
        auctions.ItemClaimList.push_back(Record(id));
    auctions.MoneyClaimList.push_back(Record(41));
    auctions.SellingList.push_back(Record(11));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The window's lists, box, pending command and ready flag are reset each case, so state
        // from one case cannot leak into the next.
        a.searchResults.clear();
        a.searchResults.push_back(Record(7));
        a.searchResults.push_back(Record(8, 1500));
        a.interestList.clear();
        a.interestList.push_back(Record(51));
        a.messageBox.reset();
        a.shownMessage = a.pendingCommand = 0;
        a.ready = 1;
        a.selectedList = c.list, a.selectedIndex = c.index;
        sent.Clear();
        a.DoCommand(c.command);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(a.pendingCommand, c.pending);
        EXPECT_EQ(a.shownMessage, c.box);
        EXPECT_EQ(a.messageBox != nullptr, c.box != 0);
        if (c.box)
        {
            // Asking boxes have type 1, while result boxes have type 0, as tested below.
            EXPECT_EQ(a.messageBox->type, 1);
        }
        if (c.command == 12)
        {
            // The selected record's buy-out of 1500 goes into the message as "1,500", and its id
            // is kept for the confirmation.
            EXPECT_STREQ(MsgArgB, "1,500");
            EXPECT_EQ(a.pendingAuctionId, 8u);
        }
    }
}

// A confirmed buy-out sends only while the selection still shows the auction it was asked for.
TEST_F(AuctionWindowTest, ConfirmationsFollowTheSelection)
{
    CAuction& a = *Auction();
    for (uint32_t id : {7u, 8u})
        a.searchResults.push_back(Record(id));
    a.selectedList = 0, a.selectedIndex = 1;
    a.DoCommand(12);
    ASSERT_NE(a.messageBox, nullptr);
    // The selection moves off auction 8 before the answer, so accepting only closes the box.
    a.selectedIndex = 0;
    AnswerBox(48);
    EXPECT_EQ(a.messageBox, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    a.selectedIndex = 1;
    a.DoCommand(12);
    AnswerBox(48);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Auction_BuyOut auction_id=8"});
    // The sent buy-out is an awaited request, so ready is cleared. Ready is set again below, so
    // the next command is not refused.
    EXPECT_EQ(a.ready, 0);

    sent.Clear();
    a.ready = 1;
    a.interestList.push_back(Record(51));
    a.DoCommand(22);
    AnswerBox(143);
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "the second button declines";
    a.DoCommand(22);
    AnswerBox(48);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Auction_InterestClear"});
}

// A result box from the answers clears the pending command and closes on its button.
TEST_F(AuctionWindowTest, ResultBoxEndsThePendingCommand)
{
    CAuction& a = *Auction();
    a.pendingCommand = 17;
    // Showing a result message clears the pending command, so a claim-all stops there.
    a.ShowMessage(7121);
    EXPECT_EQ(a.pendingCommand, 0);
    ASSERT_NE(a.messageBox, nullptr);
    EXPECT_EQ(a.messageBox->type, 0);
    AnswerBox(95);
    EXPECT_EQ(a.messageBox, nullptr);
}

class AuctionPageTest : public AuctionWindowTest
{
protected:
    // Ten frames with the pointer parked outside the window let the window settle before the first
    // click.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
        {
            Mouse(1, 1, false);
            Frame();
        }
    }
    // Clicks are given relative to the window's corner.
    void ClickIn(int32_t dx, int32_t dy) { Click(Auction()->x + dx, Auction()->y + dy); }
};

// A second press on the selected row within 0.4 s opens its detail (the click time starts over);
// later it only selects the row again.
TEST_F(AuctionPageTest, DoubleClickWithinFourTenthsOfASecond)
{
    CAuction& a = *Auction();
    for (uint32_t id : {7u, 8u, 9u})
        a.searchResults.push_back(Record(id));
    Settle();
    const struct
    {
        float after;
        bool detail;
    } cases[] = {{0.39f, true}, {0.41f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.after);
        a.selectedList = a.selectedIndex = -1;
        AppTime = 200.0f;
        // Rows of the search page start 124 below the window on a 51-pixel pitch, so y 124 + 51 +
        // 20 hits row 1.
        ClickIn(300, 124 + 51 + 20);
        ASSERT_EQ(a.selectedList, 0);
        ASSERT_EQ(a.selectedIndex, 1);
        EXPECT_FLOAT_EQ(a.lastClickTime, 200.0f);
        AppTime = 200.0f + c.after;
        ClickIn(300, 124 + 51 + 20);
        EXPECT_EQ(a.selectedIndex, 1);
        // Opening the detail sets the click time back to 0, so a third press does not count as
        // another double click. A late press only restarts the time.
        EXPECT_FLOAT_EQ(a.lastClickTime, c.detail ? 0.0f : 200.0f + c.after);
        ASSERT_EQ(a.detailWindow != nullptr, c.detail);
        if (c.detail)
        {
            EXPECT_EQ(a.detailWindow->record.AuctionId, 8u);
        }
        a.detailWindow.reset();
    }
}

// Progress rows are 60 pixels high on a 51-pixel pitch: where two overlap the upper row wins; the
// left column holds the own offers and the right the own bids.
TEST_F(AuctionPageTest, OverlappingRowsGoToTheUpperRow)
{
    CAuction& a = *Auction();
    // Tab 1 shows the player's own offers and bids.
    a.SelectTab(1);
    for (uint32_t id : {11u, 12u, 13u})
        ThePlayerData->Auctions.SellingList.push_back(Record(id));
    ThePlayerData->Auctions.BiddingList.push_back(Record(21));
    Settle();
    const struct
    {
        int32_t x, y, list, index;
    } cases[] = {{300, 131, 1, 0}, {300, 191, 1, 0}, {300, 182, 1, 0}, {300, 192, 1, 1},
                 {300, 233, 1, 1}, {300, 243, 1, 2}, {500, 140, 2, 0}, {500, 190, 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        a.selectedList = a.selectedIndex = -1;
        AppTime += 1.0f;
        ClickIn(c.x, c.y);
        EXPECT_EQ(a.selectedList, c.list);
        EXPECT_EQ(a.selectedIndex, c.index);
    }
    a.selectedList = a.selectedIndex = -1;
    // y 202 lies in a second bid row's span, but only one bid exists, so nothing is selected.
    ClickIn(500, 192 + 10);
    EXPECT_EQ(a.selectedList, -1) << "no second bid to select";
}

// While an answer is awaited the tabs take no clicks; the close button still closes.
TEST_F(AuctionPageTest, TabsWaitForTheAnswerTheCloseButtonDoesNot)
{
    CAuction& a = *Auction();
    Settle();
    a.ready = 0;
    // This point is tab 1's button. With ready cleared, the click leaves tab 0 in place.
    ClickIn(226 + 59, 20 + 15);
    EXPECT_EQ(a.currentTab, 0);
    a.ready = 1;
    ClickIn(226 + 59, 20 + 15);
    EXPECT_EQ(a.currentTab, 1);
    // Moving to tab 1 replaces the search page with the list page.
    EXPECT_NE(a.listPage, nullptr);
    EXPECT_EQ(a.searchPage, nullptr);
    a.ready = 0;
    // The close button works even while an answer is awaited, and closing also withdraws the
    // window request.
    ClickIn(709 + 11, 6 + 11);
    EXPECT_EQ(Auction(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
}

// The filters as the player sets them with the pointer: the minimum level list opens, follows the
// pointer and closes on the next click (which selects no row); a category opens and a sub-category
// is chosen; the search button sends them. Choosing the open category again closes it and the
// next search sends category 0.
TEST_F(AuctionPageTest, FiltersSetByThePointerGoIntoTheSearch)
{
    CAuction& a = *Auction();
    a.searchResults.push_back(Record(7));
    AppTime += 1.0f; // past the throttle of the window's start
    Settle();
    ClickIn(193 + 10, 66 + 10);
    ASSERT_EQ(a.searchPage->openDropDown, 0);
    // List entries start 25 below the box on a 15-pixel pitch. Hovering over the fourth entry sets
    // index 3, which the search later sends as min_level=30.
    MoveMouse(a.x + 193, a.y + 66 + 25 + 15 * 3 + 5);
    Frame();
    EXPECT_EQ(a.searchPage->filters[0], 3);
    // This click only closes the open list, even though it lands on the result row.
    ClickIn(300, 124 + 20);
    EXPECT_EQ(a.searchPage->openDropDown, -1);
    EXPECT_EQ(a.selectedIndex, -1) << "the closing click selects nothing";

    ClickIn(18 + 60, 132 + 25 + 10);
    ASSERT_EQ(a.searchPage->openCategory, 1);
    // The open category pushes the next category button down by 220.
    EXPECT_EQ(a.searchPage->categoryButtons[2].offsetY, 132 + 50 + 220);
    // Sub-category rows start 30 below the header on a 22-pixel pitch. Sub-category 2 of category
    // 1 gives code 13.
    ClickIn(18 + 60, 132 + 25 + 30 + 22 * 2 + 10);
    EXPECT_EQ(a.searchPage->GetCategoryCode(), 13);
    sent.Clear();
    ClickIn(659 + 20, 67 + 10);
    EXPECT_EQ(Sent(),
              std::vector<std::string>{"Auction_Search category=13 check_mode=0 grade=255 max_level=255 "
                                       "min_level=30 name="});

    // The search cleared ready and started the throttle, so both are reset before the next search.
    a.ready = 1;
    AppTime += 1.0f;
    ClickIn(18 + 60, 132 + 25 + 10);
    EXPECT_EQ(a.searchPage->openCategory, -1);
    EXPECT_EQ(a.searchPage->categoryButtons[2].offsetY, 132 + 50);
    sent.Clear();
    ClickIn(659 + 20, 67 + 10);
    ASSERT_EQ(sent.Payloads().size(), 1u);
    // Byte 5 is the category, after the opcode, the mode and the two levels.
    EXPECT_EQ(sent.Payloads()[0][2 + 3], 0) << "category 0";
}

} // namespace auctionwindowtest
} // namespace
