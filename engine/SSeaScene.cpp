/*
 * Draws the sea plane alpha-blended: when a graphics device exists, alpha testing is turned off
 * and source-alpha blending on, then SWater draws.
 */
#include "engine/SSeaScene.h"

#include "engine/SGraphic.h"

void SSeaScene::Render(int32_t elapsedMs)
{
    if (GfxDevice* device = SGraphic::GetInstance().device)
    {
        device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    }
    SWater::Render(elapsedMs);
}
