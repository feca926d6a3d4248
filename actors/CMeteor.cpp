/*
 * Carries one meteor's effect systems along its fall: the owner sets Position and Velocity, calls
 * Update every frame and sets Landed when it hits the floor; Update then re-places every system at
 * the meteor's translation.
 */
#include "actors/CMeteor.h"

#include "actors/ActorSteps.h"
#include "platform/gfx/GfxMath.h"
#include "shell/FrameTime.h"

CMeteor::CMeteor(int32_t row)
{
    // Every system rides the meteor's translation, so it starts at its origin facing the
    // default way.
    const float origin[3] = {}, direction[3] = {0.0f, 0.0f, -1.0f}, up[3] = {0.0f, 1.0f, 0.0f};
    actorsteps::AttachRowEffects(Effects, row, 0, origin, direction, up, 0.0f);
}

bool CMeteor::Update()
{
    const float dt = FrameElapsed;
    if (Landed)
    {
        TimeAfterLanding += dt;
        // Landed meteors stop moving and age instead; the first frame whose total passes one
        // second returns false, so the owner deletes the meteor.
        if (TimeAfterLanding > 1.0f)
            return false;
    }
    else
        for (int i = 0; i < 3; ++i)
            Position[i] += Velocity[i] * dt;
    const GfxMatrix m = MatrixTranslation(Position[0], Position[1], Position[2]);
    for (Effects.First(); !Effects.AtEnd(); Effects.Next())
        if (CParticleSystem* s = Effects.Current())
            s->UpdateWithMatrix(m);
    return true;
}

void CMeteor::RenderParticles()
{
    for (Effects.First(); !Effects.AtEnd(); Effects.Next())
        if (CParticleSystem* s = Effects.Current())
            s->Render();
}
