// The trade and market family's requests: each code's window is made beside the inventory or in
// its own place, fed every frame while the code stays, and closed when it answers or the code
// changes (RequestSteps.h).

#include "ui/trade/TradeRequests.h"

#include <iterator>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/RequestSteps.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/CBank.h"
#include "ui/trade/CGift.h"
#include "ui/trade/CGuildStore.h"
#include "ui/trade/CITemBoxTest.h"
#include "ui/trade/CPointShop.h"
#include "ui/trade/CSelfShop.h"
#include "ui/trade/CSelfShopView.h"
#include "ui/trade/CShop.h"
#include "ui/trade/CStore.h"
#include "ui/trade/CTrade.h"
#include "ui/trade/CWebPageViewer.h"
#include "world/CWorldMgr.h"

using namespace requeststeps;

namespace
{

constexpr uint8_t kNoDrag = 255;

// The auction lists go with the auction window.
void ClearAuctionLists()
{
    ThePlayerData->Auctions.Clear();
}

bool OwnSeated()
{
    const CCharacter* own = TheWorldMgr->OwnCharacter;
    return own && own->ActionState == CharacterAction::Seated;
}

// Player trade (12) and duel stake (15): the window (the rows' maker) ends the request itself;
// every answer of it only uses the input. Opening it deletes a pending duel-request box.
int32_t TradeStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcTrade))
    {
        mgr.CloseBox(mgr.popupDuel);
        return RunBeside<CTrade>(mgr, NpcTrade, -1, false, nullptr);
    }
    CTrade* trade = As<CTrade>(mgr, NpcTrade);
    if (!trade)
        return GoOn;
    IInventoryWindow* inventory = mgr.Inventory();
    uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    if (drag && *drag != kNoDrag && trade->DropItem(inventory->DragBag(), *drag, inventory->PageFlag()))
    {
        *drag = kNoDrag;
        return EndConsumed;
    }
    return trade->Process() != 0 ? EndConsumed : GoOn;
}

// The own personal shop: asked for once the own character sits, made when the server agreed,
// closed when the character stands up.
int32_t SelfShopStep(CInterfaceMgr& mgr, UiRequest)
{
    CPlayerData& pd = *ThePlayerData;
    if (pd.SelfShopState == 2 && !OwnSeated())
    {
        mgr.CloseWindow(mgr.NpcHeld(NpcSelfShop));
        SetUiRequest(UiRequest::None);
        return GoOn;
    }
    if (mgr.Npc(NpcSelfShop))
        return RunBeside<CSelfShop>(mgr, NpcSelfShop, -1, false, nullptr);
    if (pd.SelfShopState == 0)
    {
        if (OwnSeated())
        {
            SendSelfShop_Open();
            pd.SelfShopState = 1;
        }
        return GoOn;
    }
    if (pd.SelfShopState == 2)
        return RunBeside<CSelfShop>(mgr, NpcSelfShop, -1, false, nullptr);
    return GoOn;
}

int32_t SelfShopViewStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CSelfShopView>(mgr, NpcSelfShopView, -1, false, nullptr);
}

// Told in the chat when the shop went to the desktop's browser and none started.
constexpr int32_t kRefusalType = 17;
constexpr const char* kNoBrowserLine = "The item mall could not be opened: no web browser started.";

// Region 4's item mall: the web shop viewer, made on the first frame, shown on the next (a showing
// that fails is tried again the next frame, except where it went to the desktop's browser and none
// started: then the chat says so and the request ends, so each click tries once).
int32_t WebShopStep(CInterfaceMgr& mgr)
{
    if (!mgr.Npc(NpcWebPageViewer))
    {
        // The code's maker row makes the point shop; the viewer is made here.
        std::unique_ptr<CWebPageViewer> viewer = uihelpers::Make<CWebPageViewer>();
        if (viewer)
            viewer->Init(viewer->x, viewer->y);
        mgr.NpcHeld(NpcWebPageViewer) = std::move(viewer);
        return GoOn;
    }
    CWebPageViewer* viewer = As<CWebPageViewer>(mgr, NpcWebPageViewer);
    if (!viewer)
        return GoOn;
    if (!viewer->shown)
        viewer->Show();
    else if (viewer->Process() == 2) // its close button
    {
        SetUiRequest(UiRequest::None);
        viewer->Hide();
        SendItemBox_2705();
        return EndConsumed;
    }
    if (!viewer->NoDesktopBrowser())
        return GoOn;
    PrintText(kRefusalType, kNoBrowserLine);
    SetUiRequest(UiRequest::None);
    viewer->Hide();
    return EndConsumed;
}

// The item mall of the region: the web shop viewer in region 4, nothing where feature 56 is
// defined, else the point shop (answer 3 goes to the gift box).
int32_t ItemMallStep(CInterfaceMgr& mgr, UiRequest)
{
    if (ServiceRegion == 4)
        return WebShopStep(mgr);
    if (FeatureDefined(Feature::NoItemMall))
    {
        SetUiRequest(UiRequest::None);
        return EndConsumed;
    }
    if (!mgr.Npc(NpcPointShop))
        return RunPlain<CPointShop>(mgr, NpcPointShop, {}, nullptr);
    const int32_t r = mgr.Npc(NpcPointShop)->Process();
    if (r == 2 || r == 3)
    {
        SetUiRequest(r == 3 ? UiRequest::Gift : UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcPointShop));
    }
    return EndConsumed;
}

