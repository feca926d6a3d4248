// The skill sheet: the row list, opening and closing, and the input step.

#include "ui/sheets/CSheetSkill.h"

#include <algorithm>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/SkillSlotUse.h"
#include "ui/sheets/CSkillTree.h"

using namespace uihelpers;

namespace
{

// Runs the skill sheet, which groups skill rows into tabs by each record's Value19 (tab t holds
// value t + 1). Each tab has its own scroll bar. Every press rebuilds the visible rows with
// ShownRows, so they always reflect the current player data. A press on a learn button sends a
// learn request, or first asks through a confirmation box when WarningMsg is set. A press on an
// active skill's icon records a press, and releasing on the same icon uses the skill. An open
// message box takes all input until answered, and the tree button opens the skill tree for
// kTreeClass.
constexpr int32_t kSkillRefusalType = 17;
constexpr int32_t kSkillWheelUnit = 120;
// Tabs stack down the left edge, 62 pixels apart from row 70. Tab 2, for example, spans 194..255.
constexpr int32_t kSkillTabTop = 70, kSkillTabStep = 62, kSkillTabHitWidth = 25;
constexpr int32_t kSkillBarX = 302, kSkillBarY = 68, kSkillBarLength = 398;

// Takes a width and height, not a right and bottom. The far edges are inclusive.
bool SkillInside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t width, int32_t height)
{
    return mx >= left && mx <= left + width && my >= top && my <= top + height;
}

CScrollBar::UvRect SkillBarCell(int32_t column)
{
    return {float(column) * 0.25f, float(column + 1) * 0.25f, 0.0f, 0.25f};
}

const SKILL_INFO* SkillRecordOf(CPlayerData& pd, const SKILL_DATA& s)
{
    return pd.GameTables.GetSkillInfo(s.SkillId, s.Level);
}

bool ClassMayRaise(const CPlayerData& pd, const SKILL_INFO& record)
{
    // The record's six class bytes; a class the table has no byte for counts as allowed.
    return pd.Class > 5 || record.Values10[1 + pd.Class] != 0;
}

// The tab hit box of tab t: its top and bottom edge below the sheet's top.
void SkillTabSpan(int32_t t, int32_t& top, int32_t& bottom)
{
    top = kSkillTabTop + kSkillTabStep * t;
    // The last tab keeps its bottom pixel, so its box is one pixel taller.
    bottom = t == CSheetSkill::kTabs - 1 ? top + kSkillTabStep : top + kSkillTabStep - 1;
}

} // namespace

// counted grows before the level and next-record checks. Rows hidden by those checks still use up
// scroll positions, while row.row counts only the rows returned. Collection stops at kRows rows.
std::vector<CSheetSkill::Row> CSheetSkill::ShownRows(CPlayerData& pd, int32_t tabIndex, int32_t first)
{
    std::vector<Row> rows;
    int32_t counted = 0;
    for (int i = 0; i < pd.Skills.GetCount() && int32_t(rows.size()) < kRows; ++i)
    {
        const SKILL_DATA* s = pd.Skills.GetAt(i);
        const SKILL_INFO* record = s ? SkillRecordOf(pd, *s) : nullptr;
        if (!record || record->Value19 != tabIndex + 1)
            continue;
        if (counted++ < first)
            continue;
        Row row;
        row.index = uint16_t(i);
        row.skill = s;
        row.record = record;
        row.learned = s->Slot != kNotLearned;
        if (!row.learned)
        {
            // An unlearned skill stays hidden until the player's level reaches its record's
            // SortKey.
            if (pd.Level < record->SortKey)
                continue;
            row.canLearn = pd.SkillPoints >= record->SkillPointCost;
        }
        else if (s->Level < kTopLevel)
        {
            row.next = pd.GameTables.GetSkillInfo(s->SkillId, uint8_t(s->Level + 1));
            if (!row.next)
                continue;
            row.nextShown = row.next->SortKey != 0;
            row.canLearn = ClassMayRaise(pd, *record) && row.nextShown && row.next->SortKey <= pd.Level &&
                           pd.SkillPoints >= row.next->SkillPointCost;
        }
        row.row = int32_t(rows.size());
        rows.push_back(row);
    }
    return rows;
}

// Counts every entry on the tab, including ones ShownRows would hide. The scroll range therefore
// covers them too.
int32_t CSheetSkill::EntriesOnTab(CPlayerData& pd, int32_t tabIndex)
{
    int32_t n = 0;
    for (int i = 0; i < pd.Skills.GetCount(); ++i)
    {
        const SKILL_DATA* s = pd.Skills.GetAt(i);
        const SKILL_INFO* record = s ? SkillRecordOf(pd, *s) : nullptr;
        if (record && record->Value19 == tabIndex + 1)
            ++n;
    }
    return n;
}

