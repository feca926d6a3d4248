#pragma once

#include <cstdint>

#include "actors/CMeteor.h"
#include "gamedata/CList.h"

// A meteor shower: for a few seconds meteors of one effect row fall diagonally onto random points
// around a centre; each one that reaches the ground spawns the row's impact effect and shakes the
// camera. The world keeps the showers in its meteor list, updates them every frame, deletes one
// when Update returns false and draws them in its particle pass.
class CMeteorSystem
{
public:
    // The fast shower: higher, quicker, twice the rate, over two seconds.
    static constexpr int32_t FastRow = 87;
    // No frame spawns more, and no shower holds more falling at once.
    static constexpr int32_t MaxMeteors = 50;

    CMeteorSystem() = default;
    virtual ~CMeteorSystem() = default;
    CMeteorSystem(const CMeteorSystem&) = delete;
    CMeteorSystem& operator=(const CMeteorSystem&) = delete;

    // Meteors land within (-spread, +spread) whole units of centre in x and z; a spread below 1
    // is taken as 1 (every meteor on the centre). heading fixes the fall direction.
    bool Init(const float* centre, const float* heading, int32_t spread, int32_t row, int32_t rate);
    // One frame: spawn, move and land meteors; false once the shower is over.
    bool Update();
    void Render();

    CList<CMeteor> Meteors;
    float TimeLeft = 5.0f;
    float Centre[3] = {};
    float Heading[3] = {};
    float SpawnCarry = 0.0f;
    int32_t Row = -1;
    int32_t Spread = 1;
    int32_t Rate = 5;

private:
    int32_t SpawnCount(float rate, float dt);
    bool Spawn(float height, float sideSpeed);
    void Land(CMeteor& meteor);
};
