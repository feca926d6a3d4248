/*
 * Draws one group of a union party as rows holding each member's bars, level, name, class icon,
 * leader mark and effect icons, plus five group-select buttons when the group-choice feature is
 * defined. With that feature the shown group is the player's chosen one, set by button or key
 * chord; otherwise it is the player's own group, and a row's slot is group * kRows + row. Process
 * keeps visibility in step with the player data's readiness, handles group selection, and turns a
 * raid button press over a row into a slot selection. Render records the hovered effect while
 * drawing rows and shows that skill's info once all rows are drawn.
 */
#include "ui/hud/CUnionPartyGroup.h"

#include <algorithm>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/HudBars.h"
#include "ui/hud/RaidWindowShared.h"

namespace
{

constexpr const char* kGroupFolder = "data/interface";
constexpr uint8_t kGroupKeyF = 0x21;
constexpr uint8_t kGroupKeyFirst = 0x06; // 5; 6 to 9 follow
constexpr uint8_t kGroupItemEffectLevel = 100;
constexpr uint8_t kGroupHarmfulKind = 3;

bool GroupChoice()
{
    return FeatureDefined(Feature::GroupChoice);
}

} // namespace

CUnionPartyGroup::CUnionPartyGroup()
{
    x = 25;
    y = 150;
    width = kPanelWidth;
    height = kRowHeight;
    visible = 0;
    rows.Load(kGroupFolder, "party.tga", 256, 128);
    bars.Load(kGroupFolder, "party_graph.tga", 2, 32);
    // Buttons sit 24 pixels apart from x + 20 and draw 24 x 23; button 1 takes u 0.125 to 0.25.
    for (size_t i = 0; i < groupButtons.size(); ++i)
    {
        // Column i of the image; rows of a quarter height: normal, hover, pressed twice, disabled.
        static constexpr int32_t kRowOf[5] = {0, 1, 2, 2, 3};
        CButton::UvTable uv{};
        for (size_t s = 0; s < 5; ++s)
        {
            uv[s * 4] = float(i) * 32.0f / 256.0f;
            uv[s * 4 + 1] = float(i + 1) * 32.0f / 256.0f;
            uv[s * 4 + 2] = float(kRowOf[s]) * 0.25f;
            uv[s * 4 + 3] = float(kRowOf[s] + 1) * 0.25f;
        }
        groupButtons[i].Create(x, y, 20 + 24 * int32_t(i), 7, 32, 32, 24, 23, nullptr, "union_select.tga", 1,
                               uv, nullptr);
    }
    // The icon and mark images come from the shared cache and are released to it in the
    // destructor.
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        classIcons = cache->Acquire("party_icon.tga");
        leaderMarks = cache->Acquire("union_party_mark.tga");
    }
}

CUnionPartyGroup::~CUnionPartyGroup()
{
    for (CButton& b : groupButtons)
        b.ReleaseSprites();
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        cache->Release(classIcons);
        cache->Release(leaderMarks);
    }
}

void CUnionPartyGroup::SelectGroup(int32_t group)
{
    // The unsigned cast rejects negative groups and those above 4 in one test; the chosen group's
    // button is disabled and every other button enabled.
    if (uint32_t(group) > 4)
        return;
    for (size_t i = 0; i < groupButtons.size(); ++i)
        groupButtons[i].Enable(int32_t(i) != group);
    ThePlayerData->UnionSelectedGroup = group;
}

int32_t CUnionPartyGroup::ShownGroup()
{
    const CPlayerData* pd = ThePlayerData;
    return GroupChoice() ? pd->UnionSelectedGroup : pd->UnionGroup;
}

int32_t CUnionPartyGroup::RowsTop() const
{
    // With the group buttons shown, the rows move down by the buttons' height.
    return GroupChoice() ? y + kButtonsHeight : y;
}

