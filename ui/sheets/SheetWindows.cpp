/*
 * Maps each of the sheet family's window ids to the function that builds its window, and uses a
 * skill-list entry the way a click on the skill sheet would, through the skill-slot path.
 */
#include "ui/sheets/SheetWindows.h"

#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/WindowIds.h"
#include "ui/hud/SkillSlotUse.h"
#include "ui/sheets/CItemDetailedView.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/sheets/CSheetQuest.h"
#include "ui/sheets/CSheetSkill.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/sheets/CSheetSub.h"
#include "ui/sheets/CSkillTree.h"

namespace
{

// clang-format off
const WindowCodeRow kSheetWindowRows[] = {
    {WindowSheetStatus, &MakeWindowOf<CSheetStatus>},
    {WindowSheetItem,   &MakeWindowOf<CSheetItem>},
    {WindowSheetSkill,  &MakeWindowOf<CSheetSkill>},
    {WindowSkillTree,   &MakeWindowOf<CSkillTree>},
    {WindowSheetSub,    &MakeWindowOf<CSheetSub>},
    {WindowSheetQuest,  &MakeWindowOf<CSheetQuest>},
    {WindowSheetOption, &MakeSheetOption},
    {WindowItemDetailedView, &MakeWindowOf<CItemDetailedView>},
};
// clang-format on

} // namespace

// The table has static storage, so the returned span stays valid for the whole run of the program.
std::span<const WindowCodeRow> SheetWindowRows()
{
    return kSheetWindowRows;
}

int32_t UseSkillSheetEntry(CInterfaceMgr& mgr, uint32_t index)
{
    auto* sheet = dynamic_cast<CSheetSkill*>(mgr.sheetSkill.get());
    // UseSkill takes a 16-bit index, so a larger value returns 0 instead of being cut down
    // (0x10001 would otherwise become 1).
    if (!sheet || index > 0xFFFF)
        return 0;
    // The use waited for the mount to end: it was a click, whatever the press timer says now.
    skillslot::SkillSlotCall call;
    call.caller = skillslot::SkillCaller::SkillSheet;
    call.first = index;
    // The sheet's own draggedRow is passed by address, so the sheet must still exist when UseSkill
    // runs.
    call.draggedRow = &sheet->draggedRow;
    return skillslot::UseSkill(uint16_t(index), call);
}
