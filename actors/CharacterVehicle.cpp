// Mounts, two-seat vehicles and transformations: getting on and off, the vehicle model's motions
// and its frame step, which also drives the rider's motions, footsteps and trails.
#include <new>

#include "actors/ActorSteps.h"
#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CMonsterModel.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"

namespace
{

// Rows in the effect tables used by AttachEffect and SpawnEffectSet.
constexpr int32_t kChangeEffectRow = 124;
constexpr int32_t kTrailEffectRow = 10;
constexpr int32_t kHitEffectRow = 2;
constexpr uint8_t kVehicleFrameRateClass = 5;
constexpr float kVehicleSoundRange = 10.0f;
constexpr float kVehicleSoundRaise = 0.5f;
constexpr uint32_t kIdleAnimationAfterMs = 10000;
constexpr uint32_t kSwimmingRefreshMs = 500;
constexpr uint32_t kTrailEffectMs = 1000;
constexpr uint32_t kTrailSparkMs = 100;
// The rider's motions: standing mounted (21, or 97 in the alternate pose) and riding (20 or 22).
constexpr uint32_t kMountedMotion = 21, kMountedAltMotion = 97;
constexpr uint32_t kRidingMotion = 20, kRidingAltMotion = 22;
// Bounds kRoars, kWalkSteps and kRunSteps; a race at or above it gets no mount sounds or
// hoofbeats.
constexpr uint8_t kRaces = 4;

// The roar of a regular mount by race: Human, Elf, Vile, DeathEater.
const char* const kRoars[kRaces] = {"run_horse-roar01.wav", "run_pumav-roar01.wav", "run_pumav-roar01.wav",
                                    "run_baslk-roar01.wav"};

// The frames of the mount's walk (model motion 0) and run (1) on which a hoof lands, by race.
// clang-format off
constexpr int32_t kWalkSteps[kRaces][4] = {{7, 17, 2, 13}, {14, 4, 20, 10}, {15, 5, 20, 10}, {2, 12, 9, 19}};
// Four frames per race, checked together by MountStepDue.
constexpr int32_t kRunSteps[kRaces][4] = {{15, 18, 7, 11}, {15, 11, 2, 18}, {9, 6, 17, 14}, {15, 0, 12, 17}};
// clang-format on

void PlayRaised(const char* file, const float* position)
{
    // Played half a unit above the position, and only when a sound manager exists.
    if (TheSoundManager)
        TheSoundManager->PlaySound3D(file,
                                     SoundVec{position[0], position[1] + kVehicleSoundRaise, position[2]},
                                     kVehicleSoundRange, false);
}

bool IsVehicleAttackMotion(uint32_t m)
{
    return (m >= 24 && m <= 27) || (m >= 35 && m <= 38) || (m >= 42 && m <= 45) || (m >= 49 && m <= 52) ||
           m == 60 || m == 61 || (m >= 65 && m <= 68) || (m >= 72 && m <= 75) || (m >= 79 && m <= 82);
}

// The model's state for the rider's action state; jumping belongs to vehicles only.
int32_t VehicleActionOf(CharacterAction actionState, bool vehicle)
{
    // For a transformation, jumping maps to idle.
    switch (actionState)
    {
    case CharacterAction::Moving:
        return CMonster::ActionMoving;
    case CharacterAction::Attacking:
        return CMonster::ActionAttacking;
    case CharacterAction::Jumping:
        return vehicle ? CMonster::ActionJumping : CMonster::ActionIdle;
    case CharacterAction::Dead:
        return CMonster::ActionDead;
    default:
        return CMonster::ActionIdle;
    }
}

} // namespace

bool CCharacter::IsRunMotion(uint32_t motion)
{
    // Shared by FootstepFrames and VehicleMotionOf.
    switch (motion)
    {
    case 2:
    case 29:
    case 33:
    case 40:
    case 47:
    case 54:
    case 58:
    case 63:
    case 70:
    case 77:
    case 84:
        return true;
    default:
        return false;
    }
}

uint32_t CCharacter::VehicleMotionOf(uint32_t motion, bool thirdAttack, int32_t roll)
{
    // Walk-like motions walk, 9 dies, runs run, 8 and 10–17 use the idle variant, and all others
    // idle.
    switch (motion)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
        return CMonster::MotionWalk;
    case 9:
        return CMonster::MotionDeath;
    default:
        break;
    }
    if (IsRunMotion(motion))
        return CMonster::MotionRun;
    if (motion == 8 || (motion >= 10 && motion <= 17))
        return CMonster::MotionIdleVariant;
    if (IsVehicleAttackMotion(motion))
        return thirdAttack ? CMonster::MotionAttack + uint32_t(roll % 2) : CMonster::MotionAttack;
    return CMonster::MotionIdle;
}

