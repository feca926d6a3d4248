#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/framework/CInfoBox.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CNoticeState.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IContextMenus.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/IMapBoard.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/framework/IRaidWindow.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowIds.h"

// The on-demand windows' slots in the manager (the windows themselves live with their families).
enum NpcSlot : int32_t
{
    NpcShop,
    NpcQuest,
    NpcGem,
    NpcRapisian,
    NpcItemRemodeling,
    NpcItemCompensation,
    NpcCharItemInfo,
    NpcItemMix,
    NpcRapisMix,
    NpcRuneMix,
    NpcRepair,
    NpcItemReMake,
    NpcStore,
    NpcTrade,
    NpcPriest,
    NpcGuild,
    NpcGambler,
    NpcGateKeeper,
    NpcSelfShop,
    NpcSelfShopView,
    NpcWarManager,
    NpcEmblemShop,
    NpcBank,
    NpcGift,
    NpcSavePos,
    NpcCharChgSex,
    NpcPointShop,
    NpcItemBox,
    NpcGuildStore,
    NpcGuildManager,
    NpcEtinManager,
    NpcAuction,
    NpcLetter,
    NpcLetterAccountCreate,
    NpcWebPageViewer,
    kNpcSlots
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

    // Set when this frame's cancel key was used by the interface, so that the hot keys do not also
    // open the options window with it.
    uint8_t EscapeHandled = 0;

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
    // The server opened the mailbox: the mailbox (code 27) once the player has a mail account,
    // else the question that creates one (code 29); message 806 while another request is pending.
    void OpenMailbox();
    // Marks a party member's slot (-1 none) as the party bars' selection, once the bars exist.
    void SelectPartySlot(int32_t slot);
    // Deletes every on-demand window, popup and modal box.
    void DeleteNpcWindows();
    // Delivers every queued interface event to the window with its id.
    void DispatchUIMsgObjs();
    // The interface's input step, once per frame in the world: 1 when the interface used this
    // frame's mouse and keys (the world then ignores them), 0 when they are free for the world.
    int32_t Process();
    // The hot keys and the bottom bar's menu buttons: the sheets, maps and bars open and close,
    // the cancel and options keys toggle the options window. 1 when a key or button was used; 0
    // while the window-maker table's hot keys row is empty.
    int32_t ProcessHotkeys();
    // The options window as a window of the z order, null while there is none.
    CWindow* OptionsWindow() const { return sheetOption ? sheetOption->Window() : nullptr; }
    // Context menus, each in place of an open one: for the character the world's right click
    // picked, for the own raid (the own status bar), for the party bars' selected member and for
    // the raid windows' selected member. A menu that offers nothing is not kept. The menus live
    // with their family (IContextMenus); while the table's menus row is empty none opens.
    void OpenPickedMenu();
    void OpenOwnMenu();
    void OpenPartySlotMenu();
    void OpenRaidMemberMenu();
    void CloseContextMenu();
    bool ContextMenuOpen() const { return menus && menus->IsOpen(); }
    // Carries out a menu command for the character with id `target`, looked up again now.
    void RunMenuCommand(int32_t id, uint32_t target);
    // The raid whole and settings windows' results after their z-order step: 2 the member menu,
    // 3 move the picked member onto the selected slot; the settings window's 4 apply, 5 cancel and
    // 6 preview the transparency. 0 when the frame goes on free (apply without a division type),
    // else 1. The steps live with the raid windows (the window-maker table's raid row); while the
    // row is empty a result does nothing and 1 is returned.
    int32_t RunRaidResult(const CWindow* window, int32_t result);
    // The raid settings window filled and shown: for a new raid (its members from the party, the
    // boxes cleared) or for the current one (the boxes from its settings).
    void OpenRaidSettings(bool newRaid);
    // One step of every countdown the player sees: the own cast, the learned skills' and the item
    // groups' cooldowns, the re-use countdown, the active effects, the quests' minutes and the
    // highlight colour. Run by the frame step and in every frame of a fade.
    void UpdateTimers();
    // The casting bar beside the own character and the row of active effects with their time
    // bars, tooltip, expiry warnings and right-click cancel; drawn after the windows.
    void RenderActiveEffects();
    // The control-loss flags (follow > random walk > push) and the screen distortion from the
    // active effects that have more than 1000 of their unit left.
    // These three live with the bars (the window-maker table's timers row); while the row is empty
    // they do nothing.
    void SetScreenEffectFlags();
    // Expires the centre notices, sets the screen-effect flags and hosts the GM petition dialog:
    // 20 while the dialog is open, else -1. Neither ends the frame.
    int32_t ProcessNotices();
    // The start-up notice and the revival prompt of the own character's death: 1 while either
    // takes the input, else 0.
    int32_t ProcessRevivalPrompt();
    // The revival prompt with its countdown, then the start-up notice.
    void RenderRevivalPrompt();
    // The GM petition dialog, region 1's play-time banner, the area banner, the centre notices
    // and the remaining-time box.
    // These four live with the bars (the window-maker table's notices row, which also fills the
    // notice state as the manager is made); while the row is empty they do nothing (-1, 0).
    void RenderOverlays();

