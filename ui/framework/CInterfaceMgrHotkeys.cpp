// The interface's hot keys and the bottom bar's menu buttons: the sheets, maps and bars open and
// close from the keys of CONFIG.INI and the bar's eight buttons; the cancel key and the options
// key toggle the options window.

#include "engine/CInput.h"
#include "engine/CTextInput.h"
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

using namespace uihelpers;

namespace
{

// Indices into KeyBindings, which holds each binding's scan code.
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

// Values from the bottom bar's ClickedMenuButton: -1 when nothing was clicked, then the eight
// buttons in order 0..7.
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
constexpr int32_t kItemMallRegion = 4;
constexpr int32_t kPagedCommunityRegion = 2;
constexpr int32_t kBusyMessage = 806, kNoCommunityMessage = 5501, kRankHintMessage = 8008;
constexpr int32_t kRefusalType = 17, kNoticeType = 7;
constexpr uint8_t kGuildWarMapKind = 2;
constexpr const char* kPaperSound = "ui_paper001.wav";

// False when there is no input or keyboard, or when the code lies outside 0..255.
bool ScanPressed(int32_t code)
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && code >= 0 && code < 256 && keyboard->IsKeyPressed(uint8_t(code));
}

bool BindingPressed(int32_t binding)
{
    return ScanPressed(KeyBindings[binding]);
}

} // namespace

