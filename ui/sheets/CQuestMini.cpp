/*
 * Builds the tracker's list fresh from the player's quest records each time it is needed. Rows
 * walks the quest list and adds a title row for each record; for unfolded records whose quest is
 * known, it also adds the objective lines that ObjectiveLines derives from the quest data and the
 * record's counts. Process and Render both rebuild the rows and show the four starting at the
 * scroll bar's value, so clicks match what was drawn. The scroll range is reset from LineCount
 * wherever the row count can change. Init must follow construction: it loads the position, builds
 * the scroll bar and applies the one-time unfold named by unfoldOnOpen.
 */
#include "ui/sheets/CQuestMini.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/QuestFields.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace qf = questfields;

namespace
{

constexpr GfxColour kTrackerTitleColour = 0xFF93C521, kTrackerReadyColour = 0xFFC8C800;
constexpr GfxColour kTrackerTimeColour = 0xFFF29FA3, kTrackerWhite = 0xFFFFFFFF;
constexpr int32_t kTitleClip = 180;
constexpr uint8_t kTrackerCursorOverInterface = 3;

// Output longer than 511 bytes is cut by snprintf, and the result is copied into the returned
// string, so nothing refers to the stack buffer afterwards.
template <typename... Args> std::string TrackerLine(const char* format, Args... args)
{
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// The sum starts at 0, so a call that adds nothing reports zero carried; only the count is used,
// not any result HasItemCount returns.
uint32_t CarriedOf(const QUEST_REQUIRED_ITEM& item)
{
    uint32_t sum = 0;
    ThePlayerData->HasItemCount(item.Type, item.TypeId, item.Count, sum);
    return sum;
}

} // namespace

CQuestMini::CQuestMini()
{
    // The same flag later picks the wide background and the scroll bar's x in Init, and the bar's
    // hit area in Process.
    wide = ServiceRegion == 4;
    width = wide ? 297 : 244;
    height = 131;
    textX = wide ? 8 : 15;
    closeButton.CreateClose(x, y, wide ? 264 : 218, 1, 2);
}

CQuestMini::~CQuestMini()
{
    // Saving here keeps the position the player dragged to for the next tracker that is made.
    SaveConfig();
    closeButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CQuestMini::LoadConfig()
{
    ReadPosition("QUESTMINI_POS_X", "QUESTMINI_POS_Y", 1);
}

void CQuestMini::SaveConfig()
{
    WritePosition("QUESTMINI_POS_X", "QUESTMINI_POS_Y");
}

void CQuestMini::Init()
{
    LoadConfig();
    // Clamping after the load keeps a position saved at another screen size inside the screen.
    ClampToScreen();
    background.Load("data/interface", "quest_mini.TGA", wide ? 512.0f : 256.0f, 256.0f);
    scrollBar.CreateFlat(x, y, wide ? 269.0f : 224.0f, 38, 13, 77, 13, 13, 1, 0, 13, 13, 77 - 26,
                         "scrollbar.tga", 64, 64, {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f},
                         {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x, y, width, height, 0, 60.0f);
    scrollBar.SetRange(float(LineCount()), float(kVisibleRows));
    // Process runs once so the range and wheel area are set before UnfoldOnOpen scrolls.
    Process();
    UnfoldOnOpen();
}

std::vector<std::string> CQuestMini::ObjectiveLines(const QUEST_INFO& q, const QUEST_DATA& entry)
{
    std::vector<std::string> lines;
    CPlayerData& pd = *ThePlayerData;
    // Counts show as done/required only when the second or third byte of BytesQ is nonzero;
    // otherwise only the done count is shown.
    const bool counted = q.BytesQ[1] != 0 || q.BytesQ[2] != 0;
    auto count = [&](std::string label, int32_t done, int32_t required)
    {
        // The done count is capped at the required one: 7 kills of 5 show " : 5/5" when counted,
        // or " : 7" otherwise.
        lines.push_back(label + (counted ? TrackerLine(" : %d/%d", std::min(done, required), required)
                                         : TrackerLine(" : %d", done)));
    };
    // Completion type 3 has one total target counted in Count1; the other types track up to two
    // monsters, each with its own target, in Count1 and Count2.
    if (qf::CompletionType(q) == 3)
    {
        if (qf::TotalTarget(q) != 0)
            count(GetMsg(438), entry.Count1, qf::TotalTarget(q));
    }
    else
    {
        const std::string killed = GetMsg(439);
        const uint16_t monsters[2] = {qf::FirstMonster(q), qf::SecondMonster(q)};
        const uint8_t targets[2] = {qf::FirstTarget(q), qf::SecondTarget(q)};
        const uint8_t done[2] = {entry.Count1, entry.Count2};
        // A monster with a zero target or no table entry adds no line; a null name becomes empty,
        // so its line starts with a space.
        for (size_t m = 0; m < 2; ++m)
            if (targets[m] != 0)
                if (const MONSTER_INFO* monster = pd.GameTables.GetMonsterInfo(monsters[m]))
                    count(std::string(monster->Name ? monster->Name : "") + " " + killed, done[m],
                          targets[m]);
    }
    // Each required item with a nonzero count adds "name carried/required". The carried count is
    // not capped here, so 8 carried of 5 shows 8/5.
    for (const QUEST_REQUIRED_ITEM& required : q.RequiredItems)
        if (required.Count != 0)
            if (const ITEM_INFO* item = pd.GameTables.GetItemInfo(required.Type, required.TypeId))
                lines.push_back(TrackerLine("%s %d/%d", item->Name ? item->Name : "",
                                            int32_t(CarriedOf(required)), int32_t(required.Count)));
    return lines;
}

std::vector<CQuestMini::Row> CQuestMini::Rows() const
{
    std::vector<Row> rows;
    CPlayerData& pd = *ThePlayerData;
    // Null entries are skipped, but i still counts them, so Row::quest stays the index that GetAt
    // expects in Process, Render and UnfoldOnOpen.
    for (int i = 0; i < pd.Quests.GetCount(); ++i)
    {
        const QUEST_DATA* entry = pd.Quests.GetAt(i);
        if (!entry)
            continue;
        const QUEST_INFO* q = pd.NpcFile.GetQuest(entry->QuestId);
        // A title row is added even when the quest is unknown, with empty text; ready records use
        // the ready colour.
        rows.push_back(
            {i, true, q && q->Name ? q->Name : "", entry->Ready ? kTrackerReadyColour : kTrackerTitleColour});
        if (entry->Unfolded && q)
            for (std::string& line : ObjectiveLines(*q, *entry))
                rows.push_back({i, false, std::move(line), kTrackerWhite});
    }
    return rows;
}

int32_t CQuestMini::LineCount() const
{
    return int32_t(Rows().size());
}

void CQuestMini::Toggle(QUEST_DATA& entry)
{
    // The fold state lives in the player's quest record, not in the window; the range is reset at
    // once because the row count changes.
    entry.Unfolded = entry.Unfolded ? 0 : 1;
    scrollBar.SetRange(float(LineCount()), float(kVisibleRows));
}

void CQuestMini::UnfoldOnOpen()
{
    if (unfoldOnOpen < 0)
        return;
    CPlayerData& pd = *ThePlayerData;
    QUEST_DATA* entry = pd.Quests.GetAt(unfoldOnOpen);
    if (!entry)
        return;
    Toggle(*entry);
    const std::vector<Row> rows = Rows();
    // The title's index in the full row list becomes the scroll value, which puts that title at
    // the top. For example, with two folded quests before it, the value is 2.
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].title && rows[r].quest == unfoldOnOpen)
        {
            scrollBar.SetPos(float(r));
            scrollBar.ScrollBy(0.0f);
            break;
        }
    pd.CheckAllQuestRequirements();
}

bool CQuestMini::HasQuests()
{
    return ThePlayerData->Quests.GetCount() > 0;
}

int32_t CQuestMini::Process()
{
    // With no quest to list the tracker stands aside (not drawn, no clicks or drags) until the next
    // quest starts, rather than leaving an empty panel over the world.
    if (!HasQuests())
        return ResultNone;
    // The range is reset every frame because quests, their readiness and their counts can change
    // between frames.
    scrollBar.SetRange(float(LineCount()), float(kVisibleRows));
    const UiMouseState mouse = UiMouse();
    // The cursor mode is set while over the tracker but is not reset here when the mouse leaves.
    if (uihelpers::Contains(*this, mouse.x, mouse.y))
        CursorMode = kTrackerCursorOverInterface;
    scrollBar.SetWheelArea(x, y, width, height, 0, 60.0f);
    // A wheel move consumes the frame before any click is looked at.
    if (scrollBar.Update(x, y) & CScrollBar::WheelMoved)
        return ResultConsumed;
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    const bool freshClick = mouse.FreshPress() && right == 0;
    if (freshClick)
    {
        const std::vector<Row> rows = Rows();
        // Negative values clamp to 0 and the cast drops the fraction, so a value of 1.7 shows rows
        // 1 to 4.
        const size_t first = size_t(std::max(0.0f, scrollBar.GetValue()));
        for (size_t k = 0; k < size_t(kVisibleRows) && first + k < rows.size(); ++k)
        {
            const Row& row = rows[first + k];
            const int32_t top = y + kFirstRowY + kRowStep * int32_t(k);
            // Only title rows react, within x+15 to x+215 and from top to top+19, which is 20
            // pixels, one kRowStep.
            if (!row.title || mouse.x < x + 15 || mouse.x > x + 215 || mouse.y < top || mouse.y > top + 19)
                continue;
            PlayInterfaceSound(uihelpers::kClickSound);
            if (QUEST_DATA* entry = ThePlayerData->Quests.GetAt(row.quest))
                Toggle(*entry);
            // The click is consumed even when the record no longer exists.
            return ResultConsumed;
        }
    }
    if (closeButton.Update(x, y))
        return ResultClose;
    // Presses on the scroll bar's track or the close button are consumed here so that DragMove
    // does not start a drag from them.
    const int32_t barX = x + (wide ? 270 : 225);
    if (freshClick && ((mouse.x >= barX && mouse.x <= barX + 12 && mouse.y >= y + 38 && mouse.y <= y + 116) ||
                       closeButton.IsMouseOver(0)))
        return ResultConsumed;
    return DragMove() ? ResultConsumed : ResultNone;
}

void CQuestMini::Render()
{
    if (!HasQuests())
        return;
    background.DrawTinted(kTrackerWhite, float(x), float(y));
    scrollBar.Render(x, y);
    closeButton.Render(x, y);
    CPlayerData& pd = *ThePlayerData;
    const std::vector<Row> rows = Rows();
    // This is the same first-row computation as in Process, so a click lands on the row drawn
    // under it.
    const size_t first = size_t(std::max(0.0f, scrollBar.GetValue()));
    for (size_t k = 0; k < size_t(kVisibleRows) && first + k < rows.size(); ++k)
    {
        const Row& row = rows[first + k];
        const int32_t rowY = y + kFirstRowY + kRowStep * int32_t(k);
        if (!row.title)
        {
            // Objective rows are drawn through "%s", so a percent sign in an item or monster name
            // is printed rather than read as a format.
            TheRenderer.DrawTextF(x + textX, rowY, row.colour, 0, "%s", row.text.c_str());
            continue;
        }
        // The title is cut to 255 bytes, then clipped at kTitleClip pixels. The colour is split
        // into red, green and blue bytes: 0xFF93C521 gives 0x93, 0xC5 and 0x21.
        char title[256];
        std::snprintf(title, sizeof title, "%s", row.text.c_str());
        TheRenderer.DrawTextClipped(x + textX, rowY, uint8_t(row.colour >> 16), uint8_t(row.colour >> 8),
                                    uint8_t(row.colour), 0, kTitleClip, title);
        const QUEST_DATA* entry = pd.Quests.GetAt(row.quest);
        const QUEST_INFO* q = entry ? pd.NpcFile.GetQuest(entry->QuestId) : nullptr;
        // entry is non-null here, because q is looked up only through it. Timed quests show the
        // remaining time right-aligned in five digits, 160 pixels after the text start.
        if (q && qf::TimeLimit(*q) != 0)
        {
            const int32_t shift = ServiceRegion == 7 || ServiceRegion == 10 ? 12 : 0;
            TheRenderer.DrawTextF(x + textX + 160 - shift, rowY, kTrackerTimeColour, 0, "%5d%s",
                                  int32_t(entry->Time), GetMsg(440));
        }
    }
}
