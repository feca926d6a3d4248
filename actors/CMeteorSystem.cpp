/*
 * Runs one meteor shower. Init stores the centre, heading, spread, effect row and rate, and the
 * fast row gets a shorter shower. Each Update counts down TimeLeft and, while time remains, spawns
 * meteors at the rate, carrying fractions across frames. It then advances every meteor, deletes
 * those whose Update fails and lands those now below the floor. Update returns false only once
 * time has run out and the list is empty, or when a meteor cannot be allocated.
 */
#include "actors/CMeteorSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "actors/ICharacterWorld.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"

namespace
{

constexpr float kMeteorShakeSeconds = 0.5f;
constexpr uint8_t kMeteorImpactFrameRateClass = 5;

// A whole-unit offset below spread, up or down at random.
float MeteorOffset(int32_t spread)
{
    // The remainder lies in 0..spread-1, so Spread must be at least 1; Init makes sure of it. With
    // spread 4, the offset is one of -3..3.
    const float offset = float(platform::Rand() % spread);
    return platform::Rand() % 2 ? offset : -offset;
}

} // namespace

bool CMeteorSystem::Init(const float* centre, const float* heading, int32_t spread, int32_t row, int32_t rate)
{
    for (int i = 0; i < 3; ++i)
    {
        Centre[i] = centre[i];
        Heading[i] = heading[i];
    }
    // The landing offset is a remainder by the spread: below 1 it would have no meaning.
    Spread = std::max(spread, 1);
    Row = row;
    Rate = rate;
    // Only the fast row shortens the shower, to 2 seconds; every other row keeps the default 5.
    if (row == FastRow)
        TimeLeft = 2.0f;
    return true;
}

int32_t CMeteorSystem::SpawnCount(float rate, float dt)
{
    // Example: rate 5 at dt 0.016 gives n = 0.08, so count is 0 and the carry grows. After 13 such
    // frames the carry is 1.04, which yields one meteor and leaves 0.04. A carry of exactly 1.0
    // waits a frame, because the test is strict.
    float n = rate * dt;
    // A negative or NaN product fails this test and spawns nothing.
    if (!(n > 0.0f))
        n = 0.0f;
    n = std::min(n, float(MaxMeteors));
    int32_t count = int32_t(n);
    SpawnCarry += n - float(count);
    if (SpawnCarry > 1.0f)
    {
        const float whole = std::trunc(SpawnCarry);
        count += int32_t(whole);
        SpawnCarry -= whole;
    }
    return std::min(count, MaxMeteors);
}

bool CMeteorSystem::Spawn(float height, float sideSpeed)
{
    // A failed allocation makes Update return false, so the whole shower ends.
    std::unique_ptr<CMeteor> meteor(new (std::nothrow) CMeteor(Row));
    if (!meteor)
        return false;
    float* p = meteor->Position;
    p[0] = Centre[0] + MeteorOffset(Spread);
    p[2] = Centre[2] + MeteorOffset(Spread);
    p[1] = Centre[1] + height;
    // Sideways to the heading: it starts one second of side speed away and lands after a second.
    const float side[3] = {-Heading[2], 0.0f, Heading[0]};
    for (int i = 0; i < 3; ++i)
        p[i] -= side[i] * sideSpeed;
    meteor->Velocity[0] = side[0] * sideSpeed;
    meteor->Velocity[1] = -height;
    meteor->Velocity[2] = side[2] * sideSpeed;
    // The list takes ownership; unique_ptr only covers the moment before this.
    Meteors.Add(meteor.release());
    return true;
}

void CMeteorSystem::Land(CMeteor& meteor)
{
    const float* p = meteor.Position;
    const float ground = CharacterWorld->FloorHeight(p[0], p[2]);
    // A meteor lands only when the floor is above it; a NaN height never lands it.
    if (!(ground > p[1]))
        return;
    const float at[3] = {p[0], ground + 1.0f, p[2]};
    const float direction[3] = {0.0f, 0.0f, -1.0f}, up[3] = {0.0f, 1.0f, 0.0f};
    CharacterWorld->SpawnEffectSet(Row, 1, at, direction, up, kMeteorImpactFrameRateClass);
    meteor.Landed = 1;
    CharacterWorld->ShakeCamera(kMeteorShakeSeconds);
}

bool CMeteorSystem::Update()
{
    const float dt = FrameElapsed;
    TimeLeft -= dt;
    if (TimeLeft <= 0.0f)
    {
        // No more meteors spawn after this; the shower lives on until its last meteor has been
        // deleted.
        TimeLeft = 0.0f;
        if (Meteors.GetCount() == 0)
            return false;
    }
    else
    {
        const bool fast = Row == FastRow;
        const float height = fast ? 20.0f : 15.0f;
        const float sideSpeed = fast ? 10.0f : 7.5f;
        const int32_t count = SpawnCount(float(fast ? 2 * Rate : Rate), dt);
        // Spawning also stops while MaxMeteors are still falling or fading.
        for (int32_t i = 0; i < count && Meteors.GetCount() < MaxMeteors; ++i)
            if (!Spawn(height, sideSpeed))
                return false;
    }
    Meteors.First();
    while (!Meteors.AtEnd())
    {
        CMeteor* meteor = Meteors.Current();
        if (meteor && !meteor->Update())
        {
            // Next is skipped after DeleteCurrent, so the list's cursor after the deletion decides
            // which meteor comes next.
            Meteors.DeleteCurrent();
            continue;
        }
        // Landing is tested after the move, on the new position. Already-landed meteors are
        // skipped, so each one lands, shakes the camera and spawns its impact only once.
        if (meteor && !meteor->Landed)
            Land(*meteor);
        Meteors.Next();
    }
    return true;
}

void CMeteorSystem::Render()
{
    for (Meteors.First(); !Meteors.AtEnd(); Meteors.Next())
        if (CMeteor* meteor = Meteors.Current())
            meteor->RenderParticles();
}
