// The skill sheet's drawing: tabs, rows, tooltips and the dragged icon.

#include <cstdio>

#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/sheets/CSheetSkill.h"

using namespace uihelpers;

namespace
{

// White leaves an image or text as it is; light red marks a requirement the character does not
// meet, and grey draws the icon of a skill not yet learned.
constexpr GfxColour kRowWhite = 0xFFFFFFFFu, kRowLightRed = 0xFFFF6464u, kRowGrey = 0xFF404040u;
// The sweep covers the cooldown part of a learned icon, the veil lies over an icon being pressed,
// and the drag tint colours the icon that follows the cursor.
constexpr GfxColour kRowSweep = 0xA0000000u, kRowPressVeil = 0x50FFFFFFu, kRowDragTint = 0x7FFFFFFFu;
// Message numbers passed to GetMsg: the required-level label, the level word and the points word,
// the last shared by each row and the sheet's point total.
constexpr int32_t kMsgRequired = 5249, kMsgLevel = 5065, kMsgPoints = 480;
// The level-up image's four 32 x 32 states.
constexpr int32_t kLevelUpEnabled = 0, kLevelUpHovered = 1, kLevelUpPressed = 2, kLevelUpDisabled = 3;

// Both edges count as inside, so a box of width 32 at left 100 accepts mx from 100 through 132.
bool RowInside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t width, int32_t height)
{
    return mx >= left && mx <= left + width && my >= top && my <= top + height;
}

// True on the frame the button goes down and on every frame it stays down, so the pressed look
// starts at once.
bool LeftHeld(const UiMouseState& mouse)
{
    return mouse.left == kPressed || mouse.left == CInput::Held;
}

// The required-level line and the points line of a record, light red where the character falls
// short.
void DrawRequirements(const CPlayerData& pd, const SKILL_INFO& record, int32_t tx, int32_t ty, int32_t px)
{
    // The 128-byte buffer means snprintf cuts a long message text short instead of writing past
    // it.
    char line[128];
    std::snprintf(line, sizeof line, "%s : %s %2d", GetMsg(kMsgRequired), GetMsg(kMsgLevel),
                  int(record.SortKey));
    // SortKey is drawn and compared as the required level: a level-20 character facing 25 sees
    // this line in light red.
    TheRenderer.DrawTextSmall(tx, ty, pd.Level < record.SortKey ? kRowLightRed : kRowWhite, line);
    std::snprintf(line, sizeof line, "%s %2d", GetMsg(kMsgPoints), int(record.SkillPointCost));
    TheRenderer.DrawTextSmall(px, ty, pd.SkillPoints < record.SkillPointCost ? kRowLightRed : kRowWhite,
                              line);
}

} // namespace

// Tabs stack 62 pixels apart from y + 70, and tab t takes the t-th quarter of the image across:
// tab 2 uses u 0.5 to 0.75.
void CSheetSkill::RenderTabs()
{
    const UiMouseState mouse = UiMouse();
    for (int32_t t = 0; t < kTabs; ++t)
    {
        const int32_t ty = y + 70 + 62 * t;
        const float u0 = float(t) * 0.25f, u1 = float(t + 1) * 0.25f;
        if (t == tab)
        {
            // The active tab uses its own image, 2 pixels to the right, with its full height and
            // no hover look.
            ActiveTabImage.DrawPart(kRowWhite, float(x + 2), float(ty), 32.0f, 128.0f, u0, u1, 0.0f, 1.0f);
            continue;
        }
        const bool hovered = RowInside(mouse.x, mouse.y, x, ty, 25, 61);
        // The inactive image holds two looks stacked: the top half normally, the bottom half while
        // the pointer is over the 25 x 61 tab.
        TabImage.DrawPart(kRowWhite, float(x), float(ty), 32.0f, 128.0f, u0, u1, hovered ? 0.5f : 0.0f,
                          hovered ? 1.0f : 0.5f);
    }
}

