/*
 * Draws the panel for the selected target. Render picks a drawer by the player data's target kind.
 * Each drawer looks the target up in the world and returns false when the target should be
 * dropped, and DrawBar keeps one trailing bar tied to the last target id. Process runs the scout
 * panel's show-then-fade cycle on the four StateValue fields, timed from Reset's timestamp and
 * target. DrawScoutPanel reads the fade that Process leaves. The window's position is read from
 * config on construction and written back on destruction.
 */
#include "ui/hud/CStatusInfoBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/HudBars.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kInfoBarFolder = "data/interface";
// This is the service region whose percentages print as whole numbers.
constexpr int32_t kWholePercentRegion = 7;
constexpr int32_t kGradeMessage = 470;
constexpr int32_t kGroundItemMessage = 5289;
constexpr int32_t kCharacterStateMessage = 5290; // state codes 4, 5, 6
// A cooldown entry with this level is an item effect, so no skill record is looked up for it.
constexpr uint8_t kItemEffectLevel = 100;
constexpr uint8_t kHarmfulKind = 3;
constexpr uint8_t kSecondsUnit = 1;
// This SelectedTarget value means no target. Render stops before drawing any target when it holds.
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
constexpr GfxColour kInfoWhite = 0xFFFFFFFF;

enum TargetKindValue : uint32_t
{
    TargetMonster = 0,
    TargetGroundItem = 1,
    TargetCharacter = 2,
    TargetNpc = 3,
};

} // namespace

CStatusInfoBar::CStatusInfoBar()
{
    visible = 1;
    x = 256;
    y = 0;
    width = 180;
    height = 45;
    background.Load(kInfoBarFolder, "enemy_bar_bg.tga", 256, 64);
    highlight.Load(kInfoBarFolder, "enemy_bar_bg_light.tga", 256, 64);
    bar.Load(kInfoBarFolder, "enemy_bar.tga", 256, 16);
    elements.Load(kInfoBarFolder, "enemy_elemental.tga", 128, 32);
    scoutPanel.Load(kInfoBarFolder, "Scout.tga", 256, 64);
    digits.Load(kInfoBarFolder, "count.tga", 512, 32);
    LoadConfig();
    ClampToScreen();
}

CStatusInfoBar::~CStatusInfoBar()
{
    SaveConfig();
}

void CStatusInfoBar::LoadConfig()
{
    ReadPosition("STATUSINFOBAR_POS_X", "STATUSINFOBAR_POS_Y", 1);
}

void CStatusInfoBar::SaveConfig()
{
    WritePosition("STATUSINFOBAR_POS_X", "STATUSINFOBAR_POS_Y");
}

void CStatusInfoBar::Reset()
{
    // Stamps the start of the 8-second show window and remembers which target the report is about.
    // Any later change of target starts the fade at once.
    scoutStart = platform::GetTickCount();
    const CCharacter* own = GetOwnCharacter();
    scoutedTarget = own ? own->SelectedTarget : kNoTarget;
}

int32_t CStatusInfoBar::Process()
{
    // Dragging is returned as 1 and doesn't stop the scout update below.
    const int32_t dragged = DragMove() ? 1 : 0;
    CPlayerData* pd = ThePlayerData;
    if (pd->StateValueD)
    {
        const CCharacter* own = GetOwnCharacter();
        const uint32_t target = own ? own->SelectedTarget : kNoTarget;
        scoutState = 1;
        // The tick difference is unsigned. State 1 is decided again every frame, so the panel
        // stays opaque until 8000 ms pass or the target changes.
        if (platform::GetTickCount() - scoutStart > kScoutMs || target != scoutedTarget)
            scoutState = 2;
        if (scoutState == 1)
            scoutFade = 1.0f;
        else
        {
            // From 1.0, the fade goes below zero only after more than 2 units of FrameElapsed.
            // This check runs before the frame's decrement, so the clearing lands one frame later.
            // Clearing StateValueD hides the panel and removes the report's element from Render.
            if (scoutFade < 0.0f)
            {
                scoutState = 0;
                pd->StateValueA = 0;
                pd->StateValueB = 0;
                pd->StateValueC = 0;
                pd->StateValueD = 0;
            }
            scoutFade -= 0.5f * FrameElapsed;
        }
    }
    return dragged;
}