// Opening loads the textures of the window and of its companion, shows the window and brings it to
// the front. Closing releases both sets of textures and hides the window without changing the z
// order. A null window does nothing.
void CInterfaceMgr::ToggleSheet(CWindow* window, IFrameWindow* frame, IFrameWindow* alongside)
{
    if (!window)
        return;
    if (!window->visible)
    {
        if (frame)
            frame->LoadTextures();
        if (alongside)
            alongside->LoadTextures();
        window->visible = 1;
        BringToFront(window);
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
void CInterfaceMgr::ShowCommunityPage(int32_t page)
{
    IFrameWindow* frame = FrameOf(sheetGuild);
    int32_t* shown = frame ? frame->Page() : nullptr;
    if (!sheetGuild->visible)
    {
        if (shown)
            *shown = page;
        ToggleSheet(sheetGuild.get(), frame);
    }
    else if (shown && *shown != page)
    {
        frame->TurnToPage(page);
        BringToFront(sheetGuild.get());
    }
    else
        ToggleSheet(sheetGuild.get(), frame);
}

// The order of checks matters. The item-mall button is checked first, and while an item-mall
// request is pending every other key is ignored. After that the first matching key wins, so a
// frame toggles at most one thing. Returns 1 when a key or button was used.
int32_t CInterfaceMgr::ProcessWindowKeys(int32_t button)
{
    if (button == ButtonItemMall)
    {
        // With another request pending, the button is refused with message 806 and only that
        // message is shown.
        if (!RequestIs(UiRequest::None))
            PrintSystemMessage(kBusyMessage, kRefusalType);
        else
        {
            PlayInterfaceSound(kWindowSound);
            // In region 4 the server is asked to open the item box. Elsewhere a pending item-mall
            // request is set, unless the NoItemMall feature is defined.
            if (ServiceRegion == kItemMallRegion)
                SendItemBox_Open();
            else if (!FeatureDefined(Feature::NoItemMall))
                SetUiRequest(UiRequest::ItemMall);
        }
        return 1;
    }
    if (RequestIs(UiRequest::ItemMall))
        return 0;

    struct SheetKey
    {
        int32_t binding;
        int32_t button;
        std::unique_ptr<CWindow>* sheet;
        std::unique_ptr<CWindow>* alongside;
    };
    const SheetKey sheets[] = {
        {KeyStatus, ButtonStatus, &sheetStatus, nullptr},
        {KeyInventory, ButtonInventory, &sheetItem, nullptr},
        {KeySkills, ButtonSkills, &sheetSkill, &skillTree},
        {KeyActions, ButtonActions, &sheetSub, nullptr},
        {KeyQuests, ButtonQuests, &sheetQuest, nullptr},
    };
    // A binding or a clicked button both match. The skill sheet carries the skill tree's textures
    // with it.
    for (const SheetKey& k : sheets)
        if (BindingPressed(k.binding) || button == k.button)
        {
            PlayInterfaceSound(kWindowSound);
            ToggleSheet(k.sheet->get(), FrameOf(*k.sheet), k.alongside ? FrameOf(*k.alongside) : nullptr);
            return 1;
        }

    const bool pagedCommunity = ServiceRegion == kPagedCommunityRegion;
    if ((BindingPressed(KeyCommunity) || button == ButtonCommunity) && sheetGuild)
    {
        PlayInterfaceSound(kWindowSound);
        // A closed community sheet does not open while IsMapId100to120 holds; message 5501 is
        // shown instead.
        if (!sheetGuild->visible && ThePlayerData->IsMapId100to120())
            PrintSystemMessage(kNoCommunityMessage, kRefusalType);
        else if (!sheetGuild->visible || !pagedCommunity)
        {
            if (IFrameWindow* frame = FrameOf(sheetGuild); frame && frame->Page() && !sheetGuild->visible)
                *frame->Page() = 0;
            ToggleSheet(sheetGuild.get(), FrameOf(sheetGuild));
        }
        else
            ShowCommunityPage(0);
        return 1;
    }
    if (BindingPressed(KeyMiniMap) && miniMap)
    {
        PlayInterfaceSound(kClickSound);
        ToggleSheet(miniMap.get(), FrameOf(miniMap));
        return 1;
    }
    if (BindingPressed(KeyMapBoard) && mapBoard)
    {
        PlayWave(kPaperSound);
        ToggleSheet(MapBoardWindow(), mapBoard.get());
        return 1;
    }
    // Outside region 2, P toggles the quick bar. In region 2, P opens community page 3 and O opens
    // page 1 (see the check further down).
    if (ScanPressed(kScanP) && !pagedCommunity)
    {
        PlayInterfaceSound(kWindowSound);
        quickSlot->visible = quickSlot->visible ? 0 : 1;
        return 1;
    }
    if (ScanPressed(kScanY))
    {
        PlayInterfaceSound(kWindowSound);
        if (!revolverSlot || !quickPotionSlot)
            return 0;
        // When both bars are shown, both are hidden; any other mix shows both.
        const int32_t show = revolverSlot->visible && quickPotionSlot->visible ? 0 : 1;
        revolverSlot->visible = quickPotionSlot->visible = show;
        return 1;
    }
    if (pagedCommunity && sheetGuild && (ScanPressed(kScanO) || ScanPressed(kScanP)))
    {
        PlayInterfaceSound(kWindowSound);
        ShowCommunityPage(ScanPressed(kScanO) ? 1 : 3);
        return 1;
    }
    // N always uses the key. Only on map kind 2 with a guild rank window does it flip that
    // window's shown flag. The hint message 8008 is printed just once, on the first flip.
    if (ScanPressed(kScanN))
    {
        if (ThePlayerData->GetMapKind() == kGuildWarMapKind && guildRankMini)
        {
            PlayInterfaceSound(kWindowSound);
            if (!ThePlayerData->GuildRankHintShown)
            {
                ThePlayerData->GuildRankHintShown = 1;
                PrintSystemMessage(kRankHintMessage, kNoticeType);
            }
            if (uint8_t* shown = FrameOf(guildRankMini) ? FrameOf(guildRankMini)->Shown() : nullptr)
                *shown = *shown ? 0 : 1;
        }
        return 1;
    }
    return 0;
}

// The options window toggles itself; it is brought to the front only if it ends up visible.
void CInterfaceMgr::ToggleOptions()
{
    PlayInterfaceSound(kWindowSound);
    sheetOption->OnOptionsHotKey();
    if (CWindow* w = OptionsWindow(); w && w->visible)
        BringToFront(w);
}

// Returns 0 while the interface is hidden. Menu buttons are read only when no request is pending
// or the request is at or past NpcDialog, and then a missing exp bar returns 0. Keys are read only
// while neither key capture nor text entry is active, but a clicked button still goes through.
int32_t CInterfaceMgr::ProcessHotkeys()
{
    if (!ShowInterface)
        return 0;
    int32_t button = ButtonNone;
    if (RequestIs(UiRequest::None) || PendingUiRequest >= UiRequest::NpcDialog)
    {
        IFrameWindow* bar = FrameOf(exp);
        if (!bar)
            return 0;
        button = bar->ClickedMenuButton();
    }
    if (button != ButtonNone || (!KeyCaptureActive && !TextEntryActive))
        if (ProcessWindowKeys(button))
            return 1;

    if (!sheetOption)
        return button != ButtonNone ? 1 : 0;
    const IChatWindow* chatWindow = dynamic_cast<const IChatWindow*>(chat.get());
    const bool chatIdle = !chatWindow || chatWindow->InputIdle();
    // An Escape the chat used this frame (closing its input line or a panel) does nothing more.
    const bool chatTookEscape = chatWindow && chatWindow->TookEscape();
    const bool cancel = !chatTookEscape && BindingPressed(KeyCancel);
    bool toggle = false;
    // When cancel is pressed, an open map board is closed before the options window is considered.
    // EscapeHandled keeps a cancel the interface already used this frame from toggling options.
    // While the chat input is busy (the else branch), only the options key toggles.
    if (!TextEntryActive && chatIdle)
    {
        if (cancel && mapBoard && MapBoardWindow()->visible)
        {
            PlayWave(kPaperSound);
            MapBoardWindow()->visible = 0;
            mapBoard->ReleaseTextures();
            return 1;
        }
        if (!EscapeHandled && !KeyCaptureActive)
            toggle = cancel || BindingPressed(KeyOptions);
    }
    else if (!EscapeHandled && !KeyCaptureActive && !TextEntryActive)
        toggle = BindingPressed(KeyOptions);
    if (toggle || button == ButtonOptions)
    {
        ToggleOptions();
        return 1;
    }
    // A clicked menu button that changed nothing still counts as used input.
    return button != ButtonNone ? 1 : 0;
}
