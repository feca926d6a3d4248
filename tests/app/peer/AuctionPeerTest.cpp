// The auction house against the test peer's auctioneer over a real connection, with the program's
// seams: a search answer opens the auction window with its first page, paging both ways, a bid
// the server raises and one it takes, the claims tab's lists and a claim-all chain of three items
// into the bags, a registration whose offer is sold a second later (the sold notice prints 7130 and
// the money claim joins its loaded list).
#include <string>

#include "app/CScreenMachine.h"
#include "app/Seams.h"
#include "gamedata/AuctionLists.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/UiRequest.h"
#include "tests/app/peer/SampleZonePeerFixture.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerGameEntry.h"
#include "tests/kit/PeerLauncher.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/trade/CAuction.h"

namespace
{

std::string Offer(int id, int price, int buyout)
{
    return R"({"auction_id": )" + std::to_string(id) + R"(, "price": )" + std::to_string(price) +
           R"(, "buyout": )" + std::to_string(buyout) + R"(, "item_type": 1, "item_type_id": 1, "count": 1})";
}

std::string Ids(const AuctionList& list)
{
    std::string out;
    for (const auto& r : list)
        out += (out.empty() ? "" : ",") + std::to_string(r->AuctionId);
    return out;
}

class AuctionPeer : public SampleZonePeerFixture
{
protected:
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            mgr->Process();
        RemoveSeams();
        ThePlayerData->Auctions.Clear();
        SampleZonePeerFixture::TearDown();
    }
    CAuction* Auction() const
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr ? dynamic_cast<CAuction*>(mgr->Npc(NpcAuction)) : nullptr;
    }
};

TEST_F(AuctionPeer, SearchPagesBidsClaimsAndASale)
{
    auto itemClaim = [](int id) {
        return R"({"auction_id": )" + std::to_string(id) +
               R"(, "item_type": 1, "item_type_id": 1, "count": 1})";
    };
    const std::string script = std::string(testkit::kPeerEntryScriptStart) + R"(
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 800}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 900, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 900}},
        {"do": "serve_world", "until": "Auction_InterestClear", "char_id": 900, "auctioneer": {
            "money": 10000, "page_size": 2, "claim_bag": 2, "claim_slot": 0, "sold_after": 1,
            "offers": [)" + Offer(1, 1000, 5000) +
                               ", " + Offer(2, 100, 200) + ", " + Offer(3, 300, 900) + R"(],
            "item_claims": [)" +
                               itemClaim(31) + ", " + itemClaim(32) + ", " + itemClaim(33) + R"(]}},
        {"do": "answer_exit"}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    InstallSeams();
    ASSERT_TRUE(EnterGame());
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    ASSERT_NE(CurrentInterfaceMgr(), nullptr);
    CPlayerData& pd = *ThePlayerData;
    // The notices name their item from the item table.
    ASSERT_TRUE(pd.GameTables.LoadItemTable("data/Item", "item.SData"));

    // A search answer while the house is closed opens it with the first page.
    SendAuction_Search(0, 0, 255, 0, 255, "");
    ASSERT_TRUE(PumpUntil([&] { return Auction() && Auction()->searchResults.size() == 2; })) << Failure();
    CAuction& a = *Auction();
    EXPECT_EQ(PendingUiRequest, UiRequest::Auction);
    EXPECT_EQ(Ids(a.searchResults), "1,2");
    EXPECT_EQ(a.nextPageEnabled, 1);
    EXPECT_EQ(ThePlayerData->Auctions.SellingLoaded + ThePlayerData->Auctions.BiddingLoaded, 2)
        << "opening fetched the own lists";
    a.DoCommand(8);
    ASSERT_TRUE(PumpUntil([&] { return Ids(a.searchResults) == "3"; })) << Failure();
    a.DoCommand(7);
    ASSERT_TRUE(PumpUntil([&] { return Ids(a.searchResults) == "1,2"; })) << Failure();
    EXPECT_EQ(a.pendingCommand, 0);
    EXPECT_EQ(a.ready, 1);

    // A bid too low comes back with the server's price; the least raise is taken.
    SendAuction_Bid(1, 1000);
    ASSERT_TRUE(PumpUntil([&] { return a.shownMessage == 7104; })) << Failure();
    SendAuction_Bid(1, 1050);
    ASSERT_TRUE(PumpUntil([&] { return a.shownMessage == 7106; })) << Failure();
    EXPECT_EQ(pd.Money, 8950u);
    EXPECT_EQ(a.searchResults[0]->FirstPrice, 1050u);
    EXPECT_EQ(Ids(ThePlayerData->Auctions.BiddingList), "1");

    // The claims tab fetches its lists; claiming all takes the three items one after the other.
    a.SelectTab(2);
    ASSERT_TRUE(PumpUntil([&] { return ThePlayerData->Auctions.ItemClaimList.size() == 3; })) << Failure();
    a.DoCommand(17);
    ASSERT_TRUE(PumpUntil([&] { return a.shownMessage == 7121; })) << Failure();
    EXPECT_TRUE(ThePlayerData->Auctions.ItemClaimList.empty());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(pd.Bags[2][slot].Type, 1) << slot;
    EXPECT_EQ(peer.Received("Auction_ClaimItem").size(), 3u);

    // A registration pays the fee; a second later the offer sells and the notice is printed.
    testkit::MessageLogHook printed;
    pd.Bags[1][0].Type = 1, pd.Bags[1][0].TypeId = 1, pd.Bags[1][0].Count = 1;
    SendAuction_Register(1, 0, 1, 2, 1000000, 2000000);
    ASSERT_TRUE(PumpUntil([&] { return a.shownMessage == 7116; })) << Failure();
    EXPECT_EQ(pd.Money, 8950u - 720u);
    EXPECT_EQ(pd.Bags[1][0].Type, 0);
    EXPECT_EQ(ThePlayerData->Auctions.SellingList.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return ThePlayerData->Auctions.SellingList.empty(); }, 5000)) << Failure();
    EXPECT_EQ(ThePlayerData->Auctions.MoneyClaimList.size(), 1u) << "the claims tab loaded the money claims";
    int notices = 0;
    for (const auto& [text, type] : printed.lines)
        notices += type == 3;
    EXPECT_EQ(notices, 1) << "the sold notice";

    SendAuction_InterestClear();
    SendChar_Logout();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

} // namespace
