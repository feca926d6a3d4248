#pragma once

class CInterfaceMgr;

// A quest started: the quest sheet, when it exists, forgets its selected row.
void ResetQuestSheetSelection(CInterfaceMgr& mgr);
// A level-up of the own character: the level-up tutorial (when tutorials are on and none is
// shown) and the status sheet opened.
void ShowLevelUpWindows(CInterfaceMgr& mgr);
