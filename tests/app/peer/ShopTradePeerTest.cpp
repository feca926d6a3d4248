// The shop, NPC service, trade and duel-stake answers through the test peer
// (tests/peer/scripts/shop.json and trade.json): after world entry the server sends every message
// of both families with each result, and checks the frames the player's side sends between them:
// the purchases and sales, the automatic refusal of a trade while REJECT_TRADE is on, the own
// request, the agreement, and the cancel when the trade window closes.
#include <fstream>
#include <iterator>
#include <string>

#include "app/CScreenMachine.h"
#include "net/NetSenders.h"
#include "shell/ConfigIni.h"
#include "shell/UiRequest.h"
#include "tests/app/peer/PeerShellFixture.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/ZoneWriter.h"

namespace
{

// kShopNpc and kTradePartner are the ids the requests name. kLastMarker is what each script's last
// message writes, into WarManagerAnswer.Value in the shop script and TradeSlots.PartnerMoney in
// the trade script.
constexpr uint32_t kShopNpc = 6002, kTradePartner = 2003, kLastMarker = 4242;

std::string ReadScript(const char* path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ShopTradePeer : public PeerShellFixture
{
protected:
    void SetUp() override
    {
        PeerShellFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteGameTables(folder);
        mkdata::WriteActorModels(folder);
        mkdata::WriteItemModels(folder);
        mkdata::WriteEffects(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ASSERT_TRUE(ThePlayerData->GameTables.LoadItemTable("data/Item", "item.SData"));
        StartNetwork();
    }
    // RejectTrade is global and the trade test turns it on, so it is reset here so it does not
    // carry into the next test.
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        RejectTrade = false;
        PeerShellFixture::TearDown();
    }
    // A failed ASSERT here returns only from this helper, so the calling test goes on after it.
    void EnterWorld(const char* script)
    {
        ASSERT_TRUE(peer.Start(ReadScript(script))) << peer.LastError();
        ASSERT_TRUE(EnterGame());
        ScreenState = StateWorldEntry;
        GameLoop();
        ASSERT_EQ(ScreenState, StateWorld);
    }
    // Logging out ends the script; the wait is for the peer to finish, then its recorded errors
    // must be empty.
    void Leave()
    {
        SendChar_Logout();
        ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
        EXPECT_TRUE(peer.Errors().empty()) << Failure();
    }
};

TEST_F(ShopTradePeer, ShopAndServiceAnswersFillThePlayerData)
{
    EnterWorld((testkit::SourceDir() / SHOP_SCRIPT).c_str());
    CPlayerData& pd = *ThePlayerData;
    // The goods list must be in before buying, because the buys name goods 0 and 1 of that list.
    ASSERT_TRUE(PumpUntil([&] { return pd.ShopGoodsCount == 3; })) << Failure();
    SendShop_Buy(kShopNpc, 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return pd.Bags[1][5].Type == 1; })) << Failure();
    EXPECT_EQ(pd.Bags[1][5].Durability, 1100) << "the item's full durability";
    // Four of goods 1 land in bag 1, where slot 7 shows type 25.
    SendShop_Buy(kShopNpc, 1, 4);
    ASSERT_TRUE(PumpUntil([&] { return pd.Bags[1][7].Type == 25; })) << Failure();
    SendShop_Sell(1, 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return pd.Bags[1][0].Type == 0; })) << Failure();
    SendShop_Sell(1, 1, 3);
    // Three of slot 1 are sold, then the test waits for the marker, the script's last message.
    ASSERT_TRUE(PumpUntil([] { return ThePlayerData->WarManagerAnswer.Value == kLastMarker; })) << Failure();

    EXPECT_EQ(pd.Bags[1][6].Count, 4);
    EXPECT_EQ(pd.Bags[1][1].Count, 4) << "three of seven sold";
    EXPECT_EQ(pd.HG, 300);
    EXPECT_EQ(pd.IG, 1);
    EXPECT_EQ(pd.PriestServiceState, 1u);
    EXPECT_EQ(pd.Money, 700u) << "the gate keeper's fee came last";
    EXPECT_EQ(ThePlayerData->WarManagerAnswer.Kind, 2u);
    EXPECT_EQ(pd.SavePoints[0].Value16, 1);
    EXPECT_EQ(pd.SavePoints[1].Value16, 0) << "the list replaced the saved point 2";
    EXPECT_EQ(pd.SavePoints[2].Value16, 30);
    EXPECT_EQ(PendingUiRequest, UiRequest::PortalQuestion)
        << "the portal's box, asked after the priest's window";
    Leave();
}

TEST_F(ShopTradePeer, TradeRequestsOffersEndsAndStakes)
{
    // RejectTrade is on before entry, so the partner's incoming request is answered without a box
    // and the peer records a Trade_Answer.
    RejectTrade = true;
    EnterWorld((testkit::SourceDir() / TRADE_SCRIPT).c_str());
    CPlayerData& pd = *ThePlayerData;
    ASSERT_TRUE(PumpUntil([&] { return !peer.Received("Trade_Answer").empty(); })) << Failure();
    EXPECT_EQ(PendingUiRequest, UiRequest::None) << "refused without a box";
    // Turned off again so the answer to the own request opens the question box.
    RejectTrade = false;
    SendTrade_Request(kTradePartner);
    ASSERT_TRUE(PumpUntil([] { return PendingUiRequest == UiRequest::TradeQuestion; })) << Failure();
    EXPECT_STREQ(pd.RequesterName, "Partner");
    EXPECT_EQ(pd.TradePartnerId, int32_t(kTradePartner)) << "from the refusals of the own request";
    // Answers the box with 0. PartnerMoney 301 is set by a later script message, so the wait runs
    // past the offers.
    SendTrade_Answer(0);
    ASSERT_TRUE(PumpUntil([&] { return pd.TradeSlots.PartnerMoney == 301; })) << Failure();
    EXPECT_EQ(PendingUiRequest, UiRequest::Trade) << "the trade window";
    const TRADE_STATE& t = pd.TradeSlots;
    EXPECT_EQ(t.OwnLock + t.PartnerLock, 2u);
    EXPECT_EQ(t.OwnConfirm + t.PartnerConfirm, 0u) << "both confirmations withdrawn";
    EXPECT_EQ(t.OwnMoney, 100u);
    EXPECT_EQ(t.Own[0].Type + t.Partner[0].Type + t.Sources[0].Count, 0) << "both offers taken back";
    // Closing the window asks the server to cancel the trade.
    SendTrade_Confirm(2);
    // The marker comes after the completed trade and the stake, so the money, partner id and stake
    // below are final.
    ASSERT_TRUE(PumpUntil([&] { return pd.TradeSlots.PartnerMoney == kLastMarker; })) << Failure();
    EXPECT_EQ(pd.Money, 1200u) << "the completed trade: 300 in, 100 out";
    EXPECT_EQ(pd.TradePartnerId, -1);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(pd.TradeSlots.Partner[1].Type, 17) << "the partner's stake";
    EXPECT_EQ(pd.TradeSlots.OwnConfirm + pd.TradeSlots.PartnerConfirm, 2u);
    Leave();
}

} // namespace
