// Personal shop answers through the test peer (tests/peer/scripts/self_shop.json) over real
// connections: a seated seller's sign, its goods browsed and bought after three refusals and an
// unknown result, the goods another buyer took, the view closed and refused; then the player's own
// shop opened, an offer and its new price, selling started under the own sign, two sales that
// empty the offered stack, selling stopped and the shop closed. The peer checks every request.
#include <fstream>
#include <iterator>
#include <string>

#include "actors/CCharacter.h"
#include "app/CScreenMachine.h"
#include "net/NetSenders.h"
#include "shell/UiRequest.h"
#include "tests/app/peer/PeerShellFixture.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "world/CWorldMgr.h"

namespace
{
namespace selfshoppeer
{

// kSeller is the character whose shop sign and goods the script sends. kLastMarker is the value
// the script's last message puts into TradeSlots.PartnerMoney, so waiting for it means every
// earlier message was handled.
constexpr uint32_t kSeller = 2004, kLastMarker = 4242;

// Reads the whole file into one string. A path that cannot be opened gives an empty string, which
// goes to peer.Start unchanged.
std::string ReadShopScript(const char* path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SelfShopPeer : public PeerShellFixture
{
protected:
    // The data goes into the archive and the index and item table are loaded before StartNetwork,
    // as StartNetwork requires; the item table lets the shop records name their items.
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
    // Clears the view or shop request a script left pending so it does not reach the next test.
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        PeerShellFixture::TearDown();
    }
};

TEST_F(SelfShopPeer, BrowsingBuyingAndSellingFollowTheServer)
{
    ASSERT_TRUE(peer.Start(ReadShopScript((testkit::SourceDir() / SELF_SHOP_SCRIPT).c_str())))
        << peer.LastError();
    ASSERT_TRUE(EnterGame());
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    CPlayerData& pd = *ThePlayerData;
    // The sign arrives some time after world entry. GetCharacter returns null until the seller is
    // known, so the lambda checks the pointer before reading ShopOpen.
    ASSERT_TRUE(PumpUntil(
        []
        {
            const CCharacter* seller = TheWorldMgr->GetCharacter(kSeller);
            return seller && seller->ShopOpen == 1;
        }))
        << Failure();
    EXPECT_EQ(TheWorldMgr->GetCharacter(kSeller)->ShopTitle, "Fine goods");

    SendSelfShop_View(kSeller);
    // The view request can come before the records, so both are awaited. Record 3 is the one the
    // list filled.
    ASSERT_TRUE(PumpUntil(
        [&] { return PendingUiRequest == UiRequest::SelfShopView && pd.SelfShopViewItems[3].Type == 1; }))
        << Failure();
    EXPECT_EQ(pd.SelfShopViewSeller, kSeller);
    EXPECT_EQ(pd.SelfShopViewItems[3].UnitPrice, 250u);
    EXPECT_STREQ(pd.SelfShopViewItems[3].CraftText, "sharp");
    EXPECT_EQ(pd.SelfShopViewItems[0].Type, 0) << "a record the list did not name";
    SendSelfShop_Buy(3, 2);
    // Record 7 is cleared by the script's last answer to the purchase, after the refusals and
    // result 4, so the checks below see the final state.
    ASSERT_TRUE(PumpUntil([&] { return pd.SelfShopViewItems[7].Type == 0; })) << Failure();
    EXPECT_EQ(pd.Money, 500u) << "refusals and result 4 changed nothing; the purchase set it";
    EXPECT_EQ(pd.Bags[1][4].Type, 1);
    EXPECT_EQ(pd.Bags[1][4].Count, 2);
    // Buying 2 moved two into bag 1 slot 4 and left 2 in record 3.
    EXPECT_EQ(pd.SelfShopViewItems[3].Count, 2);
    SendSelfShop_ViewClose();
    ASSERT_TRUE(PumpUntil([&] { return pd.SelfShopViewGone == 1; })) << Failure();
    EXPECT_EQ(pd.SelfShopViewClosed, 1u);

    SendSelfShop_Open();
    // State 2 is the value the open answer sets.
    ASSERT_TRUE(PumpUntil([&] { return pd.SelfShopState == 2; })) << Failure();
    SendSelfShop_AddItem(1, 0, 0, 100);
    // The offer is sent at 100; the wait is on 120, the price the server's answer sets.
    ASSERT_TRUE(PumpUntil([&] { return pd.SelfShopSlots[0].UnitPrice == 120; })) << Failure();
    EXPECT_EQ(pd.SelfShopSlots[0].InUse, 1u);
    SendSelfShop_Start("Hats");
    // The two sales empty the offered stack, so bag 1 slot 0 is cleared last; by then the money is
    // 1100 and the slot is free.
    ASSERT_TRUE(PumpUntil([&] { return pd.Bags[1][0].Type == 0; })) << Failure();
    EXPECT_EQ(pd.Money, 1100u);
    EXPECT_EQ(pd.SelfShopSlots[0].InUse, 0u) << "sold out";
    EXPECT_EQ(pd.SelfShopStarted, 1u);
    // The sign is checked only when the own character exists; without it these two checks are
    // skipped rather than failed.
    if (const CCharacter* own = GetOwnCharacter())
    {
        EXPECT_EQ(own->ShopOpen, 1);
        EXPECT_EQ(own->ShopTitle, "Hats");
    }
    SendSelfShop_Stop();
    // Stop and close go out back to back; only the marker is awaited, and the two flags below come
    // from their answers.
    SendSelfShop_Close();
    ASSERT_TRUE(PumpUntil([&] { return pd.TradeSlots.PartnerMoney == kLastMarker; })) << Failure();
    EXPECT_EQ(pd.SelfShopStartedB, 1u);
    EXPECT_EQ(pd.SelfShopOpen, 1u);
    SendChar_Logout();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

} // namespace selfshoppeer
} // namespace
