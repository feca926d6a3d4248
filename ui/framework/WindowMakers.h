#pragma once

// The window-maker table: how the interface manager reaches the game windows that live above the
// framework (ui/hud, ui/sheets, ui/social, ui/trade, ui/services), whose headers the framework
// never includes. A row per window id (the windows the manager holds), a plain function returning
// the window; the manager drives it as a CWindow, and through the interface of its kind where it
// needs more (IOptionsWindow for window id 7). A row per request code (the on-demand windows of
// PendingUiRequest): the family's handling of that code, which opens, feeds and closes its
// windows in the manager's on-demand slots, and the maker of the code's window, which the
// manager holds and drives as an INpcWindow; a code whose row has no maker opens the window class
// its family names for it. A row for the GM petition box, which the manager hosts outside its
// windows (IPetitionBox.h), one for the tutorial, which the manager opens by kind, and one for the
// context menus (IContextMenus.h), which the manager makes for itself, and one for the raid
// windows' steps, which the manager runs for their results, and one for the countdowns and the
// active effects' row, which the manager runs every frame, and one for the notices and timed
// prompts, which the manager builds with itself and runs every frame, and one for the windowed
// title bar, which the manager holds outside its z order, and one for the item tooltip, which
// every family's information boxes show (CInfoBox::ShowItemInfo), and one for the skill and buff
// boxes (CInfoBox::ShowSkillInfo, ShowBuffInfo), and one for the hot keys and the bottom bar's
// menu buttons. The program fills the
// whole table at start-up (InstallSeams) with each family's rows; an empty window row leaves the manager
// without that window, and a request code without a row counts as no request.

#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "shell/UiRequest.h"
#include "ui/framework/IPetitionBox.h"
#include "ui/framework/InfoLineSink.h"

class CWindow;
class INpcWindow;

class CInterfaceMgr;
class CInfoBox;
class IContextMenus;

using WindowMaker = std::unique_ptr<CWindow> (*)();
using NpcWindowMaker = std::unique_ptr<INpcWindow> (*)();
// The tutorial window of a kind (0..5).
using TutorialMaker = std::unique_ptr<CWindow> (*)(int32_t kind);
// The context menus of a manager.
using ContextMenusMaker = std::unique_ptr<IContextMenus> (*)(CInterfaceMgr& mgr);
// The hot keys and the bottom bar's menu buttons (CInterfaceMgr::ProcessHotkeys), which live with
// the bars.
using HotkeyStep = int32_t (*)(CInterfaceMgr& mgr);

// The raid windows' steps, which live with the raid windows.
struct RaidRow
{
    // The settings window filled and shown, for a new raid or the current one.
    void (*openSettings)(CInterfaceMgr& mgr, bool newRaid) = nullptr;
    // A window's result after its z-order step (CInterfaceMgr::RunRaidResult).
    int32_t (*runResult)(CInterfaceMgr& mgr, const CWindow* window, int32_t result) = nullptr;
};

// The countdowns and the active effects' row, which live with the bars.
struct TimerRow
{
    // CInterfaceMgr::UpdateTimers, SetScreenEffectFlags and RenderActiveEffects.
    void (*update)(CInterfaceMgr& mgr) = nullptr;
    void (*screenEffectFlags)(CInterfaceMgr& mgr) = nullptr;
    void (*renderEffects)(CInterfaceMgr& mgr) = nullptr;
};

// The notices and timed prompts outside the windows (CNoticeState.h), which live with the bars.
struct NoticeRow
{
    // Fills the manager's notice state as it is made.
    void (*init)(CInterfaceMgr& mgr) = nullptr;
    // CInterfaceMgr::ProcessNotices, ProcessRevivalPrompt, RenderRevivalPrompt and RenderOverlays.
    int32_t (*process)(CInterfaceMgr& mgr) = nullptr;
    int32_t (*processRevival)(CInterfaceMgr& mgr) = nullptr;
    void (*renderRevival)(CInterfaceMgr& mgr) = nullptr;
    void (*renderOverlays)(CInterfaceMgr& mgr) = nullptr;
};

// The item tooltip's builder, which lives with the item sheets.
struct ItemTooltipRow
{
    // CInfoBox::BuildItemInfo and ShowEquippedCompare.
    void (*build)(CInfoBox& box, int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind,
                  const InfoLineSink& sink, int32_t comparison) = nullptr;
    void (*equippedCompare)(CInfoBox& box) = nullptr;
};

// The skill and buff boxes, which live with the skill sheets.
struct SkillBoxRow
{
    // CInfoBox::ShowSkillInfo and ShowBuffInfo.
    void (*skill)(CInfoBox& box) = nullptr;
    void (*buff)(CInfoBox& box, int32_t days, int32_t hours, int32_t minutes, int32_t seconds) = nullptr;
};

// A request code's handling by its window family.
struct RequestRow
{
    // The frame's step while the code is pending: CInterfaceMgr::kRequestGoOn lets the frame go
    // on, 0 ends it with the input free, 1 ends it with the input used.
    int32_t (*step)(CInterfaceMgr& mgr, UiRequest request) = nullptr;
    // The cancel key while the code is pending; null ends the request.
    void (*cancel)(CInterfaceMgr& mgr, UiRequest request) = nullptr;
    // What the family clears when the manager deletes every on-demand window; may be null.
    void (*windowsDeleted)() = nullptr;
    // The code's window; null: the family opens the window class it names for the code.
    NpcWindowMaker make = nullptr;
};