void CStatusInfoBar::FormatMonsterPercent(char* out, size_t size, int32_t current, int32_t maximum,
                                          bool wholeNumbers)
{
    // Exact equality, 0 of 0 included, prints full. Any other value is capped at 99.9, so a
    // monster short of full never reads 100.
    if (current == maximum)
    {
        std::snprintf(out, size, "%s", wholeNumbers ? "100%" : "100.0%");
        return;
    }
    float p = 0.0f;
    // For example, 1 of 3 gives 33.33%, or 33% in whole numbers because the cast truncates. A
    // non-positive current or maximum gives 0.
    if (current > 0 && maximum > 0)
        p = float(double(current) / double(maximum) * 100.0);
    if (p > 99.9f)
        p = 99.9f;
    if (wholeNumbers)
        std::snprintf(out, size, "%d%%", int32_t(p));
    else
        std::snprintf(out, size, "%.2f%%", double(p));
}

void CStatusInfoBar::DrawScoutPanel()
{
    const CPlayerData* pd = ThePlayerData;
    if (!pd->StateValueD)
        return;
    const float fade = std::clamp(scoutFade, 0.0f, 1.0f);
    // Alpha is the top byte. A fade of 0.5 gives the panel 128 by rounding and the text 127 by
    // truncation.
    const GfxColour panelColour = (uint32_t(std::lround(fade * 255.0f)) << 24) | 0x00FFFFFFu;
    const GfxColour textColour = (uint32_t(fade * 255.0f) << 24) | 0x00C8C8FFu;
    const uint8_t grade = pd->StateValueC;
    int32_t px = 0, py = 0, lx = 0, ly = 0, gx = 0, gy = 0;
    if (FeatureDefined(Feature::TargetNotice))
    {
        // With the notice feature, the panel sits right of the bar when 163 pixels fit before the
        // screen edge, and left otherwise. Without the feature it goes below the bar, or above
        // when the bar is within 113 pixels of the bottom.
        if (x + width < ScreenWidth - 163)
        {
            px = x + width + 5, py = y;
            lx = x + width + 79, ly = y + 14;
            gx = x + width + (grade == 3 ? 70 : 80), gy = y + 35;
        }
        else
        {
            px = x - 163, py = y;
            lx = x - 89, ly = y + 14;
            gx = x - width + (grade == 3 ? 80 : 90), gy = y + 35;
        }
    }
    else if (y < ScreenHeight - 113)
    {
        px = x + 32, py = y + 47;
        lx = x + 106, ly = y + 61;
        gx = x + 97, gy = y + 82;
    }
    else
    {
        px = x + 32, py = y - 64;
        lx = x + 106, ly = y - 50;
        gx = x + 97, gy = y - 29;
    }
    scoutPanel.DrawTinted(panelColour, float(px), float(py));
    TheRenderer.DrawTextF(lx, ly, textColour, 0, "%3d", int32_t(pd->StateValueB));
    // Grades 0 to 3 map to messages 470 to 473; higher grades draw no text.
    if (grade <= 3)
        TheRenderer.DrawTextF(gx, gy, textColour, 0, "%s", GetMsg(kGradeMessage + grade));
}

void CStatusInfoBar::DrawBar(uint32_t id, int32_t exact)
{
    // A new target starts its trail at its own width, so it doesn't shrink down from the previous
    // target's bar.
    if (trailTarget != id)
    {
        trailTarget = id;
        barTrail = float(exact);
    }
    else if (barTrail > float(exact))
        barTrail -= 60.0f * FrameElapsed;
    else
        barTrail = float(exact);
    // The trail falls 60 per unit of FrameElapsed toward the bar and jumps up at once when the bar
    // grows. The texture span ends at exact/256, the width the bar image was loaded with, so one
    // texel maps to one pixel.
    const float u1 = float(exact) / 256.0f;
    // The trail is drawn first and partly transparent, so the opaque bar covers all of it except
    // the part beyond the current width.
    bar.DrawPart(0x77FFFFFF, float(x + 41), float(y + 37), float(int32_t(barTrail)), 16.0f, 0.0f, u1, 0.0f,
                 1.0f);
    bar.DrawPart(0xFFFFFFFF, float(x + 41), float(y + 37), float(exact), 16.0f, 0.0f, u1, 0.0f, 1.0f);
}

void CStatusInfoBar::DrawName(const char* name, size_t size, GfxColour colour)
{
    hudbars::DrawCentredName(x + 102, y + 18, colour, name, size);
}

