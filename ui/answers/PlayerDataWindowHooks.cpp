/*
 * Each installed lambda captures the getter by value and calls it on every use, so the hooks stay
 * valid as interface managers come and go. While the getter returns null, the forwards do nothing,
 * HasOptionsSheet is false and the slot uses return 0.
 */
#include "ui/answers/PlayerDataWindowHooks.h"

#include "gamedata/PlayerDataHooks.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/HudWindows.h"
#include "ui/sheets/SheetWindows.h"

void InstallPlayerDataWindowHooks(PlayerDataHooks& hooks, CInterfaceMgr* (*currentManager)())
{
    hooks.HasOptionsSheet = [currentManager]
    {
        CInterfaceMgr* mgr = currentManager();
        return mgr && mgr->OptionsWindow() != nullptr;
    };
    hooks.SelectUnionPartyGroup = [currentManager](int32_t group)
    {
        if (CInterfaceMgr* mgr = currentManager())
            SelectUnionPartyGroup(*mgr, group);
    };
    hooks.AdvanceRevolverPage = [currentManager]
    {
        if (CInterfaceMgr* mgr = currentManager())
            AdvanceRevolverPage(*mgr);
    };
    hooks.UseRevolverSlot = [currentManager](uint32_t page, uint32_t entry)
    {
        CInterfaceMgr* mgr = currentManager();
        // The page and entry arrive unsigned and are cast to int32_t for UseRevolverEntry, so
        // values above INT32_MAX become negative.
        return mgr ? UseRevolverEntry(*mgr, int32_t(page), int32_t(entry)) : 0;
    };
    hooks.AddMapAlarm = [currentManager](float x, float y, int32_t kind)
    {
        if (CInterfaceMgr* mgr = currentManager())
            AddMapAlarm(*mgr, x, y, kind);
    };
    hooks.UseQuickSlot = [currentManager](uint32_t cell)
    {
        CInterfaceMgr* mgr = currentManager();
        return mgr ? UseQuickSlotCell(*mgr, cell) : 0;
    };
    hooks.UseSkillSlot = [currentManager](uint32_t index)
    {
        CInterfaceMgr* mgr = currentManager();
        return mgr ? UseSkillSheetEntry(*mgr, index) : 0;
    };
}
