#include "ui/framework/CInterfaceMgr.h"

#include <new>
#include <utility>

#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"

using namespace uihelpers;

namespace
{

constexpr uint8_t kCursorNormal = 0;
constexpr uint8_t kCursorOverInterface = 3;
constexpr int32_t kRequestAuction = 117;

bool StrictlyContains(const CWindow& w, int32_t mx, int32_t my)
{
    return w.x < mx && int64_t(mx) < int64_t(w.x) + w.width && w.y < my &&
           int64_t(my) < int64_t(w.y) + w.height;
}

} // namespace

CInterfaceMgr::CInterfaceMgr()
{
    InitNoticeState();
    titleBar.Create();
    resetConfirmState = 0;
    guildRankMini = Make<CGuildRankMini>();
    sheetStatus = Make<CSheetStatus>();
    sheetItem = Make<CSheetItem>();
    sheetSkill = Make<CSheetSkill>();
    skillTree = Make<CSkillTree>();
    sheetSub = Make<CSheetSub>();
    sheetQuest = Make<CSheetQuest>();
    sheetGuild = Make<CSheetGuild>();
    sheetOption = WindowMakers.MakeWindowAs<IOptionsWindow>(WindowSheetOption);
    if (!sheetOption)
        sheetOption = Make<CSheetOptionStandIn>();
    if (sheetOption)
        sheetOption->SetOwner(this);
    statusMiniBar = Make<CStatusMiniBar>();
    statusInfoBar = Make<CStatusInfoBar>();
    chat = Make<CChat>();
    quickSlot = Make<CQuickSlot>(0);
    quickSlotPlus = Make<CQuickSlot>(1);
    revolverSlot = Make<CRevolverSlot>();
    quickPotionSlot = Make<CQuickPotionSlot>();
    miniMap = Make<CMiniMap>();
    warMiniMap = Make<CWarMiniMap>();
    mapBoard = Make<CMapBoard>();
    exp = Make<CExp>();
    unionPartySet = Make<CUnionPartySet>();
    unionPartyGroup = Make<CUnionPartyGroup>();
    unionPartyWhole = Make<CUnionPartyWhole>();
    attackAlert = Make<CAttackAlert>();
    itemDetailedView = Make<CItemDetailedView>();
    slotEffect = Make<CSlotEffect>();
    if (quickSlot && quickSlotPlus)
        quickSlotPlus->visible = quickSlot->plusBarShown;

    // clang-format off
    CWindow* const initial[] = {
        sheetStatus.get(), sheetItem.get(), sheetSkill.get(), skillTree.get(), sheetSub.get(),
        sheetQuest.get(), sheetGuild.get(), OptionsWindow(), mapBoard.get(), quickSlot.get(),
        quickSlotPlus.get(), statusMiniBar.get(), statusInfoBar.get(), miniMap.get(), warMiniMap.get(),
        chat.get(), exp.get(), unionPartySet.get(), unionPartyGroup.get(), unionPartyWhole.get(),
        revolverSlot.get(), quickPotionSlot.get(), attackAlert.get(),
    };
    // clang-format on
    for (size_t i = 0; i < std::size(initial); ++i)
    {
        zOrder[i] = initial[i];
        windowIds[i] = initial[i]; // ids 0 to 22 name the same windows in the same order
        if (zOrder[i])
            zOrder[i]->zPos = int32_t(i);
    }
    windowIds[WindowItemDetailedView] = itemDetailedView.get();
    windowIds[WindowSlotEffect] = slotEffect.get();
    infoBox.LoadIcons();
    LoadTipBoxTextures();
}

CInterfaceMgr::~CInterfaceMgr()
{
    ReleaseTipBoxTextures();
    infoBox.ReleaseIcons();
    DeleteWindows();
    DeleteNpcWindows();
    contextMenu.reset();
    titleBar.Destroy();
    FreeNoticeState();
}

void CInterfaceMgr::DeleteWindows()
{
    zOrder.fill(nullptr);
    for (CWindow*& slot : windowIds)
        slot = nullptr;
    sheetStatus.reset();
    sheetItem.reset();
    sheetSkill.reset();
    skillTree.reset();
    sheetSub.reset();
    sheetQuest.reset();
    sheetGuild.reset();
    sheetOption.reset();
    statusMiniBar.reset();
    statusInfoBar.reset();
    chat.reset();
    quickSlot.reset();
    quickSlotPlus.reset();
    revolverSlot.reset();
    quickPotionSlot.reset();
    miniMap.reset();
    warMiniMap.reset();
    mapBoard.reset();
    exp.reset();
    partyMiniBar.reset();
    unionPartySet.reset();
    unionPartyGroup.reset();
    unionPartyWhole.reset();
    unionPartyInfo.reset();
    tutorial.reset();
    webPageViewer.reset();
    guildRankMini.reset();
    attackAlert.reset();
    itemDetailedView.reset();
    slotEffect.reset();
}

