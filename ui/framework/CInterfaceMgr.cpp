/*
 * Owns the in-game interface: the fixed windows built through the window-maker table, the NPC
 * service windows, popups and message boxes, and context menus made on first use. Two arrays of
 * raw pointers index the owned windows: zOrder gives the drawing order with slot 0 in front, and
 * windowIds maps the ids of UI messages to windows. Both arrays are cleared before the windows are
 * reset. Each frame, Render draws the z-ordered windows back to front, then at most one service
 * window and the popups, while UpdateCursorOverUi uses the same windows to decide whether the
 * mouse is over the interface. Timers, hotkeys, notices, raids and menus are forwarded to rows of
 * the window-maker table, which do nothing or return a fixed value when a row is empty.
 */
#include "ui/framework/CInterfaceMgr.h"

#include <new>
#include <utility>

#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/UiRequest.h"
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

// Edges do not count, and the sums are taken in 64 bits so a large x plus width cannot overflow.
bool StrictlyContains(const CWindow& w, int32_t mx, int32_t my)
{
    return w.x < mx && int64_t(mx) < int64_t(w.x) + w.width && w.y < my &&
           int64_t(my) < int64_t(w.y) + w.height;
}

} // namespace

CInterfaceMgr::CInterfaceMgr()
{
    // The minute step of the timers is measured from this tick, and the carry starts at zero.
    minuteClock = platform::GetTickCount(); // the timers' minute step starts here
    MinuteCarry = 0;
    if (const NoticeRow notices = WindowMakers.Notices(); notices.init)
        notices.init(*this);
    resetConfirmState = 0;
    // clang-format off
    const std::pair<std::unique_ptr<CWindow>*, int32_t> rows[] = {
        {&guildRankMini, RowGuildRankMini}, {&sheetStatus, WindowSheetStatus}, {&sheetItem, WindowSheetItem},
        {&sheetSkill, WindowSheetSkill}, {&skillTree, WindowSkillTree}, {&sheetSub, WindowSheetSub},
        {&sheetQuest, WindowSheetQuest}, {&sheetGuild, WindowSheetGuild}, {&statusMiniBar, WindowStatusMiniBar},
        {&statusInfoBar, WindowStatusInfoBar}, {&chat, WindowChat}, {&quickSlot, WindowQuickSlot},
        {&quickSlotPlus, WindowQuickSlotPlus}, {&revolverSlot, WindowRevolverSlot},
        {&quickPotionSlot, WindowQuickPotionSlot}, {&miniMap, WindowMiniMap}, {&warMiniMap, WindowWarMiniMap},
        {&exp, WindowExp}, {&unionPartySet, WindowUnionPartySet}, {&unionPartyGroup, WindowUnionPartyGroup},
        {&unionPartyWhole, WindowUnionPartyWhole}, {&attackAlert, WindowAttackAlert}, {&slotEffect, WindowSlotEffect},
    };
    // clang-format on
    for (const auto& [window, row] : rows)
        *window = WindowMakers.MakeWindow(row);
    // Owners are set in a second pass, once every window of the list exists; a row the table could
    // not make stays null and is skipped.
    for (const auto& [window, row] : rows)
        if (IFrameWindow* frame = FrameOf(*window))
            frame->SetOwner(this);
    sheetOption = WindowMakers.MakeWindowAs<IOptionsWindow>(WindowSheetOption);
    if (sheetOption)
        sheetOption->SetOwner(this);
    mapBoard = WindowMakers.MakeWindowAs<IMapBoard>(WindowMapBoard);
    itemDetailedView = WindowMakers.MakeWindow(WindowItemDetailedView);
    titleBar = WindowMakers.TitleBar() ? WindowMakers.TitleBar()() : nullptr;
    // The plus bar's visibility is set only when both quick-slot windows exist.
    if (quickSlot && quickSlotPlus)
        quickSlotPlus->visible = PlusBarShown();

    // clang-format off
    CWindow* const initial[] = {
        sheetStatus.get(), sheetItem.get(), sheetSkill.get(), skillTree.get(), sheetSub.get(),
        sheetQuest.get(), sheetGuild.get(), OptionsWindow(), MapBoardWindow(), quickSlot.get(),
        quickSlotPlus.get(), statusMiniBar.get(), statusInfoBar.get(), miniMap.get(), warMiniMap.get(),
        chat.get(), exp.get(), unionPartySet.get(), unionPartyGroup.get(), unionPartyWhole.get(),
        revolverSlot.get(), quickPotionSlot.get(), attackAlert.get(),
    };
    // clang-format on
    for (size_t i = 0; i < std::size(initial); ++i)
    {
        // Slot i starts at zPos i, so the status sheet is in front and the attack alert at the
        // back; a null window leaves its slot empty.
        zOrder[i] = initial[i];
        windowIds[i] = initial[i]; // ids 0 to 22 name the same windows in the same order
        if (zOrder[i])
            zOrder[i]->zPos = int32_t(i);
    }
    // These two windows take message ids but no z-order slot, so Render draws them only by their
    // own calls.
    windowIds[WindowItemDetailedView] = itemDetailedView.get();
    windowIds[WindowSlotEffect] = slotEffect.get();
    // Icons and tip-box textures are loaded last and released first by the destructor, before any
    // window goes.
    infoBox.LoadIcons();
    LoadTipBoxTextures();
}

