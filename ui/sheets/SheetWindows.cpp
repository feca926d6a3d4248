#include "ui/sheets/SheetWindows.h"

#include "ui/framework/WindowIds.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/sheets/CSheetQuest.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/sheets/CSheetSub.h"
#include "ui/sheets/standins/CSheetItemStandIn.h"
#include "ui/sheets/standins/CSheetOptionStandIn.h"
#include "ui/sheets/standins/CSheetSkill.h"
#include "ui/sheets/standins/CSheetStatusStandIn.h"
#include "ui/sheets/standins/CSheetSubStandIn.h"
#include "ui/sheets/standins/CSkillTree.h"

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