    // Opens an on-demand window into its slot; a window id in 23..28 aliases it in the id table.
    template <class T, class U>
    U* OpenWindow(std::unique_ptr<T>& slot, std::unique_ptr<U> window, int32_t windowId = -1)
    {
        CloseWindow(slot);
        U* raw = window.get();
        slot = std::move(window);
        if (slot && windowId >= 0 && windowId < kWindowSlots && !windowIds[size_t(windowId)])
            windowIds[size_t(windowId)] = slot.get();
        return raw;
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

    // A question popup of kind `kind` for the pending code, in its slot: made and filled in the
    // first frame, then run until the player answers (the code ends, the popup closes and the
    // answer goes to `answer` with 1 or 2). The request switch's step values.
    int32_t RunPopup(std::unique_ptr<CMessage>& slot, int32_t kind,
                     const std::function<void(CMessage&)>& fill, const std::function<void(int32_t)>& answer);
    // True while a window drawn above the popups (the tutorial, the detailed item view) lies over
    // the popup: its countdown and its buttons wait until the player can see it.
    bool PopupCovered(const CMessage& popup) const;

    // The item mall of the service region: the web shop viewer in region 4, else the point shop.
    CWindow* ItemMall() const;

    CInfoBox infoBox;
    CNoticeState noticeState;
    // The minute step of the time-limited quests: its last tick and the milliseconds carried.
    uint32_t minuteClock = 0;
    uint32_t MinuteCarry = 0;

    // Permanent windows, made through the window-maker table's window rows (the windows live with
    // their families); null where a row is empty. The frame step reaches what it needs of them
    // through IFrameWindow and the inventory's IInventoryWindow.
    std::unique_ptr<CWindow> sheetStatus;
    std::unique_ptr<CWindow> sheetItem;
    std::unique_ptr<CWindow> sheetSkill;
    std::unique_ptr<CWindow> skillTree;
    std::unique_ptr<CWindow> sheetSub;
    std::unique_ptr<CWindow> sheetQuest;
    std::unique_ptr<CWindow> sheetGuild;
    std::unique_ptr<IOptionsWindow> sheetOption; // the options window (window-maker row 7)
    std::unique_ptr<CWindow> statusMiniBar;
    std::unique_ptr<CWindow> statusInfoBar;
    std::unique_ptr<CWindow> chat;
    std::unique_ptr<CWindow> quickSlot;
    std::unique_ptr<CWindow> quickSlotPlus;
    std::unique_ptr<CWindow> revolverSlot;
    std::unique_ptr<CWindow> quickPotionSlot;
    std::unique_ptr<CWindow> miniMap;
    std::unique_ptr<CWindow> warMiniMap;
    std::unique_ptr<IMapBoard> mapBoard; // the map board (window-maker row 8)
    std::unique_ptr<CWindow> exp;

    // The inventory's and the map board's windows; null while there is none.
    IInventoryWindow* Inventory() const { return dynamic_cast<IInventoryWindow*>(sheetItem.get()); }
    CWindow* MapBoardWindow() const { return mapBoard ? mapBoard->Window() : nullptr; }
    // What the frame step asks of a window; null for a window without it.
    static IFrameWindow* FrameOf(const std::unique_ptr<CWindow>& window)
    {
        return dynamic_cast<IFrameWindow*>(window.get());
    }
    // A raid window's calls; null for any other window.
    static IRaidWindow* RaidOf(const std::unique_ptr<CWindow>& window)
    {
        return dynamic_cast<IRaidWindow*>(window.get());
    }

    // Index 0 is the frontmost; every non-null entry's zPos equals its index.
    std::array<CWindow*, kWindowSlots> zOrder{};
    std::array<CWindow*, kWindowSlots> windowIds{};

    // The NPC dialog while open (its class and request step live with the service family).
    std::unique_ptr<CWindow> talk;
    // On-demand windows by slot, null while closed; each family makes its own (RequestSteps.h).
    std::array<std::unique_ptr<CWindow>, kNpcSlots> npcWindows;
    CWindow* Npc(NpcSlot slot) const { return npcWindows[size_t(slot)].get(); }
    std::unique_ptr<CWindow>& NpcHeld(NpcSlot slot) { return npcWindows[size_t(slot)]; }
    // Confirmation popups, one per group of request codes; the codes' families run them.
    std::unique_ptr<CMessage> popup1, popup2, popup3, popup4, popup5, popupDuel, popup10, popup11, popup16,
        popup22, popup23;
    // The request code the switch served last; a code that replaces it closes the popups first.
    UiRequest servedRequest = UiRequest::None;
    // Seconds since a request popup was last on screen, counted by the request switch. A popup
    // that comes within kPopupHold of another holds its buttons for that long: a press the player
    // aimed at the box before (an OK under the same pointer) must not answer the newcomer.
    static constexpr float kPopupHold = 0.5f;
    float popupGoneFor = kPopupHold;

    std::unique_ptr<CWindow> partyMiniBar;
    std::unique_ptr<CWindow> unionPartySet;
    std::unique_ptr<CWindow> unionPartyGroup;
    std::unique_ptr<CWindow> unionPartyWhole;
    std::unique_ptr<CWindow> unionPartyInfo;
    // The context menus, made through the window-maker table's menus row when first asked for.
    std::unique_ptr<IContextMenus> menus;
    // The tutorial while open (the window-maker table's tutorial row).
    std::unique_ptr<CWindow> tutorial;
    // Modal boxes: the reset confirmation, the plain notice and the mail-account question.
    std::unique_ptr<CMessageBox> resetBox, noticeBox, mailAccountBox;
    // 0 none, 1 stat reset asked, 2 confirmed once, 3 skill reset asked, 4 confirmed once.
    int32_t resetConfirmState = 0;
    // The windowed title bar (the window-maker table's title bar row), outside the z order.
    std::unique_ptr<CWindow> titleBar;
    std::unique_ptr<CWindow> guildRankMini;
    std::unique_ptr<CWindow> attackAlert;
    // The detailed item view (window id 29, a row of the sheets family).
    std::unique_ptr<CWindow> itemDetailedView;
    std::unique_ptr<CWindow> slotEffect;

private:
    // Steps of Process; 1 ends the frame with the input used.
    int32_t ProcessModalBoxes();
    void ProcessTutorial(int32_t& result);
    int32_t ProcessEscape();
    // The request switch: kRequestGoOn lets the frame go on, 0 ends it free, 1 ends it consumed.
    int32_t ProcessPendingRequest();
    // True while one of the request popups is open (drawn above every window).
    bool PopupShown() const;
    // One frame of the request switch: the time since a popup was last on screen goes on.
    void CountPopupGone();
    void DefaultRequest();
    // The reset confirmation answered with OK: the second question, or the reset itself.
    void ConfirmReset();
    // Drag and drop between the slot windows: kRequestGoOn without a drag, else the frame's end.
    int32_t ProcessSlotDrag();
    int32_t ProcessContextMenu();
    // The context menus, made when first asked for; null while the menus row is empty.
    IContextMenus* Menus();
    int32_t ProcessZOrder();
    int32_t ProcessPartyWindows();
    void ForgetWindow(const CWindow* window);
    // The quick-slot bar's plus bar: 1 while shown.
    uint8_t PlusBarShown() const;
    // Whether an item, skill or action drag is in progress; and every one of them ended.
    bool AnySheetDragged() const;
    void EndSlotDrags();
    void DeleteWindows();
};
