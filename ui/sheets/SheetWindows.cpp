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
#include "ui/sheets/standins/CSheetItemStandIn.h"
#include "ui/sheets/standins/CSheetOptionStandIn.h"
#include "ui/sheets/standins/CSheetSkillStandIn.h"
#include "ui/sheets/standins/CSheetStatusStandIn.h"
#include "ui/sheets/standins/CSheetSubStandIn.h"
#include "ui/sheets/standins/CSkillTreeStandIn.h"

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

std::span<const WindowCodeRow> SheetWindowRows()
{
    return kSheetWindowRows;
}

std::unique_ptr<CWindow> MakeSheetOptionStandIn()
{
    return MakeWindowOf<CSheetOptionStandIn>();
}

std::unique_ptr<CWindow> MakeSheetItemStandIn()
{
    return MakeWindowOf<CSheetItemStandIn>();
}

std::unique_ptr<CWindow> MakeSheetStatusStandIn()
{
    return MakeWindowOf<CSheetStatusStandIn>();
}

std::unique_ptr<CWindow> MakeSheetSubStandIn()
{
    return MakeWindowOf<CSheetSubStandIn>();
}

std::unique_ptr<CWindow> MakeSheetSkillStandIn()
{
    return MakeWindowOf<CSheetSkillStandIn>();
}

std::unique_ptr<CWindow> MakeSkillTreeStandIn()
{
    return MakeWindowOf<CSkillTreeStandIn>();
}

int32_t UseSkillSheetEntry(CInterfaceMgr& mgr, uint32_t index)
{
    auto* sheet = dynamic_cast<CSheetSkill*>(mgr.sheetSkill.get());
    if (!sheet || index > 0xFFFF)
        return 0;
    // The use waited for the mount to end: it was a click, whatever the press timer says now.
    skillslot::SkillSlotCall call;
    call.caller = skillslot::SkillCaller::SkillSheet;
    call.first = index;
    call.draggedRow = &sheet->draggedRow;
    return skillslot::UseSkill(uint16_t(index), call);
}