bool CStatusInfoBar::DrawMonster(uint32_t id, int32_t& element)
{
    const CCharacter* own = GetOwnCharacter();
    const CMonster* m = TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr;
    // A missing or faded monster, or one in Action 4, is reported as gone so that Render drops the
    // target.
    if (!m || m->IsFadedOut() || m->Action == 4)
        return false;
    const float dx = m->Position[0] - own->Position[0], dy = m->Position[1] - own->Position[1],
                dz = m->Position[2] - own->Position[2];
    // This is the straight-line distance over all three axes. Beyond kTargetRange the target is
    // dropped as well.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kTargetRange)
        return false;
    const int32_t maximum = m->EnergyMax, current = m->Energy;
    // HP is clamped to 0..maximum, so both the bar width and the GM text stay in that range.
    const int32_t shown = std::max(0, std::min(current, maximum));
    DrawBar(id, hudbars::BarWidth(double(shown), double(maximum), double(kMonsterBarLength)));
    const bool gm = ThePlayerData->IsGM;
    const bool details = TheWorldMgr->GmDisplayToggle != 0;
    if (details && gm)
        TheRenderer.DrawTextF(x + 78, y + 37, kInfoWhite, 0, "%d / %d", shown, maximum);
    const MONSTER_INFO* record = m->Record();
    if (record && record->Name)
        DrawName(record->Name, std::strlen(record->Name), ThePlayerData->GetLevelDiffColor(record->Value0));
    // Percentages show for special monsters under one feature, or for every monster under the
    // other. They never show for a GM with the detail toggle on, because the exact numbers take
    // their place.
    const bool percent = (FeatureDefined(Feature::PercentForSpecial) && !details && m->IsSpecialKind()) ||
                         FeatureDefined(Feature::Percent);
    if (percent && !(gm && details))
    {
        char text[32];
        FormatMonsterPercent(text, sizeof(text), current, maximum, ServiceRegion == kWholePercentRegion);
        GfxDevice* device = TheRenderer.Device();
        if (device)
            device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        hudbars::DrawDigitText(digits, x + 90, y + 37, text, true);
    }
    // Without a record, the element stays as Render passed it in.
    if (record)
        element = record->Value4;
    return true;
}

bool CStatusInfoBar::DrawCharacter(uint32_t id)
{
    const CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
    if (!c)
        return false;
    // The shown HP is bounded by max HP. Characters use the 139-pixel bar, while monsters use the
    // 140-pixel one.
    const uint32_t maximum = uint32_t(c->HpMax), shown = std::min(uint32_t(c->Hp), maximum);
    DrawBar(id, hudbars::BarWidth(double(shown), double(maximum), double(kOtherBarLength)));
    // State codes 4 to 6 replace the name with messages 5290 to 5292 in a fixed colour and skip
    // the faction colouring.
    if (c->StateCode >= 4 && c->StateCode <= 6)
    {
        const char* state = GetMsg(kCharacterStateMessage + c->StateCode - 4);
        DrawName(state, std::strlen(state), 0xFFFFFF00);
        return true;
    }
    GfxColour colour = 0xFFFF0000;
    const bool transformed = c->VehicleModel && c->VehicleKind == 0;
    const uint8_t ownFaction = ThePlayerData->Faction;
    // EnteredArriving takes precedence over the white used for a transformed or same-faction
    // character. Anyone else keeps the default colour.
    if (c->EnteredArriving)
        colour = 0xFF0000FF;
    else if (transformed || c->Faction == ownFaction)
        colour = kInfoWhite;
    // The name is a fixed array, so its size bounds the text instead of strlen.
    DrawName(c->Name, sizeof(c->Name), colour);
    return true;
}

bool CStatusInfoBar::DrawNpc(uint32_t id)
{
    const CNpc* npc = TheWorldMgr ? TheWorldMgr->GetNpc(id) : nullptr;
    if (!npc)
        return false;
    // The world keeps no health for NPCs: their bar stays empty.
    DrawBar(id, 0);
    DrawName(npc->Name, sizeof(npc->Name), kInfoWhite);
    return true;
}