void CInterfaceMgr::ForgetWindow(const CWindow* window)
{
    for (CWindow*& slot : windowIds)
        if (slot == window)
            slot = nullptr;
}

void CInterfaceMgr::BringToFront(CWindow* window)
{
    if (!window || window->zPos == 0)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < kWindowSlots; ++i)
        if (zOrder[size_t(i)] == window)
            index = i;
    if (index < 0)
        return;
    for (int32_t i = index; i > 0; --i)
    {
        zOrder[size_t(i)] = zOrder[size_t(i - 1)];
        if (zOrder[size_t(i)])
            zOrder[size_t(i)]->zPos = i;
    }
    zOrder[0] = window;
    window->zPos = 0;
}

void CInterfaceMgr::ReloadPositions()
{
    for (int32_t i = kWindowSlots - 1; i >= 0; --i)
        if (CWindow* w = zOrder[size_t(i)])
        {
            w->LoadConfig();
            w->ClampToScreen();
        }
}

CWindow* CInterfaceMgr::ItemMall() const
{
    if (ServiceRegion == 4)
        return webPageViewer.get();
    return pointShop.get();
}

void CInterfaceMgr::Render()
{
    // clang-format off
    const CWindow* const itemServices[] = {
        shop.get(), gem.get(), rapisian.get(), itemRemodeling.get(), itemCompensation.get(), itemMix.get(),
        charItemInfo.get(), quest.get(), repair.get(), itemReMake.get(), store.get(), trade.get(),
        selfShop.get(), selfShopView.get(), emblemShop.get(), bank.get(), gift.get(), guildStore.get(),
        letterAccountCreate.get(), letter.get(), itemBox.get(), rapisMix.get(), runeMix.get(),
    };
    // clang-format on
    if (sheetItem)
    {
        sheetItem->serviceWindowFlag = 1;
        for (const CWindow* w : itemServices)
            if (w)
                sheetItem->serviceWindowFlag = 0;
    }

    const bool auctionOpen = PendingUiRequest == kRequestAuction;
    for (int32_t i = kWindowSlots - 1; i >= 0; --i)
    {
        CWindow* w = zOrder[size_t(i)];
        if (!w || (auctionOpen && w == sheetItem.get()))
            continue;
        w->Render();
    }

    // Exactly one service window: the first open one of this order.
    struct Service
    {
        CWindow* window;
        bool takesItems; // the inventory then shows its service look again
    };
    // clang-format off
    const Service services[] = {
        {shop.get(), true}, {gem.get(), true}, {rapisian.get(), true}, {letter.get(), true},
        {itemRemodeling.get(), true}, {itemCompensation.get(), true}, {itemMix.get(), true},
        {charItemInfo.get(), true}, {rapisMix.get(), true}, {runeMix.get(), true}, {quest.get(), true},
        {repair.get(), true}, {itemReMake.get(), true}, {store.get(), true}, {guildStore.get(), true},
        {guildManager.get(), false}, {etinManager.get(), false}, {trade.get(), true}, {priest.get(), false},
        {gambler.get(), false}, {guild.get(), false}, {gateKeeper.get(), false}, {selfShop.get(), true},
        {selfShopView.get(), true}, {warManager.get(), false}, {emblemShop.get(), true}, {bank.get(), true},
        {auction.get(), false}, {itemBox.get(), true}, {gift.get(), true}, {savePos.get(), false},
        {pointShop.get(), false}, {webPageViewer.get(), false}, {letterAccountCreate.get(), true},
    };
    // clang-format on
    for (const Service& s : services)
        if (s.window)
        {
            s.window->Render();
            if (s.takesItems && sheetItem)
                sheetItem->serviceWindowFlag = 1;
            break;
        }

    if (talk)
        talk->Render();
    for (CMessage* popup : {popup1.get(), popup23.get()})
        if (popup)
            popup->Render();
    if (guildRankMini)
        guildRankMini->Render();
    for (CMessage* popup : {popup2.get(), popup3.get(), popup4.get(), popup5.get(), popup11.get(),
                            popupDuel.get(), popup10.get(), popup16.get()})
        if (popup)
            popup->Render();
    if (partyMiniBar)
        partyMiniBar->Render();
    if (unionPartyInfo)
        unionPartyInfo->Render();
    if (contextMenu)
        contextMenu->Render();
    for (CMessageBox* box : {resetBox.get(), noticeBox.get(), mailAccountBox.get()})
        if (box)
            box->Render();
    if (charChgSex)
        charChgSex->Render();
    if (popup22)
        popup22->Render();
    if (attackAlert)
        attackAlert->Render(); // a second time, above everything drawn so far
    noticeState.RenderCentreNotices();
    noticeState.RenderTimedPrompts();
    noticeState.RenderDeathPrompt();
    if (tutorial)
        tutorial->Render();
    if (sheetItem)
        sheetItem->RenderDragIcon();
    if (FeatureDefined(12) && !FullScreen)
        titleBar.Render();
}

