// The learned-skill list, the active effects and the stat sums their abilities add.
#include "gamedata/CPlayerData.h"
#include "gamedata/UseRules.h"
#include "shell/MessageLog.h"

#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"

namespace
{

// SkillRecord reads level-100 skills from the NPC-skill table at level 1.
constexpr uint8_t kNpcSkillLevel = 100;
// The skill that sets SpeechGarble while it is an active effect.
constexpr uint16_t kGarbleSkill = 173;
constexpr uint16_t kNoLearnedStatsKind = 6;
constexpr uint8_t kProtectiveAbility = 46;
constexpr uint8_t kProtectiveItemKind = 37;
// During a protected duel, RemoveAllEffectStats keeps effects whose skill id is above this.
constexpr uint16_t kProtectedSkillsAbove = 200;
// Marks the entries RebuildSkillList inserts for skills not learned yet.
constexpr uint8_t kPlaceholderSlot = 255;

struct AbilityOf
{
    uint8_t code;
    uint16_t amount;
};

// Copies the record's three ability code and amount pairs in order.
void Abilities(const SKILL_INFO& r, AbilityOf (&out)[3])
{
    out[0] = {r.Ability1, r.Amount1};
    out[1] = {r.Ability2, r.Amount2};
    out[2] = {r.Ability3, r.Amount3};
}

} // namespace

// Race rule of items and skills: 0 race 0, 1 race 1, 2 races 0 and 1, 3 race 3, 4 race 2, 5 races
// 2 and 3, 6 and above any.
bool RaceAllows(uint8_t rule, uint8_t race)
{
    switch (rule)
    {
    case 0:
        return race == 0;
    case 1:
        return race == 1;
    case 2:
        return race <= 1;
    case 3:
        return race == 3;
    case 4:
        return race == 2;
    case 5:
        return race == 2 || race == 3;
    default:
        return true;
    }
}

// Grow 0 needs 0; 1 needs 0 or 1; 2 anything but 3; 3 anything.
bool GrowAllows(uint8_t grow, uint8_t required)
{
    switch (grow)
    {
    case 0:
        return required == 0;
    case 1:
        return required <= 1;
    case 2:
        return required != 3;
    default:
        return true;
    }
}

const SKILL_INFO* CPlayerData::SkillRecord(uint16_t skillId, uint8_t level) const
{
    // The level argument is ignored for the NPC table, which is always read at level 1.
    if (level == kNpcSkillLevel)
        return NpcSkillTable.GetSkillInfo(skillId, 1);
    return GameTables.GetSkillInfo(skillId, level);
}

int32_t* CPlayerData::AbilityMember(uint8_t code)
{
    // Returns null for codes without a member, so callers must test the result. Codes 4 to 9 are
    // the six stat bonuses.
    switch (code)
    {
    case 4:
        return &BonusSTR;
    case 5:
        return &BonusREC;
    case 6:
        return &BonusINT;
    case 7:
        return &BonusWIS;
    case 8:
        return &BonusDEX;
    case 9:
        return &BonusLUC;
    case 23:
        return &AttackBonus;
    case 24:
        return &RangedAttackBonus;
    case 25:
        return &MagicAttackBonus;
    case 26:
        return &DefenseBonus;
    case 27:
        return &Ability27Bonus;
    case 28:
        return &MagicResistBonus;
    default:
        return nullptr;
    }
}

void CPlayerData::AddAbilityAmount(uint8_t code, int32_t amount)
{
    // Code 49 adds the amount to all six stats: an amount of 3 raises each of codes 4 to 9 by 3.
    if (code == 49)
    {
        for (uint8_t stat = 4; stat <= 9; ++stat)
            *AbilityMember(stat) += amount;
        return;
    }
    if (int32_t* member = AbilityMember(code))
        *member += amount;
}

void CPlayerData::ApplyKindAbilities(const SKILL_INFO& r, int32_t sign)
{
    AbilityOf a[3];
    Abilities(r, a);
    for (int i = 0; i < 3; ++i)
    {
        // Kinds 4 and 82 add, 62 subtracts, 91 subtracts the first and adds the others; taking
        // the stats back reverses each.
        int32_t direction;
        // Any other kind changes nothing. On add, kind 91 with amounts 5, 2 and 2 gives -5, +2 and
        // +2; a sign of -1 reverses that exactly.
        if (r.SkillKind == 4 || r.SkillKind == 82)
            direction = 1;
        else if (r.SkillKind == 62)
            direction = -1;
        else if (r.SkillKind == 91)
            direction = i == 0 ? -1 : 1;
        else
            return;
        AddAbilityAmount(a[i].code, sign * direction * int32_t(a[i].amount));
    }
}

