// The interface's frame step: which window gets this frame's mouse and keys before the world.

#include <utility>

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/KeyCapture.h"
#include "shell/SettingsSave.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"

using namespace uihelpers;

namespace
{

// Result a window returns when it used this frame's input; Process then returns 1, so the world
// gets none of it.
constexpr int32_t kUsedInput = 99;
// Value in a sheet's drag slot that means no slot is being dragged. EndSlotDrags writes it and
// AnySheetDragged compares against it.
constexpr uint8_t kNoDrag = 255;
// Request codes the cancel key treats apart.

// For the rest of a frame in which a request popup is up, the message boxes of the windows beneath
// it take no Enter; the manager's own boxes ran before and keep it.
class PopupAboveWindowBoxes
{
public:
    // The destructor clears the flag, so every return of Process after the guard is made leaves
    // the boxes taking Enter again the next frame.
    explicit PopupAboveWindowBoxes(bool shown) { CMessageBox::SetCoveredByPopup(shown); }
    ~PopupAboveWindowBoxes() { CMessageBox::SetCoveredByPopup(false); }
    // A copy's destructor would clear the flag while the first guard still lives, so copying is
    // removed.
    PopupAboveWindowBoxes(const PopupAboveWindowBoxes&) = delete;
    PopupAboveWindowBoxes& operator=(const PopupAboveWindowBoxes&) = delete;
};

} // namespace

// result is 1 only when an existing tutorial window used input this frame. The frame that makes a
// tutorial leaves result 0, so the input still goes on to the other windows.
void CInterfaceMgr::ProcessTutorial(int32_t& result)
{
    result = 0;
    if (!tutorial)
    {
        int32_t kind = -1;
        if (TutorialMouse)
            kind = 0;
        else if (TutorialMove)
            kind = 1;
        else
        {
            // The last that applies wins.
            if (sheetSkill && sheetSkill->visible && TutorialSkill)
                kind = 2;
            if (sheetItem && sheetItem->visible && TutorialItem)
                kind = 5;
            // Example: with the skill and quest sheets both visible and both flags set, kind goes
            // from 2 to 3, and the quest tutorial is made.
            if (sheetQuest && sheetQuest->visible && TutorialQuest)
                kind = 3;
        }
        if (kind >= 0)
            tutorial = WindowMakers.MakeTutorial(kind);
        return;
    }
    const int32_t r = tutorial->Process();
    // Result 2 destroys the window, yet any nonzero result, 2 included, still counts as input
    // used.
    if (r == 2)
        tutorial.reset();
    result = r != 0 ? 1 : 0;
}

// Returns 1 only when a sheet or the map board closed, or the union state was cleared. Other uses
// of the key return 0 and only set EscapeHandled, which is cleared at the start of each frame.
int32_t CInterfaceMgr::ProcessEscape()
{
    EscapeHandled = 0;
    if (KeyCaptureActive)
        return 0;
    if (!CancelKeyPressed())
        return 0;
    // The cancel key brings back a hidden interface even when text entry then keeps it from
    // closing anything.
    if (!ShowInterface)
    {
        ShowInterface = true;
        SaveSetting("USER", "SHOW_INTERFACE", "TRUE");
    }
    if (TheInput->textEntryActive)
        return 0;
    if (ContextMenuOpen())
    {
        CloseContextMenu();
        EscapeHandled = 1;
        return 0;
    }
    // Codes ordered below Trade, and Guild, take the sheet-closing path. Every other code goes to
    // its request family's cancel below.
    if (PendingUiRequest < UiRequest::Trade || RequestIs(UiRequest::Guild))
    {
        // A drag in progress marks the key handled, yet the drags still end and a sheet can still
        // close on the same press.
        if (AnySheetDragged())
            EscapeHandled = 1;
        EndSlotDrags();
        // The frontmost sheet closes, one per press.
        for (CWindow* w : zOrder)
        {
            if (!w)
                continue;
            // This window is judged by the player's union state rather than by its visible flag;
            // clearing the state is what closes it.
            if (w == unionPartySet.get())
            {
                if (ThePlayerData->UnionUiState)
                {
                    ThePlayerData->UnionUiState = 0;
                    return 1;
                }
                continue;
            }
            if (!w->visible)
                continue;
            auto close = [&](const std::unique_ptr<CWindow>& sheet)
            {
                PlayInterfaceSound(kWindowSound);
                sheet->visible = 0;
                if (IFrameWindow* frame = FrameOf(sheet))
                    frame->ReleaseTextures();
                return 1;
            };
            if (w == sheetStatus.get())
                return close(sheetStatus);
            if (w == sheetItem.get())
                return close(sheetItem);
            if (w == sheetSkill.get())
                return close(sheetSkill);
            if (w == sheetSub.get())
                return close(sheetSub);
            if (w == sheetQuest.get())
                return close(sheetQuest);
            if (w == sheetGuild.get())
                return close(sheetGuild);
            if (w == MapBoardWindow())
            {
                PlayWave("ui_paper001.wav");
                w->visible = 0;
                mapBoard->ReleaseTextures();
                return 1;
            }
        }
        // The detailed view is hidden only when no sheet closed, and the key still reports 0.
        if (itemDetailedView && itemDetailedView->visible)
            itemDetailedView->visible = 0;
        return 0;
    }

    // An open request: its family's cancel (a sub-dialog closes first), else the request ends.
    PlayInterfaceSound(kWindowSound);
    // The request code is passed to the cancel, so one cancel can serve every code of its family.
    if (const RequestRow row = WindowMakers.Request(PendingUiRequest); row.cancel)
        row.cancel(*this, PendingUiRequest);
    else
        SetUiRequest(UiRequest::None);
    EscapeHandled = 1;
    return 0;
}

