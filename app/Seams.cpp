/*
 * Wires each upward route of the lower folders to its answer: the answer objects are made here at
 * file scope, and kSeams holds one row per route with a function that installs it, one that
 * removes it and one that reports whether it is in place. InstallSeams and RemoveSeams run every
 * row's function in table order, and MissingSeam runs the checks in that order and names the first
 * that fails. The window-makers row copies every family's window and request rows into
 * WindowMakers and checks them back one by one. Rows whose target object may not exist yet do
 * nothing without it, and their check then fails.
 */
#include "app/Seams.h"

#include "actors/CProjectionShadow.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CAniListData.h"
#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "app/SeamTable.h"
#include "engine/CSoundManager.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "ui/answers/InterfaceNetWorkAnswers.h"
#include "ui/answers/InterfaceWorldAnswers.h"
#include "ui/answers/PlayerDataWindowHooks.h"
#include "ui/answers/TextInputAnswers.h"
#include "ui/answers/WorldCursorAnswers.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/WindowMakers.h"
#include "ui/hud/HotkeySteps.h"
#include "ui/hud/HudWindows.h"
#include "ui/hud/NoticeSteps.h"
#include "ui/hud/RaidSteps.h"
#include "ui/hud/TimerSteps.h"
#include "ui/services/ServiceRequests.h"
#include "ui/sheets/ItemTooltip.h"
#include "ui/sheets/SheetRequests.h"
#include "ui/sheets/SheetWindows.h"
#include "ui/sheets/SkillBox.h"
#include "ui/social/CGMInterFace.h"
#include "ui/social/ContextMenus.h"
#include "ui/social/MessageMgr.h"
#include "ui/social/SocialRequests.h"
#include "ui/social/SocialWindows.h"
#include "ui/trade/TradeRequests.h"
#include "world/CWorldFacts.h"
#include "world/CharacterWorldLink.h"
#include "world/IWorldInterface.h"
#include "world/PlayerDataWorldHooks.h"
#include "world/WorldRender.h"

#include <span>
#include <string>