bool CUnionPartyGroup::IsMouseOverPressed()
{
    const UiMouseState mouse = UiMouse();
    const int64_t top = RowsTop();
    return raidui::AnyButtonBusy() && x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + kPanelWidth &&
           top <= mouse.y && int64_t(mouse.y) <= top + 6 * kRowHeight;
}

int32_t CUnionPartyGroup::SlotAt(int32_t mx, int32_t my) const
{
    const int32_t group = ShownGroup();
    // No group (-1) or an x beyond the panel yields -1; otherwise the first row whose span holds
    // my wins, so a y on a shared edge belongs to the upper row.
    if (uint32_t(group) > 4 || mx < x || int64_t(mx) > int64_t(x) + kPanelWidth)
        return -1;
    const int64_t top = RowsTop();
    for (int32_t r = 0; r < raidui::kRows; ++r)
    {
        const int64_t rowTop = top + int64_t(kRowHeight) * r;
        if (rowTop <= my && my <= rowTop + kRowHeight)
            return group * raidui::kRows + r;
    }
    return -1;
}

int32_t CUnionPartyGroup::Process()
{
    const CPlayerData* pd = ThePlayerData;
    // Visibility follows readiness every frame; while the union state is nonzero nothing else is
    // handled.
    visible = pd->UnionUiReady ? 1 : 0;
    if (pd->UnionUiState || !pd->UnionUiReady)
        return 0;
    bool buttonFired = false;
    if (GroupChoice())
    {
        // The keys belong to a text field while one is being typed in.
        const SKeyboard* keys = TheInput ? TheInput->Keyboard() : nullptr;
        const auto held = [keys](uint8_t code)
        { return keys->IsKeyDown(code) && !TheInput->KeyTypedIntoField(code); };
        // The chord is ignored while text is being entered; the lowest held group key wins.
        if (keys && !TheInput->textEntryActive && held(kGroupKeyF))
            for (int32_t g = 0; g < 5; ++g)
                if (held(uint8_t(kGroupKeyFirst + g)))
                {
                    SelectGroup(g);
                    break;
                }
        // buttonFired keeps the click that chose a group from also selecting a slot below.
        for (size_t i = 0; i < groupButtons.size(); ++i)
            if (groupButtons[i].Update(x, y))
            {
                SelectGroup(int32_t(i));
                buttonFired = true;
            }
    }
    // The height covers six rows so that DragMove treats the whole panel as the window.
    height = 6 * kRowHeight;
    if (raidui::PressedButton() != 0 && !buttonFired)
    {
        const UiMouseState mouse = UiMouse();
        if (const int32_t slot = SlotAt(mouse.x, mouse.y); slot >= 0)
            raidui::SelectSlot(slot);
    }
    return DragMove();
}

void CUnionPartyGroup::DrawEffect(int32_t top, int32_t place, uint16_t skillId, uint8_t level, bool harmful)
{
    // Effects fill two rows of five, 19 pixels apart from x + 146: place 7 lands at x + 184, top +
    // 26.
    const int32_t px = place < 5 ? x + 146 + 19 * place : x + 146 + 19 * (place - 5);
    const int32_t py = place < 5 ? top + 7 : top + 26;
    CInfoBox::DrawSkillIconSized(0xFFFFFFFF, px, py, skillId, level, 16, 16);
    if (harmful)
        DrawColorBox(ThePlayerData->Highlight.colour, px, py, 16, 16);
    const UiMouseState mouse = UiMouse();
    // The last icon drawn under the cursor is recorded; Render clears the record each frame before
    // drawing.
    if (px <= mouse.x && mouse.x <= px + 16 && py <= mouse.y && mouse.y <= py + 16)
    {
        effectInfo.shown = 1;
        effectInfo.skillId = skillId;
        effectInfo.skillLevel = level;
    }
}