void CStatusInfoBar::DrawTargetEffects(uint32_t id, uint32_t kind)
{
    CPlayerData* pd = ThePlayerData;
    // Effects show only with the feature on, a non-empty cooldown list, and an owner matching this
    // target: owner kind 2 for monsters, 1 for characters. NPCs and ground items never match.
    if (!FeatureDefined(Feature::TargetNotice) || pd->SkillCooldowns.empty())
        return;
    const bool matches = (pd->SkillCooldownOwnerKind == 2 && kind == TargetMonster) ||
                         (pd->SkillCooldownOwnerKind == 1 && kind == TargetCharacter);
    if (!matches || pd->SkillCooldownOwnerId != int32_t(id))
        return;
    const UiMouseState mouse = UiMouse();
    int32_t ix = x + 40, iy = y + 54;
    bool hovered = false;
    uint32_t hoveredSeconds = 0;
    // Icons are 16 pixels on an 18-pixel pitch. After the icon at offset 126 the next would be at
    // 144, past 140, so each row holds 8 icons.
    for (SKILL_COOLDOWN& e : pd->SkillCooldowns)
    {
        TickCountdown(e.Duration, e.StartTick);
        bool harmful = false;
        uint32_t seconds = 0;
        // Item effects are always marked harmful and store milliseconds. For skills, the record's
        // HoursFlag says whether Duration is already in seconds. Entries without a record are
        // skipped and take no place in the row.
        if (e.Level == kItemEffectLevel)
        {
            harmful = true;
            seconds = e.Duration / 1000;
        }
        else
        {
            const SKILL_INFO* record = pd->GameTables.GetSkillInfo(e.SkillId, e.Level);
            if (!record)
                continue;
            harmful = record->TargetKind == kHarmfulKind;
            seconds = record->HoursFlag == kSecondsUnit ? e.Duration : e.Duration / 1000;
        }
        CInfoBox::DrawSkillIconSized(0xFFFFFFFF, ix, iy, e.SkillId, e.Level, 16, 16);
        if (harmful)
            DrawColorBox(pd->Highlight.colour, ix, iy, 16, 16);
        // The hit test includes the edges. Each hit overwrites the info box's skill, so if several
        // icons matched, the last one would win.
        if (ix <= mouse.x && mouse.x <= ix + 16 && iy <= mouse.y && mouse.y <= iy + 16)
        {
            hovered = true;
            effectInfo.shown = 1;
            effectInfo.skillId = e.SkillId;
            effectInfo.skillLevel = e.Level;
            hoveredSeconds = seconds;
        }
        ix += 18;
        if (ix > x + 40 + 140)
        {
            ix = x + 40;
            iy += 18;
        }
    }
    if (!hovered)
        return;
    // For example, 90061 seconds shows as 1 day, 1 hour, 1 minute, 1 second. A zero duration falls
    // back to the plain skill info.
    if (hoveredSeconds != 0)
        effectInfo.ShowBuffInfo(int32_t(hoveredSeconds / 86400), int32_t(hoveredSeconds % 86400 / 3600),
                                int32_t(hoveredSeconds % 3600 / 60), int32_t(hoveredSeconds % 60));
    else
        effectInfo.ShowSkillInfo();
}

void CStatusInfoBar::Render()
{
    // Cleared every frame, so the info box shows only while an icon is hovered in this frame.
    effectInfo.shown = 0;
    background.Draw(float(x), float(y));
    DrawScoutPanel();
    const CPlayerData* pd = ThePlayerData;
    // The scout report's element is the default; a monster with a record replaces it.
    int32_t element = pd->StateValueD ? int32_t(pd->StateValueA) : 0;
    CCharacter* own = GetOwnCharacter();
    // Without a target, only the background and scout panel draw, and no element icon.
    if (!own || own->SelectedTarget == kNoTarget)
        return;
    const uint32_t id = own->SelectedTarget;
    const uint32_t kind = pd->TargetKind;
    bool kept = true;
    switch (kind)
    {
    case TargetMonster:
        kept = DrawMonster(id, element);
        break;
    // A ground item needs no lookup and is always kept.
    case TargetGroundItem:
    {
        const char* item = GetMsg(kGroundItemMessage);
        DrawName(item, std::strlen(item), kInfoWhite);
    }
    break;
    case TargetCharacter:
        kept = DrawCharacter(id);
        break;
    case TargetNpc:
        kept = DrawNpc(id);
        break;
    default:
        break;
    }
    if (kept)
        DrawTargetEffects(id, kind);
    else
        own->SelectedTarget = kNoTarget; // gone, dead, faded or out of range: dropped
    // The element image holds four 32-pixel icons side by side. Element 5 wraps to (5-1)%4 = 0,
    // the first quarter, the same icon as element 1.
    if (element > 0)
    {
        const float quarter = float((element - 1) % 4);
        elements.DrawPart(0xFFFFFFFF, float(x), float(y + 6), 32.0f, 32.0f, quarter * 0.25f,
                          quarter * 0.25f + 0.25f, 0.0f, 1.0f);
    }
}
