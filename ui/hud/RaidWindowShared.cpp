/*
 * Helpers shared by the raid windows. ViewOf turns a slot of the raid member table into a
 * MemberView, and for the own character replaces the record's values with live ones. The drawing
 * helpers place class icons, leader marks and centred names. SelectSlot makes a member the current
 * target, and IsRaidMemberOutOfRange decides whether a member is dimmed. The remaining helpers
 * build colours, set blending and read mouse buttons. ViewOf, DrawLeaderMark, SelectSlot and
 * IsRaidMemberOutOfRange dereference ThePlayerData without a check, so it must exist when they are
 * called.
 */
#include "ui/hud/RaidWindowShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/CCharacter.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxStageModulate.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CResSpriteCache.h"
#include "world/CWorldMgr.h"
#include "world/SightLine.h"
#include "world/WorldVector.h"

namespace raidui
{

namespace
{

constexpr uint8_t kRangeTintClass = 5;
constexpr int32_t kReachSkillIndex = 5;
constexpr uint8_t kEmptySkillSlot = 0xFF;
// Target kind passed for a character, stored in TargetKind and given to SetTarget.
constexpr uint32_t kRaidTargetCharacter = 2;

} // namespace

MemberView ViewOf(int32_t slot)
{
    MemberView m;
    const CPlayerData* pd = ThePlayerData;
    // A slot outside 0 to kSlots - 1, or an empty slot, gives a view with present false.
    const PARTY_DATA* rec =
        slot >= 0 && slot < kSlots ? pd->UnionPartyMembers.Lookup(uint32_t(slot)) : nullptr;
    if (!rec)
        return m;
    m.present = true;
    m.id = rec->CharId;
    m.own = rec->CharId == pd->OwnId;
    m.level = rec->Level;
    m.classByte = rec->Value;
    std::memcpy(m.name, rec->Name, sizeof(rec->Name));
    // The record keeps maximum then current for HP, SP and MP in turn.
    m.hpMax = rec->Vitals[0], m.hp = rec->Vitals[1];
    m.spMax = rec->Vitals[2], m.sp = rec->Vitals[3];
    m.mpMax = rec->Vitals[4], m.mp = rec->Vitals[5];
    // Other members show the record's values. The own character takes its level and name from the
    // player data, and its vitals from the live character when one exists.
    if (!m.own)
        return m;
    m.level = pd->Level;
    std::memset(m.name, 0, sizeof(m.name));
    // The copy leaves at least the view's last byte from the memset, so the name stays
    // zero-terminated.
    std::memcpy(m.name, pd->CharacterName, std::min(sizeof(m.name) - 1, sizeof(pd->CharacterName)));
    if (const CCharacter* own = GetOwnCharacter())
    {
        m.haveOwnCharacter = true;
        m.hp = uint32_t(own->Hp), m.hpMax = uint32_t(own->HpMax);
        // Negative MP and SP become 0 before the unsigned conversion. Their maxima come from the
        // player data, not the character.
        m.mp = uint32_t(std::max(own->Mp, 0)), m.mpMax = pd->MaxMp;
        m.sp = uint32_t(std::max(own->Sp, 0)), m.spMax = pd->MaxSp;
        m.classByte = own->CharClass;
    }
    return m;
}

void TextColour(const MemberView& m, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // A member with 0 HP is drawn in grey, any other in near-white.
    if (m.hp != 0)
        r = 237, g = 237, b = 227;
    else
        r = 164, g = 157, b = 157;
}

int32_t ClassIcon(uint8_t classByte)
{
    static constexpr int32_t kIcons[6] = {2, 5, 1, 0, 3, 4};
    // Class values of 6 or more fall back to icon 0.
    return classByte < 6 ? kIcons[classByte] : 0;
}

void DrawClassIcon(const ResSpriteHandle& icons, uint8_t classByte, GfxColour colour, float x, float y,
                   float w, float h)
{
    CResSpriteCache* cache = ResSpriteCache();
    CResSprite* sprite = cache ? cache->Get(icons) : nullptr;
    if (!sprite)
        return;
    const float k = float(ClassIcon(classByte));
    // Icons sit in 32-pixel cells of a 256-wide strip. Icon 2 spans u from 0.25 to 0.375.
    sprite->image.DrawPart(colour, x, y, w, h, k * 32.0f / 256.0f, (k + 1.0f) * 32.0f / 256.0f, 0.0f, 1.0f);
}

void DrawLeaderMark(const ResSpriteHandle& marks, uint32_t id, GfxColour colour, float x, float y)
{
    const CPlayerData* pd = ThePlayerData;
    if (id == 0)
        return;
    float u0 = 0.0f;
    // Leader marks use the sheet's left half and sub-leader marks the right half. The leader is
    // checked first, and anyone else gets no mark.
    if (id == pd->UnionLeaderId)
        u0 = 0.0f;
    else if (id == pd->UnionSubLeaderId)
        u0 = 0.5f;
    else
        return;
    CResSpriteCache* cache = ResSpriteCache();
    if (CResSprite* sprite = cache ? cache->Get(marks) : nullptr)
        sprite->image.DrawPart(colour, x, y, 32.0f, 32.0f, u0, u0 + 0.5f, 0.0f, 1.0f);
}

void DrawCentredName(int32_t x, int32_t y, int32_t boxWidth, GfxColour colour, const char* text)
{
    const int32_t w = TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0);
    // Centring truncates toward zero. A box 100 wide at x = 10 with text 40 wide gives nx = 40.
    const int32_t nx = int32_t(float(boxWidth - w) * 0.5f + float(x));
    if (TheGlobalDefine && TheGlobalDefine->GetServiceRegion() == 1)
        DrawD3DXText(TheRenderer.SelectFont(0), nx, y, colour, text);
    else
        TheRenderer.DrawTextF(nx, y, colour, 0, "%s", text);
}

