#include "platform/gfx/GfxStageModulate.h"

#include "platform/gfx/GfxDevice.h"

void GfxStageModulate(GfxDevice& device, uint32_t stage)
{
    device.SetTextureStageState(stage, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device.SetTextureStageState(stage, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device.SetTextureStageState(stage, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    device.SetTextureStageState(stage, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    device.SetTextureStageState(stage, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    device.SetTextureStageState(stage, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
}
