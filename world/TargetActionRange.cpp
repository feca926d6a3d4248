#include "world/TargetActionRange.h"

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"

namespace
{
constexpr float kNoWeaponRange = 1.0f;
constexpr float kCharacterMargin = 0.5f;
constexpr float kMonsterMargin = 0.3f;
constexpr float kFriendRange = 1.5f;
} // namespace

float TargetActionRange(const CCharacter& own, CPlayerData& pd, const SKILL_DATA* pendingSkill,
                        bool character, bool enemy, float monsterWidth)
{
    const uint8_t type = own.ItemType[CCharacter::WeaponSlot];
    const ITEM_INFO* weapon =
        type != 0 ? pd.GameTables.GetItemInfo(type, own.ItemTypeId[CCharacter::WeaponSlot]) : nullptr;
    float range = kNoWeaponRange;
    if (weapon)
    {
        const float attackRange = float(weapon->AttackRange | weapon->Value33 << 8);
        range = character ? attackRange + kCharacterMargin : attackRange + monsterWidth - kMonsterMargin;
    }
    if (pendingSkill)
        if (const SKILL_INFO* skill = pd.GameTables.GetSkillInfo(pendingSkill->SkillId, pendingSkill->Level))
            if (float(skill->Value47) > range)
                range = float(skill->Value47); // the skill's range byte
    if (CPlayerData::IsRangedWeaponType(type))
        range += float(uint16_t(pd.RangedAttackBonus));
    if (character && !enemy && !pendingSkill)
        range = kFriendRange;
    // A mounted character would take its mount's range here, but the mount model carries no range
    // value: mounted characters use the columns above.
    return range;
}
