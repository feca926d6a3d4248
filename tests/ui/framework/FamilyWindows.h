#pragma once

// Every window family's stand-ins, for the tests that open or read them in the manager, and the
// program's window-maker rows (the families' windows and request handling) installed for the
// length of a test.

#include "tests/kit/SeamRows.h"
#include "tests/kit/standins/CAttackAlertStandIn.h"
#include "tests/kit/standins/CChatStandIn.h"
#include "tests/kit/standins/CExpStandIn.h"
#include "tests/kit/standins/CGuildStandIn.h"
#include "tests/kit/standins/CPartyMiniBarStandIn.h"
#include "tests/kit/standins/CQuickPotionSlotStandIn.h"
#include "tests/kit/standins/CQuickSlotStandIn.h"
#include "tests/kit/standins/CRevolverSlotStandIn.h"
#include "tests/kit/standins/CSheetGuildStandIn.h"
#include "tests/kit/standins/CSheetItemStandIn.h"
#include "tests/kit/standins/CSheetOptionStandIn.h"
#include "tests/kit/standins/CSheetSkillStandIn.h"
#include "tests/kit/standins/CSheetStatusStandIn.h"
#include "tests/kit/standins/CSheetSubStandIn.h"
#include "tests/kit/standins/CSkillTreeStandIn.h"
#include "tests/kit/standins/CSlotEffectStandIn.h"
#include "tests/kit/standins/CStatusInfoBarStandIn.h"
#include "tests/kit/standins/CStatusMiniBarStandIn.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/WindowIds.h"
#include "ui/framework/WindowMakers.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CMiniMap.h"
#include "ui/hud/CUnionPartyGroup.h"
#include "ui/hud/CUnionPartyInfo.h"
#include "ui/hud/CUnionPartySet.h"
#include "ui/hud/CUnionPartyWhole.h"
#include "ui/hud/CWarMiniMap.h"
#include "ui/hud/NoticeSteps.h"
#include "ui/hud/TimerSteps.h"
#include "ui/services/CGambler.h"
#include "ui/services/CGateKeeper.h"
#include "ui/services/CGem.h"
#include "ui/services/CPriest.h"
#include "ui/services/CRapisNRapisianMix.h"
#include "ui/services/CRapisian.h"
#include "ui/services/CRepair.h"
#include "ui/services/CRuneMix.h"
#include "ui/services/CSavePos.h"
#include "ui/services/CWarManager.h"
#include "ui/sheets/CCharItemInfo.h"
#include "ui/sheets/CCharacterChgSex.h"
#include "ui/sheets/CQuest.h"
#include "ui/sheets/CSheetQuest.h"
#include "ui/sheets/SheetWindows.h"
#include "ui/social/CEmblemShop.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGuildManager.h"
#include "ui/social/CGuildRankMini.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterAccountCreate.h"
#include "ui/social/CLetterView.h"
#include "ui/social/ContextMenus.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/CBank.h"
#include "ui/trade/CGift.h"
#include "ui/trade/CGuildStore.h"
#include "ui/trade/CITemBoxTest.h"
#include "ui/trade/CPointShop.h"
#include "ui/trade/CSelfShop.h"
#include "ui/trade/CSelfShopView.h"
#include "ui/trade/CShop.h"
#include "ui/trade/CStore.h"
#include "ui/trade/CWebPageViewer.h"

