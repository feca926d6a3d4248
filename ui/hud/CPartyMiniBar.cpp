/*
 * Runs the party mini bar. Process is called each frame. Outside a party it hides the window.
 * Otherwise it sizes the window to one row per member and turns a primary or secondary press into
 * a row index in `selected`. It then writes that member's id to the own character and the player
 * data's target, and reports the result as a code. Render draws one row per member through
 * DrawRow, which draws the bars, level, name, class icon and effect icons, the icons through
 * DrawEffect. A hovered effect only fills effectInfo; its tooltip is shown after all rows, so it
 * lies over them.
 */
#include "ui/hud/CPartyMiniBar.h"

#include <algorithm>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/HudBars.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kPartyFolder = "data/interface";
constexpr int32_t kPartyPressed = 1;
constexpr int32_t kPartyReleased = 2;
constexpr uint8_t kPartyItemEffectLevel = 100;
constexpr uint8_t kPartyHarmfulKind = 3;
constexpr uint32_t kPartyTargetCharacter = 2;

// Both edges count, so an icon at ix covers mx from ix to ix + 16, 17 pixels across.
bool PartyIconHovered(int32_t mx, int32_t my, int32_t ix, int32_t iy)
{
    return ix <= mx && mx <= ix + 16 && iy <= my && my <= iy + 16;
}

} // namespace

CPartyMiniBar::CPartyMiniBar()
{
    visible = 1;
    x = 100;
    y = 100;
    width = 165;
    height = 0;
    // The window starts at (100, 100) with no height. LoadConfig may then move it to the saved
    // place, and ClampToScreen keeps it on screen.
    rows.Load(kPartyFolder, "party.tga", 256, 128);
    graph.Load(kPartyFolder, "party_graph.tga", 2, 32);
    // The class icon sheet is taken from the shared sprite cache and handed back in the
    // destructor.
    if (CResSpriteCache* cache = ResSpriteCache())
        classIcons = cache->Acquire("party_icon.tga");
    LoadConfig();
    ClampToScreen();
}

CPartyMiniBar::~CPartyMiniBar()
{
    // The position is saved before the sprite handle is given back.
    SaveConfig();
    if (CResSpriteCache* cache = ResSpriteCache())
        cache->Release(classIcons);
}

void CPartyMiniBar::LoadConfig()
{
    ReadPosition("PARTYMINIBAR_POS_X", "PARTYMINIBAR_POS_Y", 1);
}

void CPartyMiniBar::SaveConfig()
{
    WritePosition("PARTYMINIBAR_POS_X", "PARTYMINIBAR_POS_Y");
}

int32_t CPartyMiniBar::ClassIconIndex(uint8_t classByte)
{
    // Maps a class byte to a 32-pixel cell of the icon sheet. For example, byte 2 gives cell 1,
    // drawn from u = 32/256 to 64/256. Bytes of 6 and above fall back to cell 0, the same cell as
    // byte 3.
    static constexpr int32_t kIcons[6] = {2, 5, 1, 0, 3, 4};
    return classByte < 6 ? kIcons[classByte] : 0;
}

bool CPartyMiniBar::InBars(int32_t mx, int32_t my, int32_t count) const
{
    // The right and bottom sums are widened to 64 bits so they cannot overflow. For example, with
    // y = 100 and 3 members the rows span y 100..256. The bars are 160 wide, 5 less than the
    // window.
    return x <= mx && int64_t(mx) <= int64_t(x) + kBarsWidth && y <= my &&
           int64_t(my) <= int64_t(y) + int64_t(kRowHeight) * count;
}

bool CPartyMiniBar::IsMouseOverPressed()
{
    const CPlayerData* pd = ThePlayerData;
    if (!TheInput)
        return false;
    const int32_t count = pd->PartyMembers.GetCount();
    // Any non-zero button state counts, so a button held from earlier frames also counts, not only
    // a fresh press.
    const bool busy = TheInput->GetLeftState() != 0 || TheInput->GetRightState() != 0;
    const UiMouseState mouse = UiMouse();
    return busy && count > 0 && InBars(mouse.x, mouse.y, count);
}

