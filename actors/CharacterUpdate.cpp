// The per-frame update of a character and the follow-the-server movement of other players.
#include <algorithm>
#include <cmath>
#include <new>

#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CAniListData.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "shell/FrameTime.h"
#include "shell/ShellUtil.h"

// Every lookup, height query and effect spawn in both files calls through this pointer without a
// null check, so it must be set before any character is updated.
ICharacterWorld* CharacterWorld = nullptr;

namespace
{

// At or below this height a character counts as in water; UpdateHeight also holds a falling
// character at this height.
constexpr float kWaterLevel = -0.4f;
// The vertical speed given on landing or resting; UpdateHeight's per-frame growth factor then
// speeds the fall up from here.
constexpr float kRestingFall = -2.98f;
// Beyond this flat distance to the server position, UpdateRemote stops walking and ArriveRemote
// puts the character straight onto it.
constexpr float kSnapDistance = 20.0f;
// Slack used when comparing the distance left with one frame's step or turn, so a value within
// this margin counts as arrived.
constexpr float kTolerance = 0.005f;
constexpr float kActorSoundRange = 10.0f;
// Splashes are spawned at this fixed height, whatever the character's own height.
constexpr float kEffectHeight = 0.91f;

struct V3
{
    float x = 0, y = 0, z = 0;
};

V3 Load(const float* v)
{
    // The pointer must reach at least three floats.
    return {v[0], v[1], v[2]};
}

void Store(float* to, const V3& v)
{
    to[0] = v.x;
    to[1] = v.y;
    to[2] = v.z;
}

V3 operator-(const V3& a, const V3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

V3 operator+(const V3& a, const V3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

V3 operator*(const V3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

float Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const V3& a)
{
    return std::sqrt(Dot(a, a));
}

float FlatLength(const V3& a)
{
    return std::sqrt(a.x * a.x + a.z * a.z);
}

V3 Normalised(const V3& a)
{
    const float length = Length(a);
    // A zero vector stays zero instead of dividing by zero, so callers such as RemoteMode never
    // get NaN directions.
    return length > 0.0f ? a * (1.0f / length) : V3{};
}

V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// True when frame lies strictly between from and to.
bool Crosses(float from, float frame, float to)
{
    // Strict at both ends: with from 8 and to 9.5, frame 8 does not fire; it fired on the earlier
    // frame whose window started below 8.
    return from < frame && frame < to;
}

// The frame of an attack motion at which the weapon's swing is heard; 0 for none.
float SwingFrame(uint32_t motion)
{
    // These ranges match IsVehicleAttackMotion, except that 49–52 swing at frame 11 and that 31
    // and 56 have their own frames.
    if ((motion >= 24 && motion <= 27) || (motion >= 35 && motion <= 38) || (motion >= 42 && motion <= 45) ||
        motion == 60 || motion == 61 || (motion >= 65 && motion <= 68) || (motion >= 72 && motion <= 75) ||
        (motion >= 79 && motion <= 82))
        return 9.0f;
    if (motion == 31)
        return 1.0f;
    if (motion >= 49 && motion <= 52)
        return 11.0f;
    return motion == 56 ? 12.0f : 0.0f;
}

// The two footstep frames of a moving motion; false for a motion without footsteps.
bool FootstepFrames(uint32_t motion, float& first, float& second)
{
    // Every run motion shares frames 9 and 20, so the run check comes before the switch.
    if (CCharacter::IsRunMotion(motion))
    {
        first = 9, second = 20;
        return true;
    }
    switch (motion)
    {
    case 1:
        first = 8, second = 24;
        return true;
    case 3:
        first = 11, second = 28;
        return true;
    case 4:
    case 5:
        first = 11, second = 25;
        return true;
    default:
        return false;
    }
}

void PlayAt(const char* file, const float* at)
{
    // Without a sound manager nothing is played.
    if (TheSoundManager)
        TheSoundManager->PlaySound3D(file, SoundVec{at[0], at[1], at[2]}, kActorSoundRange, false);
}

} // namespace

float CCharacter::ForwardSpeed() const
{
    // Vehicle speed class 1 gives 8, any other class 7; on foot MoveSpeed 0–4 gives 3–7 (2 gives
    // 5), and anything above 4, 255 included, gives 5.
    if (VehicleKind != 0)
        return VehicleSpeedClass == 1 ? 8.0f : 7.0f;
    return MoveSpeed <= 4 ? 3.0f + float(MoveSpeed) : 5.0f;
}

float CCharacter::RemoteStep(int32_t mode) const
{
    // The ladder is checked before the mode: speed 2 climbs 0.8 + 1.0 = 1.8 units a second, and a
    // MoveSpeed above 4 does not climb at all.
    if (OnLadder)
        return MoveSpeed <= 4 ? FrameElapsed * (0.8f + 0.5f * float(MoveSpeed)) : 0.0f;
    if (mode == 2)
        return ForwardSpeed() * FrameElapsed;
    if (mode == 1)
        return ForwardSpeed() * 0.5f * FrameElapsed;
    if (VehicleKind != 0)
        return 2.0f * FrameElapsed;
    // Sideways and backward modes on foot move at (MoveSpeed + 1) / 2 units a second, e.g.
    // MoveSpeed 3 gives 2; above 4 the step is 0.
    return MoveSpeed <= 4 ? FrameElapsed * 0.5f * float(MoveSpeed + 1) : 0.0f;
}

int32_t CCharacter::RemoteMode() const
{
    // Compares the flat facing with the flat direction to the server position; both vectors are in
    // the ground plane.
    const V3 facing = Load(Facing);
    V3 heading{facing.x, 0.0f, facing.z};
    heading = Normalised(heading);
    const V3 toServer = Load(ServerPosition) - Load(Position);
    V3 direction{toServer.x, 0.0f, toServer.z};
    // When the server position is straight above or below, the direction falls back to the
    // heading, the angle is 0 and the mode is 1 or 2.
    direction = FlatLength(direction) > 0.0f ? Normalised(direction) : heading;
    // The clamp keeps acos defined when rounding pushes the dot product just past ±1.
    const float angle = std::acos(std::clamp(Dot(heading, direction), -1.0f, 1.0f));
    // 1.6580628 radians is about 95 degrees and 1.4835298 about 85, so a target behind gives 3,
    // one roughly to the side gives 4 or 5, and anything ahead gives 2 when running, otherwise 1.
    if (angle >= 1.6580628f)
        return 3;
    if (angle > 1.4835298f)
    {
        // The facing turned a quarter turn in the ground plane; a server position on that side
        // gives 4, the other side 5.
        const V3 side = Normalised(V3{-facing.z, 0.0f, facing.x});
        return Dot(toServer, side) > 0.0f ? 4 : 5;
    }
    return RunMode != 0 ? 2 : 1;
}

const float* CCharacter::ImpactPoint(float* out) const
{
    // Writes into out and returns it, so the result can be passed on inline.
    const V3 serverFacing = Load(ServerFacing);
    if (ResultTargetIsCharacter)
    {
        if (const CCharacter* target = CharacterWorld->GetCharacter(ResultTargetId))
        {
            // A character target is hit 0.3 units back along ServerFacing from its position.
            Store(out, Load(target->Position) - serverFacing * 0.3f);
            return out;
        }
    }
    else if (const CMonster* target = CharacterWorld->GetMonster(ResultTargetId))
    {
        // A monster is hit at its radius back along ServerFacing, raised by this character's own
        // ReferenceHeight.
        V3 at = Load(target->Position) - serverFacing * CharacterWorld->MonsterRadius(*target);
        at.y += ReferenceHeight;
        Store(out, at);
        return out;
    }
    // With no target found, the point is one unit ahead along Facing.
    Store(out, Load(Position) + Load(Facing));
    return out;
}

bool CCharacter::TargetIsDead() const
{
    if (ResultTargetIsCharacter)
    {
        const CCharacter* target = CharacterWorld->GetCharacter(ResultTargetId);
        // A target that can no longer be found counts as alive.
        return target && target->ActionState == CharacterAction::Dead;
    }
    const CMonster* target = CharacterWorld->GetMonster(ResultTargetId);
    return target && CharacterWorld->MonsterDead(*target);
}

void CCharacter::ShowImpact()
{
    float at[3];
    ImpactPoint(at);
    // ResultKind picks the effect set, which faces along ServerFacing; the hit sound plays at the
    // same point.
    CharacterWorld->SpawnEffectSet(2, ResultKind, at, ServerFacing, Up, 5);
    PlayHitSound(at);
}

void CCharacter::FrameEvents(float t)
{
    // Animation frames passed this frame at 30 a second: FrameElapsed 0.05 gives 1.5, so with t =
    // 8 the window is (8, 9.5) and a footstep at 9 is heard.
    const float s = FrameElapsed * 30.0f;
    if (Motion >= 13 && Motion <= 15 && t < 5.0f && t + s > 5.0f)
        PlayAt("ch_mback001.wav", Position);
    // The attack window advances at AttackRate instead of 30, so swing and hit frames follow the
    // attack speed.
    if (ActionState == CharacterAction::Attacking)
        AttackEvents(t, t + FrameElapsed * AttackRate());
    // No footsteps are played while in water.
    if (!InWater)
    {
        float first = 0, second = 0;
        if (FootstepFrames(Motion, first, second) && (Crosses(t, first, t + s) || Crosses(t, second, t + s)))
            PlayFootstep();
    }
    if (Motion == 7 && Crosses(t, 1.0f, t + s) && TheSoundManager)
        TheSoundManager->PlayKeyedSound(0, 44, SoundVec{Position[0], Position[1], Position[2]},
                                        kActorSoundRange);
}

void CCharacter::AttackEvents(float t, float u)
{
    const float swing = SwingFrame(Motion);
    if (swing != 0.0f && Crosses(t, swing, u))
        PlaySwingSound();
    // A ranged weapon gets its swing sound only; its hits and results are not delivered through
    // these motion frames.
    if (CPlayerData::IsRangedWeaponType(ItemType[WeaponSlot]))
        return;
    CAnimation* animation = GetCurrentAnimation();
    if (!animation)
        return;
    const float hit = animation->hitFrame, secondHit = animation->secondHitFrame;
    if (hit != 0.0f && Crosses(t, hit, u))
    {
        // Only result kinds 0 and 1 show an impact at the first hit.
        if (ResultKind < 2)
            ShowImpact();
        // The larger half goes first: DamageHp 7 deals 4 now and 3 at the second hit, while all
        // restores wait for the second hit.
        if (secondHit != 0.0f)
        {
            // Two blows: the larger halves now, the smaller ones at the second hit frame.
            const uint16_t hp = DamageHp, mp = DamageMp, sp = DamageSp;
            const uint16_t rhp = RestoreHp, rmp = RestoreMp, rsp = RestoreSp;
            const uint8_t pending = ResultPending, kind = ResultKind;
            DamageHp = uint16_t(hp - hp / 2), DamageMp = uint16_t(mp - mp / 2),
            DamageSp = uint16_t(sp - sp / 2);
            RestoreHp = RestoreMp = RestoreSp = 0;
            ApplyHitResult();
            // ResultPending and ResultKind are put back after the first ApplyHitResult, so the
            // second hit frame sees the result as it was before.
            ResultPending = pending;
            ResultKind = kind;
            DamageHp = uint16_t(hp / 2), DamageMp = uint16_t(mp / 2), DamageSp = uint16_t(sp / 2);
            RestoreHp = rhp, RestoreMp = rmp, RestoreSp = rsp;
        }
        else
            ApplyHitResult();
    }
    if (secondHit != 0.0f && Crosses(t, secondHit, u))
    {
        // A kind above 1 is applied without an impact; otherwise the blow lands only while the
        // target is alive.
        if (ResultKind > 1)
            ApplyHitResult();
        else if (!TargetIsDead())
        {
            ShowImpact();
            ApplyHitResult();
        }
        // Marks the result done; ResultKind 2 also keeps any later pass over the first hit frame
        // from showing an impact.
        ResultPending = 0;
        ResultKind = 2;
    }
}

std::unique_ptr<CCharacter> CCharacter::MakeDeadBody(const float* at) const
{
    // Returns null when allocation fails; LeaveBody hands that null on unchanged.
    std::unique_ptr<CCharacter> body(new (std::nothrow) CCharacter());
    if (!body)
        return nullptr;
    CCharacter& b = *body;
    b.Id = Id;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The server position equals the position, so the body has nowhere to walk.
        b.Position[i] = b.ServerPosition[i] = at[i];
        b.Facing[i] = b.ServerFacing[i] = Facing[i];
    }
    b.Faction = Faction;
    b.Race = Race;
    b.Hair = Hair;
    b.Face = Face;
    b.BodySize = BodySize;
    b.Sex = Sex;
    b.CharClass = CharClass;
    for (int32_t slot = 0; slot < SlotCount; ++slot)
    {
        b.ItemType[slot] = ItemType[slot];
        b.ItemTypeId[slot] = ItemTypeId[slot];
    }
    for (int32_t i = 0; i < NameSize; ++i)
        b.Name[i] = Name[i];
    // Zero Hp, CorpseState 1 and the dead pose make the copy a body, shown with the same look,
    // equipment and name.
    b.Hp = 0;
    b.CorpseState = 1;
    b.SetDeadPose();
    b.RebuildParts();
    return body;
}

void CCharacter::LeaveBody(const float* at)
{
    // The table keeps a body it already holds under this id; a refused one is deleted with it.
    CharacterWorld->AddCharacter2(MakeDeadBody(at));
}

void CCharacter::FinishDeath()
{
    if (CAnimation* death = GetCurrentAnimation())
        AnimTime = float(death->frameCount);
    LeaveBody(Position);
    // After the body is left behind, this character is reset: stats, motion and blend cleared,
    // both weapon items dropped, and CorpseState 2 makes UpdateRemote return early from then on.
    Hp = Sp = Mp = 0;
    AnimTime = 0.0f;
    BlendTime = 0.0f;
    CorpseState = 2;
    ActionState = CharacterAction::Idle;
    NextMotion = 0;
    MotionChangePending = 0;
    Motion = 0;
    WeaponItem[0].reset();
    WeaponItem[1].reset();
}

void CCharacter::SmallEffects()
{
    // Tick differences are unsigned, so they stay correct when the counter wraps.
    const uint32_t now = platform::GetTickCount();
    const V3 facing = Load(Facing);
    const bool running = RunMode != 0;
    // StateTime is one timer shared by the splash, trail and idle branches, so entering another
    // branch restarts it.
    const auto splash = [&](uint32_t interval, const V3& offset)
    {
        if (now - StateTime <= interval)
            return;
        const float at[3] = {Position[0] + offset.x, kEffectHeight, Position[2] + offset.z};
        CharacterWorld->SpawnEffect(9, 0, at, Facing, Up);
        CharacterWorld->SpawnEffect(9, 1, at, Facing, Up);
        StateTime = now;
    };
    if (InWater)
    {
        const bool swimming = Motion == 7;
        // Swimming splashes come every 190 ms when running and 220 ms otherwise, placed ahead
        // along the facing; floating still splashes every 230 ms in place.
        splash(swimming ? (running ? 190u : 220u) : 230u,
               swimming ? facing * (running ? 0.6f : 0.15f) : V3{});
    }
    else if (ActionState == CharacterAction::Moving && Position[1] - ReferenceHeight < 0.0f)
        splash(running ? 145u : 300u, facing * (running ? 0.1f : 0.01f));
    else if (ActionState == CharacterAction::Moving)
    {
        // MoveSpeed 255 gets no run trail even though it is above 2.
        if (running && MoveSpeed > 2 && MoveSpeed != 255)
        {
            if (now - StateTime > 1000)
            {
                AttachEffect(10, Faction == 0 ? 2 : 3, 0.0f);
                StateTime = now;
            }
            if (now - EffectTime > 100)
            {
                CharacterWorld->SpawnEffectSet(10, Faction == 1 ? 1 : 0, Position, Facing, Up, 5);
                EffectTime = now;
            }
        }
        IdleAnimation = 0;
    }
    else if (PreviousState != CharacterAction::Idle || ActionState != CharacterAction::Idle)
    {
        // Any frame that is not idle on both this and the last frame restarts the timer, so an
        // idle animation needs 10 seconds of unbroken idling.
        IdleAnimation = 0;
        StateTime = now;
    }
    else if (now - StateTime > 10000)
    {
        // Plays one of RandomInt's picks between 16 and 17 and marks it, so ArriveRemote leaves it
        // running.
        SetMotion(static_cast<uint32_t>(RandomInt(16, 17)));
        IdleAnimation = 1;
        StateTime = now;
    }
}

void CCharacter::Update()
{
    // An active vehicle or transformation takes the whole frame when UpdateVehicle returns true; a
    // dash or a ladder also skips the animation advance and the effects.
    if (!Loaded)
        return;
    if (UpdateVehicle())
        return;
    EndMotion102();
    if (UpdateDash() || OnLadder)
        return;
    // While StepBlend reports a blend, the clock stands still; otherwise events are checked
    // against the time before the advance and then the clock moves on at MotionRate.
    if (!StepBlend())
    {
        FrameEvents(AnimTime);
        AnimTime += FrameElapsed * MotionRate();
        if (EndOfMotion())
            FinishDeath();
    }
    SmallEffects();
    // Recorded after SmallEffects, so that function compares this frame's state with the last one.
    PreviousState = ActionState;
    if (ActionState == CharacterAction::Dead)
    {
        SetMotion(9);
        OnLadder = 0;
    }
}

bool CCharacter::ApproachMeleeTarget()
{
    // Returns true only when ServerPosition was moved to stand within reach of the target.
    if (ActionState != CharacterAction::Attacking || ApproachTargetKind == 0 ||
        CPlayerData::IsRangedWeaponType(ItemType[WeaponSlot]))
        return false;
    const ITEM_INFO* weapon = nullptr;
    if (ItemType[WeaponSlot] != 0)
        weapon = ThePlayerData->GameTables.GetItemInfo(ItemType[WeaponSlot], ItemTypeId[WeaponSlot]);
    // The range combines two bytes, AttackRange low and Value33 high: AttackRange 2 and Value33 0
    // give 2, so 2.3 against a character or 1.7 plus the radius against a monster; with no weapon
    // the range is 1.
    const float weaponRange = weapon ? float(weapon->AttackRange | weapon->Value33 << 8) : 0.0f;
    float range = 1.0f;
    const float* targetPosition = nullptr;
    bool monster = false;
    if (ApproachTargetKind == 1)
    {
        if (const CCharacter* target = CharacterWorld->GetCharacter(ApproachTargetId))
        {
            targetPosition = target->Position;
            if (weapon)
                range = weaponRange + 0.3f;
        }
    }
    else if (const CMonster* target = CharacterWorld->GetMonster(ApproachTargetId))
    {
        targetPosition = target->Position;
        monster = true;
        if (weapon)
            range = weaponRange + (CharacterWorld->MonsterRadius(*target) - 0.3f);
    }
    // A target that is gone is forgotten, its id set to all ones.
    if (!targetPosition)
    {
        ApproachTargetKind = 0;
        ApproachTargetId = 0xFFFFFFFFu;
    }
    // KeepMoving is cleared on every attack approach that gets this far, whether or not the
    // character moves.
    KeepMoving = 0;
    if (!targetPosition)
        return false;
    const V3 target = Load(targetPosition);
    V3 apart = target - Load(ServerPosition);
    apart.y = 0.0f;
    // Measured flat from the server position; already within range, nothing changes.
    if (FlatLength(apart) <= range)
        return false;
    // Measured from where the character stands now, so the new server spot lies on the line from
    // here to the target, and ServerFacing turns toward the target.
    V3 direction = target - Load(Position);
    direction.y = 0.0f;
    direction = Normalised(direction);
    Store(ServerFacing, direction);
    ServerPosition[0] = target.x - direction.x * range;
    ServerPosition[2] = target.z - direction.z * range;
    if (monster)
        ServerPosition[1] = target.y;
    // Unless standing on an object, the ground height overrides even the monster's height.
    if (!StandsOnObject)
        ServerPosition[1] = CharacterWorld->GetHeight(ServerPosition[0], ServerPosition[2]) + ReferenceHeight;
    return true;
}

void CCharacter::TurnTowardServerFacing()
{
    // Facing moves toward ServerFacing by 2 units of vector difference a second (0.1 at
    // FrameElapsed 0.05) and snaps once within a step plus tolerance; y is zeroed afterward and
    // the length is not renormalised.
    const V3 difference = Load(ServerFacing) - Load(Facing);
    const float remaining = Length(difference);
    const float turn = 2.0f * FrameElapsed;
    if (remaining - kTolerance <= turn)
        Store(Facing, Load(ServerFacing));
    else
        Store(Facing, Load(Facing) + Normalised(difference) * turn);
    Facing[1] = 0.0f;
}

void CCharacter::ArriveRemote()
{
    const uint32_t now = platform::GetTickCount();
    // MoveSpeed 255 applies the pending result and goes idle on arrival.
    if (MoveSpeed == 255)
    {
        ApplyHitResult();
        ActionState = CharacterAction::Idle;
    }
    if (ActionState != CharacterAction::Channelling)
    {
        if (ActionState == CharacterAction::Seated)
            SetMotion(12);
        else if (ActionState != CharacterAction::SittingDown && ActionState != CharacterAction::StandingUp &&
                 ActionState != CharacterAction::Attacking && ActionState != CharacterAction::Jumping &&
                 ActionState != CharacterAction::SpecialMotion && !IdleAnimation)
        {
            // While KeepMoving stays set, the moving motion is kept for up to one second after
            // arrival before the stance returns.
            ReturnToStance = std::min(ReturnToStance + FrameElapsed, 1.0f);
            if (KeepMoving == 0 || ReturnToStance >= 1.0f)
            {
                uint32_t stance = InWater ? 6 : 0;
                // Within 10 seconds of CombatTime the weapon's stance is used; otherwise 6 in
                // water, or 0.
                if (now - CombatTime < 10001)
                    stance = static_cast<uint32_t>(CPlayerData::GetWeaponStanceMotion(ItemType[WeaponSlot]));
                SetMotion(stance);
                ActionState = CharacterAction::Idle;
            }
        }
    }
    // Arrival always ends exactly on the server position, which also covers the jump past
    // kSnapDistance.
    Store(Position, Load(ServerPosition));
}

void CCharacter::UpdateHeight()
{
    // The fall grows by a factor each frame: -2.98 at FrameElapsed 0.05 becomes about -3.40, and
    // is held at -20.
    VerticalSpeed = std::max(VerticalSpeed * (1.0f + 2.8f * FrameElapsed), -20.0f);
    float dy = VerticalSpeed * FrameElapsed;
    // A pending jump starts rising once jump motion 8 is playing, and then adds 9 units a second.
    if (JumpState == 1 && Motion == 8 && AnimTime > 0.0f)
        JumpState = 2;
    if (JumpState == 2)
        dy += 9.0f * FrameElapsed;
    InWater = Position[1] <= kWaterLevel ? 1 : 0;
    // Standing on an object without jumping leaves the height unchanged.
    if (StandsOnObject == 1 && JumpState == 0)
    {
        VerticalSpeed = kRestingFall;
        return;
    }
    Position[1] += dy;

    // A fall onto an object ends at the server height; while jumping, only after frame 5 of motion
    // 8 with no change pending, otherwise the character stays put for this frame; either way the
    // water and ground checks are skipped.
    if (dy < 0.0f && StandsOnObject == 1 && Position[1] <= ServerPosition[1])
    {
        const bool mayLand = ActionState != CharacterAction::Jumping ||
                             (Motion == 8 && AnimTime > 5.0f && !MotionChangePending);
        if (mayLand)
        {
            JumpState = 0;
            VerticalSpeed = kRestingFall;
            Position[1] = ServerPosition[1];
        }
        return;
    }
    // Below the water level the character floats at it and stops any jump.
    if (Position[1] > kWaterLevel)
        InWater = 0;
    else
    {
        JumpState = 0;
        Position[1] = kWaterLevel;
        InWater = 1;
        VerticalSpeed = kRestingFall;
    }
    // The ground check runs even after the water clamp, so ground above the water level still
    // wins.
    const float ground = CharacterWorld->GetHeight(Position[0], Position[2]) + ReferenceHeight;
    if (Position[1] <= ground)
    {
        Position[1] = ground;
        VerticalSpeed = kRestingFall;
        if (JumpState == 2)
            JumpState = 0;
    }
}

void CCharacter::UpdateRemote()
{
    // DeathState 1 counts seconds since death.
    if (DeathState == 1)
    {
        DeathTimer += FrameElapsed;
        if (DeathTimer > 3.0f && ActionState != CharacterAction::Dead)
        {
            // The death motion was never shown: the body appears where the server put it.
            CorpseState = 2;
            ActionState = CharacterAction::Idle;
            DeathState = 2;
            LeaveBody(ServerPosition);
        }
    }
    // A character left as a body, or playing special motion 101, is not moved here.
    if ((ActionState == CharacterAction::SpecialMotion && Motion == 101) || CorpseState != 0)
        return;
    if (ActionState == CharacterAction::Dead)
    {
        SetMotion(9);
        return;
    }
    // A passenger registers itself with its driver and does not move on its own.
    if (DriverId != 0)
    {
        if (CCharacter* driver = CharacterWorld->GetCharacter(DriverId))
            driver->PassengerId = Id;
        return;
    }
    ApproachMeleeTarget();
    TurnTowardServerFacing();

    const int32_t mode = RemoteMode();
    const float step = RemoteStep(mode);
    V3 toServer = Load(ServerPosition) - Load(Position);
    const float remaining = Length(toServer);
    V3 stepVector = Normalised(toServer) * step;
    // On a ladder the full 3D step is taken and motion 18 is set directly; StepAnimation is told
    // whether the step climbs.
    if (OnLadder)
    {
        Motion = 18;
        if (remaining - kTolerance > step)
        {
            Store(Position, Load(Position) + stepVector);
            StepAnimation(stepVector.y != 0.0f);
        }
        return;
    }
    // Steps only while more than a step plus tolerance remains: with a step of 0.25, 0.3 left
    // still moves, but 0.25 left arrives.
    if (remaining - kTolerance > step && FlatLength(toServer) < kSnapDistance)
    {
        ReturnToStance = 0.0f;
        // While jumping, the vertical movement is left to UpdateHeight.
        if (ActionState == CharacterAction::Jumping)
            stepVector.y = 0.0f;
        Store(Position, Load(Position) + stepVector);
        const bool apart = Position[0] != ServerPosition[0] || Position[2] != ServerPosition[2];
        const CharacterAction s = ActionState;
        if (apart && s != CharacterAction::Channelling && s != CharacterAction::Jumping &&
            s != CharacterAction::Attacking && s != CharacterAction::SpecialMotion &&
            s != CharacterAction::SittingDown && s != CharacterAction::StandingUp)
        {
            // The motion number is the mode (1–5), swimming (7) in water, or the weapon's run
            // motion when running without Disguise.
            uint32_t motion = static_cast<uint32_t>(mode);
            if (InWater)
                motion = 7;
            else if (mode == 2 && !Disguise)
                motion = static_cast<uint32_t>(CPlayerData::GetWeaponMotionLast(ItemType[WeaponSlot]));
            SetMotion(motion);
            ActionState = CharacterAction::Moving;
        }
    }
    else
        ArriveRemote();

    // For the first 15 frames of motions 14 and 15 the character slides sideways at 3 units a
    // second, and both positions move so the walk toward the server does not undo the slide.
    if ((Motion == 14 || Motion == 15) && AnimTime < 15.0f)
    {
        const V3 facing = Load(Facing), up = Load(Up);
        const V3 slide =
            Normalised(Motion == 14 ? Cross(facing, up) : Cross(up, facing)) * (3.0f * FrameElapsed);
        Store(Position, Load(Position) + slide);
        Store(ServerPosition, Load(ServerPosition) + slide);
    }
    UpdateHeight();
}