uint8_t CInterfaceMgr::PlusBarShown() const
{
    const IFrameWindow* bar = FrameOf(quickSlot);
    // With no frame on the quick slot, the plus bar counts as hidden.
    return bar ? bar->PlusBarShown() : 0;
}

bool CInterfaceMgr::AnySheetDragged() const
{
    for (const std::unique_ptr<CWindow>* w : {&sheetItem, &sheetSkill, &sheetSub})
    {
        IFrameWindow* frame = FrameOf(*w);
        // A sheet without a frame or a drag slot counts as not dragging.
        if (const uint8_t* drag = frame ? frame->DragSlot() : nullptr; drag && *drag != kNoDrag)
            return true;
    }
    return false;
}

void CInterfaceMgr::EndSlotDrags()
{
    for (const std::unique_ptr<CWindow>* w : {&sheetItem, &sheetSkill, &sheetSub})
        if (IFrameWindow* frame = FrameOf(*w))
            if (uint8_t* drag = frame->DragSlot())
                *drag = kNoDrag;
}

// Walks from front (index 0) to back; the first window with a nonzero result ends the walk. The
// status bar's result 2 opens the own menu and the walk goes on to the next window.
int32_t CInterfaceMgr::ProcessZOrder()
{
    for (int32_t i = 0; i < kWindowSlots; ++i)
    {
        CWindow* w = zOrder[size_t(i)];
        if (!w)
            continue;
        const int32_t r = w->Process();
        if (r == 0)
            continue;
        if (w == statusMiniBar.get() && r == 2)
        {
            OpenOwnMenu();
            continue;
        }
        if (w == sheetItem.get())
            return 1;
        // A window that keeps taking input rises one place per frame.
        for (int32_t j = i - 1; j >= 0; --j)
            if (CWindow* front = zOrder[size_t(j)])
            {
                // The window trades places with the nearest filled slot in front and the zPos
                // values follow. Example: at i = 3 with slot 2 empty and slot 1 filled, w gets
                // zPos 1 and the front window gets 3.
                std::swap(zOrder[size_t(i)], zOrder[size_t(j)]);
                w->zPos = j;
                front->zPos = i;
                break;
            }
        return RunRaidResult(w, r);
    }
    return 0;
}

int32_t CInterfaceMgr::ProcessPartyWindows()
{
    if (const CPlayerData* pd = ThePlayerData)
    {
        // Each union window is checked only while its player flag is nonzero; a press over a shown
        // one uses the input.
        const std::pair<const std::unique_ptr<CWindow>*, uint32_t> raids[] = {
            {&unionPartyGroup, pd->UnionUiReady},
            {&unionPartySet, pd->UnionUiState},
            {&unionPartyWhole, pd->UnionUiVisible}};
        for (const auto& [window, shown] : raids)
            if (IRaidWindow* raid = RaidOf(*window); shown && raid && raid->IsMouseOverPressed())
                return 1;
    }

    // A window made this frame is first processed in the next one, and making it uses no input.
    if (!partyMiniBar)
        partyMiniBar = WindowMakers.MakeWindow(RowPartyMiniBar);
    else
    {
        const int32_t r = partyMiniBar->Process();
        if (r == 2)
        {
            OpenPartySlotMenu();
            return 1;
        }
        // Result 2 opens the member menu and result 3 closes the context menu; both use the input.
        if (r == 3)
        {
            CloseContextMenu();
            return 1;
        }
        // The bars take a button held over a member's row; outside a party there is none.
        IFrameWindow* bars = FrameOf(partyMiniBar);
        if (r != 0 || (bars && bars->IsMouseOverPressed()))
            return 1;
    }

    if (!unionPartyInfo)
        unionPartyInfo = WindowMakers.MakeWindow(RowUnionPartyInfo);
    else if (unionPartyInfo->Process() != 0)
        return 1;
    else if (IRaidWindow* info = RaidOf(unionPartyInfo); info && info->IsMouseOverPressed())
        return 1;

    if (attackAlert && attackAlert->Process() == 1)
        return 1;
    return 0;
}