int32_t CPartyMiniBar::Process()
{
    CPlayerData* pd = ThePlayerData;
    // With no selection the chosen member id is cleared each frame, so the id never outlives its
    // selection.
    if (selected == -1)
        pd->ChosenMemberId = 0;
    if (!pd->InParty)
    {
        selected = -1;
        // Nothing to show or press outside a party.
        height = 0;
        visible = 0;
        return 0;
    }
    visible = 1;
    const int32_t count = pd->PartyMembers.GetCount();
    // The window height follows the member count, e.g. 4 members give 208 pixels. It is set before
    // DragMove so the box that is moved matches the rows.
    height = kRowHeight * count;
    DragMove();
    // A member joining or leaving shifts the row indices, so the old selection is dropped.
    if (count != memberCount)
        selected = -1;
    memberCount = uint8_t(count);

    const UiMouseState mouse = UiMouse();
    const bool leftPressed = mouse.left == kPartyPressed;
    const bool rightPressed = TheInput && TheInput->GetRightState() == kPartyPressed;
    if (leftPressed || rightPressed)
    {
        // The old index is kept so a right click off the rows can restore it; a left click off the
        // rows clears the selection.
        const int32_t old = selected;
        selected = -1;
        if (InBars(mouse.x, mouse.y, count))
            for (int32_t i = 0; i < count; ++i)
            {
                // A row takes presses from its top to top + 50, so the last pixel of each 52-pixel
                // row selects nothing. For example, with y = 100 and mouse y = 160, row 1 (top
                // 152) matches.
                const int32_t top = y + kRowHeight * i;
                if (top <= mouse.y && mouse.y <= top + 50)
                {
                    selected = i;
                    break;
                }
            }
        if (rightPressed && selected == -1)
            selected = old;
        if (selected == -1)
            return 0;
        const PARTY_DATA* member = pd->PartyMembers.GetAt(selected);
        // A missing record still selects the row but targets id 0.
        const uint32_t id = member ? member->CharId : 0;
        if (CCharacter* own = GetOwnCharacter())
            own->SelectedTarget = id;
        pd->ChosenMemberId = id;
        pd->TargetKind = kPartyTargetCharacter;
        pd->SetTarget(int32_t(kPartyTargetCharacter), int32_t(id));
        // previousSelected is updated here so the next frame does not also report a change with 3.
        if (rightPressed && InBars(mouse.x, mouse.y, count))
        {
            previousSelected = selected;
            return 2;
        }
    }
    // A change is reported only once, in the frame it happens. This includes a left click that
    // cleared the selection.
    if (selected != previousSelected)
    {
        previousSelected = selected;
        return 3;
    }
    // A release over the rows returns 1 so the manager can keep it from the world.
    if (mouse.left == kPartyReleased && InBars(mouse.x, mouse.y, count))
        return 1;
    return 0;
}

bool CPartyMiniBar::DrawEffect(int32_t top, int32_t place, uint16_t skillId, uint8_t level, bool harmful)
{
    // Places 0 to 4 sit on a first line at top + 7, and places 5 and up on a second line at top +
    // 26, each 19 pixels apart from x + 146. For example, place 6 is drawn at (x + 165, top + 26).
    const int32_t px = place < 5 ? x + 146 + 19 * place : x + 146 + 19 * (place - 5);
    const int32_t py = place < 5 ? top + 7 : top + 26;
    CInfoBox::DrawSkillIconSized(0xFFFFFFFF, px, py, skillId, level, 16, 16);
    if (harmful)
        DrawColorBox(ThePlayerData->Highlight.colour, px, py, 16, 16);
    const UiMouseState mouse = UiMouse();
    if (!PartyIconHovered(mouse.x, mouse.y, px, py))
        return false;
    // Only the details are recorded here; Render shows them after all rows. When several icons
    // match, the last one drawn wins.
    effectInfo.shown = 1;
    effectInfo.skillId = skillId;
    effectInfo.skillLevel = level;
    return true;
}

