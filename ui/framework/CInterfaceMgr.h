#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CTalk.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/standins/CAttackAlert.h"
#include "ui/framework/standins/CAuction.h"
#include "ui/framework/standins/CBank.h"
#include "ui/framework/standins/CCharItemInfo.h"
#include "ui/framework/standins/CCharacterChgSex.h"
#include "ui/framework/standins/CChat.h"
#include "ui/framework/standins/CContextMenu.h"
#include "ui/framework/standins/CEmblemShop.h"
#include "ui/framework/standins/CEtinManager.h"
#include "ui/framework/standins/CExp.h"
#include "ui/framework/standins/CGambler.h"
#include "ui/framework/standins/CGateKeeper.h"
#include "ui/framework/standins/CGem.h"
#include "ui/framework/standins/CGift.h"
#include "ui/framework/standins/CGuild.h"
#include "ui/framework/standins/CGuildManager.h"
#include "ui/framework/standins/CGuildRankMini.h"
#include "ui/framework/standins/CGuildStore.h"
#include "ui/framework/standins/CITemBoxTest.h"
#include "ui/framework/standins/CInfoBox.h"
#include "ui/framework/standins/CItemCompensation.h"
#include "ui/framework/standins/CItemDetailedView.h"
#include "ui/framework/standins/CItemMix.h"
#include "ui/framework/standins/CItemReMake.h"
#include "ui/framework/standins/CItemRemodeling.h"
#include "ui/framework/standins/CLetter.h"
#include "ui/framework/standins/CLetterAccountCreate.h"
#include "ui/framework/standins/CMapBoard.h"
#include "ui/framework/standins/CMiniMap.h"
#include "ui/framework/standins/CNoticeState.h"
#include "ui/framework/standins/CPartyMiniBar.h"
#include "ui/framework/standins/CPointShop.h"
#include "ui/framework/standins/CPriest.h"
#include "ui/framework/standins/CQuest.h"
#include "ui/framework/standins/CQuickPotionSlot.h"
#include "ui/framework/standins/CQuickSlot.h"
#include "ui/framework/standins/CRapisNRapisianMix.h"
#include "ui/framework/standins/CRapisian.h"
#include "ui/framework/standins/CRepair.h"
#include "ui/framework/standins/CRevolverSlot.h"
#include "ui/framework/standins/CRuneMix.h"
#include "ui/framework/standins/CSavePos.h"
#include "ui/framework/standins/CSelfShop.h"
#include "ui/framework/standins/CSelfShopView.h"
#include "ui/framework/standins/CSheetGuild.h"
#include "ui/framework/standins/CSheetItem.h"
#include "ui/framework/standins/CSheetOptionStandIn.h"
#include "ui/framework/standins/CSheetQuest.h"
#include "ui/framework/standins/CSheetSkill.h"
#include "ui/framework/standins/CSheetStatus.h"
#include "ui/framework/standins/CSheetSub.h"
#include "ui/framework/standins/CShop.h"
#include "ui/framework/standins/CSkillTree.h"
#include "ui/framework/standins/CSlotEffect.h"
#include "ui/framework/standins/CStatusInfoBar.h"
#include "ui/framework/standins/CStatusMiniBar.h"
#include "ui/framework/standins/CStore.h"
#include "ui/framework/standins/CTitleBar.h"
#include "ui/framework/standins/CTrade.h"
#include "ui/framework/standins/CTutorial.h"
#include "ui/framework/standins/CUnionPartyGroup.h"
#include "ui/framework/standins/CUnionPartyInfo.h"
#include "ui/framework/standins/CUnionPartySet.h"
#include "ui/framework/standins/CUnionPartyWhole.h"
#include "ui/framework/standins/CWarManager.h"
#include "ui/framework/standins/CWarMiniMap.h"
#include "ui/framework/standins/CWebPageViewer.h"
#include "ui/framework/standins/ClearAuctionLists.h"

