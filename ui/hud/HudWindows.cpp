/*
 * Builds the HUD windows for the window-maker table and forwards player-data calls to the
 * manager's HUD windows. Each row pairs a window id with a maker. Most rows use MakeWindowOf; the
 * quick-slot bars and the tutorial need a constructor argument and get their own makers. The
 * forwards find their window by a dynamic_cast or a raid lookup on the manager's slot, and do
 * nothing, or return 0, when it is missing or of another type.
 */
#include "ui/hud/HudWindows.h"

#include <new>

#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/WindowIds.h"
#include "ui/hud/CAttackAlert.h"
#include "ui/hud/CExp.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CMiniMap.h"
#include "ui/hud/CNoticeWindow.h"
#include "ui/hud/CPartyMiniBar.h"
#include "ui/hud/CQuickPotionSlot.h"
#include "ui/hud/CQuickSlot.h"
#include "ui/hud/CRevolverSlot.h"
#include "ui/hud/CSlotEffect.h"
#include "ui/hud/CStatusInfoBar.h"
#include "ui/hud/CStatusMiniBar.h"
#include "ui/hud/CTitleBar.h"
#include "ui/hud/CTutorial.h"
#include "ui/hud/CUnionPartyGroup.h"
#include "ui/hud/CUnionPartyInfo.h"
#include "ui/hud/CUnionPartySet.h"
#include "ui/hud/CUnionPartyWhole.h"
#include "ui/hud/CWarMiniMap.h"

namespace
{

// The two quick-slot bars are one class: bar 0 and its plus bar 1.
std::unique_ptr<CWindow> MakeQuickSlotBar()
{
    // new (std::nothrow) gives null instead of throwing when memory runs out, so a failed maker
    // returns an empty pointer.
    return std::unique_ptr<CWindow>(new (std::nothrow) CQuickSlot(0));
}

std::unique_ptr<CWindow> MakeQuickSlotPlusBar()
{
    return std::unique_ptr<CWindow>(new (std::nothrow) CQuickSlot(1));
}

// clang-format off
const WindowCodeRow kHudRows[] = {
    {RowStartNotice,         &MakeWindowOf<CNoticeWindow>},
    {WindowMapBoard,         &MakeWindowOf<CMapBoard>},
    {WindowQuickSlot,        &MakeQuickSlotBar},
    {WindowQuickSlotPlus,    &MakeQuickSlotPlusBar},
    {WindowStatusMiniBar,    &MakeWindowOf<CStatusMiniBar>},
    {WindowStatusInfoBar,    &MakeWindowOf<CStatusInfoBar>},
    {WindowMiniMap,          &MakeWindowOf<CMiniMap>},
    {WindowWarMiniMap,       &MakeWindowOf<CWarMiniMap>},
    {WindowExp,              &MakeWindowOf<CExp>},
    {WindowUnionPartySet,    &MakeWindowOf<CUnionPartySet>},
    {WindowUnionPartyGroup,  &MakeWindowOf<CUnionPartyGroup>},
    {WindowUnionPartyWhole,  &MakeWindowOf<CUnionPartyWhole>},
    {WindowRevolverSlot,     &MakeWindowOf<CRevolverSlot>},
    {WindowQuickPotionSlot,  &MakeWindowOf<CQuickPotionSlot>},
    {WindowAttackAlert,      &MakeWindowOf<CAttackAlert>},
    {WindowSlotEffect,       &MakeWindowOf<CSlotEffect>},
    {RowPartyMiniBar,        &MakeWindowOf<CPartyMiniBar>},
    {RowUnionPartyInfo,      &MakeWindowOf<CUnionPartyInfo>},
};
// clang-format on

} // namespace

std::span<const WindowCodeRow> HudWindowRows()
{
    // The static array converts to a span over all its rows and lives for the whole program, so
    // the span stays valid.
    return kHudRows;
}

std::unique_ptr<CWindow> MakeTitleBar()
{
    return MakeWindowOf<CTitleBar>();
}

std::unique_ptr<CWindow> MakeTutorialWindow(int32_t kind)
{
    return std::unique_ptr<CWindow>(new (std::nothrow) CTutorial(kind));
}

void SelectUnionPartyGroup(CInterfaceMgr& mgr, int32_t group)
{
    if (IRaidWindow* window = CInterfaceMgr::RaidOf(mgr.unionPartyGroup))
        window->SelectGroup(group);
}

void AdvanceRevolverPage(CInterfaceMgr& mgr)
{
    if (auto* window = dynamic_cast<CRevolverSlot*>(mgr.revolverSlot.get()))
        window->Rotate();
}

int32_t UseQuickSlotCell(CInterfaceMgr& mgr, uint32_t cell)
{
    auto* bar = dynamic_cast<IQuickSlotBar*>(mgr.quickSlot.get());
    // Only cells 0 to 9 are used; a larger cell returns 0 without touching the bar.
    return bar && cell < 10 ? bar->UseSlot(int32_t(cell)) : 0;
}

int32_t UseRevolverEntry(CInterfaceMgr& mgr, int32_t page, int32_t entry)
{
    auto* window = dynamic_cast<CRevolverSlot*>(mgr.revolverSlot.get());
    return window ? window->UseCurrent(page, entry) : 0;
}

void AddMapAlarm(CInterfaceMgr& mgr, float x, float y, int32_t kind)
{
    // A manager without a war radar drops the alert.
    if (auto* window = dynamic_cast<CWarMiniMap*>(mgr.warMiniMap.get()))
        window->AddFocus(x, y, kind);
}