void CPartyMiniBar::DrawRow(int32_t i, int32_t top)
{
    CPlayerData& pd = *ThePlayerData;
    // The selected row uses the lower half of the row texture.
    const float v0 = i == selected ? 0.5f : 0.0f;
    rows.DrawPart(0xFFFFFFFF, float(x), float(top), 256.0f, 64.0f, 0.0f, 1.0f, v0, v0 + 0.5f);
    PARTY_DATA* member = pd.PartyMembers.GetAt(i);
    if (!member)
        return;
    const bool ownRow = member->CharId == pd.OwnId;
    const CCharacter* own = GetOwnCharacter();
    // current and maximum HP, MP, SP
    uint32_t cur[3] = {}, max[3] = {};
    // Bars are missing only for the own row while no own character exists. A missing own character
    // also leaves the member's class byte in place.
    bool haveBars = true;
    uint8_t classByte = member->Value;
    if (ownRow)
    {
        haveBars = own != nullptr;
        if (own)
        {
            // Negative values are clamped to 0 before they become unsigned.
            cur[0] = uint32_t(std::max(own->Hp, 0));
            max[0] = uint32_t(std::max(own->HpMax, 0));
            cur[1] = uint32_t(std::max(own->Mp, 0));
            max[1] = pd.MaxMp;
            cur[2] = uint32_t(std::max(own->Sp, 0));
            max[2] = pd.MaxSp;
            classByte = own->CharClass;
        }
    }
    else
    {
        // The record keeps maximum then current for HP, SP and MP in turn.
        max[0] = member->Vitals[0], cur[0] = member->Vitals[1];
        max[2] = member->Vitals[2], cur[2] = member->Vitals[3];
        max[1] = member->Vitals[4], cur[1] = member->Vitals[5];
    }
    uint8_t r = 237, g = 237, b = 227;
    // The name colour is chosen in this order: grey at 0 HP (only when bars are known), then
    // selected, then leader, then the default.
    if (haveBars && cur[0] == 0)
        r = 164, g = 157, b = 157;
    else if (i == selected)
        r = 255, g = 244, b = 212;
    else if (member->CharId == pd.PartyLeaderId)
        r = 214, g = 188, b = 247;
    if (haveBars)
    {
        static constexpr int32_t kBarY[3] = {27, 36, 43};
        for (int32_t k = 0; k < 3; ++k)
        {
            // Capping cur at max keeps a bar within the 120-pixel scale. Each bar takes a quarter
            // of the graph texture in v: HP 0 to 0.25, MP 0.25 to 0.5, SP 0.5 to 0.75.
            const int32_t w = hudbars::BarWidth(double(std::min(cur[k], max[k])), double(max[k]), 120.0);
            const float v = float(k) * 0.25f;
            graph.DrawPart(0xFFFFFFFF, float(x + 21), float(top + kBarY[k]), float(w), 8.0f, 0.0f, 0.0f, v,
                           v + 0.25f);
        }
    }
    const uint32_t level = ownRow ? pd.Level : member->Level;
    const hudbars::FieldName name = ownRow ? hudbars::FieldName(pd.CharacterName, sizeof(pd.CharacterName))
                                           : hudbars::FieldName(member->Name, sizeof(member->Name));
    const GfxColour colour = GfxArgb(255, r, g, b);
    hudbars::DrawLevel(x + 28, top + 10, colour, level);
    // Centred in an 86-pixel field from x + 52.
    const int32_t nx = int32_t(float(86 - name.Width()) * 0.5f + float(x + 52));
    TheRenderer.DrawTextF(nx, top + 10, colour, 0, "%s", name.Text());

    int32_t place = 0;
    if (ownRow)
    {
        // This loop moves the player data's own cursor over the active effects list.
        for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
        {
            const SETSKILL_DATA* e = pd.ActiveEffects.Current();
            if (!e)
                continue;
            bool harmful = true;
            // An effect at level 100 skips the table and is always tinted. Any other is tinted
            // only when its record's TargetKind is 3.
            if (e->Level != kPartyItemEffectLevel)
            {
                const SKILL_INFO* record = pd.GameTables.GetSkillInfo(e->SkillId, e->Level);
                if (!record)
                    continue; // takes no place
                harmful = record->TargetKind == kPartyHarmfulKind;
            }
            DrawEffect(top, place++, e->SkillId, e->Level, harmful);
        }
    }
    else
    {
        for (int32_t n = 0; n < member->Buffs.GetCount(); ++n)
        {
            const PARTY_BUFF* e = member->Buffs.GetAt(n);
            // The place is taken before the checks, so a missing buff or record leaves a gap. On
            // the own row, a missing record takes no place.
            const int32_t at = place++; // a buff without a record keeps its place empty
            if (!e)
                continue;
            bool harmful = true;
            if (e->Level != kPartyItemEffectLevel)
            {
                const SKILL_INFO* record = pd.GameTables.GetSkillInfo(e->SkillId, e->Level);
                if (!record)
                    continue;
                harmful = record->TargetKind == kPartyHarmfulKind;
            }
            DrawEffect(top, at, e->SkillId, e->Level, harmful);
        }
    }
    CResSpriteCache* cache = ResSpriteCache();
    // The icon is skipped when the cache or the sprite is missing. Each cell is 32 pixels of the
    // 256-wide sheet.
    if (CResSprite* icons = cache ? cache->Get(classIcons) : nullptr)
    {
        const float index = float(ClassIconIndex(classByte));
        icons->image.DrawPart(0xFFFFFFFF, float(x + 2), float(top + 2), 32.0f, 32.0f, index * 32.0f / 256.0f,
                              (index * 32.0f + 32.0f) / 256.0f, 0.0f, 1.0f);
    }
}

void CPartyMiniBar::Render()
{
    const CPlayerData* pd = ThePlayerData;
    if (!pd->InParty)
        return;
    // Cleared each frame so the tooltip appears only while an icon is hovered in this frame.
    effectInfo.shown = 0;
    const int32_t count = pd->PartyMembers.GetCount();
    for (int32_t i = 0; i < count; ++i)
        DrawRow(i, y + kRowHeight * i);
    if (effectInfo.shown)
        effectInfo.ShowSkillInfo();
}
