/*
 * Runs a particle system frame by frame. Update waits out the start delay, then steps either the
 * model emitter or the plain system through UpdateBody, which ages and culls particles, moves each
 * survivor with UpdateParticle and finally calls Emit to spawn new ones. Particles live in Pool
 * slots, while Active holds pointers to them in emission order and is compacted in place every
 * frame. Each particle walks the size, velocity-scale and colour key lists with its own index,
 * which only moves forward, and turns each reached key into a linear rate towards the next key.
 * Texture frames advance on their own timer, but only after an update that reports the system
 * alive.
 */
#include "render/CParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxMath.h"
#include "platform/sys/CrtRand.h"
#include "render/CEffectModel.h"
#include "render/EffectShared.h"

namespace
{
// Degrees to radians, used for the start angle that InitParticle rolls in whole degrees.
constexpr float kDegreesToRadians = 0.017453292f;

// One axis of a box given by per-axis minimum and maximum arrays; for example, axis 1 of
// VelocityMin {-1,-1,-1} and VelocityMax {1,1,1} returns RandomFloat(-1, 1).
float Random3(const float lo[3], const float hi[3], int axis)
{
    return RandomFloat(lo[axis], hi[axis]);
}
} // namespace

CParticleSystem::~CParticleSystem()
{
    // The qualified call is not dispatched virtually, so this class's Reset runs here even when a
    // derived class overrides it.
    CParticleSystem::Reset();
}

void CParticleSystem::Reset()
{
    // The pointers are dropped before the slots are freed, so Active never points into a freed
    // slot. The model is only detached and is not deleted here.
    Active.clear();
    Pool.FreeAll();
    Model = nullptr;
}

bool CParticleSystem::Update()
{
    // This frame time counts down the delay and drives the texture frame timer; UpdateBody reads
    // the frame time again for the particles themselves.
    float dt = EffectFrameTime();
    // While the delay is positive, nothing ages or emits, yet the system reports itself alive so
    // that its owner keeps it.
    if (StartDelay > 0.0f)
    {
        StartDelay -= dt;
        return true;
    }
    bool alive;
    // A model that is also the emitter plays its own animation untinted at scale 1, and new
    // particles are spawned around its anchor through a translation to that point.
    if (Model && ModelIsEmitter)
    {
        Model->AdvanceFrame(AnimLoop, ModelTime, SpeedType);
        const float white[4] = {1, 1, 1, 1};
        Model->Animate(ModelTime, white, 1.0f);
        alive = UpdateWithMatrix(MatrixTranslation(Model->Anchor[0], Model->Anchor[1], Model->Anchor[2]));
    }
    else
        alive = UpdateParticles();
    // A finished system returns before the texture frame timer is touched.
    if (!alive)
        return false;

    FrameTimer += dt;
    // The timer restarts from zero rather than keeping the excess, so a frame lasts at least
    // FrameInterval. Example: with three frames, last is 2; stepping from frame 2 gives 0 when
    // looping and stays at 2 otherwise.
    if (FrameTimer > FrameInterval)
    {
        FrameTimer = 0.0f;
        uint32_t c = CurFrame;
        CurFrame = c + 1;
        uint32_t last = uint32_t(Frames.size()) - 1; // wraps for an empty list: it keeps counting
        if (c >= last)
            CurFrame = AnimLoop ? 0 : last;
    }
    return true;
}

bool CParticleSystem::UpdateParticles()
{
    return UpdateBody(nullptr);
}

bool CParticleSystem::UpdateWithMatrix(const GfxMatrix& matrix)
{
    return UpdateBody(&matrix);
}