void SelectSlot(int32_t slot)
{
    CPlayerData* pd = ThePlayerData;
    // The slot is recorded even when empty; only a filled slot changes the targets.
    pd->UnionTargetSlot = slot;
    const PARTY_DATA* member = pd->UnionPartyMembers.Lookup(uint32_t(slot));
    if (!member)
        return;
    if (CCharacter* own = GetOwnCharacter())
        own->SelectedTarget = member->CharId;
    pd->ChosenMemberId = member->CharId;
    pd->TargetKind = kRaidTargetCharacter;
    pd->SetTarget(int32_t(kRaidTargetCharacter), int32_t(member->CharId));
}

bool IsRaidMemberOutOfRange(int32_t slot)
{
    CPlayerData* pd = ThePlayerData;
    // Dimming applies only with the feature on and this class, and never to the selected slot, the
    // own character or an empty slot.
    if (!FeatureDefined(Feature::RangeTint) || pd->Class != kRangeTintClass || slot == pd->UnionTargetSlot)
        return false;
    const PARTY_DATA* member = pd->UnionPartyMembers.Lookup(uint32_t(slot));
    if (!member || member->CharId == pd->OwnId)
        return false;
    const SKILL_DATA* skill = pd->Skills.GetAt(kReachSkillIndex);
    // Without the reach skill in its skill index, nothing is dimmed.
    if (!skill || skill->Slot == kEmptySkillSlot)
        return false;
    const SKILL_INFO* record = pd->GameTables.GetSkillInfo(skill->SkillId, skill->Level);
    const CCharacter* own = GetOwnCharacter();
    const CCharacter* other = TheWorldMgr ? TheWorldMgr->GetCharacter(member->CharId) : nullptr;
    if (!record || !other || !own)
        return false;
    // Asked every frame for every member: the silent form of the sight test.
    if (!LineOfSightClear(*TheWorldMgr, VecOf(own->Position), VecOf(other->Position)))
        return true;
    // Horizontal distance on x and z, with height ignored. dx = 3 and dz = 4 give 5, which is
    // compared with the record's Value47.
    const float dx = other->Position[0] - own->Position[0];
    const float dz = other->Position[2] - own->Position[2];
    return std::sqrt(dx * dx + dz * dz) > float(record->Value47);
}

GfxColour ColourOf(float a, float r, float g, float b)
{
    auto byte = [](float c) -> uint32_t
    {
        // Written as negated comparisons so that NaN gives 255. Inside the range it rounds, so 0.5
        // gives 128.
        if (!(c < 1.0f))
            return 255;
        if (!(c > 0.0f))
            return 0;
        return uint32_t(c * 255.0f + 0.5f);
    };
    return GfxArgb(byte(a), byte(r), byte(g), byte(b));
}

void UseVertexAlpha()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    // Standard source-alpha blending. Stage 0 then multiplies by the vertex colour, so a vertex
    // alpha fades the image.
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    GfxStageModulate(*d, 0);
}

int32_t PressedButton()
{
    if (!TheInput)
        return 0;
    // When both buttons are pressed, the left one wins.
    if (TheInput->GetLeftState() == kPressed)
        return 1;
    if (TheInput->GetRightState() == kPressed)
        return 2;
    return 0;
}

bool AnyButtonBusy()
{
    // Any non-zero state of either button counts, not only kPressed.
    return TheInput && (TheInput->GetLeftState() != 0 || TheInput->GetRightState() != 0);
}

} // namespace raidui
