/*
 * Runs one projectile frame by frame. Update counts launch-wait frames at a rate set by the
 * shooter's attack speed against its weapon's. It then re-aims each frame at the target's current
 * position and steps toward it at a speed fixed on the first flying frame. When the next step
 * would reach the aim, Arrive snaps onto it, hands the damage result to the shooter (a monster or
 * a character) and attaches impact effects. Plain and model arrows end there; travelling effects
 * stay Arrived until LingerSeconds pass.
 */
#include "actors/CArrow.h"

#include <cmath>
#include <memory>
#include <vector>

#include "actors/ActorSteps.h"
#include "actors/CCharacter.h"
#include "actors/CMonster.h"
#include "actors/ICharacterWorld.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/sys/CrtRand.h"
#include "render/CEffectData.h"
#include "shell/FrameTime.h"

namespace
{

// Effect row of the hit effect of plain and model arrows; ResultKind picks its entry.
constexpr int32_t kArrowHitRow = 2;
constexpr float kArrowMonsterAimRaise = 0.9f;
// Without this slack an arrow could stop just short of the aim and never arrive.
constexpr float kArrowArrivalSlack = 0.005f;
constexpr float kArrowSoundRange = 10.0f;

// Frames per second of the launch wait by attack-speed class; other classes wait at 30.
constexpr float kArrowLaunchRates[10] = {15, 18, 21, 24, 27, 30, 34, 38, 42, 45};

float ArrowLength3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void PlayArrowSound(int32_t group, int32_t number, const float* at)
{
    // Without a sound manager the sound is skipped.
    if (TheSoundManager)
        TheSoundManager->PlayKeyedSound(group, number, SoundVec{at[0], at[1], at[2]}, kArrowSoundRange);
}

} // namespace

CArrow::~CArrow()
{
    ReleaseModelReferences();
}

void CArrow::AttachEffect(int32_t row, int32_t index)
{
    // The systems ride the arrow's translation: they start at their own origin.
    const float origin[3] = {};
    // RenderSystems translates the systems by Position each frame, so they start at the origin.
    actorsteps::AttachRowEffects(Effects, row, index, origin, Direction, Up, 0.0f);
}

float CArrow::LaunchRate() const
{
    uint8_t speedClass = 5;
    // Only a character shooter changes the class; a monster shooter (TargetKind 2) or a shooter
    // not found keeps class 5, 30 frames a second.
    CCharacter* shooter = TargetKind != 2 ? CharacterWorld->GetCharacter(ShooterId) : nullptr;
    if (shooter)
    {
        const ITEM_INFO* weapon = ThePlayerData->GameTables.GetItemInfo(
            shooter->ItemType[CCharacter::WeaponSlot], shooter->ItemTypeId[CCharacter::WeaponSlot]);
        // Byte arithmetic: a weapon slower than the character wraps to a large class, which
        // waits at the common rate.
        if (weapon)
            speedClass = uint8_t(shooter->AttackSpeed - weapon->AttackSpeed + 5);
    }
    // Example: AttackSpeed 3 with a weapon speed of 1 gives class 7, 38 frames a second.
    return speedClass < 10 ? kArrowLaunchRates[speedClass] : 30.0f;
}

float CArrow::LaunchWait() const
{
    // RenderModel and RenderSystems show nothing before these same counts.
    switch (Kind)
    {
    case KindModel:
        return 15.0f;
    case 2:
    case KindReturning:
        return 12.0f;
    default:
        return 30.0f;
    }
}