// The gift box takes the point shop's place; closing it returns to the item mall (ends the
// request where there is none).
int32_t GiftBoxStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcGift))
        mgr.CloseWindow(mgr.NpcHeld(NpcPointShop));
    return RunBeside<CGift>(mgr, NpcGift, -1, false,
                            [&mgr](int32_t r)
                            {
                                if (r != 2)
                                    return r != 0 ? EndConsumed : GoOn;
                                // Without the item mall the code ends here: left at 19 it would
                                // make the box again on the next frame.
                                SetUiRequest(FeatureDefined(Feature::NoItemMall) ? UiRequest::None
                                                                                 : UiRequest::ItemMall);
                                mgr.CloseWindow(mgr.NpcHeld(NpcGift));
                                return EndConsumed;
                            });
}

int32_t ItemBoxStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CITemBoxTest>(mgr, NpcItemBox, -1, false, nullptr);
}

// The NPC shop: goods dragged onto the inventory are bought, an item dropped from the bags sold;
// the shop ends the request itself.
int32_t ShopStep(CInterfaceMgr& mgr, UiRequest)
{
    const CPlayerData& pd = *ThePlayerData;
    if (!mgr.Npc(NpcShop))
    {
        const int32_t r = RunBeside<CShop>(mgr, NpcShop, -1, false, nullptr);
        if (CShop* shop = As<CShop>(mgr, NpcShop))
            shop->SetGoods(pd.NpcId, pd.NpcObjectId);
        return r;
    }
    CShop* shop = As<CShop>(mgr, NpcShop);
    IInventoryWindow* inventory = mgr.Inventory();
    if (inventory && mgr.sheetItem && shop->BuyDraggedGoods(*mgr.sheetItem))
    {
        mgr.BringToFront(mgr.sheetItem.get());
        return EndConsumed;
    }
    uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    if (drag && inventory->PageFlag() == 0 && *drag != kNoDrag &&
        shop->SellDroppedItem(inventory->DragBag(), *drag))
    {
        *drag = kNoDrag;
        return EndConsumed;
    }
    return shop->Process() != 0 ? EndConsumed : GoOn;
}

int32_t StoreStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CStore>(mgr, NpcStore, -1, true, nullptr);
}

int32_t GuildStoreStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CGuildStore>(mgr, NpcGuildStore, -1, true, nullptr);
}

int32_t BankStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CBank>(mgr, NpcBank, -1, true, nullptr);
}

// Every frame with the auction house open uses the input; its answer 1 closes it.
int32_t AuctionStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcAuction))
    {
        const int32_t r = RunPlain<CAuction>(mgr, NpcAuction, {}, nullptr);
        CAuction* auction = As<CAuction>(mgr, NpcAuction);
        if (!auction)
            return r;
        auction->owner = &mgr;
        auction->Open();
        PlayInterfaceSound(uihelpers::kWindowSound);
        return EndConsumed;
    }
    if (mgr.Npc(NpcAuction)->Process() == 1)
    {
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcAuction));
    }
    return EndConsumed;
}

// Another player's trade question: the answer goes to the server; a refusal is told in the chat.
int32_t TradeQuestionStep(CInterfaceMgr& mgr, UiRequest)
{
    return mgr.RunPopup(
        mgr.popup5, 4, [](CMessage& m) { m.SetFirstLine(GetMsg(RequesterNameArgument() ? 210 : 10008)); },
        [](int32_t r)
        {
            SendTrade_Answer(uint8_t(r - 1));
            if (r == 2)
                PrintText(7, GetMsg(300));
        });
}

// clang-format off
const RequestCodeRow kTradeRows[] = {
    {UiRequest::TradeQuestion, {&TradeQuestionStep}},
    {UiRequest::Trade,        {&TradeStep, nullptr, nullptr, &MakeNpcWindowOf<CTrade>}},
    {UiRequest::SelfShop,     {&SelfShopStep, nullptr, nullptr, &MakeNpcWindowOf<CSelfShop>}},
    {UiRequest::SelfShopView, {&SelfShopViewStep, nullptr, nullptr, &MakeNpcWindowOf<CSelfShopView>}},
    {UiRequest::StakeTrade,   {&TradeStep, nullptr, nullptr, &MakeNpcWindowOf<CTrade>}},
    {UiRequest::ItemMall,     {&ItemMallStep, nullptr, nullptr, &MakeNpcWindowOf<CPointShop>}},
    {UiRequest::Gift,         {&GiftBoxStep, nullptr, nullptr, &MakeNpcWindowOf<CGift>}},
    {UiRequest::ItemBox,      {&ItemBoxStep, nullptr, nullptr, &MakeNpcWindowOf<CITemBoxTest>}},
    {UiRequest::Shop,         {&ShopStep, nullptr, nullptr, &MakeNpcWindowOf<CShop>}},
    {UiRequest::Storage,      {&StoreStep, [](CInterfaceMgr& mgr, UiRequest) { CloseSubDialogOrEnd(mgr, NpcStore); }, nullptr,
                                       &MakeNpcWindowOf<CStore>}},
    {UiRequest::Bank,         {&BankStep, nullptr, nullptr, &MakeNpcWindowOf<CBank>}},
    {UiRequest::GuildStore,   {&GuildStoreStep, [](CInterfaceMgr& mgr, UiRequest) { CloseSubDialogOrEnd(mgr, NpcGuildStore); },
                                       nullptr, &MakeNpcWindowOf<CGuildStore>}},
    {UiRequest::Auction,      {&AuctionStep, nullptr, &ClearAuctionLists, &MakeNpcWindowOf<CAuction>}},
};
// clang-format on

} // namespace

CAuction* OpenAuctionWindow(CInterfaceMgr& mgr)
{
    SetUiRequest(UiRequest::Auction);
    if (!mgr.Npc(NpcAuction))
        AuctionStep(mgr, UiRequest::Auction);
    return As<CAuction>(mgr, NpcAuction);
}

std::span<const RequestCodeRow> TradeRequestRows()
{
    return kTradeRows;
}