// Window ids: the index into the window-id table, and the id interface events name.
enum WindowId : int32_t
{
    WindowSheetStatus = 0,
    WindowSheetItem = 1,
    WindowSheetSkill = 2,
    WindowSkillTree = 3,
    WindowSheetSub = 4,
    WindowSheetQuest = 5,
    WindowSheetGuild = 6,
    WindowSheetOption = 7,
    WindowMapBoard = 8,
    WindowQuickSlot = 9,
    WindowQuickSlotPlus = 10,
    WindowStatusMiniBar = 11,
    WindowStatusInfoBar = 12,
    WindowMiniMap = 13,
    WindowWarMiniMap = 14,
    WindowChat = 15,
    WindowExp = 16,
    WindowUnionPartySet = 17,
    WindowUnionPartyGroup = 18,
    WindowUnionPartyWhole = 19,
    WindowRevolverSlot = 20,
    WindowQuickPotionSlot = 21,
    WindowAttackAlert = 22,
    // On-demand windows, while open.
    WindowRapisNRapisianMix = 23,
    WindowRuneMix = 24,
    WindowItemRemodeling = 25,
    WindowItemMix = 26,
    WindowRapisian = 27,
    WindowGem = 28,
    WindowItemDetailedView = 29,
    WindowSlotEffect = 36,
};

// Set when this frame's cancel key was used by the interface, so that the hot keys do not also
// open the options window with it.
extern uint8_t EscapeHandled;
// The one-second game clock: tick count of its last step.
extern uint32_t GameClockLastTick;

// Context menus the frame step opens.
enum ContextMenuKind : int32_t
{
    ContextMenuPicked = 0,
    ContextMenuOwn = 1,
    ContextMenuPartyMember = 2,
};

// Owns, orders, feeds and draws every in-game window while the player is in the world. Made at
// world entry and at every map change (the old one deleted first), deleted when the screens are
// torn down. Other layers read its window pointers directly; a closed window's pointer is null.
class CInterfaceMgr
{
public:
    static constexpr int32_t kWindowSlots = 37;
    // What a step of the request switch returns when the frame goes on.
    static constexpr int32_t kRequestGoOn = -1;

    CInterfaceMgr();
    ~CInterfaceMgr();
    CInterfaceMgr(const CInterfaceMgr&) = delete;
    CInterfaceMgr& operator=(const CInterfaceMgr&) = delete;

    // Moves a window of the z order to the front; the windows before it move one place back.
    void BringToFront(CWindow* window);
    // Every window's position read again and kept on the screen (after a resolution change).
    void ReloadPositions();
    // Draws the interface from back to front.
    void Render();
    // Sets the cursor mode for this frame: 3 when the mouse is over the interface, else 0.
    void UpdateCursorOverUi();
    // Hides the inventory and releases its textures when it is visible.
    void CloseInventory();
    // Deletes every on-demand window, popup and modal box.
    void DeleteNpcWindows();
    // Delivers every queued interface event to the window with its id.
    void DispatchUIMsgObjs();
    // The interface's input step, once per frame in the world: 1 when the interface used this
    // frame's mouse and keys (the world then ignores them), 0 when they are free for the world.
    int32_t Process();
    // The hot keys of the bottom bar and the windows (so far the options key: the cancel key when
    // nothing else used it this frame).
    int32_t ProcessHotkeys();
    // The options window as a window of the z order, null while there is none.
    CWindow* OptionsWindow() const { return sheetOption ? sheetOption->Window() : nullptr; }
    // Opens a context menu in place of an open one.
    void OpenContextMenu(int32_t kind);
    void CloseContextMenu();
    // Per-frame countdowns of the active effects (nothing to count down yet).
    void UpdateTimers() {}
    void InitNoticeState() { noticeState.Init(); }
    void FreeNoticeState() { noticeState.Free(); }