void CUnionPartyGroup::DrawRow(int32_t top, int32_t slot)
{
    CPlayerData& pd = *ThePlayerData;
    // The target's row uses the lower half of the rows image.
    const float v0 = slot >= 0 && slot == pd.UnionTargetSlot ? 0.5f : 0.0f;
    const GfxColour back = raidui::IsRaidMemberOutOfRange(slot) ? raidui::ColourOf(1.0f, 1.0f, 0.7f, 0.7f)
                                                                : GfxColour(0xFFFFFFFF);
    rows.DrawPart(back, float(x), float(top), 256.0f, 64.0f, 0.0f, 1.0f, v0, v0 + 0.5f);
    const raidui::MemberView m = raidui::ViewOf(slot);
    if (!m.present)
        return;
    uint8_t r = 0, g = 0, b = 0;
    raidui::TextColour(m, r, g, b);
    // The own row's bars are skipped when there is no own character to read.
    if (!m.own || m.haveOwnCharacter)
    {
        const uint32_t cur[3] = {m.hp, m.mp, m.sp}, max[3] = {m.hpMax, m.mpMax, m.spMax};
        static constexpr int32_t kBarY[3] = {27, 36, 43};
        for (int32_t k = 0; k < 3; ++k)
        {
            // Current values are clamped to their maximum and scaled to 120 pixels; each bar uses
            // its own quarter of the image.
            const int32_t w = hudbars::BarWidth(double(std::min(cur[k], max[k])), double(max[k]), 120.0);
            const float v = float(k) * 0.25f;
            bars.DrawPart(0xFFFFFFFF, float(x + 21), float(top + kBarY[k]), float(w), 8.0f, 0.0f, 0.0f, v,
                          v + 0.25f);
        }
    }
    TheRenderer.DrawTextRGB(x + 28, top + 10, r, g, b, 0, "%3d", int32_t(m.level));
    raidui::DrawCentredName(x + 52, top + 10, 86, GfxArgb(255, r, g, b), m.name);

    // An effect without a skill record is not drawn and takes no place.
    int32_t place = 0;
    auto effect = [&](uint16_t skillId, uint8_t level)
    {
        bool harmful = true;
        // Level 100 marks an item effect: no skill record is looked up and it is always tinted as
        // harmful.
        if (level != kGroupItemEffectLevel)
        {
            const SKILL_INFO* record = pd.GameTables.GetSkillInfo(skillId, level);
            if (!record)
                return;
            // A skill effect is tinted when its record's target kind is 3.
            harmful = record->TargetKind == kGroupHarmfulKind;
        }
        DrawEffect(top, place++, skillId, level, harmful);
    };
    if (m.own)
    {
        // The own row lists the player's active effects; any other row lists the buffs stored for
        // its slot.
        for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
            if (const SETSKILL_DATA* e = pd.ActiveEffects.Current())
                effect(e->SkillId, e->Level);
    }
    else if (PARTY_DATA* rec = pd.UnionPartyMembers.Lookup(uint32_t(slot)))
    {
        for (int32_t n = 0; n < rec->Buffs.GetCount(); ++n)
            if (const PARTY_BUFF* e = rec->Buffs.GetAt(n))
                effect(e->SkillId, e->Level);
    }
    raidui::DrawClassIcon(classIcons, m.classByte, 0xFFFFFFFF, float(x + 2), float(top + 2), 32.0f, 32.0f);
    raidui::DrawLeaderMark(leaderMarks, m.id, 0xFFFFFFFF, float(x - 1), float(top - 1));
}

void CUnionPartyGroup::Render()
{
    const CPlayerData* pd = ThePlayerData;
    if (!pd->UnionUiReady)
        return;
    if (GroupChoice())
        for (CButton& b : groupButtons)
            b.Render(x, y);
    // Cleared before the rows so that only this frame's hover shows the skill info.
    effectInfo.shown = 0;
    // Outside any group (-1) the rows are drawn empty.
    const int32_t group = ShownGroup();
    const int32_t top = RowsTop();
    for (int32_t r = 0; r < raidui::kRows; ++r)
        DrawRow(top + kRowHeight * r, uint32_t(group) <= 4 ? group * raidui::kRows + r : -1);
    if (effectInfo.shown)
        effectInfo.ShowSkillInfo();
}