bool CCharacter::SetVehicleMotion(uint32_t motion)
{
    // Returns false only without a model; the same motion or a change already pending is left
    // alone but still counts as success.
    if (!VehicleModel)
        return false;
    CMonster& model = *VehicleModel;
    CMonsterModel* data = model.Model();
    const bool thirdAttack = data && data->GetAnimation(CMonster::MotionAttack + 1) != nullptr;
    // The draw between the two attacks is made only when there is a second one to pick.
    const int32_t roll = thirdAttack && IsVehicleAttackMotion(motion) ? platform::Rand() : 0;
    const uint32_t wanted = VehicleMotionOf(motion, thirdAttack, roll);
    if (wanted == model.Motion || model.MotionChangePending)
        return true;
    model.NextMotion = wanted;
    model.BlendTime = 0.0f;
    model.MotionChangePending = 1;
    return true;
}

bool CCharacter::BeginTransformation(uint8_t kind, uint32_t id)
{
    // Bone effects and any old model are dropped first, so a failed allocation leaves no model at
    // all.
    EffectsBoneA.RemoveAll();
    EffectsBoneB.RemoveAll();
    VehicleModel.reset();
    std::unique_ptr<CMonster> model(new (std::nothrow) CMonster());
    if (!model)
        return false;
    // A nonzero kind builds a mount model from the id, otherwise a monster model.
    if (kind != 0)
        model->SetMountModel(1, int32_t(id));
    else
        model->SetMonster(int32_t(id));
    model->AnimSpeedClass = AttackSpeed;
    model->MoveSpeedClass = MoveSpeed;
    VehicleModel = std::move(model);
    return true;
}

void CCharacter::EndTransformation()
{
    // A vehicle is not ended here; it is left through LeaveVehicle.
    if (VehicleKind != 0)
        return;
    VehicleModel.reset();
    ActionState = CharacterAction::Idle;
    SetMotion(0);
}

void CCharacter::PlayVehicleChange()
{
    PlayRaised("ef_dmg_transf01.wav", Position);
    AttachEffect(kChangeEffectRow, 0, 0.0f);
}

void CCharacter::MountVehicle(uint8_t kind, uint8_t index, bool withSound, uint8_t altPose,
                              int32_t speedClass)
{
    // The vehicle fields are kept even when the look is not ready yet.
    VehicleKind = kind;
    VehicleIndex = index;
    VehicleSpeedClass = speedClass;
    VehicleAltPose = altPose;
    // The look handler mounts again, without sound, once the look is here.
    if (AppearanceState != 2)
        return;
    VehicleModel.reset();
    std::unique_ptr<CMonster> model(new (std::nothrow) CMonster());
    if (model)
    {
        // A race outside the four vehicle lists keeps a model without a body.
        model->SetTransformModel(Race, index);
        model->PitchEnabled = altPose != 0;
        VehicleModel = std::move(model);
    }
    // The four races have mount sounds; another race has none to look up.
    if (altPose == 0 && Race < kRaces)
    {
        if (TheSoundManager)
            TheSoundManager->PreloadMountSounds(Race);
        if (withSound)
            PlayRaised(kRoars[Race], Position);
    }
    if (withSound)
        PlayVehicleChange();
    // The rider's own clock restarts on the mounted motion with no blend.
    AnimTime = 0.0f;
    BlendTime = 0.0f;
    ActionState = CharacterAction::Idle;
    Motion = altPose ? kMountedAltMotion : kMountedMotion;
    MotionChangePending = 0;
}

void CCharacter::LeaveVehicle()
{
    if (VehicleKind == 0)
        return;
    VehicleKind = 0;
    VehicleModel.reset();
    PlayVehicleChange();
    DriverId = 0;
    PassengerId = 0;
    // Both seat ids are cleared, so neither seat stays linked.
    if (FeatureDefined(Feature::ResumeSlotUse))
        ThePlayerData->ResumePendingSlotUse(0);
}

bool CCharacter::VehicleAttackStep(CMonster& model)
{
    CMonsterModel* data = model.Model();
    // Falls back to the base attack animation; with neither, false makes UpdateVehicle end the
    // frame without animating the model.
    CAnimation* anim = data->GetAnimation(int32_t(model.Motion));
    if (!anim)
        anim = data->GetAnimation(CMonster::MotionAttack);
    if (!anim)
        return false;
    // While the model blends into the attack its clock stands still: the middle is crossed
    // only once the attack runs, so the blow lands once.
    if (model.MotionChangePending)
        return true;
    const float t = model.AnimTime;
    const float half = float(anim->frameCount) * 0.5f;
    // The blow lands as the clock passes the middle, counting a step that ends exactly on it: with
    // 20 frames, t = 9.6 and a step of 0.6 land at 10.
    if (t < half && half <= t + FrameElapsed * actorsteps::AnimationRate(model.AnimSpeedClass))
    {
        if (ResultKind < 2)
        {
            const float at[3] = {Position[0] + Facing[0], Position[1] + Facing[1], Position[2] + Facing[2]};
            CharacterWorld->SpawnEffectSet(kHitEffectRow, ResultKind, at, Facing, Up, kVehicleFrameRateClass);
            PlayHitSound(at);
        }
        ApplyHitResult();
    }
    return true;
}

