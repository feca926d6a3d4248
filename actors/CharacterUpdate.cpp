// The per-frame update of a character and the follow-the-server movement of other players.
#include "actors/CCharacter.h"

void CCharacter::Update() {}
void CCharacter::UpdateRemote() {}

std::unique_ptr<CCharacter> CCharacter::MakeDeadBody(const float* at) const
{
    (void)at;
    return nullptr;
}

void CCharacter::ApplyHitResult()
{
    AppliedDamage[0] += DamageHp;
    AppliedDamage[1] += DamageMp;
    AppliedDamage[2] += DamageSp;
    AppliedRestore[0] += RestoreHp;
    AppliedRestore[1] += RestoreMp;
    AppliedRestore[2] += RestoreSp;
    ++HitResultsApplied;
    DamageHp = DamageMp = DamageSp = 0;
    RestoreHp = RestoreMp = RestoreSp = 0;
    ResultPending = 0;
}