bool CArrow::AimPoint(float* aim, float& objectY) const
{
    const float* at = nullptr;
    float raise = 0.0f;
    // A returning flight aims back at its shooter, a monster when TargetKind is 2; other flights
    // aim at the target.
    if (Kind == KindReturning)
    {
        if (TargetKind == 2)
        {
            const CMonster* m = CharacterWorld->GetMonster(ShooterId);
            at = m ? m->Position : nullptr;
        }
        else
        {
            const CCharacter* c = CharacterWorld->GetCharacter(ShooterId);
            at = c ? c->Position : nullptr;
        }
    }
    else if (TargetKind != 0)
    {
        const CCharacter* c = CharacterWorld->GetCharacter(TargetId);
        at = c ? c->Position : nullptr;
    }
    else
    {
        const CMonster* m = CharacterWorld->GetMonster(TargetId);
        at = m ? m->Position : nullptr;
        raise = kArrowMonsterAimRaise;
    }
    if (!at)
        return false;
    aim[0] = at[0];
    aim[1] = at[1] + raise;
    aim[2] = at[2];
    objectY = at[1];
    return true;
}

bool CArrow::Update()
{
    const float dt = FrameElapsed;
    // After arrival Progress counts seconds, restarted at 0 by Arrive.
    if (Arrived)
    {
        Progress += dt;
        return Progress <= LingerSeconds;
    }
    // At 30 frames a second a plain arrow waits one second.
    Progress += dt * LaunchRate();
    if (Progress < LaunchWait())
        return true;

    float aim[3], objectY = 0.0f;
    // Target or shooter gone: the arrow is deleted without delivering a result.
    if (!AimPoint(aim, objectY))
        return false;
    float d[3] = {aim[0] - Position[0], aim[1] - Position[1], aim[2] - Position[2]};
    const float dist = ArrowLength3(d);
    // Speed is five times the first distance, so a still target is reached in about 0.2 s:
    // distance 10 gives speed 50, a step of 1 at dt 0.02.
    if (InitialDistance == 0.0f)
    {
        InitialDistance = dist;
        Speed = 5.0f * dist;
    }
    // At zero distance d stays zero, the step is zero and the arrow arrives.
    if (dist > 0.0f)
        for (float& v : d)
            v /= dist;
    const float step = Speed * dt;

    // d[1] is replaced and d is not normalised again. With InitialDistance 10 (h 5) and dy 0: at
    // distance 8, d[1] = 0.05 × 3 = 0.15; at distance 2 while above the aim, −0.15.
    if (Kind == KindReturning)
    {
        // Rises while more than half the way is left, sinks over the second half while above
        // the aim point.
        const float h = InitialDistance * 0.5f;
        const float dy = aim[1] - objectY;
        float k = 0.05f;
        if (dist >= h)
        {
            if (dy < 0.0f)
                k = 0.05f / std::fabs(dy);
            d[1] = k * (dist - h);
        }
        else if (Position[1] > aim[1])
        {
            if (dy < 0.0f)
                k = 0.05f * std::fabs(dy);
            d[1] = -k * (h - dist);
        }
    }

    const float m[3] = {d[0] * step, d[1] * step, d[2] * step};
    // Moves only while more than one step plus the slack remains; otherwise it lands exactly on
    // the aim.
    if (dist - kArrowArrivalSlack > ArrowLength3(m))
    {
        for (int i = 0; i < 3; ++i)
            Position[i] += m[i];
        // The heading is taken only when all three components are nonzero; otherwise it keeps the
        // previous one.
        if (d[0] != 0.0f && d[1] != 0.0f && d[2] != 0.0f)
            for (int i = 0; i < 3; ++i)
                Direction[i] = d[i];
        return true;
    }
    return Arrive(aim);
}

