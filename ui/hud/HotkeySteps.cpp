// The interface's hot keys and the bottom bar's menu buttons: the sheets, maps and bars open and
// close from the keys of CONFIG.INI and the bar's eight buttons; the cancel key and the options
// key toggle the options window. The manager runs them through the window-maker table's hot keys
// row.

#include "ui/hud/HotkeySteps.h"

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/KeyCapture.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IChatWindow.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/WindowMakers.h"

using namespace uihelpers;

namespace
{

// Indices into KeyBindings, whose entries hold the scan code bound to each action; BindingPressed
// reads the code stored at the index.
enum HotKeyBinding : int32_t
{
    KeyStatus = 10,
    KeySkills = 11,
    KeyQuests = 12,
    KeyOptions = 13,
    KeyMiniMap = 14,
    KeyInventory = 15,
    KeyActions = 16,
    KeyCommunity = 17,
    KeyMapBoard = 18,
    KeyCancel = 19,
};

// The values ClickedMenuButton is compared with; ButtonNone (-1) stands for no click this frame,
// and it is also what ProcessInterfaceHotkeys passes on when it does not ask the bar.
enum MenuButton : int32_t
{
    ButtonNone = -1,
    ButtonItemMall,
    ButtonStatus,
    ButtonInventory,
    ButtonSkills,
    ButtonActions,
    ButtonQuests,
    ButtonCommunity,
    ButtonOptions,
};

// Scan codes with a meaning of their own that no binding changes.
constexpr uint8_t kScanP = 25, kScanY = 21, kScanO = 24, kScanN = 49;
// Values compared with ServiceRegion. In the first, the item mall button opens the item box
// through the server. In the second, the community sheet is paged: kScanO and kScanP turn its
// pages, and kScanP no longer toggles the quick bar.
constexpr int32_t kItemMallRegion = 4;
constexpr int32_t kPagedCommunityRegion = 2;
constexpr int32_t kBusyMessage = 806, kNoCommunityMessage = 5501, kRankHintMessage = 8008;
constexpr int32_t kRefusalType = 17, kNoticeType = 7;
constexpr uint8_t kGuildWarMapKind = 2;
constexpr const char* kPaperSound = "ui_paper001.wav";

// A key that typed into a text field is no hot key, also in the frame whose Enter closed the field.
bool ScanPressed(int32_t code)
{
    // A missing input or keyboard counts as no press. The range check keeps the cast to uint8_t
    // from folding a code of 256 or more, or a negative one, onto another key (257 would become
    // 1).
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && code >= 0 && code < 256 && keyboard->IsKeyPressed(uint8_t(code)) &&
           !TheInput->KeyTypedIntoField(uint8_t(code));
}

bool BindingPressed(int32_t binding)
{
    // Reads the scan code bound at the index and tests it like any other code, so a bound code
    // outside 0..255 just reads as not pressed.
    return ScanPressed(KeyBindings[binding]);
}

// Opens a hidden window (its textures loaded, brought to the front) or closes a shown one.
void ToggleSheet(CInterfaceMgr& mgr, CWindow* window, IFrameWindow* frame, IFrameWindow* alongside = nullptr)
{
    if (!window)
        return;
    // Textures load before the window shows and are released as it hides, so a hidden sheet holds
    // none. The alongside frame (the skill tree with the skill sheet) follows the sheet's state,
    // not its own visibility.
    if (!window->visible)
    {
        if (frame)
            frame->LoadTextures();
        if (alongside)
            alongside->LoadTextures();
        window->visible = 1;
        mgr.BringToFront(window);
    }
    else
    {
        if (frame)
            frame->ReleaseTextures();
        if (alongside)
            alongside->ReleaseTextures();
        window->visible = 0;
    }
}

// The community sheet on one page: a closed sheet opens on it, an open one on another page turns
// to it, an open one on that page closes.
void ShowCommunityPage(CInterfaceMgr& mgr, int32_t page)
{
    // sheetGuild must exist, since it is dereferenced before any check; without a frame or page
    // the sheet only toggles.
    IFrameWindow* frame = CInterfaceMgr::FrameOf(mgr.sheetGuild);
    int32_t* shown = frame ? frame->Page() : nullptr;
    if (!mgr.sheetGuild->visible)
    {
        // The page is set before opening so the sheet opens on it instead of on its last page.
        if (shown)
            *shown = page;
        ToggleSheet(mgr, mgr.sheetGuild.get(), frame);
    }
    else if (shown && *shown != page)
    {
        frame->TurnToPage(page);
        // Turning a page counts as a use of the sheet, so it comes to the front.
        mgr.BringToFront(mgr.sheetGuild.get());
    }
    else
        ToggleSheet(mgr, mgr.sheetGuild.get(), frame);
}

// The hot keys' window table; 1 when a key or `button` of the bottom bar was used.
int32_t ProcessWindowKeys(CInterfaceMgr& mgr, int32_t button)
{
    // The item mall button is handled before anything else and always counts as used, even when
    // refused because another UI request is pending.
    if (button == ButtonItemMall)
    {
        if (!RequestIs(UiRequest::None))
            PrintSystemMessage(kBusyMessage, kRefusalType);
        else
        {
            PlayInterfaceSound(kWindowSound);
            // In one region the box opens through a message to the server; elsewhere a UI request
            // is queued unless the NoItemMall feature is defined.
            if (ServiceRegion == kItemMallRegion)
                SendItemBox_Open();
            else if (!FeatureDefined(Feature::NoItemMall))
                SetUiRequest(UiRequest::ItemMall);
        }
        return 1;
    }
    // While the item mall request is pending, no key or button reaches the sheets.
    if (RequestIs(UiRequest::ItemMall))
        return 0;

    struct SheetKey
    {
        int32_t binding;
        int32_t button;
        std::unique_ptr<CWindow>* sheet;
        std::unique_ptr<CWindow>* alongside;
    };
    // Table order is priority: the first entry whose binding is pressed or whose button was
    // clicked is toggled, and that ends the frame's key handling.
    const SheetKey sheets[] = {
        {KeyStatus, ButtonStatus, &mgr.sheetStatus, nullptr},
        {KeyInventory, ButtonInventory, &mgr.sheetItem, nullptr},
        {KeySkills, ButtonSkills, &mgr.sheetSkill, &mgr.skillTree},
        {KeyActions, ButtonActions, &mgr.sheetSub, nullptr},
        {KeyQuests, ButtonQuests, &mgr.sheetQuest, nullptr},
    };
    for (const SheetKey& k : sheets)
        if (BindingPressed(k.binding) || button == k.button)
        {
            PlayInterfaceSound(kWindowSound);
            ToggleSheet(mgr, k.sheet->get(), CInterfaceMgr::FrameOf(*k.sheet),
                        k.alongside ? CInterfaceMgr::FrameOf(*k.alongside) : nullptr);
            return 1;
        }

    const bool pagedCommunity = ServiceRegion == kPagedCommunityRegion;
    if ((BindingPressed(KeyCommunity) || button == ButtonCommunity) && mgr.sheetGuild)
    {
        PlayInterfaceSound(kWindowSound);
        // In maps for which IsMapId100to120 holds, a closed sheet refuses to open and prints a
        // message; an open one can still close.
        if (!mgr.sheetGuild->visible && ThePlayerData->IsMapId100to120())
            PrintSystemMessage(kNoCommunityMessage, kRefusalType);
        else if (!mgr.sheetGuild->visible || !pagedCommunity)
        {
            // Opening always resets to page 0. In the paged region an open sheet goes through
            // ShowCommunityPage, so the key on page 1 turns to page 0 rather than closing, and
            // only a second press closes it.
            if (IFrameWindow* frame = CInterfaceMgr::FrameOf(mgr.sheetGuild);
                frame && frame->Page() && !mgr.sheetGuild->visible)
                *frame->Page() = 0;
            ToggleSheet(mgr, mgr.sheetGuild.get(), CInterfaceMgr::FrameOf(mgr.sheetGuild));
        }
        else
            ShowCommunityPage(mgr, 0);
        return 1;
    }
    // Map windows are checked only after the sheets, so a pressed sheet key wins over them in the
    // same frame.
    if (BindingPressed(KeyMiniMap) && mgr.miniMap)
    {
        PlayInterfaceSound(kClickSound);
        ToggleSheet(mgr, mgr.miniMap.get(), CInterfaceMgr::FrameOf(mgr.miniMap));
        return 1;
    }
    if (BindingPressed(KeyMapBoard) && mgr.mapBoard)
    {
        // Visibility is read from MapBoardWindow() while textures come from the mapBoard frame.
        PlayWave(kPaperSound);
        ToggleSheet(mgr, mgr.MapBoardWindow(), mgr.mapBoard.get());
        return 1;
    }
    // Outside the paged region this code toggles the quick bar; inside it, the code falls through
    // to the page keys below.
    if (ScanPressed(kScanP) && !pagedCommunity)
    {
        PlayInterfaceSound(kWindowSound);
        mgr.quickSlot->visible = mgr.quickSlot->visible ? 0 : 1;
        return 1;
    }
    if (ScanPressed(kScanY))
    {
        PlayInterfaceSound(kWindowSound);
        // The sound plays even when either bar is missing, and then the key is not counted as
        // used.
        if (!mgr.revolverSlot || !mgr.quickPotionSlot)
            return 0;
        // Both bars get one state: if both are shown they hide, otherwise both show, so one shown
        // and one hidden become both shown.
        const int32_t show = mgr.revolverSlot->visible && mgr.quickPotionSlot->visible ? 0 : 1;
        mgr.revolverSlot->visible = mgr.quickPotionSlot->visible = show;
        return 1;
    }
    if (pagedCommunity && mgr.sheetGuild && (ScanPressed(kScanO) || ScanPressed(kScanP)))
    {
        PlayInterfaceSound(kWindowSound);
        // kScanO opens page 1 and kScanP page 3, with O winning if both are down. Pressing the key
        // of the page already open closes the sheet.
        ShowCommunityPage(mgr, ScanPressed(kScanO) ? 1 : 3);
        return 1;
    }
    if (ScanPressed(kScanN))
    {
        // Outside guild war maps the key is still swallowed but does nothing. GuildRankHintShown
        // makes the hint message print once only.
        if (ThePlayerData->GetMapKind() == kGuildWarMapKind && mgr.guildRankMini)
        {
            PlayInterfaceSound(kWindowSound);
            if (!ThePlayerData->GuildRankHintShown)
            {
                ThePlayerData->GuildRankHintShown = 1;
                PrintSystemMessage(kRankHintMessage, kNoticeType);
            }
            // The guild rank window is shown or hidden through its frame's Shown byte, not through
            // the window's visible flag.
            if (uint8_t* shown = CInterfaceMgr::FrameOf(mgr.guildRankMini)
                                     ? CInterfaceMgr::FrameOf(mgr.guildRankMini)->Shown()
                                     : nullptr)
                *shown = *shown ? 0 : 1;
        }
        return 1;
    }
    return 0;
}

// OnOptionsHotKey decides between opening and closing; the window is raised only when it is
// visible afterwards.
void ToggleOptions(CInterfaceMgr& mgr)
{
    PlayInterfaceSound(kWindowSound);
    mgr.sheetOption->OnOptionsHotKey();
    if (CWindow* w = mgr.OptionsWindow(); w && w->visible)
        mgr.BringToFront(w);
}

} // namespace