namespace uitest
{

inline std::unique_ptr<CWindow> MakeQuickSlotStandIn()
{
    return std::make_unique<CQuickSlotStandIn>(0);
}
inline std::unique_ptr<CWindow> MakeQuickSlotPlusStandIn()
{
    return std::make_unique<CQuickSlotStandIn>(1);
}

// The window-maker table as the program fills it, for the length of a scope, but with the options
// window's, the inventory's, the status sheet's, the skill sheet's and tree's and the action
// sheet's stand-ins in their rows (the real ones write CONFIG.INI and need their textures) and the
// bars' stand-ins in theirs.
struct ScopedWindowRows
{
    ScopedWindowRows()
    {
        testkit::InstallSeamNamed("window");
        WindowMakers.SetWindow(WindowSheetOption, &MakeWindowOf<CSheetOptionStandIn>);
        WindowMakers.SetWindow(WindowSheetItem, &MakeWindowOf<CSheetItemStandIn>);
        WindowMakers.SetWindow(WindowSheetStatus, &MakeWindowOf<CSheetStatusStandIn>);
        WindowMakers.SetWindow(WindowSheetSkill, &MakeWindowOf<CSheetSkillStandIn>);
        WindowMakers.SetWindow(WindowSkillTree, &MakeWindowOf<CSkillTreeStandIn>);
        WindowMakers.SetWindow(WindowSheetSub, &MakeWindowOf<CSheetSubStandIn>);
        WindowMakers.SetWindow(WindowChat, &MakeWindowOf<CChatStandIn>);
        WindowMakers.SetWindow(WindowSheetGuild, &MakeWindowOf<CSheetGuildStandIn>);
        // The guild NPC's dialog (code 111) keeps its stand-in too.
        RequestRow guild = WindowMakers.Request(UiRequest::Guild);
        guild.make = &MakeNpcWindowOf<CGuildStandIn>;
        WindowMakers.SetRequest(UiRequest::Guild, guild);
        // The bars' stand-ins, whose results the tests set.
        WindowMakers.SetWindow(WindowStatusMiniBar, &MakeWindowOf<CStatusMiniBarStandIn>);
        WindowMakers.SetWindow(WindowStatusInfoBar, &MakeWindowOf<CStatusInfoBarStandIn>);
        WindowMakers.SetWindow(WindowExp, &MakeWindowOf<CExpStandIn>);
        WindowMakers.SetWindow(WindowAttackAlert, &MakeWindowOf<CAttackAlertStandIn>);
        WindowMakers.SetWindow(WindowSlotEffect, &MakeWindowOf<CSlotEffectStandIn>);
        WindowMakers.SetWindow(RowPartyMiniBar, &MakeWindowOf<CPartyMiniBarStandIn>);
        WindowMakers.SetWindow(WindowQuickSlot, &MakeQuickSlotStandIn);
        WindowMakers.SetWindow(WindowQuickSlotPlus, &MakeQuickSlotPlusStandIn);
        WindowMakers.SetWindow(WindowQuickPotionSlot, &MakeWindowOf<CQuickPotionSlotStandIn>);
        WindowMakers.SetWindow(WindowRevolverSlot, &MakeWindowOf<CRevolverSlotStandIn>);
    }
    ~ScopedWindowRows() { testkit::RemoveSeamNamed("window"); }
    ScopedWindowRows(const ScopedWindowRows&) = delete;
    ScopedWindowRows& operator=(const ScopedWindowRows&) = delete;
};

// The window-maker table's timers row as the program fills it, for the length of a scope.
struct ScopedTimerRow
{
    ScopedTimerRow() : before(WindowMakers.Timers()) { WindowMakers.SetTimers(TimerSteps()); }
    ~ScopedTimerRow() { WindowMakers.SetTimers(before); }
    ScopedTimerRow(const ScopedTimerRow&) = delete;
    ScopedTimerRow& operator=(const ScopedTimerRow&) = delete;
    TimerRow before;
};

// The program's notices row in the table for a scope (a manager made inside it fills its notice
// state through the row), the previous row put back afterwards.
struct ScopedNoticeRow
{
    ScopedNoticeRow() : before(WindowMakers.Notices()) { WindowMakers.SetNotices(NoticeSteps()); }
    ~ScopedNoticeRow() { WindowMakers.SetNotices(before); }
    ScopedNoticeRow(const ScopedNoticeRow&) = delete;
    ScopedNoticeRow& operator=(const ScopedNoticeRow&) = delete;
    NoticeRow before;
};

// The manager's open context menu as the social family made it; null while none is open.
inline CContextMenu* OpenContextMenu(const CInterfaceMgr& mgr)
{
    const auto* menus = dynamic_cast<const ContextMenus*>(mgr.menus.get());
    return menus ? menus->menu.get() : nullptr;
}

// A permanent window of the manager as the type its family made; null while there is none or of
// another type.
template <class T, class Kind> T* Held(const std::unique_ptr<Kind>& window)
{
    return dynamic_cast<T*>(window.get());
}

} // namespace uitest