bool CParticleSystem::UpdateBody(const GfxMatrix* matrix)
{
    float dt = EffectFrameTime();
    // The survivors are written back in place at index kept, so the order of Active is preserved
    // without a second list.
    size_t kept = 0;
    for (size_t i = 0; i < Active.size(); ++i)
    {
        CParticle& p = *Active[i];
        // Only particles with a positive life age and expire. A particle with zero or negative
        // life lives for as long as the system does.
        if (p.Life > 0.0f)
        {
            p.Age += dt;
            if (p.Age > p.Life)
            {
                Pool.FreeSlot(p.Slot);
                continue;
            }
        }
        else if (matrix)
        {
            // With a matrix, a never-ageing particle is moved each frame to a fresh random point
            // of the spawn box seen through the matrix, so it follows the moving frame.
            GfxVector3 at(Origin[0] + RandomFloat(-SpawnBox[0], SpawnBox[0]),
                          Origin[1] + RandomFloat(-SpawnBox[1], SpawnBox[1]),
                          Origin[2] + RandomFloat(-SpawnBox[2], SpawnBox[2]));
            at = Vec3TransformCoord(at, *matrix);
            p.Position[0] = at.x;
            p.Position[1] = at.y;
            p.Position[2] = at.z;
        }
        UpdateParticle(p, dt, matrix != nullptr);
        Active[kept++] = &p;
    }
    Active.resize(kept);
    // Emission comes after the update, so a particle born this frame is first moved on the next
    // one. Finished is set once, when Emit reports that nothing is left.
    const bool alive = Emit(dt, matrix);
    if (!alive)
        Finished = 1;
    return alive;
}

