// Motion requests, rates and the special motions of a character.
#include "actors/CCharacter.h"
#include "actors/models/CAniListData.h"

bool CCharacter::SetMotion(uint32_t motion)
{
    if (DeathState != 0 && motion != 9)
        return false;
    if (motion == Motion || MotionChangePending)
        return false;
    NextMotion = motion;
    BlendTime = 0.0f;
    MotionChangePending = 1;
    return true;
}

void CCharacter::StepAnimation(bool forward)
{
    (void)forward;
}
void CCharacter::SetDeadPose() {}
void CCharacter::StartMotion12() {}
void CCharacter::StartMotion101(const float* target)
{
    (void)target;
}
void CCharacter::StartMotion102() {}
void CCharacter::EndMotion102() {}
void CCharacter::StartMotion114() {}
bool CCharacter::UpdateDash()
{
    return false;
}
void CCharacter::PlayDamageReaction() {}
CAnimation* CCharacter::GetCurrentAnimation()
{
    return Actions ? Actions->GetAnimation(static_cast<int32_t>(Motion)) : nullptr;
}
float CCharacter::AttackRate() const
{
    return 30.0f;
}
float CCharacter::MotionRate() const
{
    return 30.0f;
}
void CCharacter::StepMotionClock() {}