namespace
{

// Each answer lives in the layer that knows it; the objects are made here, where they are wired.
TextInputAnswers TextInputHost;

// What the packet receiver asks of the interface (the auction house window's answers too),
// answered on the current screens.
InterfaceNetWorkAnswers NetWorkAnswers({&CurrentInterfaceMgr, &GetLoginStep});

// Takes the same &CurrentInterfaceMgr as the network answers and the player data's window hooks.
InterfaceWorldAnswers WorldInterfaceAnswers(&CurrentInterfaceMgr);
WorldCursorAnswers CursorWorldAnswers;

// Every family's windows by window row.
std::span<const WindowCodeRow> (*const kWindowFamilies[])() = {
    &HudWindowRows,
    &SheetWindowRows,
    &SocialWindowRows,
};

// Every family's request codes.
std::span<const RequestCodeRow> (*const kRequestFamilies[])() = {
    &SheetRequestRows,
    &SocialRequestRows,
    &TradeRequestRows,
    &ServiceRequestRows,
};

// Request rows are compared field by field on step, cancel, windowsDeleted and make;
// WindowMakersFilled treats a code as installed only when all four match the family's row.
bool SameRow(const RequestRow& a, const RequestRow& b)
{
    return a.step == b.step && a.cancel == b.cancel && a.windowsDeleted == b.windowsDeleted &&
           a.make == b.make;
}

bool SameNotices(const NoticeRow& a, const NoticeRow& b)
{
    return a.init == b.init && a.process == b.process && a.processRevival == b.processRevival &&
           a.renderRevival == b.renderRevival && a.renderOverlays == b.renderOverlays;
}

// Runs for the window-makers row: every window family's rows go in first, then every request
// family's rows, each keyed by its window id or request code, and then the single makers and step
// sets that have one slot each.
void FillWindowMakers()
{
    for (auto family : kWindowFamilies)
        for (const WindowCodeRow& row : family())
            WindowMakers.SetWindow(row.windowId, row.maker);
    for (auto family : kRequestFamilies)
        for (const RequestCodeRow& row : family())
            WindowMakers.SetRequest(row.code, row.row);
    WindowMakers.SetPetitionBox(&CGMInterFace::Make);
    WindowMakers.SetTutorial(&MakeTutorialWindow);
    WindowMakers.SetContextMenus(&ContextMenus::Make);
    WindowMakers.SetRaid(RaidSteps());
    WindowMakers.SetTimers(TimerSteps());
    WindowMakers.SetNotices(NoticeSteps());
    WindowMakers.SetTitleBar(&MakeTitleBar);
    WindowMakers.SetItemTooltip(ItemTooltipSteps());
    WindowMakers.SetSkillBox(SkillBoxSteps());
    WindowMakers.SetHotkeys(&ProcessInterfaceHotkeys);
}

// The check of the window-makers row walks the same family tables as FillWindowMakers and fails at
// the first window or request entry that differs, then compares each single slot; step sets are
// fetched fresh from RaidSteps(), TimerSteps() and the rest and compared member by member, so a
// slot counts as filled when those members match.
bool WindowMakersFilled()
{
    for (auto family : kWindowFamilies)
        for (const WindowCodeRow& row : family())
            if (WindowMakers.Window(row.windowId) != row.maker)
                return false;
    for (auto family : kRequestFamilies)
        for (const RequestCodeRow& row : family())
            if (!SameRow(WindowMakers.Request(row.code), row.row))
                return false;
    return WindowMakers.PetitionBox() == &CGMInterFace::Make &&
           WindowMakers.Tutorial() == &MakeTutorialWindow &&
           WindowMakers.ContextMenus() == &ContextMenus::Make &&
           WindowMakers.Raid().openSettings == RaidSteps().openSettings &&
           WindowMakers.Raid().runResult == RaidSteps().runResult &&
           WindowMakers.Timers().update == TimerSteps().update &&
           WindowMakers.Timers().screenEffectFlags == TimerSteps().screenEffectFlags &&
           WindowMakers.Timers().renderEffects == TimerSteps().renderEffects &&
           SameNotices(WindowMakers.Notices(), NoticeSteps()) && WindowMakers.TitleBar() == &MakeTitleBar &&
           WindowMakers.ItemTooltip().build == ItemTooltipSteps().build &&
           WindowMakers.ItemTooltip().equippedCompare == ItemTooltipSteps().equippedCompare &&
           WindowMakers.SkillBox().skill == SkillBoxSteps().skill &&
           WindowMakers.SkillBox().buff == SkillBoxSteps().buff &&
           WindowMakers.Hotkeys() == &ProcessInterfaceHotkeys;
}

// The player data's hooks into the world and into the windows of the current interface.
void InstallPlayerDataHooks(PlayerDataHooks& hooks)
{
    // Both calls write into the same PlayerDataHooks object, and the row's check asks Complete()
    // of the whole set rather than of either half.
    InstallPlayerDataWorldHooks(hooks);
    InstallPlayerDataWindowHooks(hooks, &CurrentInterfaceMgr);
}

// clang-format off
const SeamRow kSeams[] = {
    {"ITextInputHost (engine -> screens, net/handlers, render)",
     [] { if (TheTextInput) TheTextInput->SetHost(&TextInputHost); },
     [] { if (TheTextInput) TheTextInput->SetHost(nullptr); },
     [] { return TheTextInput && TheTextInput->GetHost() == &TextInputHost; }},
    {"ISoundWorld (engine -> world)",
     [] { if (TheSoundManager) TheSoundManager->SetWorld(&TheWorldFacts); },
     [] { if (TheSoundManager) TheSoundManager->SetWorld(nullptr); },
     [] { return TheSoundManager && TheSoundManager->GetWorld() == &TheWorldFacts; }},
    {"IViewRangeWorld (shell -> world)",
     [] { ViewRangeWorld = &TheWorldFacts; },
     [] { ViewRangeWorld = nullptr; },
     [] { return ViewRangeWorld == &TheWorldFacts; }},
    {"IRenderWorld (render -> world)",
     [] { TheRenderer.settings.SetWorld(&TheWorldFacts); },
     [] { TheRenderer.settings.SetWorld(nullptr); },
     [] { return TheRenderer.settings.world == &TheWorldFacts; }},
    {"receiver (net -> net/handlers)",
     [] { TollanNet_SetReceiver(TheNetWork); },
     [] { TollanNet_SetReceiver(nullptr); },
     [] { return TheNetWork && TollanNet_GetReceiver() == TheNetWork; }},
    {"INetWorkInterface (net/handlers -> interface)",
     [] { NetWorkInterface = &NetWorkAnswers; },
     [] { NetWorkInterface = nullptr; },
     [] { return NetWorkInterface == &NetWorkAnswers; }},
    {"player data hooks (gamedata -> world, interface)",
     [] { InstallPlayerDataHooks(ThePlayerData->Hooks); },
     [] { ThePlayerData->Hooks = PlayerDataHooks{}; },
     [] { return ThePlayerData->Hooks.Complete(); }},
    {"IMessageLog (every layer -> the chat window's message log)",
     [] { SetMessageLog(&MessageMgrLog()); },
     [] { SetMessageLog(nullptr); },
     [] { return MessageLog() == &MessageMgrLog(); }},
    {"race shadow meshes (action-list loader -> shadows)",
     [] { RaceShadowMeshLoader = [](int32_t race, int32_t sex, int32_t jobGroup) { return TheProjectionShadow.LoadRaceMesh(race, sex, jobGroup); }; },
     [] { RaceShadowMeshLoader = nullptr; },
     [] { return RaceShadowMeshLoader != nullptr; }},
    {"ICharacterWorld (actors -> world)",
     [] { InstallCharacterWorld(); },
     [] { RemoveCharacterWorld(); },
     [] { return CharacterWorld != nullptr; }},
    {"IWorldInterface (world -> interface)",
     [] { WorldInterface = &WorldInterfaceAnswers; },
     [] { WorldInterface = nullptr; },
     [] { return WorldInterface == &WorldInterfaceAnswers; }},
    {"ICursorWorld (ui/framework -> world picking)",
     [] { CursorWorld = &CursorWorldAnswers; },
     [] { CursorWorld = nullptr; },
     [] { return CursorWorld == &CursorWorldAnswers; }},
    {"window makers (ui/framework -> window families)",
     [] { FillWindowMakers(); },
     [] { WindowMakers.Clear(); },
     [] { return WindowMakersFilled(); }},
    {"screen makers (the screen machine -> the screens)",
     [] { if (TheScreenMachine) TheScreenMachine->makers = RealScreenMakers(); },
     [] { if (TheScreenMachine) TheScreenMachine->makers = ScreenMakers{}; },
     [] { return TheScreenMachine && TheScreenMachine->makers.Complete(); }},
};
// clang-format on

} // namespace

// Runs each row's install in table order; a row whose object is missing (no text input, sound
// manager or screen machine) is passed over without effect, which AllSeamsInstalled then reports.
void InstallSeams()
{
    for (const SeamRow& row : kSeams)
        row.install();
}

// Runs each row's remove in the same order as install, not reversed; the null-checked rows again
// do nothing when their object is missing, and the player data row needs ThePlayerData to exist.
void RemoveSeams()
{
    for (const SeamRow& row : kSeams)
        row.remove();
}

// Goes through MissingSeam, so every row's check runs until the first one that fails.
bool AllSeamsInstalled()
{
    return MissingSeam() == nullptr;
}

// The first failing row by table order wins: when TheTextInput is null, the text input row's name
// comes back even if every other row is in place.
const char* MissingSeam()
{
    for (const SeamRow& row : kSeams)
        if (!row.installed())
            return row.name;
    return nullptr;
}

// A view of the file-scope table, valid for the whole run; tests reach single rows' install,
// remove and check through it.
std::span<const SeamRow> SeamRows()
{
    return kSeams;
}