void CCharacter::VehicleIdleTimer()
{
    const uint32_t now = platform::GetTickCount();
    if (InWater)
    {
        // In water the timer is only refreshed every half second, so no idle animation starts
        // there.
        if (now - StateTime > kSwimmingRefreshMs)
            StateTime = now;
    }
    else if (PreviousState == CharacterAction::Idle && ActionState == CharacterAction::Idle)
    {
        if (now - StateTime > kIdleAnimationAfterMs)
        {
            SetMotion(uint32_t(RandomInt(16, 17)));
            IdleAnimation = 1;
            StateTime = now;
        }
    }
    else if (ActionState == CharacterAction::Moving)
        IdleAnimation = 0; // the trails time themselves by stateTime
    else
    {
        IdleAnimation = 0;
        StateTime = now;
    }
    // Records the state itself, since Update returns before its own record.
    PreviousState = ActionState;
}

void CCharacter::VehicleTrails()
{
    // Trails appear only when running while moving in the alternate pose.
    if (ActionState != CharacterAction::Moving || !VehicleAltPose || !RunMode)
        return;
    const uint32_t now = platform::GetTickCount();
    if (now - StateTime > kTrailEffectMs)
    {
        // Faction 1 picks the other variants, with an attached trail every second and a spark set
        // every 100 ms.
        AttachEffect(kTrailEffectRow, Faction == 1 ? 3 : 2, 0.0f);
        StateTime = now;
    }
    if (now - EffectTime > kTrailSparkMs)
    {
        CharacterWorld->SpawnEffectSet(kTrailEffectRow, Faction == 1 ? 1 : 0, Position, Facing, Up,
                                       kVehicleFrameRateClass);
        EffectTime = now;
    }
}

bool CCharacter::MountStepDue(uint8_t race, uint32_t modelMotion, float t, float s)
{
    // Motions past MotionRun have no hooves; walk uses the walk table, any other one the run
    // table. With t = 6.5 and s = 1.5, a Human walk lands on frame 7.
    if (race >= kRaces || modelMotion > CMonster::MotionRun)
        return false;
    const int32_t(&frames)[4] = modelMotion == CMonster::MotionWalk ? kWalkSteps[race] : kRunSteps[race];
    for (int32_t f : frames)
        if (t < float(f) && t + s > float(f))
            return true;
    return false;
}

void CCharacter::VehicleFootsteps(uint32_t motion, float time)
{
    // At most one hoof a frame.
    if (MountStepDue(Race, motion, time, FrameElapsed * 30.0f))
        PlayMountFootstep();
}

bool CCharacter::RiderMotion(const CMonster& model)
{
    // Returns true only when the rider's pose was snapped in step with the mount; the first frame
    // queues the riding motion and the next one snaps it.
    const bool riding =
        (model.Action == CMonster::ActionMoving && model.Running) || model.Action == CMonster::ActionJumping;
    if (riding)
    {
        const uint32_t ride = VehicleAltPose ? kRidingAltMotion : kRidingMotion;
        if (MotionChangePending)
        {
            // The rider keeps step with the mount.
            Motion = ride;
            AnimTime = model.AnimTime;
            return true;
        }
        NextMotion = ride;
    }
    else
    {
        // Standing mounted, the mounted motion is queued unless it is already playing or a change
        // is pending.
        if (Motion == kMountedMotion || Motion == kMountedAltMotion || MotionChangePending)
            return false;
        NextMotion = VehicleAltPose ? kMountedAltMotion : kMountedMotion;
    }
    MotionChangePending = 1;
    BlendTime = 0.0f;
    return false;
}

bool CCharacter::UpdateVehicle()
{
    if (!VehicleModel)
        return false;
    CMonster& model = *VehicleModel;
    CMonsterModel* data = model.Model();
    // A model that is not ready still takes the whole frame, doing nothing.
    if (!data || !data->IsReady())
        return true;
    const bool vehicle = VehicleKind != 0;
    model.Action = VehicleActionOf(ActionState, vehicle);
    model.Running = RunMode;
    if (!vehicle)
        model.AnimSpeedClass = AttackSpeed;
    if (model.Action == CMonster::ActionAttacking && !VehicleAttackStep(model))
        return true;
    // A jumping vehicle plays MotionAttack from frame 0, set directly without a blend.
    if (model.Action == CMonster::ActionJumping && model.Motion != CMonster::MotionAttack &&
        !model.MotionChangePending)
    {
        model.Motion = CMonster::MotionAttack;
        model.AnimTime = 0.0f;
    }
    // The hooves land on the frames this step passes through.
    const uint32_t stepMotion = model.Motion;
    const float stepTime = model.AnimTime;
    // The rider delivers the blows: the model never delivers a result of its own.
    model.ResultPending = 0;
    model.UpdateAnimation();
    model.ResultPending = 0;
    // When the model falls idle, the rider goes idle too.
    if (model.Action == CMonster::ActionIdle)
        ActionState = CharacterAction::Idle;
    VehicleIdleTimer();
    // A transformation ends the frame here; only vehicles get trails, hoofbeats and rider motions.
    if (!vehicle)
        return true;
    VehicleTrails();
    VehicleFootsteps(stepMotion, stepTime);
    return RiderMotion(model);
}
