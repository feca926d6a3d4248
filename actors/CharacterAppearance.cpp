// A character's look turned into body parts, weapons and cloak.
#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"

int32_t CCharacter::GetSetCode() const
{
    return CCharacterModelSets::SetCode(Race, Sex, JobGroup);
}

int32_t CCharacter::GetLookCode() const
{
    static const int32_t kRaceBlock[4] = {0, 1, 3, 2};
    if (Race > 3)
        return -1;
    return kRaceBlock[Race] * 4 + Sex * 2 + JobGroup;
}

uint8_t CCharacter::JobGroupOf(uint8_t race, uint8_t charClass)
{
    (void)race;
    (void)charClass;
    return 0;
}

bool CCharacter::AttachBonesOf(uint8_t race, uint8_t sex, uint8_t jobGroup, uint8_t (&bones)[4])
{
    (void)race;
    (void)sex;
    (void)jobGroup;
    (void)bones;
    return false;
}

void CCharacter::RebuildParts() {}
void CCharacter::UpdatePart(int32_t part)
{
    (void)part;
}
void CCharacter::BuildWeaponItems()
{
    WeaponItem[0].reset();
    WeaponItem[1].reset();
}
void CCharacter::BuildCloak() {}
void CCharacter::ReleaseCloak(bool forgetIds)
{
    (void)forgetIds;
}
void CCharacter::SaveAppearance(uint8_t code)
{
    (void)code;
}
void CCharacter::RestoreAppearance() {}
