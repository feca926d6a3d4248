#include "platform/gfx/GfxStageModulate.h"

#include "platform/gfx/GfxDevice.h"

// Sets fixed-function state through the device. GfxStageModulate makes a stage multiply the
// texture by the diffuse colour for both colour and alpha. GfxTintedImageStates adds source-alpha
// blending, applies that setup to stage 0 and switches stage 1 off.
void GfxStageModulate(GfxDevice& device, uint32_t stage)
{
    device.SetTextureStageState(stage, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device.SetTextureStageState(stage, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device.SetTextureStageState(stage, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    device.SetTextureStageState(stage, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    device.SetTextureStageState(stage, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    device.SetTextureStageState(stage, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
}

void GfxTintedImageStates(GfxDevice& device)
{
    device.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    GfxStageModulate(device, 0);
    // Both the colour and the alpha op of stage 1 are set, whatever an earlier draw left there.
    device.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    device.SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
}
