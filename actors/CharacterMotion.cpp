// Motion requests, rates and the special motions of a character.
#include <cmath>

#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CAniListData.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"

namespace
{

constexpr uint32_t kDeathMotion = 9;
constexpr uint32_t kSitDownMotion = 10;
constexpr uint32_t kStandUpMotion = 11;
constexpr uint32_t kDashMotion = 101;
constexpr uint32_t kSkillPoseMotion = 102;
constexpr float kBlendFrames = 5.0f;
constexpr float kDashSpeed = 100.0f;
constexpr float kArrivalTolerance = 0.005f;

float Length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

// Once dying, only the death motion is accepted. A request for the current motion, or one made
// while another change is still blending, is dropped rather than queued. An accepted request
// blends for five frames before StepBlend switches.
bool CCharacter::SetMotion(uint32_t motion)
{
    if (DeathState != 0 && motion != kDeathMotion)
        return false;
    // The mount or transformation model plays the request instead.
    if (SetVehicleMotion(motion))
        return true;
    if (motion == Motion || MotionChangePending)
        return false;
    NextMotion = motion;
    BlendTime = 0.0f;
    MotionChangePending = 1;
    return true;
}

CAnimation* CCharacter::GetCurrentAnimation()
{
    return Actions ? Actions->GetAnimation(static_cast<int32_t>(Motion)) : nullptr;
}

float CCharacter::AttackRate() const
{
    static const float kRates[10] = {15, 18, 21, 24, 27, 30, 34, 38, 42, 45};
    const ITEM_INFO* weapon = nullptr;
    if (ItemType[WeaponSlot] != 0)
        weapon = ThePlayerData->GameTables.GetItemInfo(ItemType[WeaponSlot], ItemTypeId[WeaponSlot]);
    // Example: attack speed 7 with a weapon of speed 5 gives index 7, so 38 frames a second.
    // Without a weapon the index is 5, so 30. Out-of-range indices give 50, except 255, which
    // gives 30.
    const int32_t index = weapon ? int32_t(AttackSpeed) - int32_t(weapon->AttackSpeed) + 5 : 5;
    if (index >= 0 && index <= 9)
        return kRates[index];
    return index == 255 ? 30.0f : 50.0f;
}

// Frames per second of the current motion. A moving character at a speed level outside 0 to 4 and
// 255 gets 0, which holds the pose.
float CCharacter::MotionRate() const
{
    if (ActionState == CharacterAction::Attacking)
        return AttackRate();
    if (ActionState == CharacterAction::Moving)
    {
        switch (MoveSpeed)
        {
        case 0:
            return 24.0f;
        case 1:
            return 27.0f;
        case 2:
        case 255:
            return 30.0f;
        case 3:
            return 33.0f;
        case 4:
            return 36.0f;
        default:
            return 0.0f; // other levels hold the pose
        }
    }
    return 30.0f;
}

bool CCharacter::StepBlend()
{
    if (!MotionChangePending)
        return false;
    // The blend counts 30 frames a second, so the switch comes after about a sixth of a second.
    BlendTime += FrameElapsed * 30.0f;
    if (BlendTime > kBlendFrames)
    {
        Motion = NextMotion;
        MotionChangePending = 0;
        AnimTime = 0.0f;
        FollowPostureState();
    }
    // Returns true on every blending frame, including the one that switches, so the motion clock
    // does not advance on those frames.
    return true;
}

void CCharacter::FollowPostureState()
{
    // The server's sit or stand answer sets the state at once but its motion is refused while
    // another change blends in (the seated pose after sitting down, the stance after a walk). Only
    // the end of the posture motion leaves those states, so that motion follows this blend.
    if (ActionState == CharacterAction::SittingDown && Motion != kSitDownMotion)
        SetMotion(kSitDownMotion);
    else if (ActionState == CharacterAction::StandingUp && Motion != kStandUpMotion)
        SetMotion(kStandUpMotion);
}

// Acts once the time passes the frame count. End mode 1 loops. Mode 2 requests the next motion and
// leaves the action state, with sitting down becoming seated. Mode 0 returns true only for the
// death motion and otherwise goes idle, keeping the motion.
bool CCharacter::EndOfMotion()
{
    CAnimation* animation = GetCurrentAnimation();
    if (!animation || !(float(animation->frameCount) < AnimTime))
        return false;
    switch (animation->endMode)
    {
    case 1:
        AnimTime = 0.0f;
        return false;
    case 2:
        // This request can be refused (see SetMotion) while the state still changes.
        SetMotion(static_cast<uint32_t>(animation->nextMotion));
        if (ActionState != CharacterAction::Channelling)
        {
            if (ActionState == CharacterAction::SittingDown)
                ActionState = CharacterAction::Seated;
            else
            {
                ActionState = CharacterAction::Idle;
                IdleAnimation = 0;
            }
        }
        return false;
    case 0:
        if (Motion == kDeathMotion)
            return true;
        ActionState = CharacterAction::Idle;
        IdleAnimation = 0;
        return false;
    default:
        return false;
    }
}

// True only when the death motion has run out.
bool CCharacter::StepMotionClock()
{
    if (StepBlend())
        return false;
    AnimTime += FrameElapsed * MotionRate();
    return EndOfMotion();
}

// Only a loaded character on a ladder steps here. The time wraps at 30 frames a second in either
// direction, to 0 going forward and to the length going back.
void CCharacter::StepAnimation(bool forward)
{
    if (!OnLadder || !Loaded)
        return;
    CAnimation* animation = GetCurrentAnimation();
    const float length = animation ? float(animation->frameCount) : 0.0f;
    if (forward)
    {
        AnimTime += FrameElapsed * 30.0f;
        if (AnimTime > length)
            AnimTime = 0.0f;
    }
    else
    {
        AnimTime -= FrameElapsed * 30.0f;
        if (AnimTime < 0.0f)
            AnimTime = length;
    }
}

// Jumps to the last frame of the death motion with no blend, so the character appears already
// fallen.
void CCharacter::SetDeadPose()
{
    ActionState = CharacterAction::Dead;
    Motion = kDeathMotion;
    MotionChangePending = 0;
    DeathState = 2;
    if (Loaded)
        if (CAnimation* death = Actions ? Actions->GetAnimation(kDeathMotion) : nullptr)
            AnimTime = float(death->frameCount);
}

void CCharacter::StartMotion12()
{
    ActionState = CharacterAction::Seated;
    AnimTime = 0.0f;
    Motion = 12;
    MotionChangePending = 0;
}

// With no target the dash target is the current position, so the dash does not move. StateTime
// starts the 300 ms wait for the follow-up effect in UpdateDash.
void CCharacter::StartMotion101(const float* target)
{
    AttachEffect(192, 0, 0.0f);
    BlendTime = 0.0f;
    ActionState = CharacterAction::SpecialMotion;
    NextMotion = kDashMotion;
    MotionChangePending = 1;
    for (int32_t i = 0; i < 3; ++i)
        DashTarget[i] = target ? target[i] : Position[i];
    DashMoving = 1;
    StateTime = platform::GetTickCount();
}

void CCharacter::StartMotion102()
{
    BlendTime = 0.0f;
    ActionState = CharacterAction::SpecialMotion;
    NextMotion = kSkillPoseMotion;
    MotionChangePending = 1;
    EffectTime = platform::GetTickCount();
}

void CCharacter::EndMotion102()
{
    const uint32_t now = platform::GetTickCount();
    // Unsigned subtraction gives the right elapsed time across a tick wrap. The pose lasts at
    // least 2001 ms.
    if (ActionState != CharacterAction::SpecialMotion || Motion != kSkillPoseMotion ||
        now - EffectTime < 2001)
        return;
    ActionState = CharacterAction::Idle;
    SetMotion(0);
    StateTime = now;
}

void CCharacter::StartMotion114()
{
    // Plays motion 114 at once, with no blend, and only for a living idle character out of water.
    if (DeathState != 0 || ActionState != CharacterAction::Idle || InWater)
        return;
    IdleAnimation = 1;
    AnimTime = 0.0f;
    PreviousState = CharacterAction::Idle;
    ActionState = CharacterAction::Idle;
    MotionChangePending = 0;
    Motion = 114;
}

// Returns true only on frames where the character moved. It faces the target in the ground plane,
// shows the second effect once 300 ms have passed, and from frame 10 moves at 100 units a second.
bool CCharacter::UpdateDash()
{
    if (ActionState != CharacterAction::SpecialMotion || Motion != kDashMotion || !DashMoving || !Loaded)
        return false;
    float toTarget[3] = {DashTarget[0] - Position[0], DashTarget[1] - Position[1],
                         DashTarget[2] - Position[2]};
    if (toTarget[0] != 0.0f || toTarget[2] != 0.0f)
    {
        const float flat = std::sqrt(toTarget[0] * toTarget[0] + toTarget[2] * toTarget[2]);
        Facing[0] = toTarget[0] / flat;
        Facing[1] = 0.0f;
        Facing[2] = toTarget[2] / flat;
        for (int32_t i = 0; i < 3; ++i)
            ServerFacing[i] = Facing[i];
    }
    const uint32_t now = platform::GetTickCount();
    if (StateTime != 0 && now - StateTime > 300)
    {
        AttachEffect(10, Faction == 0 ? 2 : 3, 0.0f);
        StateTime = 0;
    }
    if (AnimTime > 10.0f)
    {
        const float remaining = Length3(toTarget);
        if (remaining > 0.0f)
        {
            // Example: at 0.02 s per frame the step is 2 units long whatever the remaining
            // distance.
            const float scale = kDashSpeed * FrameElapsed / remaining;
            const float step[3] = {toTarget[0] * scale, toTarget[1] * scale, toTarget[2] * scale};
            // A step that would come within the tolerance of the target is not taken; the time
            // advances instead toward the hit frame.
            if (Length3(step) < remaining - kArrivalTolerance)
            {
                for (int32_t i = 0; i < 3; ++i)
                {
                    Position[i] += step[i];
                    ServerPosition[i] = Position[i];
                }
                if (CharacterWorld->IsOwnCharacter(*this))
                {
                    // The own character's camera eye and target move by the same step, so the view
                    // follows the dash.
                    TheRenderer.eye.x += step[0], TheRenderer.eye.y += step[1], TheRenderer.eye.z += step[2];
                    TheRenderer.target.x += step[0], TheRenderer.target.y += step[1],
                        TheRenderer.target.z += step[2];
                }
                return true;
            }
        }
    }
    AnimTime += FrameElapsed * 30.0f;
    // The motion clock advances the time too, so the hit is taken once the time is past it.
    CAnimation* animation = GetCurrentAnimation();
    if (animation && animation->hitFrame != 0.0f && AnimTime > animation->hitFrame)
    {
        if (ResultKind < 2)
        {
            // The hit effect and sound are placed one facing unit ahead, and only for normal or
            // critical results.
            const float at[3] = {Position[0] + Facing[0], Position[1] + Facing[1], Position[2] + Facing[2]};
            CharacterWorld->SpawnEffectSet(2, ResultKind, at, Facing, Up, 5);
            PlayHitSound(at);
        }
        ApplyHitResult();
        ActionState = CharacterAction::Idle;
        SetMotion(0);
        DashMoving = 0;
        // The own character reports where the dash ended.
        if (CharacterWorld->IsOwnCharacter(*this))
            CharacterWorld->SendPlayerPosition();
    }
    return false;
}