void CParticleSystem::UpdateParticle(CParticle& p, float dt, bool withMatrix)
{
    // A non-zero jitter flag re-rolls that velocity component every frame from the velocity box.
    const int32_t jitter[3] = {JitterX, JitterY, JitterZ};
    for (int a = 0; a < 3; ++a)
        if (jitter[a])
            p.Velocity[a] = Random3(VelocityMin, VelocityMax, a);

    float* v = p.Velocity;
    // Mode 0 moves the position by the velocity. Modes 1, 2 and 3 rotate the velocity by
    // OrbitSpeed*dt about Y, Z and X respectively, then add a random push, and leave the position
    // alone. QuadMatrix adds this velocity to the position as an offset when drawing. Any other
    // mode neither moves nor turns the particle.
    switch (MotionType)
    {
    case 0:
        for (int a = 0; a < 3; ++a)
            p.Position[a] += v[a] * dt;
        break;
    case 1:
    case 2:
    case 3:
    {
        float ang = OrbitSpeed * dt, c = std::cos(ang), s = std::sin(ang);
        // The old components are saved because each rotated component needs both old values of its
        // pair.
        float x = v[0], y = v[1], z = v[2];
        if (MotionType == 1)
        {
            v[0] = c * x - s * z;
            v[2] = c * z + s * x;
        }
        else if (MotionType == 2)
        {
            v[1] = c * y - s * x;
            v[0] = c * x + s * y;
        }
        else
        {
            v[2] = c * z - s * y;
            v[1] = c * y + s * z;
        }
        for (int a = 0; a < 3; ++a)
            v[a] += Random3(VelocityMin, VelocityMax, a) * dt;
        break;
    }
    default:
        break;
    }

    // Size keys: a reached key sets the target of the next one, the last key a size of its own.
    if (p.SizeKey < SizeKeys.size() && p.Age >= SizeKeys[p.SizeKey].time)
    {
        // Only one key is consumed per frame, even if the age has passed several. Example: keys
        // (1..1 at 0 s) and (3..3 at 2 s) with a starting size of 1 give a target of 3 and a rate
        // of (3-1)/2 = 1 per second.
        const ParticleSizeKey& k = SizeKeys[p.SizeKey];
        if (p.SizeKey + 1 < SizeKeys.size())
        {
            const ParticleSizeKey& n = SizeKeys[p.SizeKey + 1];
            p.SizeTarget = RandomFloat(n.minimum, n.maximum);
            if (n.time != k.time)
                p.SizeRate = (p.SizeTarget - p.Size) / (n.time - k.time);
            else
            {
                p.Size = p.SizeTarget; // two keys at one time: jump
                p.SizeRate = 0.0f;
            }
        }
        else
        {
            p.Size = p.SizeTarget = RandomFloat(k.minimum, k.maximum);
            p.SizeRate = 0.0f;
        }
        ++p.SizeKey;
    }
    p.Size += p.SizeRate * dt;
    // A growing size stops at its target and a shrinking one at its target from below. With a zero
    // rate, the size cannot drop under the target.
    if (p.SizeRate > 0.0f)
        p.Size = std::min(p.Size, p.SizeTarget);
    else
        p.Size = std::max(p.Size, p.SizeTarget);

    // A reached key that has a successor sets the scale to its own value and a rate towards the
    // next value. A reached last key only moves the index on, so the scale keeps whatever rate it
    // had.
    if (p.VelocityScaleKey < VelocityScaleKeys.size() && p.Age >= VelocityScaleKeys[p.VelocityScaleKey].time)
    {
        const ParticleValueKey& k = VelocityScaleKeys[p.VelocityScaleKey];
        if (p.VelocityScaleKey + 1 < VelocityScaleKeys.size())
        {
            const ParticleValueKey& n = VelocityScaleKeys[p.VelocityScaleKey + 1];
            if (n.time != k.time)
            {
                p.VelocityScale = k.value;
                p.VelocityScaleRate = (n.value - k.value) / (n.time - k.time);
            }
            else
            {
                p.VelocityScale = n.value;
                p.VelocityScaleRate = 0.0f;
            }
        }
        ++p.VelocityScaleKey;
    }
    p.VelocityScale += p.VelocityScaleRate * dt;
    // The scale grows the velocity in proportion to itself: a scale of 0.5 and a dt of 0.1
    // multiply it by 1.05 that frame, while 0 leaves it as is and a negative scale slows it.
    for (int a = 0; a < 3; ++a)
        v[a] += v[a] * dt * p.VelocityScale;

    if (AttractorOn)
    {
        // The pull has a constant strength whatever the distance, since only the direction towards
        // the point is used.
        GfxVector3 d =
            Vec3Normalize(GfxVector3(AttractorPoint[0] - p.Position[0], AttractorPoint[1] - p.Position[1],
                                     AttractorPoint[2] - p.Position[2]));
        v[0] += d.x * AttractorStrength * dt;
        v[1] += d.y * AttractorStrength * dt;
        v[2] += d.z * AttractorStrength * dt;
    }
    if (GravityOn)
        for (int a = 0; a < 3; ++a)
            v[a] += Gravity[a] * dt;

    // Same scheme as the velocity scale, applied per channel. Two keys at one time jump straight
    // to the later colour with no rate.
    if (p.ColourKey < ColourKeys.size() && p.Age >= ColourKeys[p.ColourKey].time)
    {
        const ParticleColourKey& k = ColourKeys[p.ColourKey];
        if (p.ColourKey + 1 < ColourKeys.size())
        {
            const ParticleColourKey& n = ColourKeys[p.ColourKey + 1];
            for (int c = 0; c < 4; ++c)
            {
                if (n.time != k.time)
                {
                    p.Colour[c] = k.colour[c];
                    p.ColourRate[c] = (n.colour[c] - k.colour[c]) / (n.time - k.time);
                }
                else
                {
                    p.Colour[c] = n.colour[c];
                    p.ColourRate[c] = 0.0f;
                }
            }
        }
        ++p.ColourKey;
    }
    for (int c = 0; c < 4; ++c)
        p.Colour[c] += p.ColourRate[c] * dt;

    if (SpinOn)
        p.Spin += p.SpinSpeed * dt;
    // Under a matrix, neither the per-particle model time nor Extent is advanced.
    if (withMatrix)
        return;
    if (Model)
        Model->AdvanceFrame(AnimLoop, p.ModelTime, SpeedType);
    // Extent only grows. Example: a particle at (2, -5, 1) with size 0.5 raises it to at least
    // 5.5.
    float m = std::max({std::fabs(p.Position[0]), std::fabs(p.Position[1]), std::fabs(p.Position[2])});
    Extent = std::max(Extent, m + p.Size);
}

