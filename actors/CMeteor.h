#pragma once

#include <cstdint>

#include "gamedata/CList.h"
#include "render/CParticleSystem.h"

// One falling meteor of a shower: the particle systems of sequence 0 of its effect row, carried
// along its straight fall and kept a second after it lands.
class CMeteor
{
public:
    // The systems of sequence 0 of effect row `row` (loaded on first use); none for a negative row.
    explicit CMeteor(int32_t row);
    virtual ~CMeteor() = default;
    CMeteor(const CMeteor&) = delete;
    CMeteor& operator=(const CMeteor&) = delete;

    // One frame: falls, or ages after landing; false a second after landing.
    bool Update();
    void RenderParticles();

    float TimeAfterLanding = 0.0f;
    int32_t Landed = 0;
    CList<CParticleSystem> Effects;
    float Position[3] = {};
    float Velocity[3] = {};
};