CInterfaceMgr::~CInterfaceMgr()
{
    ReleaseTipBoxTextures();
    infoBox.ReleaseIcons();
    DeleteWindows();
    DeleteNpcWindows();
    menus.reset();
    noticeState.Release();
}

void CInterfaceMgr::DeleteWindows()
{
    // The raw index arrays are emptied before any owned window is reset, so neither array points
    // to a destroyed window.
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
    NpcHeld(NpcWebPageViewer).reset();
    guildRankMini.reset();
    attackAlert.reset();
    itemDetailedView.reset();
    slotEffect.reset();
}

void CInterfaceMgr::ForgetWindow(const CWindow* window)
{
    // Clears every id slot that names the window, not only the first.
    for (CWindow*& slot : windowIds)
        if (slot == window)
            slot = nullptr;
}

void CInterfaceMgr::BringToFront(CWindow* window)
{
    // A window already at zPos 0 is taken to be in front and is left as it is.
    if (!window || window->zPos == 0)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < kWindowSlots; ++i)
        if (zOrder[size_t(i)] == window)
            index = i;
    if (index < 0)
        return;
    // The windows in front of it each move back one slot and take their new zPos: a window at slot
    // 3 sends slots 2, 1 and 0 to 3, 2 and 1.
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
    // Goes back to front, so each window reloads its saved place and is then kept on screen.
    for (int32_t i = kWindowSlots - 1; i >= 0; --i)
        if (CWindow* w = zOrder[size_t(i)])
        {
            w->LoadConfig();
            w->ClampToScreen();
        }
}

CWindow* CInterfaceMgr::ItemMall() const
{
    // Region 4 uses the web page viewer as the item mall, and every other region the point shop.
    if (ServiceRegion == 4)
        return Npc(NpcWebPageViewer);
    return Npc(NpcPointShop);
}