void CInterfaceMgr::UpdateCursorOverUi()
{
    CursorMode = kCursorNormal;
    const UiMouseState mouse = UiMouse();
    const int32_t mx = mouse.x;
    const int32_t my = mouse.y;
    for (int32_t i = kWindowSlots - 1; i >= 0; --i)
    {
        const CWindow* w = zOrder[size_t(i)];
        if (w && w->visible && StrictlyContains(*w, mx, my))
        {
            CursorMode = kCursorOverInterface;
            return;
        }
    }

    // clang-format off
    const CWindow* const besideInventory[] = {
        shop.get(), gem.get(), rapisian.get(), itemCompensation.get(), itemRemodeling.get(), itemMix.get(),
        charItemInfo.get(), auction.get(), letter.get(), letterAccountCreate.get(),
    };
    // clang-format on
    for (const CWindow* w : besideInventory)
        if (w)
        {
            if (StrictlyContains(*w, mx, my))
            {
                CursorMode = kCursorOverInterface;
                return;
            }
            break;
        }

    // These take the whole screen as interface while open.
    // clang-format off
    const CWindow* const wholeScreen[] = {
        quest.get(), repair.get(), itemReMake.get(), store.get(), trade.get(), priest.get(), gambler.get(),
        guild.get(), guildStore.get(), gateKeeper.get(), warManager.get(), emblemShop.get(), bank.get(),
        itemBox.get(), gift.get(), savePos.get(), ItemMall(), charChgSex.get(),
    };
    // clang-format on
    for (const CWindow* w : wholeScreen)
        if (w)
        {
            CursorMode = kCursorOverInterface;
            return;
        }

    // The portal popup (code 23) does not count.
    if (talk || popup1 || popup2 || popup3 || popup4 || popup5 || popupDuel || popup10 || popup11 ||
        popup16 || popup22)
        CursorMode = kCursorOverInterface;
}

void CInterfaceMgr::CloseInventory()
{
    if (sheetItem && sheetItem->visible)
    {
        sheetItem->visible = 0;
        sheetItem->ReleaseTextures();
    }
}

void CInterfaceMgr::DeleteNpcWindows()
{
    CloseBox(resetBox);
    CloseBox(noticeBox);
    CloseBox(mailAccountBox);
    CloseWindow(shop);
    CloseWindow(quest);
    CloseWindow(gem);
    CloseWindow(rapisian);
    CloseWindow(itemRemodeling);
    CloseWindow(itemCompensation);
    CloseWindow(charItemInfo);
    CloseWindow(itemMix);
    CloseWindow(rapisMix);
    CloseWindow(runeMix);
    CloseWindow(repair);
    CloseWindow(itemReMake);
    CloseWindow(store);
    CloseWindow(talk);
    for (std::unique_ptr<CMessage>* popup :
         {&popup1, &popup2, &popup3, &popup4, &popup5, &popupDuel, &popup10, &popup11, &popup16})
        CloseBox(*popup);
    CloseWindow(trade);
    CloseWindow(priest);
    CloseWindow(guild);
    CloseWindow(gambler);
    CloseWindow(gateKeeper);
    CloseWindow(selfShop);
    CloseWindow(selfShopView);
    CloseWindow(warManager);
    CloseWindow(emblemShop);
    CloseWindow(bank);
    CloseWindow(gift);
    CloseWindow(savePos);
    CloseWindow(pointShop);
    CloseWindow(itemBox);
    CloseWindow(charChgSex);
    CloseBox(popup22);
    CloseWindow(guildStore);
    CloseWindow(guildManager);
    CloseWindow(etinManager);
    CloseWindow(auction);
    ClearAuctionLists();
    CloseWindow(letter);
    CloseWindow(letterAccountCreate);
    CloseBox(popup23);
}

void CInterfaceMgr::DispatchUIMsgObjs()
{
    CUIMsgObjMng* queue = UIMsgObjMng();
    if (!queue)
        return;
    while (std::unique_ptr<CUIMsgObj> record = queue->Pop())
    {
        const int32_t id = record->windowId;
        if (id < 0 || id >= kWindowSlots)
            continue;
        if (CWindow* w = windowIds[size_t(id)])
            w->OnEvent(id, record->type, record->p1, record->p2, record->p3, record->p4, record->p5);
    }
}