    // Opens an on-demand window into its slot; a window id in 23..28 aliases it in the id table.
    template <class T>
    T* OpenWindow(std::unique_ptr<T>& slot, std::unique_ptr<T> window, int32_t windowId = -1)
    {
        CloseWindow(slot);
        slot = std::move(window);
        if (slot && windowId >= 0 && windowId < kWindowSlots && !windowIds[size_t(windowId)])
            windowIds[size_t(windowId)] = slot.get();
        return slot.get();
    }
    // The one way an on-demand window is deleted: every id slot that aliases it is cleared with
    // the pointer, so no event or read reaches the freed window.
    template <class T> void CloseWindow(std::unique_ptr<T>& slot)
    {
        if (!slot)
            return;
        ForgetWindow(slot.get());
        slot.reset();
    }
    template <class T> void CloseBox(std::unique_ptr<T>& slot) { slot.reset(); }

    // The item mall of the service region: the web shop viewer in region 4, else the point shop.
    CWindow* ItemMall() const;

    CInfoBox infoBox;
    CNoticeState noticeState;

    // Permanent windows.
    std::unique_ptr<CSheetStatus> sheetStatus;
    std::unique_ptr<CSheetItem> sheetItem;
    std::unique_ptr<CSheetSkill> sheetSkill;
    std::unique_ptr<CSkillTree> skillTree;
    std::unique_ptr<CSheetSub> sheetSub;
    std::unique_ptr<CSheetQuest> sheetQuest;
    std::unique_ptr<CSheetGuild> sheetGuild;
    std::unique_ptr<IOptionsWindow> sheetOption; // the options window (window-maker row 7)
    std::unique_ptr<CStatusMiniBar> statusMiniBar;
    std::unique_ptr<CStatusInfoBar> statusInfoBar;
    std::unique_ptr<CChat> chat;
    std::unique_ptr<CQuickSlot> quickSlot;
    std::unique_ptr<CQuickSlot> quickSlotPlus;
    std::unique_ptr<CRevolverSlot> revolverSlot;
    std::unique_ptr<CQuickPotionSlot> quickPotionSlot;
    std::unique_ptr<CMiniMap> miniMap;
    std::unique_ptr<CWarMiniMap> warMiniMap;
    std::unique_ptr<CMapBoard> mapBoard;
    std::unique_ptr<CExp> exp;

    // Index 0 is the frontmost; every non-null entry's zPos equals its index.
    std::array<CWindow*, kWindowSlots> zOrder{};
    std::array<CWindow*, kWindowSlots> windowIds{};

    // On-demand windows, null while closed.
    std::unique_ptr<CTalk> talk;
    std::unique_ptr<CShop> shop;
    std::unique_ptr<CQuest> quest;
    std::unique_ptr<CGem> gem;
    std::unique_ptr<CRapisian> rapisian;
    std::unique_ptr<CItemRemodeling> itemRemodeling;
    std::unique_ptr<CItemCompensation> itemCompensation;
    std::unique_ptr<CCharItemInfo> charItemInfo;
    std::unique_ptr<CItemMix> itemMix;
    std::unique_ptr<CRapisNRapisianMix> rapisMix;
    std::unique_ptr<CRuneMix> runeMix;
    std::unique_ptr<CRepair> repair;
    std::unique_ptr<CItemReMake> itemReMake;
    std::unique_ptr<CStore> store;
    std::unique_ptr<CTrade> trade;
    std::unique_ptr<CPriest> priest;
    std::unique_ptr<CGuild> guild;
    std::unique_ptr<CGambler> gambler;
    std::unique_ptr<CGateKeeper> gateKeeper;
    std::unique_ptr<CSelfShop> selfShop;
    std::unique_ptr<CSelfShopView> selfShopView;
    std::unique_ptr<CWarManager> warManager;
    std::unique_ptr<CEmblemShop> emblemShop;
    std::unique_ptr<CBank> bank;
    std::unique_ptr<CGift> gift;
    std::unique_ptr<CSavePos> savePos;
    std::unique_ptr<CCharacterChgSex> charChgSex;
    std::unique_ptr<CPointShop> pointShop;
    std::unique_ptr<CITemBoxTest> itemBox;
    std::unique_ptr<CGuildStore> guildStore;
    std::unique_ptr<CGuildManager> guildManager;
    std::unique_ptr<CEtinManager> etinManager;
    std::unique_ptr<CAuction> auction;
    std::unique_ptr<CLetter> letter;
    std::unique_ptr<CLetterAccountCreate> letterAccountCreate;
    std::unique_ptr<CWebPageViewer> webPageViewer;
    // Confirmation popups, one per group of request codes.
    std::unique_ptr<CMessage> popup1, popup2, popup3, popup4, popup5, popupDuel, popup10, popup11, popup16,
        popup22, popup23;

