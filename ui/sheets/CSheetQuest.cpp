/*
 * Runs the quest log window and the quest tracker it opens. While the sheet is hidden, only the
 * tracker is processed and drawn. While shown, Process gives the give-up box first claim on input,
 * then the tracker, the three scroll bars, the list rows, the give-up button and the close button,
 * and a click on none of these drags the window. selectedQuest indexes pd.Quests, not the visible
 * rows; Select fills the title, texts and map marks from it. giveUpQuestId holds the quest being
 * asked about until the box is answered.
 */
#include "ui/sheets/CSheetQuest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/QuestFields.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CServerMap.h"
#include "world/CWorldMgr.h"

namespace qf = questfields;

namespace
{

constexpr GfxColour kSheetWhite = 0xFFFFFFFF, kSheetTimeColour = 0xFFF29FA3, kSheetOutline = 0xFF2A2A2A;
// Quest names are grey, lighter under the mouse, and white when selected.
constexpr uint8_t kNameGrey[3] = {130, 128, 120}, kNameHover[3] = {170, 170, 170};
// Visible line counts of the two text boxes, also used as their scroll bars' page sizes.
constexpr int32_t kDescriptionLines = 6, kDetailLines = 18;

// A monster's quest-drop value: 1..1000 drops the quest item (27 or 99, value), above 1000 the
// item (28, value - 1000).
bool DropsItem(const MONSTER_INFO& monster, const QUEST_REQUIRED_ITEM& item)
{
    const uint32_t drop = monster.Value29;
    if (drop >= 1 && drop <= 1000)
        return (item.Type == 27 || item.Type == 99) && item.TypeId == drop;
    // Example: a value of 1005 matches an item of type 28 with id 5. A value of 0 matches nothing.
    return drop > 1000 && item.Type == 28 && item.TypeId == drop - 1000;
}

// Edges count as inside.
bool Inside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// One quarter-width cell from the top row of the scroll bar sprite.
CScrollBar::UvRect Cell(int32_t column)
{
    return {float(column) * 0.25f, float(column + 1) * 0.25f, 0.0f, 0.25f};
}

// Shared setup for the three bars; only position and length differ. The last length is length -
// 26, so 237 gives 211.
void MakeBar(CScrollBar& bar, int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY,
             int32_t length)
{
    bar.CreateFlat(parentX, parentY, float(offsetX), float(offsetY), 13, float(length), 13, 13, 1, 0, 13, 13,
                   float(length - 26), "scrollbar.tga", 64, 64, Cell(0), Cell(1), Cell(2), Cell(3), 0);
}

} // namespace

// The default is near the right edge. LoadConfig may replace it and the clamp keeps it on screen,
// so the close button is created at the final position.
CSheetQuest::CSheetQuest()
{
    x = ScreenWidth - 526;
    y = 0;
    width = 506;
    height = 488;
    visible = 0;
    LoadConfig();
    ClampToScreen();
    closeButton.CreateClose(x, y, 484, 5, 2);
}

// The position is saved on destruction.
CSheetQuest::~CSheetQuest()
{
    SaveConfig();
    ReleaseTextures();
    closeButton.ReleaseSprites();
}

void CSheetQuest::LoadConfig()
{
    ReadPosition("SHEET_QUEST_POS_X", "SHEET_QUEST_POS_Y", 1);
}

void CSheetQuest::SaveConfig()
{
    WritePosition("SHEET_QUEST_POS_X", "SHEET_QUEST_POS_Y");
}

