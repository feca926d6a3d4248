#include "app/LogoSequence.h"
#include "app/Fades.h"

#include <functional>

#include "app/GameDataLoad.h"
#include "app/GameLoop.h"
#include "app/StaticObjects.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/login/CLogin.h"
#include "world/CWorldMgr.h"

CImageQuad* LogoImage = nullptr;
CImageQuad* SecondImage = nullptr;

namespace
{

// Waits until more than `ms` have passed since `start`, without pumping messages.
void WaitSince(uint32_t start, uint32_t ms)
{
    while (platform::GetTickCount() - start <= ms)
    {
        if (LoopServices.waitPass)
            LoopServices.waitPass();
        else
            platform::SleepMs(1);
    }
}

void WaitMore(uint32_t ms)
{
    WaitSince(platform::GetTickCount(), ms);
}

std::function<void()> DrawCentred(CImageQuad* image)
{
    return [image]
    {
        if (image)
            image->Draw(float(ScreenWidth / 2 - 256), float(ScreenHeight / 2 - 128));
    };
}

void AlphaFromTexture()
{
    if (GfxDevice* device = TheRenderer.Device())
    {
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    }
}

void FreeImage(CImageQuad*& image)
{
    if (image)
    {
        image->Release();
        delete image;
        image = nullptr;
    }
}

int32_t OneLogo(const char* file, bool alpha)
{
    LogoImage = new CImageQuad();
    LogoImage->Load("data/interface", file, 512.0f, 256.0f);
    WaitMore(1000);
    if (alpha)
        AlphaFromTexture();
    RunFade(1, DrawCentred(&StartupLogo), FadeDirect);
    RunFade(0, DrawCentred(LogoImage), FadeDirect | FadeStepFirst);
    uint32_t start = platform::GetTickCount();
    if (!CreateLoginScreen())
    {
        FreeImage(LogoImage);
        return 0;
    }
    WaitSince(start, 1000);
    RunFade(1, DrawCentred(LogoImage), FadeDirect);
    FreeImage(LogoImage);
    return 1;
}

} // namespace

int32_t ShowGradeScreen()
{
    LogoImage = new CImageQuad();
    LogoImage->Load("data/interface", "game_grade3.tga", float(ScreenWidth), float(ScreenHeight));
    if (LoopServices.sleep)
        LoopServices.sleep(1000);
    else
        platform::SleepMs(1000);
    AlphaFromTexture();
    CImageQuad* image = LogoImage;
    auto draw = [image] { image->Draw(0.0f, 0.0f); };
    RunFade(0, draw, FadeDirect);
    WaitMore(2000);
    RunFade(1, draw, FadeDirect);
    FreeImage(LogoImage);
    return 1;
}

int32_t PlayLogoSequenceRegion2()
{
    LogoImage = new CImageQuad();
    LogoImage->Load("data/interface", "logo_region2_a.bmp", 512.0f, 256.0f);
    SecondImage = new CImageQuad();
    SecondImage->Load("data/interface", "advice.bmp", 512.0f, 256.0f);
    WaitMore(1000);
    RunFade(1, DrawCentred(&StartupLogo), FadeDirect);
    RunFade(0, DrawCentred(LogoImage), FadeDirect);
    WaitMore(1000);
    RunFade(1, DrawCentred(LogoImage), FadeDirect);
    LogoImage->Load("data/interface", "logo_region2_b.bmp", 512.0f, 256.0f);
    RunFade(0, DrawCentred(LogoImage), FadeDirect);
    WaitMore(1000);
    RunFade(1, DrawCentred(LogoImage), FadeDirect);
    RunFade(0, DrawCentred(SecondImage), FadeDirect);
    uint32_t start = platform::GetTickCount();
    if (!CreateLoginScreen())
    {
        FreeImage(LogoImage);
        FreeImage(SecondImage);
        return 0;
    }
    WaitSince(start, 1000);
    RunFade(1, DrawCentred(SecondImage), FadeDirect);
    FreeImage(LogoImage);
    FreeImage(SecondImage);
    return 1;
}

int32_t PlayLogoSequenceRegion3()
{
    return OneLogo("logo_region3.bmp", false);
}

int32_t PlayLogoSequenceRegion4()
{
    return OneLogo("logo_region4.tga", true);
}

int32_t PlayLogoSequenceRegion11()
{
    return OneLogo("logo_region11.bmp", false);
}

int32_t PlayLogoSequenceRegion17()
{
    return OneLogo("logo_region17.bmp", false);
}

int32_t PlayLogoSequence()
{
    switch (ServiceRegion)
    {
    case 2:
        return PlayLogoSequenceRegion2();
    case 3:
        return PlayLogoSequenceRegion3();
    case 4:
        return PlayLogoSequenceRegion4();
    case 11:
        return PlayLogoSequenceRegion11();
    case 17:
        return PlayLogoSequenceRegion17();
    default:
        return 1;
    }
}