bool CArrow::Arrive(const float* aim)
{
    for (int i = 0; i < 3; ++i)
        Position[i] = aim[i];
    // A failed delivery deletes the arrow.
    if (TargetKind == 2)
    {
        if (!DeliverMonsterShot())
            return false;
    }
    else
    {
        CCharacter* shooter = CharacterWorld->GetCharacter(ShooterId);
        if (!shooter || !DeliverCharacterShot(*shooter))
            return false;
    }

    // Plain and model arrows end at arrival; the hit effect and sound come only for a hit or
    // critical on a target that still exists.
    if (Kind == KindPlain || Kind == KindModel)
    {
        if (ResultKind == 0 || ResultKind == 1)
        {
            CCharacter* c = TargetKind != 0 ? CharacterWorld->GetCharacter(TargetId) : nullptr;
            CMonster* m = TargetKind == 0 ? CharacterWorld->GetMonster(TargetId) : nullptr;
            if (!c && !m)
                return false;
            HitEffectAndSound(c, m);
        }
        return false;
    }
    if (ResultKind == 0 || ResultKind == 1)
        PlayArrowSound(0, 48, Position);
    // Arrived makes RenderSystems stop emission and Update count the linger.
    Arrived = 1;
    Progress = 0.0f;
    return true;
}

bool CArrow::DeliverMonsterShot()
{
    CMonster* shooter = CharacterWorld->GetMonster(ShooterId);
    if (!shooter)
        return false;
    // The result fields are set before ApplyAttackResult reads them.
    shooter->ResultPending = 1;
    shooter->ResultTargetId = TargetId;
    shooter->DamageHp = DamageHp;
    shooter->DamageMp = DamageMp;
    shooter->DamageSp = DamageSp;
    shooter->ResultKind = ResultKind;
    shooter->ApplyAttackResult();
    CCharacter* target = CharacterWorld->GetCharacter(TargetId);
    // A missing target skips the impact but still counts as delivered.
    if (ImpactRow > 0 && target)
        AttachImpact(2, target, nullptr);
    return true;
}

bool CArrow::DeliverCharacterShot(CCharacter& shooter)
{
    shooter.ResultPending = 1;
    shooter.ResultTargetIsCharacter = TargetKind != 0 ? 1 : 0;
    shooter.ResultTargetId = TargetId;
    shooter.DamageHp = uint16_t(DamageHp);
    shooter.DamageMp = uint16_t(DamageMp);
    shooter.DamageSp = uint16_t(DamageSp);
    shooter.ResultKind = ResultKind;
    const uint8_t side = shooter.Faction;
    shooter.ApplyHitResult();
    // ImpactRow 0 or below means no impact; the shot still counts as delivered.
    if (ImpactRow <= 0)
        return true;
    if (TargetKind != 0)
        return AttachImpact(side, CharacterWorld->GetCharacter(TargetId), nullptr);
    return AttachImpact(side, nullptr, CharacterWorld->GetMonster(TargetId));
}

bool CArrow::AttachImpact(uint8_t side, CCharacter* character, CMonster* monster)
{
    // The character is used when given, else the monster.
    const float* at = character ? character->Position : monster ? monster->Position : nullptr;
    if (!at)
        return false;
    // A nonzero range spreads the effect over the monsters around the target instead.
    if (ImpactRange)
        CharacterWorld->ApplyAreaEffectToMonsters(side, at, float(ImpactRange), ImpactRow, ImpactIndex);
    else if (character)
        character->AttachEffect(ImpactRow, ImpactIndex, 0.0f);
    else
        monster->AttachEffect(ImpactRow, ImpactIndex);
    return true;
}

void CArrow::HitEffectAndSound(CCharacter* character, CMonster* monster)
{
    if (character)
        character->AttachEffect(kArrowHitRow, ResultKind, 0.0f);
    else
        monster->AttachEffect(kArrowHitRow, ResultKind);
    // Group 15 for a critical, else 13 or 14 at random; sound 11 for a model arrow, 13 otherwise.
    const int32_t group = ResultKind == 1 ? 15 : 13 + platform::Rand() % 2;
    PlayArrowSound(group, Kind == KindModel ? 11 : 13, Position);
}

void CArrow::ModelOrientation(float* out) const
{
    out[0] = Direction[0];
    // Example: (0.6, 0.2, 0.77) becomes (0.6, −0.2, 0.77); with x zero, y is kept.
    out[1] = Direction[2] > 0.0f && Direction[0] != 0.0f ? -Direction[1] : Direction[1];
    out[2] = Direction[2];
}
