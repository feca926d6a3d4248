/*
 * Applies two game events to the interface manager's windows: one clears the quest sheet's
 * selection, and the other opens the level-up tutorial and the status sheet.
 */
#include "ui/sheets/SheetAnswers.h"

#include <memory>

#include "shell/ConfigIni.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/WindowMakers.h"
#include "ui/sheets/CSheetQuest.h"

namespace
{

constexpr int32_t kLevelUpTutorial = 4;

} // namespace

void ResetQuestSheetSelection(CInterfaceMgr& mgr)
{
    if (auto* sheet = dynamic_cast<CSheetQuest*>(mgr.sheetQuest.get()))
        sheet->ResetSelection();
}

void ShowLevelUpWindows(CInterfaceMgr& mgr)
{
    // This early return also skips showing the status sheet, so the sheet opens only when the
    // tutorial does.
    if (!TutorialLevelUp || mgr.tutorial)
        return;
    mgr.tutorial = WindowMakers.MakeTutorial(kLevelUpTutorial);
    if (mgr.sheetStatus && !mgr.sheetStatus->visible)
    {
        mgr.sheetStatus->visible = 1;
        if (IFrameWindow* sheet = CInterfaceMgr::FrameOf(mgr.sheetStatus))
            sheet->LoadTextures();
    }
}