void CSheetSkill::RenderRow(CPlayerData& pd, const Row& row)
{
    const UiMouseState mouse = UiMouse();
    // Rows are 43 pixels apart; row 3 has its top at y + 129, and the row's parts sit 78 to 106
    // pixels below that top.
    const int32_t top = y + kRowHeight * row.row;
    const SKILL_DATA& skill = *row.skill;

    // The level-up button stays disabled unless the row can be learned; pressed needs the pointer
    // on it and the left button down.
    int32_t state = kLevelUpDisabled;
    if (row.canLearn)
        state = RowInside(mouse.x, mouse.y, x + 278, top + 84, 22, 22)
                    ? (LeftHeld(mouse) ? kLevelUpPressed : kLevelUpHovered)
                    : kLevelUpEnabled;
    // The state picks a quarter of the image across: pressed (2) draws u 0.5 to 0.75.
    LevelUpImage.DrawPart(kRowWhite, float(x + 278), float(top + 84), 32.0f, 32.0f, float(state) * 0.25f,
                          float(state + 1) * 0.25f, 0.0f, 1.0f);

    const int32_t ix = x + 46, iy = top + 78;
    if (!row.learned)
        CInfoBox::DrawSkillIcon(kRowGrey, ix, iy, skill.SkillId, skill.Level, 1);
    else
    {
        CInfoBox::DrawSkillIcon(kRowWhite, ix, iy, skill.SkillId, skill.Level, 1);
        DrawCooldownSweep32(kRowSweep, ix, iy, skill.Cooldown, skill.CooldownLeft);
    }

    // With nextShown the name and requirements come from the next level's record, so a learned
    // level-3 skill shows what level 4 needs.
    const SKILL_INFO& shownRecord = row.nextShown ? *row.next : *row.record;
    TheRenderer.DrawTextBold(x + 88, top + 81, kRowWhite, shownRecord.Name ? shownRecord.Name : "");
    // A learned row that does not show its next level draws only its name, without requirement
    // lines.
    if (!row.learned || row.nextShown)
        DrawRequirements(pd, shownRecord, x + 88, top + 97, x + 190);

    // Hovering the text shows the tooltip for the level the text describes, one above the learned
    // level when nextShown.
    if (RowInside(mouse.x, mouse.y, x + 106, iy, 170, 32))
    {
        info.shown = 1;
        info.skillId = skill.SkillId;
        info.skillLevel = row.nextShown ? uint8_t(skill.Level + 1) : skill.Level;
    }
    // Hovering the icon always shows the learned level; the veil appears only while the press
    // timer runs, the button is down and the record's TargetKind is not 0.
    if (RowInside(mouse.x, mouse.y, ix, iy, 32, 32))
    {
        info.shown = 1;
        info.skillId = skill.SkillId;
        info.skillLevel = skill.Level;
        if (press.left > 0.0f && LeftHeld(mouse) && row.record->TargetKind != 0)
            DrawColorBox(kRowPressVeil, ix, iy, 32, 32);
    }
}

void CSheetSkill::RenderDragged()
{
    const UiMouseState mouse = UiMouse();
    // Leaving the pressed icon ends the click: the release will not use the skill.
    if (!RowInside(mouse.x, mouse.y, press.x, press.y, 32, 32))
        press.left = 0.0f;
    // While the timer still runs the press may end as a click, so nothing follows the cursor yet.
    if (press.left > 0.0f)
        return;
    // draggedRow is read as a skill-list index; one past the list's count draws nothing.
    const SKILL_DATA* skill =
        draggedRow < ThePlayerData->Skills.GetCount() ? ThePlayerData->Skills.GetAt(draggedRow) : nullptr;
    if (skill)
        CInfoBox::DrawSkillIcon(kRowDragTint, mouse.x - 16, mouse.y - 16, skill->SkillId, skill->Level, 1);
}

void CSheetSkill::Render()
{
    if (!visible)
        return;
    Background.Draw(float(x), float(y));
    RenderTabs();
    // Cleared every frame so only a row hovered in this frame sets the tooltip.
    info.shown = 0;
    CPlayerData* pd = ThePlayerData;
    // Rows are rebuilt from the player data on each frame, so a list change from the server shows
    // on the next one.
    for (const Row& row : ShownRows(*pd, tab, FirstShown()))
        RenderRow(*pd, row);

    char points[64];
    std::snprintf(points, sizeof points, "%3d %s", int(pd->SkillPoints), GetMsg(kMsgPoints));
    TheRenderer.DrawTextF(x + 245, y + 49, kRowWhite, 0, "%s", points);
    // Each tab has its own scroll bar; only the current tab's is drawn.
    ScrollBars[size_t(tab)].Render(x, y);
    CloseButton.Render(x, y);
    if (messageBox)
        messageBox->Render();
    // The tree button appears only with the skill-tree feature and class kTreeClass.
    if (FeatureDefined(Feature::SkillTree) && pd->Class == kTreeClass)
        TreeButton.Render(x, y);

    // No tooltip while a row is dragged; the dragged icon is drawn instead.
    if (draggedRow == kNoRow)
    {
        if (info.shown)
            info.ShowSkillInfo();
    }
    else
        RenderDragged();
}