// A family's row for one window (WindowIds.h), as the family lists them.
struct WindowCodeRow
{
    int32_t windowId;
    WindowMaker maker;
};

// A family's row for one request code, as the family lists them.
struct RequestCodeRow
{
    UiRequest code;
    RequestRow row;
};

class CWindowMakers
{
public:
    // The manager's window ids (0 .. 36), then the rows of the windows without an id (WindowRow);
    // the request codes of PendingUiRequest (0 .. 255).
    static constexpr int32_t kWindowIds = 37;
    static constexpr int32_t kWindowRows = 41;
    static constexpr int32_t kRequestCodes = 256;

    // A row out of range is ignored (set) or empty (read).
    void SetWindow(int32_t windowId, WindowMaker maker);
    void SetRequest(UiRequest request, RequestRow row);
    WindowMaker Window(int32_t windowId) const;
    RequestRow Request(UiRequest request) const;
    // Every request row, indexed by code.
    const std::array<RequestRow, kRequestCodes>& Requests() const { return m_requests; }
    // The petition box's row; while it is empty no box opens.
    void SetPetitionBox(PetitionBoxMaker maker) { m_petitionBox = maker; }
    PetitionBoxMaker PetitionBox() const { return m_petitionBox; }
    // The tutorial's row; while it is empty no tutorial opens.
    void SetTutorial(TutorialMaker maker) { m_tutorial = maker; }
    TutorialMaker Tutorial() const { return m_tutorial; }
    // The context menus' row; while it is empty no menu opens.
    void SetContextMenus(ContextMenusMaker maker) { m_contextMenus = maker; }
    ContextMenusMaker ContextMenus() const { return m_contextMenus; }
    // The raid steps' row; while it is empty the raid windows' results do nothing.
    void SetRaid(RaidRow row) { m_raid = row; }
    RaidRow Raid() const { return m_raid; }
    // The timers' row; while it is empty nothing counts down and no effect is drawn.
    void SetTimers(TimerRow row) { m_timers = row; }
    TimerRow Timers() const { return m_timers; }
    // The windowed title bar's row; while it is empty the manager has no title bar.
    void SetTitleBar(WindowMaker maker) { m_titleBar = maker; }
    WindowMaker TitleBar() const { return m_titleBar; }
    // The notices' row; while it is empty no notice, prompt or banner shows.
    void SetNotices(NoticeRow row) { m_notices = row; }
    NoticeRow Notices() const { return m_notices; }
    // The item tooltip's row; while it is empty no item tooltip is shown.
    void SetItemTooltip(ItemTooltipRow row) { m_itemTooltip = row; }
    ItemTooltipRow ItemTooltip() const { return m_itemTooltip; }
    // The skill boxes' row; while it is empty no skill or buff box is shown.
    void SetSkillBox(SkillBoxRow row) { m_skillBox = row; }
    SkillBoxRow SkillBox() const { return m_skillBox; }
    // The hot keys' row; while it is empty no hot key or menu button does anything.
    void SetHotkeys(HotkeyStep step) { m_hotkeys = step; }
    HotkeyStep Hotkeys() const { return m_hotkeys; }
    // The tutorial of a kind; null when the row is empty or the window could not be made.
    std::unique_ptr<CWindow> MakeTutorial(int32_t kind) const;
    // Every row empty again.
    void Clear();

    // The window of a row; null when the row is empty or its window could not be made.
    std::unique_ptr<CWindow> MakeWindow(int32_t windowId) const;
    // The window of a window-id row through the interface of its kind; null (and nothing kept)
    // when the row is empty or its window lacks the interface.
    template <typename Interface> std::unique_ptr<Interface> MakeWindowAs(int32_t windowId) const
    {
        std::unique_ptr<CWindow> window = MakeWindow(windowId);
        auto* kind = dynamic_cast<Interface*>(window.get());
        if (!kind)
            return nullptr;
        window.release();
        return std::unique_ptr<Interface>(kind);
    }

private:
    std::array<WindowMaker, kWindowRows> m_windows{};
    std::array<RequestRow, kRequestCodes> m_requests{};
    PetitionBoxMaker m_petitionBox = nullptr;
    TutorialMaker m_tutorial = nullptr;
    ContextMenusMaker m_contextMenus = nullptr;
    RaidRow m_raid{};
    TimerRow m_timers{};
    NoticeRow m_notices{};
    WindowMaker m_titleBar = nullptr;
    ItemTooltipRow m_itemTooltip{};
    SkillBoxRow m_skillBox{};
    HotkeyStep m_hotkeys = nullptr;
};

// A row's maker for a window of its default constructor; a failed allocation makes none.
template <class T> std::unique_ptr<CWindow> MakeWindowOf()
{
    return std::unique_ptr<CWindow>(new (std::nothrow) T());
}

// A request row's maker for an on-demand window of its default constructor.
template <class T> std::unique_ptr<INpcWindow> MakeNpcWindowOf()
{
    return std::unique_ptr<INpcWindow>(new (std::nothrow) T());
}

// The one table, filled by the program at start-up.
extern CWindowMakers WindowMakers;
