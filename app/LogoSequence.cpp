/*
 * Plays the region's start-up logos before the login screen, built on the shared fade runner and
 * on the start-up logo that the screen machine owns. Each sequence loads its images from
 * data/interface, fades the start-up logo with 1 and its own image with 0, and builds the login
 * screen while the last image is shown. It returns 0 only when building the login screen fails.
 * PlayLogoSequence picks the sequence by service region.
 */
#include "app/LogoSequence.h"
#include "app/Fades.h"

#include <functional>
#include <memory>

#include "app/CScreenMachine.h"
#include "app/GameDataLoad.h"
#include "app/GameLoop.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/login/CLogin.h"
#include "world/CWorldMgr.h"

namespace
{

// Waits until more than `ms` have passed since `start`, without pumping messages.
void WaitSince(uint32_t start, uint32_t ms)
{
    // The unsigned subtraction keeps the elapsed time right across a wrap of the tick counter, and
    // the wait ends only once strictly more than `ms` has passed.
    while (platform::GetTickCount() - start <= ms)
        platform::SleepMs(1);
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
        // Alpha comes from stage 0's texture alone, so an image's own alpha channel (the tga of
        // region 4) decides what shows.
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    }
}

// An image of the sequence, loaded from data/interface.
std::unique_ptr<CImageQuad> LoadImage(const char* file, float width, float height)
{
    auto image = std::make_unique<CImageQuad>();
    image->Load("data/interface", file, width, height);
    return image;
}

CImageQuad* StartupLogo()
{
    return &TheScreenMachine->startupLogo;
}

int32_t OneLogo(const char* file, bool alpha)
{
    std::unique_ptr<CImageQuad> logo = LoadImage(file, 512.0f, 256.0f);
    WaitMore(1000);
    if (alpha)
        AlphaFromTexture();
    RunFade(1, DrawCentred(StartupLogo()), FadeDirect);
    RunFade(0, DrawCentred(logo.get()), FadeDirect | FadeStepFirst);
    // The hold counts from before the login screen is built: a 700 ms build leaves about 300 ms of
    // waiting, and a build over one second leaves none.
    uint32_t start = platform::GetTickCount();
    if (!CreateLoginScreen())
        return 0;
    WaitSince(start, 1000);
    RunFade(1, DrawCentred(logo.get()), FadeDirect);
    return 1;
}

} // namespace

int32_t ShowGradeScreen()
{
    std::unique_ptr<CImageQuad> grade = LoadImage("game_grade3.tga", float(ScreenWidth), float(ScreenHeight));
    platform::SleepMs(1000);
    AlphaFromTexture();
    CImageQuad* image = grade.get();
    auto draw = [image] { image->Draw(0.0f, 0.0f); };
    RunFade(0, draw, FadeDirect);
    WaitMore(2000);
    RunFade(1, draw, FadeDirect);
    return 1;
}

int32_t PlayLogoSequenceRegion2()
{
    std::unique_ptr<CImageQuad> logo = LoadImage("logo_region2_a.bmp", 512.0f, 256.0f);
    std::unique_ptr<CImageQuad> advice = LoadImage("advice.bmp", 512.0f, 256.0f);
    WaitMore(1000);
    RunFade(1, DrawCentred(StartupLogo()), FadeDirect);
    RunFade(0, DrawCentred(logo.get()), FadeDirect);
    WaitMore(1000);
    RunFade(1, DrawCentred(logo.get()), FadeDirect);
    // The same quad takes the second image once the first has been faded with 1.
    logo->Load("data/interface", "logo_region2_b.bmp", 512.0f, 256.0f);
    RunFade(0, DrawCentred(logo.get()), FadeDirect);
    WaitMore(1000);
    RunFade(1, DrawCentred(logo.get()), FadeDirect);
    RunFade(0, DrawCentred(advice.get()), FadeDirect);
    uint32_t start = platform::GetTickCount();
    if (!CreateLoginScreen())
        return 0;
    WaitSince(start, 1000);
    RunFade(1, DrawCentred(advice.get()), FadeDirect);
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
        // Other regions show nothing and build no login screen here, yet report success.
        return 1;
    }
}
