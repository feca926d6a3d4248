#pragma once

#include <cstdint>
#include <span>

#include "ui/framework/WindowMakers.h"

// The HUD, maps and party windows the interface manager holds: status and target bars, bottom
// bar, minimap, war radar, map board, quick-slot, revolver and potion bars, slot highlights,
// invasion alert, party bar and raid windows. The program puts these rows into the window-maker
// table at start-up.
std::span<const WindowCodeRow> HudWindowRows();
// The tutorial window of a kind (0 mouse, 1 movement, 2 skills, 3 quests, 4 level-up, 5 items), for
// the window-maker table's tutorial row.
std::unique_ptr<CWindow> MakeTutorialWindow(int32_t kind);
// The windowed title bar, for the window-maker table's title bar row.
std::unique_ptr<CWindow> MakeTitleBar();

class CInterfaceMgr;

// The player data's forwards into the raid group window, the revolver bar and the war radar of the
// manager; each does nothing when the manager has no such window.
void SelectUnionPartyGroup(CInterfaceMgr& mgr, int32_t group);
void AdvanceRevolverPage(CInterfaceMgr& mgr);
// The revolver's use of an entry of a page, repeated once a dismount has ended; 0 without a bar.
int32_t UseRevolverEntry(CInterfaceMgr& mgr, int32_t page, int32_t entry);
void AddMapAlarm(CInterfaceMgr& mgr, float x, float y, int32_t kind);
// A skill use that waited for the mount to end, replayed on the main quick bar's cell of its
// current page; 0 without a bar.
int32_t UseQuickSlotCell(CInterfaceMgr& mgr, uint32_t cell);
