#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"

namespace
{

// The trade family's request codes through the program's window-maker rows.
class TradeRequestTest : public uitest::RequestSwitchFixture
{
};

TEST_F(TradeRequestTest, ItemMallByRegionAndFeature)
{
    const int32_t region = ServiceRegion;
    CGlobalDefine features;
    TheGlobalDefine = &features;
    // Region 4's web shop viewer: WebShopViewerTest.
    // Feature 56 (region 8): the item mall never opens.
    ServiceRegion = 8;
    PendingUiRequest = UiRequest::ItemMall;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_FALSE(mgr->Npc(NpcPointShop));
    TheGlobalDefine = nullptr;
    ServiceRegion = region;
}

TEST_F(TradeRequestTest, TradeAndPersonalShop)
{
    // A trade start removes a duel popup.
    PendingUiRequest = UiRequest::DuelIncoming;
    Frame();
    ASSERT_TRUE(mgr->popupDuel);
    PendingUiRequest = UiRequest::Trade;
    Frame();
    EXPECT_FALSE(mgr->popupDuel);
    ASSERT_TRUE(mgr->Npc(NpcTrade));
    // The trade window ends the request itself (TradeWindowTest drives it).
    Frame();
    EXPECT_TRUE(mgr->Npc(NpcTrade));
    EXPECT_EQ(PendingUiRequest, UiRequest::Trade);
    PendingUiRequest = UiRequest::None;
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcTrade));

    // Personal shop: asked for once the own character sits (action 7), made when the server
    // agreed, closed when the character stands up.
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    PendingUiRequest = UiRequest::SelfShop;
    Frame();
    EXPECT_EQ(ThePlayerData->SelfShopState, 0);
    own->ActionState = CharacterAction::Seated;
    Frame();
    EXPECT_EQ(ThePlayerData->SelfShopState, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Open"});
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShop));
    ThePlayerData->SelfShopState = 2;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcSelfShop));
    own->ActionState = CharacterAction::Idle;
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShop));
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
}

TEST_F(TradeRequestTest, NpcShopOpensWithTheNpcsGoods)
{
    ThePlayerData->NpcId = 2;
    ThePlayerData->NpcObjectId = 9002;
    PendingUiRequest = UiRequest::Shop;
    Frame();
    CShop* shop = uitest::NpcWindow<CShop>(*mgr, NpcShop);
    ASSERT_NE(shop, nullptr) << "the shop is made through its maker row";
    EXPECT_EQ(shop->npcObjectId, 9002u);
    // Merchant 2 sells types 3 to 7 of type id 1.
    ASSERT_EQ(ThePlayerData->ShopGoodsCount, 5);
    EXPECT_EQ(ThePlayerData->ShopGoods[0].Type, 3);
    EXPECT_EQ(ThePlayerData->ShopGoods[4].Type, 7);
    EXPECT_EQ(shop->x, mgr->sheetItem->x - shop->width);
    Frame();
    EXPECT_EQ(PendingUiRequest, UiRequest::Shop) << "the shop ends the request itself";
}

// Every trade code now opens a window of its own; the auction house (117) is opened, fetches the
// own offers and bids and closes on its close button in AuctionWindowTest.

} // namespace