void CInterfaceMgr::Render()
{
    // clang-format off
    const CWindow* const itemServices[] = {
        Npc(NpcShop), Npc(NpcGem), Npc(NpcRapisian), Npc(NpcItemRemodeling), Npc(NpcItemCompensation), Npc(NpcItemMix),
        Npc(NpcCharItemInfo), Npc(NpcQuest), Npc(NpcRepair), Npc(NpcItemReMake), Npc(NpcStore), Npc(NpcTrade),
        Npc(NpcSelfShop), Npc(NpcSelfShopView), Npc(NpcEmblemShop), Npc(NpcBank), Npc(NpcGift), Npc(NpcGuildStore),
        Npc(NpcLetterAccountCreate), Npc(NpcLetter), Npc(NpcItemBox), Npc(NpcRapisMix), Npc(NpcRuneMix),
    };
    // clang-format on
    IInventoryWindow* inventory = Inventory();
    if (inventory)
    {
        // The inventory's service flag is 1 unless an item-taking service window is open; the
        // service loop below sets it back to 1 when it draws such a window.
        inventory->SetServiceWindowFlag(1);
        for (const CWindow* w : itemServices)
            if (w)
                inventory->SetServiceWindowFlag(0);
    }

    const bool auctionOpen = RequestIs(UiRequest::Auction);
    // Back to front: slot 0 is drawn last and so appears on top. The inventory sheet is skipped
    // while an auction request is pending.
    for (int32_t i = kWindowSlots - 1; i >= 0; --i)
    {
        CWindow* w = zOrder[size_t(i)];
        if (!w || (auctionOpen && w == sheetItem.get()))
            continue;
        w->Render();
    }
    // The casting bar and the active-effect row belong with the windows above: a service window
    // opened over them covers them.
    RenderActiveEffects();

    // Exactly one service window: the first open one of this order.
    struct Service
    {
        CWindow* window;
        bool takesItems; // the inventory then shows its service look again
    };
    // clang-format off
    const Service services[] = {
        {Npc(NpcShop), true}, {Npc(NpcGem), true}, {Npc(NpcRapisian), true}, {Npc(NpcLetter), true},
        {Npc(NpcItemRemodeling), true}, {Npc(NpcItemCompensation), true}, {Npc(NpcItemMix), true},
        {Npc(NpcCharItemInfo), true}, {Npc(NpcRapisMix), true}, {Npc(NpcRuneMix), true}, {Npc(NpcQuest), true},
        {Npc(NpcRepair), true}, {Npc(NpcItemReMake), true}, {Npc(NpcStore), true}, {Npc(NpcGuildStore), true},
        {Npc(NpcGuildManager), false}, {Npc(NpcEtinManager), false}, {Npc(NpcTrade), true}, {Npc(NpcPriest), false},
        {Npc(NpcGambler), false}, {Npc(NpcGuild), false}, {Npc(NpcGateKeeper), false}, {Npc(NpcSelfShop), true},
        {Npc(NpcSelfShopView), true}, {Npc(NpcWarManager), false}, {Npc(NpcEmblemShop), true}, {Npc(NpcBank), true},
        {Npc(NpcAuction), false}, {Npc(NpcItemBox), true}, {Npc(NpcGift), true}, {Npc(NpcSavePos), false},
        {Npc(NpcPointShop), false}, {Npc(NpcWebPageViewer), false}, {Npc(NpcLetterAccountCreate), true},
    };
    // clang-format on
    for (const Service& s : services)
        if (s.window)
        {
            // Only the first open window in this order is drawn, even when several are open.
            s.window->Render();
            if (s.takesItems && inventory)
                inventory->SetServiceWindowFlag(1);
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
    if (menus)
        menus->Render();
    for (CMessageBox* box : {resetBox.get(), noticeBox.get(), mailAccountBox.get()})
        if (box)
            box->Render();
    if (CWindow* appearance = Npc(NpcCharChgSex))
        appearance->Render();
    if (popup22)
        popup22->Render();
    // The attack alert was already drawn in the z-order pass; drawing it again here puts it above
    // the services and popups.
    if (attackAlert)
        attackAlert->Render(); // a second time, above everything drawn so far
    if (itemDetailedView)
        itemDetailedView->Render();
    RenderRevivalPrompt();
    RenderOverlays();
    if (tutorial)
        tutorial->Render();
    // The dragged icon is drawn near the end, above the windows and popups.
    if (inventory)
        inventory->RenderDragIcon();
    if (titleBar && FeatureDefined(Feature::ScreenBounds) && !FullScreen)
        titleBar->Render();
}

void CInterfaceMgr::UpdateCursorOverUi()
{
    // Normal unless a later test finds interface under the mouse; each test returns as soon as it
    // does.
    CursorMode = kCursorNormal;
    const UiMouseState mouse = UiMouse();
    const int32_t mx = mouse.x;
    const int32_t my = mouse.y;
    for (int32_t i = kWindowSlots - 1; i >= 0; --i)
    {
        const CWindow* w = zOrder[size_t(i)];
        // Any visible z-ordered window containing the mouse counts, so the loop order does not
        // change the result.
        if (w && w->visible && StrictlyContains(*w, mx, my))
        {
            CursorMode = kCursorOverInterface;
            return;
        }
    }

    // clang-format off
    const CWindow* const besideInventory[] = {
        Npc(NpcShop), Npc(NpcGem), Npc(NpcRapisian), Npc(NpcItemCompensation), Npc(NpcItemRemodeling), Npc(NpcItemMix),
        Npc(NpcCharItemInfo), Npc(NpcAuction), Npc(NpcLetter), Npc(NpcLetterAccountCreate),
    };
    // clang-format on
    for (const CWindow* w : besideInventory)
        if (w)
        {
            // Only the first open window of this list is tested against the mouse, and its visible
            // flag is not checked.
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
        Npc(NpcQuest), Npc(NpcRepair), Npc(NpcItemReMake), Npc(NpcStore), Npc(NpcTrade), Npc(NpcPriest), Npc(NpcGambler),
        Npc(NpcGuild), Npc(NpcGuildStore), Npc(NpcGateKeeper), Npc(NpcWarManager), Npc(NpcEmblemShop), Npc(NpcBank),
        Npc(NpcItemBox), Npc(NpcGift), Npc(NpcSavePos), ItemMall(), Npc(NpcCharChgSex),
    };
    // clang-format on
    for (const CWindow* w : wholeScreen)
        if (w)
        {
            // Any one of these being open counts, wherever the mouse is.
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
        // Hiding the sheet also frees the inventory's textures; closing an already hidden sheet
        // does nothing.
        sheetItem->visible = 0;
        if (IInventoryWindow* inventory = Inventory())
            inventory->ReleaseTextures();
    }
}

void CInterfaceMgr::OpenMailbox()
{
    constexpr int32_t kBusy = 806, kRefusal = 17;
    constexpr uint8_t kHasMailAccount = 5;
    // A player whose mail mode is 5 opens the mailbox; any other asks the account question first.
    const UiRequest code =
        ThePlayerData->MailMode == kHasMailAccount ? UiRequest::Mailbox : UiRequest::MailAccountQuestion;
    // Another pending request blocks it with system message 806; asking the same request again
    // goes through.
    if (!RequestIs(UiRequest::None) && PendingUiRequest != code)
        return PrintSystemMessage(kBusy, kRefusal);
    SetUiRequest(code);
}

void CInterfaceMgr::SelectPartySlot(int32_t slot)
{
    IFrameWindow* bars = FrameOf(partyMiniBar);
    // Does nothing without the party bars or a selected-slot field.
    if (int32_t* selected = bars ? bars->SelectedSlot() : nullptr)
        *selected = slot;
}

void CInterfaceMgr::DeleteNpcWindows()
{
    CloseBox(resetBox);
    CloseBox(noticeBox);
    CloseBox(mailAccountBox);
    CloseWindow(NpcHeld(NpcShop));
    CloseWindow(NpcHeld(NpcQuest));
    CloseWindow(NpcHeld(NpcGem));
    CloseWindow(NpcHeld(NpcRapisian));
    CloseWindow(NpcHeld(NpcItemRemodeling));
    CloseWindow(NpcHeld(NpcItemCompensation));
    CloseWindow(NpcHeld(NpcCharItemInfo));
    CloseWindow(NpcHeld(NpcItemMix));
    CloseWindow(NpcHeld(NpcRapisMix));
    CloseWindow(NpcHeld(NpcRuneMix));
    CloseWindow(NpcHeld(NpcRepair));
    CloseWindow(NpcHeld(NpcItemReMake));
    CloseWindow(NpcHeld(NpcStore));
    CloseWindow(talk);
    for (std::unique_ptr<CMessage>* popup :
         {&popup1, &popup2, &popup3, &popup4, &popup5, &popupDuel, &popup10, &popup11, &popup16})
        CloseBox(*popup);
    CloseWindow(NpcHeld(NpcTrade));
    CloseWindow(NpcHeld(NpcPriest));
    CloseWindow(NpcHeld(NpcGuild));
    CloseWindow(NpcHeld(NpcGambler));
    CloseWindow(NpcHeld(NpcGateKeeper));
    CloseWindow(NpcHeld(NpcSelfShop));
    CloseWindow(NpcHeld(NpcSelfShopView));
    CloseWindow(NpcHeld(NpcWarManager));
    CloseWindow(NpcHeld(NpcEmblemShop));
    CloseWindow(NpcHeld(NpcBank));
    CloseWindow(NpcHeld(NpcGift));
    CloseWindow(NpcHeld(NpcSavePos));
    CloseWindow(NpcHeld(NpcPointShop));
    CloseWindow(NpcHeld(NpcItemBox));
    CloseWindow(NpcHeld(NpcCharChgSex));
    CloseBox(popup22);
    CloseWindow(NpcHeld(NpcGuildStore));
    CloseWindow(NpcHeld(NpcGuildManager));
    CloseWindow(NpcHeld(NpcEtinManager));
    CloseWindow(NpcHeld(NpcAuction));
    // What the families keep beside their windows goes with them (the auction lists).
    for (const RequestRow& row : WindowMakers.Requests())
        if (row.windowsDeleted)
            row.windowsDeleted();
    CloseWindow(NpcHeld(NpcLetter));
    CloseWindow(NpcHeld(NpcLetterAccountCreate));
    CloseBox(popup23);
}

void CInterfaceMgr::DispatchUIMsgObjs()
{
    CUIMsgObjMng* queue = UIMsgObjMng();
    if (!queue)
        return;
    // Pops until the queue is empty. A record whose id is outside the table or names no window is
    // dropped, and unique_ptr frees each record.
    while (std::unique_ptr<CUIMsgObj> record = queue->Pop())
    {
        const int32_t id = record->windowId;
        if (id < 0 || id >= kWindowSlots)
            continue;
        if (CWindow* w = windowIds[size_t(id)])
            w->OnEvent(id, record->type, record->p1, record->p2, record->p3, record->p4, record->p5);
    }
}

IContextMenus* CInterfaceMgr::Menus()
{
    // Built on the first call only. Without a maker it stays null, and every menu call below does
    // nothing.
    if (!menus)
        if (const ContextMenusMaker make = WindowMakers.ContextMenus())
            menus = make(*this);
    return menus.get();
}

void CInterfaceMgr::OpenPickedMenu()
{
    if (IContextMenus* m = Menus())
        m->OpenPicked();
}

void CInterfaceMgr::OpenOwnMenu()
{
    if (IContextMenus* m = Menus())
        m->OpenOwn();
}

void CInterfaceMgr::OpenPartySlotMenu()
{
    if (IContextMenus* m = Menus())
        m->OpenPartySlot();
}

void CInterfaceMgr::OpenRaidMemberMenu()
{
    if (IContextMenus* m = Menus())
        m->OpenRaidMember();
}

void CInterfaceMgr::CloseContextMenu()
{
    if (menus)
        menus->Drop();
    // The context menu state is cleared even when no menus were ever made.
    ThePlayerData->ContextMenuState = 0;
}

void CInterfaceMgr::RunMenuCommand(int32_t id, uint32_t target)
{
    if (IContextMenus* m = Menus())
        m->RunCommand(id, target);
}

int32_t CInterfaceMgr::ProcessContextMenu()
{
    IContextMenus* m = Menus();
    return m ? m->Process() : 0;
}

void CInterfaceMgr::OpenRaidSettings(bool newRaid)
{
    if (const auto open = WindowMakers.Raid().openSettings)
        open(*this, newRaid);
}

int32_t CInterfaceMgr::RunRaidResult(const CWindow* window, int32_t result)
{
    const auto run = WindowMakers.Raid().runResult;
    // Without a raid row the result is 1.
    return run ? run(*this, window, result) : 1;
}

void CInterfaceMgr::UpdateTimers()
{
    if (const auto update = WindowMakers.Timers().update)
        update(*this);
}

void CInterfaceMgr::SetScreenEffectFlags()
{
    if (const auto flags = WindowMakers.Timers().screenEffectFlags)
        flags(*this);
}

void CInterfaceMgr::RenderActiveEffects()
{
    if (const auto render = WindowMakers.Timers().renderEffects)
        render(*this);
}

int32_t CInterfaceMgr::ProcessHotkeys()
{
    const HotkeyStep step = WindowMakers.Hotkeys();
    return step ? step(*this) : 0;
}

int32_t CInterfaceMgr::ProcessNotices()
{
    const auto process = WindowMakers.Notices().process;
    // Without a notice process the result is -1; the other missing steps here give 0 or do
    // nothing.
    return process ? process(*this) : -1;
}

int32_t CInterfaceMgr::ProcessRevivalPrompt()
{
    const auto process = WindowMakers.Notices().processRevival;
    return process ? process(*this) : 0;
}

void CInterfaceMgr::RenderRevivalPrompt()
{
    if (const auto render = WindowMakers.Notices().renderRevival)
        render(*this);
}

void CInterfaceMgr::RenderOverlays()
{
    if (const auto render = WindowMakers.Notices().renderOverlays)
        render(*this);
}
