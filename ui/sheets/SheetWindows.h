#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "ui/framework/WindowMakers.h"

class CInterfaceMgr;

// The character sheets the interface manager holds: status, inventory, skill sheet and tree, the
// stat point panel, the quest sheet, the options window and the detailed item view. The program
// puts these rows into the window-maker table at start-up.
std::span<const WindowCodeRow> SheetWindowRows();

// The options window's stand-in, for the tests that keep the manager off CONFIG.INI's writer.
std::unique_ptr<CWindow> MakeSheetOptionStandIn();
// The inventory's stand-in, for the framework tests that set and read its drag fields.
std::unique_ptr<CWindow> MakeSheetItemStandIn();
// The status sheet's stand-in, for the framework tests that open and close it without images.
std::unique_ptr<CWindow> MakeSheetStatusStandIn();
// The basic-action sheet's stand-in, for the framework tests that set and read its dragged cell.
std::unique_ptr<CWindow> MakeSheetSubStandIn();
// The skill sheet's and the skill tree's stand-ins, for the framework tests that open them with
// the hot key and set and read the sheet's dragged row.
std::unique_ptr<CWindow> MakeSheetSkillStandIn();
std::unique_ptr<CWindow> MakeSkillTreeStandIn();

// A skill-list entry used as from the skill sheet, once the mount it waited for has ended; 0 while
// the manager has no skill sheet.
int32_t UseSkillSheetEntry(CInterfaceMgr& mgr, uint32_t index);