// Controls are created against the current x and y. Requirements are checked again before any
// reselection.
void CSheetQuest::LoadTextures()
{
    background.Load("data/interface", "Quest.tga", 512.0f, 512.0f);
    alarmIcons.Load("data/interface", "quest_alarm.tga", 16.0f, 32.0f);
    rowLine.Load("data/interface", "quest_line.tga", 256.0f, 2.0f);
    giveUpButton.Create(x, y, 402, 453, 128, 32, 80, 26, nullptr, "quest_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    MakeBar(listScroll, x, y, 227, 52, 237);
    MakeBar(descriptionScroll, x, y, 227, 320, 130);
    MakeBar(detailScroll, x, y, 482, 52, 398);
    descriptionText.Create(x, y, 24, 331, 188, kDescriptionLines, 255, 255, 255);
    detailText.Create(x, y, 277, 112, 196, kDetailLines, 255, 255, 255);
    texturesLoaded = 1;
    ThePlayerData->CheckAllQuestRequirements();
    // Reopened with a quest still selected: its texts again.
    const int32_t selected = selectedQuest;
    // Select rebuilds the texts, scroll ranges and map marks for the quest still selected.
    if (selected >= 0)
        Select(selected);
}

// The text boxes and the selection survive, so reopening can restore them.
void CSheetQuest::ReleaseTextures()
{
    background.Release();
    alarmIcons.Release();
    rowLine.Release();
    giveUpButton.ReleaseSprites();
    listScroll.ReleaseSprites();
    descriptionScroll.ReleaseSprites();
    detailScroll.ReleaseSprites();
    texturesLoaded = 0;
}

// The map marks are not cleared here.
void CSheetQuest::ResetSelection()
{
    selectedQuest = -1;
    descriptionText.Clear();
    detailText.Clear();
    title[0] = '\0';
}

uint8_t CSheetQuest::RecordState(uint16_t questId)
{
    CVector<QUEST_FINISH_DATA>& records = ThePlayerData->FinishedQuests;
    for (int i = 0; i < records.GetCount(); ++i)
        if (const QUEST_FINISH_DATA* r = records.GetAt(i); r && r->QuestId == questId)
            return r->Result != 0 ? 1 : 2;
    return 0;
}

// Entries with no quest record are skipped, so a row's position is not the list index. For
// example, if entry 1 of 0..2 has no record, this returns {0, 2}.
std::vector<int32_t> CSheetQuest::ShownQuests() const
{
    std::vector<int32_t> shown;
    CPlayerData& pd = *ThePlayerData;
    for (int i = 0; i < pd.Quests.GetCount(); ++i)
        if (const QUEST_DATA* d = pd.Quests.GetAt(i); d && pd.NpcFile.GetQuest(d->QuestId))
            shown.push_back(i);
    return shown;
}

void CSheetQuest::BuildTargetAreas(const QUEST_INFO& q, const CServerMap& map, CPlayerData& pd)
{
    // Every earlier mark is dropped, whichever quest set it.
    pd.MapMarks.RemoveAll();
    // Each mark is a new heap object handed to pd.MapMarks.
    auto mark = [&pd](const CServerMap::Region& r)
    {
        auto* m =
            new MAP_MARK{{uint32_t(r.centreX), uint32_t(r.centreZ), uint32_t(r.halfX), uint32_t(r.halfZ)}};
        pd.MapMarks.Add(m);
    };
    const std::pair<uint16_t, uint8_t> monsters[2] = {{qf::FirstMonster(q), qf::FirstTarget(q)},
                                                      {qf::SecondMonster(q), qf::SecondTarget(q)}};
    for (const auto& [monster, count] : monsters)
    {
        // A monster slot with a target count of 0 marks nothing.
        if (count == 0)
            continue;
        for (const CServerMap::Region& r : map.Regions())
            if (std::find(r.ids.begin(), r.ids.end(), int32_t(monster)) != r.ids.end())
                mark(r);
    }
    // Required-item slots that are all zero count as unused. A quest with only such slots adds no
    // drop regions.
    const bool needsItems =
        std::any_of(std::begin(q.RequiredItems), std::end(q.RequiredItems),
                    [](const QUEST_REQUIRED_ITEM& i) { return i.Type != 0 || i.TypeId != 0; });
    if (!needsItems)
        return;
    for (const CServerMap::Region& r : map.Regions())
    {
        const bool drops = std::any_of(
            r.ids.begin(), r.ids.end(),
            [&](int32_t id)
            {
                // Region ids outside the 16-bit range have no monster record.
                const MONSTER_INFO* m =
                    id >= 0 && id <= 0xFFFF ? pd.GameTables.GetMonsterInfo(uint16_t(id)) : nullptr;
                return m && std::any_of(std::begin(q.RequiredItems), std::end(q.RequiredItems),
                                        [m](const QUEST_REQUIRED_ITEM& i) { return DropsItem(*m, i); });
            });
        // A region can be added again if it was already marked for a target monster.
        if (drops)
            mark(r);
    }
}

// The index is stored first. With no entry or no quest record, the texts, title and marks stay as
// they were.
void CSheetQuest::Select(int32_t index)
{
    selectedQuest = index;
    CPlayerData& pd = *ThePlayerData;
    const QUEST_DATA* entry = pd.Quests.GetAt(index);
    const QUEST_INFO* q = entry ? pd.NpcFile.GetQuest(entry->QuestId) : nullptr;
    if (!q)
        return;
    descriptionText.Clear();
    descriptionText.SetText(q->Summary);
    // The range is total lines over visible lines; 10 lines against 6 scroll by 4.
    descriptionScroll.SetRange(float(descriptionText.lineCount), float(kDescriptionLines));
    descriptionScroll.SetPos(0.0f);
    detailText.Clear();
    detailText.SetText(q->Texts[3]);
    detailScroll.SetRange(float(detailText.lineCount), float(kDetailLines));
    detailScroll.SetPos(0.0f);
    // The title is copied in the region's code page.
    platform::text::CopyToField(title, q->Name ? q->Name : "", platform::text::RegionCodePage());
    // Without a server map there are no region lists, so the marks are only cleared.
    if (TheWorldMgr && TheWorldMgr->ServerMap)
        BuildTargetAreas(*q, *TheWorldMgr->ServerMap, pd);
    else
        pd.MapMarks.RemoveAll();
}

int32_t CSheetQuest::ProcessTracker()
{
    if (!tracker)
        return 0;
    const int32_t r = tracker->Process();
    // The tracker is destroyed on its close result, and that result is still passed on.
    if (r == CQuestMini::ResultClose)
        tracker.reset();
    return r;
}

int32_t CSheetQuest::Process()
{
    if (!visible)
        return ProcessTracker();
    CPlayerData& pd = *ThePlayerData;
    // The box is modal. A result of 0 means it is still open and the frame ends here.
    if (giveUpBox)
    {
        const int32_t r = giveUpBox->Process();
        if (r == 0)
            return 1;
        // The quest asked about, and only while it is still in the list.
        if (r == 1 && pd.FindActiveQuest(giveUpQuestId))
        {
            SendQuest_0908(giveUpQuestId);
            ResetSelection();
        }
        // Any non-zero answer closes the box.
        giveUpBox.reset();
        return 1;
    }
    if (ProcessTracker() != 0)
        return 1;

    // Wheel areas are set every frame so they follow a dragged window.
    listScroll.SetWheelArea(x + 15, y + 51, 225, 237, 0, 60.0f);
    descriptionScroll.SetWheelArea(x + 15, y + 320, 225, 130, 0, 60.0f);
    detailScroll.SetWheelArea(x + 270, y + 52, 224, 397, 0, 60.0f);
    const std::vector<int32_t> shown = ShownQuests();
    // The list range is recomputed each frame because the quest list can change.
    listScroll.SetRange(float(shown.size()), float(kRows));
    int32_t flags = listScroll.Update(x, y);
    flags |= descriptionScroll.Update(x, y);
    flags |= detailScroll.Update(x, y);
    descriptionText.SetTopLine(int32_t(descriptionScroll.GetValue()));
    detailText.SetTopLine(int32_t(detailScroll.GetValue()));
    descriptionText.Update(x, y);
    detailText.Update(x, y);
    if (flags & CScrollBar::WheelMoved)
        return 1;

    const UiMouseState mouse = UiMouse();
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    // Only a new left press with the right button up counts as a click.
    const bool freshClick = mouse.FreshPress() && right == 0;
    if (freshClick && !shown.empty())
    {
        const size_t first = size_t(std::max(0.0f, listScroll.GetValue()));
        for (size_t row = 0; row < size_t(kRows) && first + row < shown.size(); ++row)
        {
            // Rows are 31 pixels apart and each hit box is 31 pixels tall with edges included. Row
            // 2, for example, spans y+115..y+145.
            const int32_t top = y + kListTop + kRowHeight * int32_t(row);
            if (!Inside(mouse.x, mouse.y, x + 15, top, x + 217, top + 30))
                continue;
            const int32_t index = shown[first + row];
            // A tracker is made only when none exists. It opens 512 pixels left of the sheet and
            // 133 down, and moves to ScreenWidth - 256 if that lands off the left edge after Init.
            if (!tracker)
            {
                tracker = uihelpers::Make<CQuestMini>();
                if (tracker)
                {
                    tracker->unfoldOnOpen = index;
                    tracker->x = x - 512;
                    tracker->y = y + 133;
                    tracker->Init();
                    if (tracker->x < 0)
                        tracker->x = ScreenWidth - 256;
                }
            }
            PlayInterfaceSound(uihelpers::kClickSound);
            Select(index);
            return 1;
        }
    }
    if (giveUpButton.Update(x, y))
    {
        const QUEST_DATA* entry = selectedQuest >= 0 ? pd.Quests.GetAt(selectedQuest) : nullptr;
        // The box opens only for a selected quest with no finished record and no box already open.
        // The click sound plays either way.
        if (entry && !giveUpBox && RecordState(entry->QuestId) == 0)
        {
            giveUpQuestId = entry->QuestId;
            giveUpBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(kGiveUpQuestion));
        }
        PlayInterfaceSound(uihelpers::kClickSound);
        return 1;
    }
    // Closing releases the textures but keeps the tracker, which keeps running while the sheet is
    // hidden.
    if (closeButton.Update(x, y))
    {
        visible = 0;
        ReleaseTextures();
        return 1;
    }
    // Clicks on the close button, the scroll bars or the list area are taken here so they do not
    // start a window drag.
    if (freshClick)
    {
        if (closeButton.IsMouseOver(0) || listScroll.IsMouseOverArea(0) ||
            descriptionScroll.IsMouseOverArea(0) || detailScroll.IsMouseOverArea(0) ||
            Inside(mouse.x, mouse.y, x + 15, y + 50, x + 242, y + 290))
            return 1;
        if (giveUpButton.IsMouseOver(0))
            return 1;
    }
    return DragMove() ? 1 : 0;
}

