#pragma once

// The steps monsters and NPCs share: planar vectors of three floats, the walk and turn toward
// the server's prediction, the animation rates and the idle variant.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/models/CMonsterModel.h"
#include "gamedata/CList.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "render/CEffectData.h"
#include "render/CParticleSystem.h"

namespace actorsteps
{

struct V3
{
    float x, y, z;
};

inline void Copy3(float* to, const float* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

inline V3 Minus(const float* a, const float* b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline float Length3(const V3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A step that moves something: positive and finite. Anything else places the actor at once.
inline bool UsableStep(float step)
{
    return std::isfinite(step) && step > 0.0f;
}

// Moves `from` by `length` along the direction to `to` (which must differ from `from`).
inline void StepToward(float* from, const float* to, float length)
{
    const V3 d = Minus(to, from);
    const float n = Length3(d);
    if (!(n > 0.0f))
        return;
    from[0] += d.x / n * length;
    from[1] += d.y / n * length;
    from[2] += d.z / n * length;
}

// Turns `facing` toward `wanted` by `length` of heading change; the last bit snaps onto it.
// A length that is not usable snaps at once.
inline void TurnToward(float* facing, const float* wanted, float length)
{
    const V3 d = Minus(wanted, facing);
    const float n = Length3(d);
    if (UsableStep(length) && length < n - 0.005f)
        StepToward(facing, wanted, length);
    else
        Copy3(facing, wanted);
}

// Frames per second of an animation speed class.
inline float AnimationRate(uint8_t speedClass)
{
    return speedClass <= 6 ? 15.0f + 5.0f * float(speedClass) : 30.0f;
}

// The attacks, the hit reaction and the idle variant go back to idle at their end.
inline bool EndsInIdle(uint32_t motion)
{
    return (motion >= 2 && motion <= 4) || motion == 7 || motion == 8;
}

constexpr uint32_t kIdleVariantAfterMs = 5000;

// Idle for more than five seconds plays the idle variant about every other time.
template <typename Actor> void StepIdleVariant(Actor& a)
{
    const uint32_t now = platform::GetTickCount();
    if (a.PreviousAction != 0 || a.Action != 0)
    {
        a.IdleVariant = 0;
        a.IdleSince = now;
    }
    else if (now - a.IdleSince > kIdleVariantAfterMs)
    {
        if (platform::Rand() % 2 == 0)
        {
            a.SetMotion(8);
            a.IdleVariant = 1;
        }
        a.IdleSince = now - uint32_t(platform::Rand() % 3) * 1000u;
    }
    a.PreviousAction = a.Action;
}

// The pose of this frame over the model: blended toward the next motion while a change is
// pending, else sampled; null when an animation is missing.
template <typename Actor> CAnimation* PoseOf(CMonsterModel& model, Actor& a)
{
    CAnimation* anim = model.GetAnimation(int32_t(a.Motion));
    if (!anim)
        return nullptr;
    if (a.MotionChangePending)
    {
        CAnimation* next = model.GetAnimation(int32_t(a.NextMotion));
        if (!next)
            return nullptr;
        anim->BlendPose(a.AnimTime, a.BlendTime, *next);
    }
    else
        anim->SamplePose(a.AnimTime);
    return anim;
}

// While a motion change is pending: five frames of blending at 30 a second, then the new motion
// from its start. False when no change is pending.
template <typename Actor> bool StepBlend(Actor& a, float dt)
{
    if (!a.MotionChangePending)
        return false;
    a.BlendTime += dt * 30.0f;
    if (a.BlendTime > 5.0f)
    {
        a.AnimTime = 0.0f;
        a.MotionChangePending = 0;
        a.Motion = a.NextMotion;
    }
    return true;
}

// The end of a motion's frames: the death (5) holds its last frame and, dead for more than three
// seconds, sinks one unit a second (true: the frame's animation ends here); the attacks, hit
// reaction and idle variant go back to idle; others loop.
template <typename Actor> bool EndMotion(Actor& a, const CAnimation& anim, float dt)
{
    if (a.Motion == 5)
    {
        a.AnimTime = float(anim.frameCount);
        a.DeathTime += dt;
        if (a.Action == 4 && a.DeathTime > 3.0f)
            a.Position[1] -= dt;
        return true;
    }
    if (EndsInIdle(a.Motion))
    {
        a.SetMotion(6);
        a.Action = 0;
    }
    else
        a.AnimTime = 0.0f;
    return false;
}

// Attaches the systems of one entry of an effect-table row, placed at position raised by `raise`,
// while the list holds at most 1000; a system that cannot be made ends the loop.
inline void AttachRowEffects(CList<CParticleSystem>& list, int32_t row, int32_t index, const float* position,
                             const float* facing, const float* up, float raise)
{
    if (row < 0 || index < 0)
        return;
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(row, index);
    if (!pairs)
        return;
    for (const EffectSequenceEntry& pair : *pairs)
    {
        if (list.GetCount() > 1000)
            continue;
        std::unique_ptr<CParticleSystem> s = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!s)
            break;
        s->Row = row;
        s->StartDelay = pair.delay;
        Copy3(s->Position, position);
        s->Position[1] += raise;
        Copy3(s->Direction, facing);
        Copy3(s->Up, up);
        list.Add(s.release());
    }
}

// The texture factor: white with alpha (clamped to 0..1) x 255.
inline uint32_t WhiteWithAlpha(float alpha)
{
    const float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    return (uint32_t(a * 255.0f) << 24) | 0x00FFFFFF;
}

// Draws every mesh of the model with its texture (or none), skinned by the pose.
void DrawModelMeshes(GfxDevice& d, CMonsterModel& model, const CAnimation& pose);

// Updates every attached system; finished ones are deleted.
inline void UpdateSystems(CList<CParticleSystem>& list)
{
    list.First();
    while (!list.AtEnd())
    {
        CParticleSystem* s = list.Current();
        if (s && !s->Update())
            list.DeleteCurrent();
        else
            list.Next();
    }
}

} // namespace actorsteps