CSheetSkill::CSheetSkill()
{
    x = ScreenWidth - 350;
    y = 0;
    width = kWidth;
    height = kHeight;
    visible = 0;
    LoadConfig();
    ClampToScreen();
    CloseButton.Create(x, y, 303, 2, 32, 32, 22, 22, nullptr, "talk1_close_button.tga", 0,
                       CButton::QuarterColumns({0, 1, 2, 2, 3}), nullptr);
}

// The box is freed and the tree closed before the textures are released. The position is saved
// last.
CSheetSkill::~CSheetSkill()
{
    messageBox.reset();
    if (tree)
        tree->Close();
    ReleaseTextures();
    CloseButton.ReleaseSprites();
    SaveConfig();
}

void CSheetSkill::LoadConfig()
{
    ReadPosition("SHEET_SKILL_POS_X", "SHEET_SKILL_POS_Y", 1);
}

void CSheetSkill::SaveConfig()
{
    WritePosition("SHEET_SKILL_POS_X", "SHEET_SKILL_POS_Y");
}

void CSheetSkill::LoadTextures()
{
    LoadTextures(m_owner ? dynamic_cast<CSkillTree*>(m_owner->skillTree.get()) : nullptr);
}

// A null argument keeps the tree already held. Each image is released before loading so a repeated
// call replaces it. Scroll ranges are set only here, from the counts at load time.
void CSheetSkill::LoadTextures(CSkillTree* skillTree)
{
    if (skillTree)
        tree = skillTree;
    Background.Release();
    Background.Load("data/interface", "skill.tga", 512.0f, 512.0f);
    TabImage.Release();
    TabImage.Load("data/interface", "skill_select_button1.tga", 128.0f, 256.0f);
    ActiveTabImage.Release();
    ActiveTabImage.Load("data/interface", "skill_select_button2.tga", 128.0f, 128.0f);
    LevelUpImage.Release();
    LevelUpImage.Load("data/interface", "skill_button.tga", 128.0f, 32.0f);
    for (int32_t t = 0; t < kTabs; ++t)
    {
        CScrollBar& bar = ScrollBars[size_t(t)];
        bar.CreateFlat(x, y, float(kSkillBarX), float(kSkillBarY), 13, float(kSkillBarLength), 13, 13, 1, 0,
                       13, 13, float(kSkillBarLength - 26), "scrollbar.tga", 64, 64, SkillBarCell(0),
                       SkillBarCell(1), SkillBarCell(2), SkillBarCell(3), 0);
        bar.SetRange(float(EntriesOnTab(*ThePlayerData, t)), float(kRows));
    }
    if (FeatureDefined(Feature::SkillTree))
        TreeButton.Create(x, y, 85, 42, 64, 32, 60, 25, nullptr, "skilltree_.tga", 0, FourRowStrip(),
                          nullptr);
}

// A visible skill tree is closed with the sheet.
void CSheetSkill::ReleaseTextures()
{
    if (tree && tree->visible)
        tree->Close();
    Background.Release();
    TabImage.Release();
    ActiveTabImage.Release();
    LevelUpImage.Release();
    for (CScrollBar& bar : ScrollBars)
        bar.ReleaseSprites();
    TreeButton.ReleaseSprites();
}

// press.left is set to kClickSeconds on press and counts down each frame. A release after it
// reaches 0 counts as a long press.
int32_t CSheetSkill::UseSkill(uint16_t index)
{
    skillslot::SkillSlotCall call;
    call.caller = skillslot::SkillCaller::SkillSheet;
    call.first = index;
    call.draggedRow = &draggedRow;
    call.longPress = press.left <= 0.0f;
    return skillslot::UseSkill(index, call);
}

// The scroll value is truncated, and a negative value reads as 0.
int32_t CSheetSkill::FirstShown() const
{
    return std::max(0, int32_t(ScrollBars[size_t(tab)].GetValue()));
}

// A learned skill asks for the next level, and an unlearned one for its own Level. The choice is
// kept in learnSkillId and learnLevel so the box's answer can send it.
void CSheetSkill::Learn(const Row& row)
{
    learnSkillId = row.skill->SkillId;
    learnLevel = row.learned ? uint8_t(row.skill->Level + 1) : row.skill->Level;
    if (WarningMsg)
    {
        messageBox = Make<CMessageBox>(1, 255, 255, 255, GetMsg(kMsgLearnQuestion));
        confirming = true;
        PlayInterfaceSound(kClickSound);
        return;
    }
    // The request goes out with what the click saw; the list changes with the server's answer.
    if (learnSkillId != 0)
        SendSkill_Learn(learnSkillId, learnLevel);
    learnSkillId = 0;
    learnLevel = 0;
}