// The rows mirror Process's list layout and first-row calculation, so hit boxes and drawing line
// up.
void CSheetQuest::Render()
{
    if (!visible)
    {
        if (tracker)
            tracker->Render();
        return;
    }
    background.DrawTinted(kSheetWhite, float(x), float(y));
    giveUpButton.Render(x, y);
    CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    const std::vector<int32_t> shown = ShownQuests();
    const size_t first = size_t(std::max(0.0f, listScroll.GetValue()));
    const int32_t timeX = ServiceRegion == 7 || ServiceRegion == 10 ? 162 : 174;
    for (size_t row = 0; row < size_t(kRows) && first + row < shown.size(); ++row)
    {
        QUEST_DATA* entry = pd.Quests.GetAt(shown[first + row]);
        // q is not checked. ShownQuests in this frame kept only entries that have a record.
        const QUEST_INFO* q = pd.NpcFile.GetQuest(entry->QuestId);
        // Rendering also refreshes each shown entry's RecordState from the finished list.
        entry->RecordState = RecordState(entry->QuestId);
        const int32_t rowY = y + kListTop + kRowHeight * int32_t(row);
        if (row > 0)
            rowLine.DrawTinted(kSheetWhite, float(x + 46), float(rowY));
        // The top or bottom half of the alarm icon is chosen by the Ready flag.
        const float v0 = entry->Ready ? 0.5f : 0.0f;
        alarmIcons.DrawPart(kSheetWhite, float(x + 26), float(rowY + 10), 16.0f, 16.0f, 0.0f, 1.0f, v0,
                            v0 + 0.5f);
        const uint8_t* grey =
            Inside(mouse.x, mouse.y, x + 15, rowY, x + 217, rowY + 30) ? kNameHover : kNameGrey;
        const bool selected = shown[first + row] == selectedQuest;
        TheRenderer.DrawTextRGB(x + 46, rowY + 12, selected ? 255 : grey[0], selected ? 255 : grey[1],
                                selected ? 255 : grey[2], 0, "%s", q->Name ? q->Name : "");
        // A time is drawn only for quests with a time limit. Its column depends on ServiceRegion.
        if (qf::TimeLimit(*q) != 0)
            TheRenderer.DrawTextF(x + timeX, rowY + 12, kSheetTimeColour, 0, "%5d%s", int32_t(entry->Time),
                                  GetMsg(440));
    }
    listScroll.Render(x, y);
    descriptionText.Render(x, y, 0, 0);
    descriptionScroll.Render(x, y);
    const bool outline = FeatureDefined(Feature::TextOutline);
    detailText.Render(x, y, outline ? 1 : 0, outline ? kSheetOutline : 0);
    detailScroll.Render(x, y);
    closeButton.Render(x, y);
    TheRenderer.DrawTextBold(x + 277, y + 78, kSheetWhite, title);
    // The tracker and the give-up box are drawn last, over the sheet.
    if (tracker)
        tracker->Render();
    if (giveUpBox)
        giveUpBox->Render();
}
