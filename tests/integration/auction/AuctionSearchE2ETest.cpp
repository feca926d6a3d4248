// The auction house in the whole client against the test peer's auctioneer: the player talks to
// the auctioneer beside them, the house opens on its search tab and fetches the own offers and
// bids; a search brings the first page of seven offers, the next page the last five and the
// previous page the first seven again (the peer sends it last record first); an offer is added to
// the interest list; the progress tab shows the own offer and bid, the claims tab the items and
// money to claim, and the interest tab the watched offers with the added one, which is removed
// there again. The peer decodes every request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/integration/auction/AuctionSteps.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/PeerLauncher.h"
#include "ui/trade/CAuctionInterestPage.h"
#include "ui/trade/CAuctionSearchPage.h"

namespace auctionsearche2e
{

using namespace auctione2e;
using servicee2e::ClickAt;

// Twelve offers, seven to a page, ending in January 2027; the player watches offer 108.
std::string Auctioneer()
{
    // Each of the twelve offers is one JSON object appended to this list, with a comma only before
    // the second and later ones.
    std::string offers;
    for (int i = 0; i < 12; ++i)
    {
        // Offer i gets id 101 + i, price 1000 + 100i, buy-out 5000 + 100i and item type id 10 + i;
        // offer 103 (i = 2), for instance, costs 1200 with a 5200 buy-out.
        const int id = 101 + i;
        offers += (offers.empty() ? "" : ", ") + std::string(R"({"auction_id": )") + std::to_string(id) +
                  R"(, "price": )" + std::to_string(1000 + 100 * i) + R"(, "buyout": )" +
                  std::to_string(5000 + 100 * i) +
                  R"(, "end": 1818828800, "item_type": 6, "item_type_id": )" + std::to_string(10 + i) +
                  R"(, "count": 1, "durability": 1000})";
    }
    // A page size of 7 splits the twelve offers into pages 101 to 107 and 108 to 112. The watched
    // offer 108 and the bid on 104 repeat those offers' prices and type ids, so the lists agree
    // with the search results.
    return R"({"money": 500000, "page_size": 7, "offers": [)" + offers +
           R"(], "interest": [{"auction_id": 108, "price": 1700, "buyout": 5700, "end": 1818828800,
               "item_type": 6, "item_type_id": 17, "count": 1}],
           "selling": [{"auction_id": 201, "price": 2500, "buyout": 9000, "end": 1818828800, "item_type": 6,
               "item_type_id": 13, "count": 1}],
           "bidding": [{"auction_id": 104, "price": 1300, "buyout": 5300, "end": 1818828800, "item_type": 6,
               "item_type_id": 13, "count": 1}],
           "item_claims": [{"auction_id": 301, "state": 0, "end": 1818828800, "item_type": 6,
               "item_type_id": 12, "count": 1}, {"auction_id": 302, "state": 2, "end": 1818828800,
               "item_type": 30, "item_type_id": 3, "count": 1}],
           "money_claims": [{"auction_id": 401, "state": 1, "end": 1818828800, "first": 4900, "second": 5000},
               {"auction_id": 402, "state": 0, "end": 1818828800, "first": 2500, "second": 3000}]})";
}

// Joins the ids with commas and no spaces, in list order, so the waits below check both contents
// and order; an empty list gives an empty string.
std::string Ids(const AuctionList& list)
{
    std::string out;
    for (const auto& r : list)
        out += (out.empty() ? "" : ",") + std::to_string(r->AuctionId);
    return out;
}

bool ShowsIds(const AuctionList& list, const char* ids)
{
    // Checks for the window and its ready flag first, so a wait that runs before the window exists
    // keeps waiting instead of dereferencing null.
    return House() && House()->ready && Ids(list) == ids;
}

// The middle of row `row` of the search or interest page.
Point Row(int32_t row)
{
    // Rows sit 51 pixels apart from 124 down, and 25 more reaches a row's middle: row 2 lies 124 +
    // 102 + 25 = 251 below the window's corner.
    return At(400, 124 + 51 * row + 25);
}