void CSheetSkill::SelectTab(int32_t t)
{
    // The last tab opens only when Grow is non-zero. Otherwise an information box opens, and
    // confirming is false so its answer sends nothing.
    if (t < kTabs - 1 || ThePlayerData->Grow != 0)
        tab = t;
    else
    {
        messageBox = Make<CMessageBox>(0, 255, 255, 255, GetMsg(kMsgTabRefused));
        confirming = false;
    }
    PlayInterfaceSound(kClickSound);
}

// Answer 0 means the box is still open. Only a confirmed yes for a non-zero skill id sends the
// request, and any answer clears the pending learn.
int32_t CSheetSkill::ProcessMessageBox()
{
    const int32_t answer = messageBox->Process();
    if (answer == 0)
        return 1;
    if (confirming && answer == 1 && learnSkillId != 0)
        SendSkill_Learn(learnSkillId, learnLevel);
    messageBox.reset();
    learnSkillId = 0;
    learnLevel = 0;
    return 1;
}

int32_t CSheetSkill::Process()
{
    if (!visible)
        return 0;
    const bool treeShown = FeatureDefined(Feature::SkillTree) && ThePlayerData->Class == kTreeClass;
    // The tree button is checked before the message box, so it works even while a box is open.
    if (treeShown && TreeButton.Update(x, y) && tree && !tree->visible)
    {
        if (m_owner)
            m_owner->BringToFront(tree);
        tree->Open();
    }
    if (messageBox)
        return ProcessMessageBox();

    CScrollBar& bar = ScrollBars[size_t(tab)];
    // The wheel scrolls the current tab's bar anywhere over the sheet.
    bar.SetWheelArea(x, y, width, height, 0, float(kSkillWheelUnit));
    if (bar.Update(x, y) & CScrollBar::WheelMoved)
        return 1;

    const UiMouseState mouse = UiMouse();
    // The release path runs only while a row is held and the left button has come up.
    if (draggedRow != kNoRow && mouse.left == kReleased)
        return ProcessRelease();
    return ProcessPress();
}

int32_t CSheetSkill::ProcessPress()
{
    // The press timer counts down to 0 every frame, whether or not anything is clicked.
    press.left = std::max(press.left - FrameElapsed, 0.0f);
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        for (const Row& row : ShownRows(*ThePlayerData, tab, FirstShown()))
        {
            // Within each row, the learn button is tested before the skill icon.
            const int32_t top = y + kRowHeight * row.row;
            if (row.canLearn && SkillInside(mouse.x, mouse.y, x + 278, top + 84, 22, 22))
            {
                Learn(row);
                return 1;
            }
            if (!SkillInside(mouse.x, mouse.y, x + 46, top + 78, 32, 32))
                continue;
            if (ThePlayerData->IsBusy())
            {
                // While the player is busy, the press is refused with a system message and the
                // method returns 0.
                PrintSystemMessage(kMsgBusy, kSkillRefusalType);
                return 0;
            }
            // A passive skill is never pressed: it can be neither used nor dragged.
            if (row.learned && row.record->TargetKind != 0)
            {
                // Records the time and the icon's corner. The release must fall inside that same
                // 32-pixel square.
                press = {kClickSeconds, x + 46, top + 78};
                draggedRow = uint8_t(row.index);
            }
            return 1;
        }
        // Tabs are hit only in the 25-pixel strip along the left edge.
        for (int32_t t = 0; t < kTabs; ++t)
        {
            int32_t top = 0, bottom = 0;
            SkillTabSpan(t, top, bottom);
            if (mouse.x >= x && mouse.x <= x + kSkillTabHitWidth && mouse.y >= y + top &&
                mouse.y <= y + bottom)
            {
                SelectTab(t);
                return 1;
            }
        }
    }
    if (CloseButton.Update(x, y))
    {
        DragMove();
        visible = 0;
        ReleaseTextures();
        return 1;
    }
    // Fresh clicks on the close button or the tab's bar are taken here so they do not start a
    // window drag.
    if (mouse.FreshPress() && (CloseButton.IsMouseOver(0) || ScrollBars[size_t(tab)].IsMouseOverArea(0)))
        return 1;
    return DragMove();
}

int32_t CSheetSkill::ProcessRelease()
{
    const UiMouseState mouse = UiMouse();
    // Inside the held icon, a use result of 0 or 1 returns at once and leaves draggedRow set. Any
    // other result, or a release elsewhere, clears it.
    if (SkillInside(mouse.x, mouse.y, press.x, press.y, 32, 32))
    {
        const int32_t used = UseSkill(draggedRow);
        if (used == 0)
            return 0;
        if (used == 1)
            return 1;
    }
    draggedRow = kNoRow;
    return 1;
}