// Returns 1 to keep this frame's input from the world and 0 to pass it on. Each step that uses
// input returns at once, so an earlier step outranks every later one.
int32_t CInterfaceMgr::Process()
{
    if (titleBar && FeatureDefined(Feature::ScreenBounds) && titleBar->Process() == kUsedInput)
        return 1;

    // The chat's input lock is released before the NPC windows are deleted, while the sex-change
    // NPC window can still be asked for.
    if (CursorWorld->OwnDeathFinished())
    {
        SetUiRequest(UiRequest::None);
        if (chat && Npc(NpcCharChgSex))
            chat->SetInputLock(0);
        DeleteNpcWindows();
    }

    UpdateCursorOverUi();

    const uint32_t now = platform::GetTickCount();
    // The unsigned difference stays right across a tick wrap. The clock gains one second per step
    // that finds more than 1000 ms gone, so a 5000 ms stall still adds only one.
    if (now - ThePlayerData->GameClockLastTick > 1000)
    {
        ++ThePlayerData->GameTime;
        ThePlayerData->GameTimeParts.Seconds = ThePlayerData->GameTime;
        CPlayerData::SplitGameTime(ThePlayerData->GameTimeParts);
        ThePlayerData->GameClockLastTick = now;
    }

    // The petition dialog's 20 does not end the frame: the other windows keep taking input.
    if (ProcessNotices() == kUsedInput)
        return 1;
    UpdateTimers();
    if (ProcessRevivalPrompt() != 0)
    {
        // Only the chat and the bottom bar take input while the revival prompt is up.
        if (chat)
            chat->Process();
        if (exp)
            exp->Process();
        return 1;
    }
    DispatchUIMsgObjs();
    // ProcessModalBoxes returns 1 while any box exists, so an open box uses the input even when no
    // button was pressed.
    if (ProcessModalBoxes())
        return 1;

    int32_t tutorialResult = 0;
    ProcessTutorial(tutorialResult);
    if (tutorialResult)
        return 1;

    // Without its required windows the interface gives the world every input.
    if (!quickSlot || !quickSlotPlus)
        return 0;
    // The plus bar follows the quick slot's own state every frame, before the other required
    // windows are checked.
    quickSlotPlus->visible = PlusBarShown();
    // The war radar shows while the player is in a party or a union party; it has no hot key.
    if (warMiniMap)
        warMiniMap->visible = (ThePlayerData->InParty || ThePlayerData->InUnionParty) ? 1 : 0;
    if (!revolverSlot || !quickPotionSlot || !sheetItem || !sheetSkill || !sheetSub)
        return 0;

    if (ProcessEscape())
        return 1;
    // Any value other than kRequestGoOn ends the frame as Process's result.
    if (const int32_t request = ProcessPendingRequest(); request != kRequestGoOn)
        return request;
    // Made after the request step, so it sees the popups that step just made or closed, and it
    // lives until Process returns.
    const PopupAboveWindowBoxes popupOnTop(PopupShown());
    if (const int32_t drag = ProcessSlotDrag(); drag != kRequestGoOn)
        return drag;
    if (ProcessContextMenu())
        return 1;
    // The detailed item view lies above the windows of the z order.
    if (itemDetailedView && itemDetailedView->Process() != 0)
        return 1;
    if (guildRankMini)
    {
        const int32_t r = guildRankMini->Process();
        // Result 2 hides the window through the frame's shown flag, and it still uses the input.
        if (IFrameWindow* frame = FrameOf(guildRankMini); r == 2 && frame && frame->Shown())
            *frame->Shown() = 0;
        if (r != 0)
            return 1;
    }
    if (ProcessZOrder())
        return 1;
    if (ProcessPartyWindows())
        return 1;
    return ProcessHotkeys() != 0 ? 1 : 0;
}