bool CParticleSystem::Emit(float dt, const GfxMatrix* matrix)
{
    // A non-looping system whose emission time is spent emits nothing and stays alive only while
    // particles remain.
    if (!Loop && EmitTime <= 0.0f)
        return !Active.empty();
    EmitTime -= dt;
    int32_t n;
    // A rate of exactly 1 at both ends emits a single particle on each frame whose decremented
    // EmitTime is zero or below, and none before that.
    if (EmitRateMin == 1.0f && EmitRateMax == 1.0f)
        n = EmitTime <= 0.0f ? 1 : 0;
    else
    {
        float x = RandomFloat(EmitRateMin, EmitRateMax) * dt;
        // A rate that is not a finite positive number emits nothing; a huge one is capped below
        // anyway, so no float beyond an int is ever truncated.
        if (!(x > 0.0f))
            x = 0.0f;
        x = std::min(x, 1.0e6f);
        n = int32_t(x);
        // Fractions carry over. At rate 30 with dt 0.05, x is 1.5 each frame: the fraction reaches
        // 0.5, then 1.0, which is not above 1, then 1.5, which adds one particle and leaves 0.5.
        // The three frames give 1, 1 and 2 particles.
        EmitFraction += x - float(n);
        if (EmitFraction > 1.0f)
        {
            float whole = std::min(std::trunc(EmitFraction), 1.0e6f);
            n += int32_t(whole);
            EmitFraction -= std::trunc(EmitFraction);
        }
        // A non-looping system that runs out of time this frame emits nothing, including any
        // carried fraction; otherwise at most MaxEmitPerFrame particles come out per frame.
        if (!Loop && EmitTime <= 0.0f)
            n = 0;
        else
            n = std::min(n, MaxEmitPerFrame);
    }
    for (int32_t i = 0; i < n; ++i)
    {
        // Spawning stops at MaxActive live particles or when the pool has no free slot, and the
        // shortfall is not carried over.
        if (Active.size() >= MaxActive)
            break;
        CParticle* p = Pool.GetFreeSlot();
        if (!p)
            break;
        // The pool's cursor after GetFreeSlot is recorded as this particle's slot; UpdateBody
        // later passes this value to FreeSlot.
        p->Slot = Pool.Cursor;
        InitParticle(*p, matrix);
        Active.push_back(p);
    }
    // While emission lasts or loops, the system is alive even with no particles.
    return true;
}

void CParticleSystem::InitParticle(CParticle& p, const GfxMatrix* matrix)
{
    // A life drawn at zero or below makes a particle that never ages or expires.
    p.Life = RandomFloat(LifeMin, LifeMax);
    for (int a = 0; a < 3; ++a)
        p.Velocity[a] = Random3(VelocityMin, VelocityMax, a);
    for (int a = 0; a < 3; ++a)
        p.Position[a] = Origin[a] + RandomFloat(-SpawnBox[a], SpawnBox[a]);
    if (matrix)
    {
        GfxVector3 at = Vec3TransformCoord(GfxVector3(p.Position[0], p.Position[1], p.Position[2]), *matrix);
        p.Position[0] = at.x;
        p.Position[1] = at.y;
        p.Position[2] = at.z;
    }
    // The start size comes from the first size key, or is 0.3 when there are none, and starts
    // equal to its target, so no change happens until a key is reached.
    p.Size = p.SizeTarget = SizeKeys.empty() ? 0.3f : RandomFloat(SizeKeys[0].minimum, SizeKeys[0].maximum);
    for (float& c : p.Colour)
        c = 0.0f;
    if (ColourKeys.empty())
    {
        // From black and transparent to white and opaque over the particle's life; a particle
        // that never ages is shown white at once.
        for (int c = 0; c < 4; ++c)
        {
            if (p.Life != 0.0f)
                p.ColourRate[c] = 1.0f / p.Life;
            else
                p.Colour[c] = 1.0f;
        }
    }
    p.SpinSpeed = RandomSpin ? RandomFloat(0.0f, SpinSpeed) : SpinSpeed;
    int32_t degrees;
    // A maximum below the minimum wraps through zero. With minimum 300 and maximum 60, half the
    // particles get 0..60 degrees and half get 300..360.
    if (AngleMax < AngleMin)
        degrees = (platform::Rand() % 2 == 0) ? RandomInt(0, AngleMax) : RandomInt(AngleMin, 360);
    else
        degrees = RandomInt(AngleMin, AngleMax);
    p.Angle = float(degrees) * kDegreesToRadians;
}
