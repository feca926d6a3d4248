/*
 * Keeps the single engine-wide graphics state. SetDevice swaps the device pointer and refreshes
 * the two capability facts; a null device leaves them as they were.
 */
#include "engine/SGraphic.h"

#include "platform/gfx/GfxDevice.h"

SGraphic& SGraphic::GetInstance()
{
    static SGraphic instance;
    return instance;
}

int SGraphic::SetDevice(GfxDevice* newDevice)
{
    device = newDevice;
    ReadCaps();
    return 0;
}

void SGraphic::ReadCaps()
{
    if (!device)
        return;
    GfxCaps caps;
    device->GetCaps(&caps);
    simultaneousTextures = static_cast<int32_t>(caps.maxSimultaneousTextures);
    threeStageTexturing = simultaneousTextures > 2;
}
