// Drawing the arrows: the model in the opaque pass, the travelling effects in the particle pass.
#include "actors/CArrow.h"

#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"

void CArrow::Render(int32_t modelPass)
{
    if (modelPass)
        RenderModel();
    else
        RenderSystems();
}

void CArrow::RenderSystems()
{
    if (Kind < 2 || Kind > 4)
        return;
    // The wait before a travelling effect shows: 30 launch frames for kind 4, 12 for the others.
    if (!Arrived && Progress < (Kind == 4 ? 30.0f : 12.0f))
        return;
    const GfxMatrix m = MatrixTranslation(Position[0], Position[1], Position[2]);
    Effects.First();
    while (!Effects.AtEnd())
    {
        CParticleSystem* s = Effects.Current();
        if (s && Arrived)
        {
            // Emission stops at arrival; the system goes once its particles have died out.
            s->Loop = 0;
            s->EmitTime = 0.0f;
        }
        if (s && !s->UpdateWithMatrix(m))
        {
            Effects.DeleteCurrent();
            continue;
        }
        if (s)
            s->Render();
        Effects.Next();
    }
}