int32_t ProcessInterfaceHotkeys(CInterfaceMgr& mgr)
{
    // With the interface hidden, no key or button is handled at all.
    if (!ShowInterface)
        return 0;
    int32_t button = ButtonNone;
    // The bar's button is read only while no UI request is pending or the pending one is NpcDialog
    // or later. Without the bottom bar's frame, nothing at all is handled this frame.
    if (RequestIs(UiRequest::None) || PendingUiRequest >= UiRequest::NpcDialog)
    {
        IFrameWindow* bar = CInterfaceMgr::FrameOf(mgr.exp);
        if (!bar)
            return 0;
        button = bar->ClickedMenuButton();
    }
    // A button click reaches the window table even during key capture or text entry; keys alone
    // need both off.
    if (button != ButtonNone || (!KeyCaptureActive && !TheInput->textEntryActive))
        if (ProcessWindowKeys(mgr, button))
            return 1;

    // Without an options sheet, a bar click still counts as used.
    if (!mgr.sheetOption)
        return button != ButtonNone ? 1 : 0;
    const IChatWindow* chatWindow = dynamic_cast<const IChatWindow*>(mgr.chat.get());
    const bool chatIdle = !chatWindow || chatWindow->InputIdle();
    // An Escape the chat used this frame (closing its input line or a panel) does nothing more.
    const bool chatTookEscape = chatWindow && chatWindow->TookEscape();
    // An Escape the chat consumed is ignored here, so the same press cannot also close the map
    // board or open the options.
    const bool cancel = !chatTookEscape && BindingPressed(KeyCancel);
    bool toggle = false;
    if (!TheInput->textEntryActive && chatIdle)
    {
        // Escape closes an open map board first, before it can reach the options window, and
        // releases the board's textures as ToggleSheet would.
        if (cancel && mgr.mapBoard && mgr.MapBoardWindow()->visible)
        {
            PlayWave(kPaperSound);
            mgr.MapBoardWindow()->visible = 0;
            mgr.mapBoard->ReleaseTextures();
            return 1;
        }
        // Escape or the options key toggles the options only when mgr.EscapeHandled is not set and
        // no key capture is running.
        if (!mgr.EscapeHandled && !KeyCaptureActive)
            toggle = cancel || BindingPressed(KeyOptions);
    }
    else if (!mgr.EscapeHandled && !KeyCaptureActive && !TheInput->textEntryActive)
        toggle = BindingPressed(KeyOptions);
    // While the chat input is busy, only the options key toggles and Escape does not; the options
    // button works in every state.
    if (toggle || button == ButtonOptions)
    {
        ToggleOptions(mgr);
        return 1;
    }
    // Any click of the bar counts as used even when nothing handled it.
    return button != ButtonNone ? 1 : 0;
}