void CPlayerData::AddSkillEffectStats(bool learnedList, uint16_t skillId, uint8_t level)
{
    // Only an active effect sets the garble, but removal clears it from either list.
    if (level != kNpcSkillLevel && skillId == kGarbleSkill && !learnedList)
        SpeechGarble = 3;
    const SKILL_INFO* r = SkillRecord(skillId, level);
    // Learned skills with a non-zero target kind, or of kind 6, add nothing. Remove applies the
    // same filter so the two stay symmetric.
    if (!r || (learnedList && (r->TargetKind != 0 || r->SkillKind == kNoLearnedStatsKind)))
        return;
    AbilityOf a[3];
    Abilities(*r, a);
    ApplyKindAbilities(*r, 1);
    for (int i = 0; i < 3; ++i)
    {
        // Codes 15 and 19 are summed for every skill kind, in addition to the kind-based stats,
        // and truncated to 16 bits.
        if (a[i].code == 15)
            Ability15Bonus = int16_t(Ability15Bonus + a[i].amount);
        if (a[i].code == 19)
            Ability19Bonus = int16_t(Ability19Bonus + a[i].amount);
    }
    // These three rules look at the first ability only.
    if (a[0].code == 36)
        NoWeaponWear = 1;
    // Only mode 0 becomes 1, so a mode already set to 2 is kept.
    if (a[0].code == 39 && RemoteStorageMode == 0)
        RemoteStorageMode = 1;
    if (a[0].code == 42 || a[0].code == 43)
        ++Ability42Count;
}

void CPlayerData::RemoveSkillEffectStats(uint16_t skillId, uint8_t level, bool learnedList)
{
    if (level != kNpcSkillLevel && skillId == kGarbleSkill)
        SpeechGarble = 0;
    const SKILL_INFO* r = SkillRecord(skillId, level);
    if (!r || (learnedList && (r->TargetKind != 0 || r->SkillKind == kNoLearnedStatsKind)))
        return;
    // The transformation and character hooks run only on removal.
    if (r->SkillKind == 90 && Hooks.EndOwnTransformation)
        Hooks.EndOwnTransformation();
    if (r->SkillKind == 88 && Hooks.ShowOwnCharacter)
        Hooks.ShowOwnCharacter();
    AbilityOf a[3];
    Abilities(*r, a);
    ApplyKindAbilities(*r, -1);
    for (int i = 0; i < 3; ++i)
    {
        // Whatever the record's type, what the add gave is taken back: a type-0 record that kept
        // its code-15 amount would make the sum grow with every learn and reset.
        if (a[i].code == 15)
            Ability15Bonus = int16_t(Ability15Bonus - a[i].amount);
        if (a[i].code == 19)
            Ability19Bonus = int16_t(Ability19Bonus - a[i].amount);
    }
    if (a[0].code == 36)
        NoWeaponWear = 0;
    // Losing code 39 closes the storage window if it is open in mode 2, then clears the mode.
    if (a[0].code == 39)
    {
        if (RequestIs(UiRequest::Storage) && RemoteStorageMode == 2)
            SetUiRequest(UiRequest::None);
        RemoteStorageMode = 0;
    }
    // The counter is not allowed below zero.
    if ((a[0].code == 42 || a[0].code == 43) && Ability42Count > 0)
        --Ability42Count;
}

void CPlayerData::EvaluateActiveEffects()
{
    if (!FeatureDefined(Feature::SavePointEffects))
        return;
    // Starts at 1. Ability 40 raises the count to at least 2, and 41 or 42 sets it to 4, so
    // effects with 40 and 41 give 4 in either order.
    uint8_t count = 1;
    for (ActiveEffects.First(); !ActiveEffects.AtEnd(); ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = ActiveEffects.Current();
        const SKILL_INFO* r = effect ? SkillRecord(effect->SkillId, effect->Level) : nullptr;
        if (!r)
            continue;
        if (r->Ability1 == 40 && count < 2)
            count = 2;
        if (r->Ability1 == 41 || r->Ability1 == 42)
            count = 4;
    }
    SavePointCount = count;
}

void CPlayerData::RemoveAllEffectStats()
{
    const bool protectedDuel = Hooks.IsDuelProtected && Hooks.IsDuelProtected();
    bool removed = true;
    // Each removal restarts the walk from the first effect, because DeleteCurrent moves the list's
    // cursor. The loop ends after a full pass removes nothing. Effects with HoursFlag set, unknown
    // records and, in a protected duel, ids above 200 stay.
    while (removed)
    {
        removed = false;
        for (ActiveEffects.First(); !ActiveEffects.AtEnd(); ActiveEffects.Next())
        {
            const SETSKILL_DATA* effect = ActiveEffects.Current();
            const SKILL_INFO* r = effect ? SkillRecord(effect->SkillId, effect->Level) : nullptr;
            if (!r || r->HoursFlag != 0 || (protectedDuel && effect->SkillId > kProtectedSkillsAbove))
                continue;
            RemoveSkillEffectStats(effect->SkillId, effect->Level, false);
            ActiveEffects.DeleteCurrent();
            // The save-point count is recomputed after every removal, so it never counts a deleted
            // effect.
            EvaluateActiveEffects();
            removed = true;
            break;
        }
    }
}

