#include "actors/CMeteor.h"

#include <memory>
#include <vector>

#include "platform/gfx/GfxMath.h"
#include "render/CEffectData.h"
#include "shell/FrameTime.h"

CMeteor::CMeteor(int32_t row)
{
    if (row < 0)
        return;
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(row, 0);
    if (!pairs)
        return;
    for (const EffectSequenceEntry& pair : *pairs)
    {
        std::unique_ptr<CParticleSystem> s = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!s)
            break;
        s->Row = row;
        s->StartDelay = pair.delay;
        // Every system rides the meteor's translation, so it faces the default way.
        const float direction[3] = {0.0f, 0.0f, -1.0f}, up[3] = {0.0f, 1.0f, 0.0f};
        for (int i = 0; i < 3; ++i)
        {
            s->Direction[i] = direction[i];
            s->Up[i] = up[i];
        }
        Effects.Add(s.release());
    }
}

bool CMeteor::Update()
{
    const float dt = FrameElapsed;
    if (Landed)
    {
        TimeAfterLanding += dt;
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
