#pragma once

#include <cstdint>
#include <span>

#include "ui/framework/WindowMakers.h"

class CInterfaceMgr;

// The character sheets the interface manager holds: status, inventory, skill sheet and tree, the
// stat point panel, the quest sheet, the options window and the detailed item view. The program
// puts these rows into the window-maker table at start-up.
std::span<const WindowCodeRow> SheetWindowRows();

// A skill-list entry used as from the skill sheet, once the mount it waited for has ended; 0 while
// the manager has no skill sheet.
int32_t UseSkillSheetEntry(CInterfaceMgr& mgr, uint32_t index);