TEST(AuctionE2E, SearchPageForwardAndBackThenWatchAnOffer)
{
    PinTimeZone();
    // The wall clock stays at kNow for the whole test, so the offers' end time lies ahead of the
    // client's clock.
    platform::ScopedWallClock now(kNow);
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(Auctioneer()))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    InWorld(d, "bidder");
    OpenTheHouse(d);
    // These calls only queue steps, and their lambdas run when d.Run plays them, which is why
    // House() is looked up inside each one. The house counts as open only once the peer has seen
    // both list requests.
    d.WaitUntil("the own offers and bids asked for",
                [&peer] {
                    return !peer.Received("Auction_SellingList").empty() &&
                           !peer.Received("Auction_BiddingList").empty();
                });
    servicee2e::KeepShot(d, "auction_opened.tga");

    ClickAt(d, "search", [] { return Middle(House()->searchPage->searchButton); });
    // Each 700 pause waits out the house's throttle before the next page button is clicked.
    d.WaitUntil("the first page",
                [] { return ShowsIds(House()->searchResults, "101,102,103,104,105,106,107"); })
        .WaitUntil("a next page to turn to", [] { return House()->nextPageEnabled == 1; })
        .Pause("the throttle past", 700);
    servicee2e::KeepShot(d, "auction_search.tga");
    ClickAt(d, "the next page", [] { return Middle(House()->searchPage->nextButton); });
    // The second page holds the remaining five offers, 12 - 7.
    d.WaitUntil("the second page", [] { return ShowsIds(House()->searchResults, "108,109,110,111,112"); })
        .WaitUntil("a page to go back to", [] { return House()->previousPageEnabled == 1; })
        .Pause("the throttle past", 700);
    ClickAt(d, "the previous page", [] { return Middle(House()->searchPage->previousButton); });
    // The peer sends this page last record first, so matching 101 to 107 in ascending order shows
    // that the client restores the order. Waiting for no pending command keeps the next click from
    // meeting an unanswered request.
    d.WaitUntil("the first page again, in its order",
                [] { return ShowsIds(House()->searchResults, "101,102,103,104,105,106,107"); })
        .WaitUntil("no previous-page answer awaited", [] { return House()->pendingCommand == 0; })
        .Pause("the throttle past", 700);

    // Row 2 is offer 103, and selectedList 0 is the search list.
    ClickAt(d, "the third offer", [] { return Row(2); });
    d.WaitUntil("it is selected", [] { return House()->selectedList == 0 && House()->selectedIndex == 2; })
        .Pause("the action buttons enabled", 300);
    ClickAt(d, "add to interest", [] { return Middle(House()->searchPage->interestButton); });
    // 7125 is the same message the trade test waits for after watching an offer.
    d.WaitUntil("added", [] { return House()->shownMessage == 7125; });
    CloseTheResultBox(d);

    ClickAt(d, "the progress tab", [] { return Middle(House()->tabButtons[1]); });
    d.WaitUntil("the own offer and bid",
                []
                {
                    return House()->listPage && ShowsIds(ThePlayerData->Auctions.SellingList, "201") &&
                           Ids(ThePlayerData->Auctions.BiddingList) == "104";
                })
        .Pause("its buttons faded in", 500);
    servicee2e::KeepShot(d, "auction_progress.tga");
    ClickAt(d, "the claims tab", [] { return Middle(House()->tabButtons[2]); });
    d.WaitUntil("the claims",
                []
                {
                    return ShowsIds(ThePlayerData->Auctions.ItemClaimList, "301,302") &&
                           Ids(ThePlayerData->Auctions.MoneyClaimList) == "401,402";
                })
        .Pause("its buttons faded in", 500);
    servicee2e::KeepShot(d, "auction_claims.tga");
    ClickAt(d, "the interest tab", [] { return Middle(House()->tabButtons[3]); });
    // Offer 108 comes from the peer's interest list, and 103 is the one just added, placed after
    // it.
    d.WaitUntil("the watched offers",
                [] { return House()->interestPage && ShowsIds(House()->interestList, "108,103"); })
        .Pause("its buttons faded in", 700);
    servicee2e::KeepShot(d, "auction_interest.tga");
    // Row 1 of the interest page is offer 103, and the interest page's selection list is 5.
    ClickAt(d, "the added offer", [] { return Row(1); });
    d.WaitUntil("it is selected", [] { return House()->selectedList == 5 && House()->selectedIndex == 1; })
        .Pause("the remove button enabled", 300);
    ClickAt(d, "remove", [] { return Middle(House()->interestPage->removeButton); });
    d.WaitUntil("removed", [] { return ShowsIds(House()->interestList, "108"); })
        .Pause("the answer read", 300)
        .End();
    // On failure the output carries the driver's failure, its trace and the peer's log.
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    // Turning pages sends Auction_Page, not a new search, so three page views still make one
    // search.
    const auto searches = peer.Received("Auction_Search");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].Int("check_mode"), 0);
    EXPECT_EQ(searches[0].Int("max_level"), 255);
    EXPECT_EQ(searches[0].Int("grade"), 255);
    const auto pages = peer.Received("Auction_Page");
    ASSERT_EQ(pages.size(), 2u);
    // Direction 2 came from the next-page click and 1 from the previous-page click.
    EXPECT_EQ(pages[0].Int("direction"), 2);
    EXPECT_EQ(pages[1].Int("direction"), 1);
    const auto added = peer.Received("Auction_InterestAdd");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Int("auction_id"), 103);
    const auto removed = peer.Received("Auction_InterestRemove");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].Int("auction_id"), 103);
    // The whole run asks for the interest list only once, so neither the add nor the removal may
    // cause a request for it of its own.
    EXPECT_EQ(peer.Received("Auction_InterestList").size(), 1u);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace auctionsearche2e