int32_t CPlayerData::FindSpecialEffectItem()
{
    // An active ability-46 effect wins: it marks the duel protected through the hook and returns
    // 0.
    for (ActiveEffects.First(); !ActiveEffects.AtEnd(); ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = ActiveEffects.Current();
        const SKILL_INFO* r = effect ? SkillRecord(effect->SkillId, effect->Level) : nullptr;
        if (r && r->Ability1 == kProtectiveAbility)
        {
            if (Hooks.SetDuelProtected)
                Hooks.SetDuelProtected();
            return 0;
        }
    }
    // The bags are scanned from bag 1, skipping bag 0. The first kind-37 item found returns 2 when
    // its Values18[5] is non-zero, else 1; none found returns 0.
    for (int bag = 1; bag < BagCount; ++bag)
        for (const ITEM_DATA& item : Bags[bag])
        {
            const ITEM_INFO* info = item.Type ? GameTables.GetItemInfo(item.Type, item.TypeId) : nullptr;
            if (info && info->Kind == kProtectiveItemKind)
                return info->Values18[5] != 0 ? 2 : 1;
        }
    return 0;
}

void CPlayerData::AddSkill(SKILL_DATA* skill)
{
    Skills.Add(skill);
}

// Returns -1 when the skill is not in the list.
int CPlayerData::FindSkillIndex(uint16_t skillId)
{
    for (int i = 0; i < Skills.GetCount(); ++i)
    {
        const SKILL_DATA* s = Skills.GetAt(i);
        if (s && s->SkillId == skillId)
            return i;
    }
    return -1;
}

int CPlayerData::SkillInsertIndex(uint16_t sortKey)
{
    // Keeps Skills ordered by the level-1 SortKey. The first entry with a larger key gives the
    // index, so equal keys go after existing ones, and entries without a level-1 record are passed
    // over. Keys 3, 5, 8 with a new key 5 give index 2.
    for (int i = 0; i < Skills.GetCount(); ++i)
    {
        const SKILL_DATA* s = Skills.GetAt(i);
        const SKILL_INFO* first = s ? GameTables.GetSkillInfo(s->SkillId, 1) : nullptr;
        if (first && first->SortKey > sortKey)
            return i;
    }
    return Skills.GetCount();
}

void CPlayerData::RebuildSkillList()
{
    // Ids 1 through the table's count are read at level 1. Values10[0] is the race rule, [7] the
    // required grow, and [1 + Class] the class flag for classes 0 to 5; higher classes skip the
    // class test.
    const uint16_t count = GameTables.GetSkillCount();
    for (uint32_t id = 1; id <= count; ++id)
    {
        const SKILL_INFO* r = GameTables.GetSkillInfo(uint16_t(id), 1);
        if (!r || r->SortKey == 0)
            continue;
        if (!RaceAllows(r->Values10[0], Race) || !GrowAllows(Grow, r->Values10[7]))
            continue;
        if (Class <= 5 && !r->Values10[1 + Class])
            continue;
        // A skill already present, learned or placeholder, is not inserted again.
        if (FindSkillIndex(uint16_t(id)) >= 0)
            continue;
        Skills.InsertAt(SkillInsertIndex(r->SortKey),
                        new SKILL_DATA{kPlaceholderSlot, uint16_t(id), 1, 0, 0, 0});
    }
}

void CPlayerData::NotifyLearnableSkills()
{
    for (int i = 0; i < Skills.GetCount(); ++i)
    {
        const SKILL_DATA* s = Skills.GetAt(i);
        if (!s)
            continue;
        // A placeholder looks at level 1 and a learned skill at its next level. A level of 255
        // gives 256 and so has no record.
        const int next = s->Slot == kPlaceholderSlot ? 1 : s->Level + 1;
        const SKILL_INFO* r = next <= 255 ? GameTables.GetSkillInfo(s->SkillId, uint8_t(next)) : nullptr;
        // The next level is reported only when its SortKey equals the player's Level, the player's
        // Grow reaches Values10[7] and Value19 is non-zero.
        if (!r || Grow < r->Values10[7] || r->SortKey != Level || !r->Value19)
            continue;
        SetMsgArg(MsgArgP, r->Name);
        // Message 493, under message type 3, with the skill's name as its argument.
        PrintText(3, GetMsg(493));
    }
}
