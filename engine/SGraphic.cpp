#include "engine/SGraphic.h"

#include "platform/gfx/GfxDevice.h"

int32_t SimultaneousTextures = 0;
bool ThreeStageTexturing = false;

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
    SimultaneousTextures = static_cast<int32_t>(caps.maxSimultaneousTextures);
    ThreeStageTexturing = SimultaneousTextures > 2;
}