    std::unique_ptr<CPartyMiniBar> partyMiniBar;
    std::unique_ptr<CUnionPartySet> unionPartySet;
    std::unique_ptr<CUnionPartyGroup> unionPartyGroup;
    std::unique_ptr<CUnionPartyWhole> unionPartyWhole;
    std::unique_ptr<CUnionPartyInfo> unionPartyInfo;
    std::unique_ptr<CContextMenu> contextMenu;
    std::unique_ptr<CTutorial> tutorial;
    // Modal boxes: the reset confirmation, the plain notice and the mail-account question.
    std::unique_ptr<CMessageBox> resetBox, noticeBox, mailAccountBox;
    // 0 none, 1 stat reset asked, 2 confirmed once, 3 skill reset asked, 4 confirmed once.
    int32_t resetConfirmState = 0;
    CTitleBar titleBar;
    std::unique_ptr<CGuildRankMini> guildRankMini;
    std::unique_ptr<CAttackAlert> attackAlert;
    std::unique_ptr<CItemDetailedView> itemDetailedView;
    std::unique_ptr<CSlotEffect> slotEffect;

private:
    // Steps of Process; 1 ends the frame with the input used.
    int32_t ProcessModalBoxes();
    void ProcessTutorial(int32_t& result);
    int32_t ProcessEscape();
    // The request switch: kRequestGoOn lets the frame go on, 0 ends it free, 1 ends it consumed.
    int32_t ProcessPendingRequest();
    int32_t ProcessPopupRequest(int32_t code);
    int32_t RunPopup(std::unique_ptr<CMessage>& slot, int32_t kind,
                     const std::function<void(CMessage&)>& fill, const std::function<void(int32_t)>& answer);
    // centrePair: without room on the inventory's left, the window and the inventory are centred
    // side by side instead (the emblem shop).
    template <class T>
    int32_t RunBeside(std::unique_ptr<T>& slot, int32_t windowId, bool giveNpc,
                      const std::function<int32_t(int32_t)>& onResult, std::vector<int32_t> init = {},
                      bool centrePair = false);
    template <class T>
    int32_t RunPlain(std::unique_ptr<T>& slot, std::vector<int32_t> init,
                     const std::function<int32_t(int32_t)>& onResult, bool giveNpc = false);
    template <class T> int32_t RunChatLocking(std::unique_ptr<T>& slot);
    template <class T> std::function<int32_t(int32_t)> MixResults(std::unique_ptr<T>& slot);
    int32_t ProcessTradeRequest();
    int32_t ProcessSelfShopRequest();
    int32_t ProcessItemMallRequest();
    int32_t ProcessAppearanceRequest(int32_t code);
    int32_t ProcessMailboxRequest();
    int32_t ProcessMailAccountRequest();
    int32_t ProcessNpcDialog();
    void OnNpcDialogAnswer(int32_t result);
    int32_t ProcessServiceRequest(int32_t code);
    int32_t ProcessShopRequest();
    int32_t ProcessRemakeMenu();
    int32_t ProcessQuestDialog();
    void DefaultRequest();
    // The reset confirmation answered with OK: the second question, or the reset itself.
    void ConfirmReset();
    int32_t ProcessSlotDrag();
    int32_t ProcessContextMenu();
    int32_t ProcessZOrder();
    int32_t ProcessPartyWindows();
    void ForgetWindow(const CWindow* window);
    void DeleteWindows();
};
