#include <string>

#include "engine/SGraphic.h"
#include "engine/SRoamScene.h"
#include "engine/STerrainRenderer.h"
#include "engine/STexture.h"
#include "platform/gfx/GfxDevice.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "render/CSeffEmitter.h"
#include "render/CSeffTable.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

struct WeatherSlot
{
    int32_t row;
    uint8_t kind;
    int32_t rate;
    int32_t life;
    float spread;
    float fall;
    const char16_t* texture;
    uint8_t grey;
};

constexpr WeatherSlot kWeatherSlots[6] = {
    {1, 2, 50, 7000, 400.0f, -25.0f, u"data/effect/dds/snow2008_1.bmp", 255},
    {1, 2, 80, 7000, 400.0f, -25.0f, u"data/effect/dds/snow2008_2.bmp", 255},
    {1, 2, 120, 7000, 400.0f, -25.0f, u"data/effect/dds/snow2008_3.bmp", 255},
    {2, 3, 120, 1500, 250.0f, -500.0f, u"data/effect/dds/rain.tga", 128},
    {2, 3, 240, 1500, 250.0f, -500.0f, u"data/effect/dds/rain.tga", 128},
    {2, 3, 480, 1500, 250.0f, -500.0f, u"data/effect/dds/rain.tga", 128},
};
constexpr int32_t kOverlayRow = 3;

void SetUpWeather(CSeffEmitter& emitter, const WeatherSlot& slot)
{
    emitter.Mode = slot.kind;
    emitter.EmitRate = slot.rate;
    emitter.Lifetime = slot.life;
    emitter.Scale = slot.spread;
    emitter.Rise = slot.fall;
    emitter.Size = 400.0f / 255.0f;
    emitter.Follow = 0; // placed when emitted, then left in world space
    emitter.SetColor(slot.grey, slot.grey, slot.grey);
    emitter.SetTextureW(slot.texture);
    emitter.StopEmission();
}

void LoadIcon(CImageQuad& icon, const char* name, float width, float height)
{
    icon.Release();
    icon.Load("data/interface", name, width, height);
}

} // namespace

void CWorldMgr::InitWeatherEffects()
{
    for (size_t i = 0; i < 6; ++i)
    {
        if (WeatherEffects[i])
            continue;
        WeatherEffects[i] = WeatherSeffTable.CreateEffect(kWeatherSlots[i].row);
        if (CSeffEmitter* emitter = WeatherEffects[i] ? WeatherEffects[i]->GetEmitter(0) : nullptr)
            SetUpWeather(*emitter, kWeatherSlots[i]);
    }
    if (WeatherOverlay)
        return;
    WeatherOverlay = WeatherSeffTable.CreateEffect(kOverlayRow);
    if (CSeffEmitter* emitter = WeatherOverlay ? WeatherOverlay->GetEmitter(0) : nullptr)
    {
        emitter->Mode = 4;
        emitter->Scale = 100.0f;
        emitter->Follow = 0;
        emitter->GroundSnap = 1;
        emitter->StopEmission();
    }
}

bool CWorldMgr::InitEnvironment()
{
    Sky.Create();
    Wind.SetDirection(0.0f, 0.0f, 0.0f);
    Wind.SetStrength(1.0f);

    WeaponSeffTable.LoadWeapon();
    LoginCloudSeffTable.Load("data/effect/Login_cloud.Seff");
    EventSeffTable.Load("data/effect/EventEffect.Seff");
    WeatherSeffTable.Load("data/effect/Weather.Seff");

    SRoamScene::InitGlobals(8, 18000, 18000, 50000);
    SRoamScene::SetScale(2.0f, 0.02f, -200.0f, 1024.0f, 80.0f, 8.0f);
    // The terrain is seen through the game camera (the world render's camera when no scene has
    // put its own in place).
    SRoamScene::SetCamera(TheGameCamera);

    if (WaterReflection)
        Water.Init();
    if (TheGlow)
        TheGlow->Init();
    Sea.Create(1024.0f, 256.0f, 0x50FFFFFF, 100);

    InitEntityGroups();
    InitWeatherEffects();

    TintQuad.SetRect(0.0f, 0.0f, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight), 0.0f,
                     0.0f, 1.0f, 1.0f);
    SetTextureSize(TextureSizeLimit);
    STerrainRenderer::Get().SetExtensionReplacement(true, "dds");
    Sky.LoadTexture("sky.bmp", "clouds01.tga", "clouds02.tga");
    CHitRender::LoadDigits();

    static const char* const kElementIcons[5] = {"mon_not.tga", "mon_fire.tga", "mon_water.tga",
                                                 "mon_ground.tga", "mon_wind.tga"};
    for (int32_t i = 0; i < 5; ++i)
        LoadIcon(ElementIcons[i], kElementIcons[i], 16.0f, 16.0f);
    LoadIcon(PartyMemberIcon, "party_member.tga", 16.0f, 16.0f);
    LoadIcon(PartyLeaderIcon, "party_jang.tga", 16.0f, 16.0f);
    LoadIcon(GradeIcons, "grade2.tga", 64.0f, 512.0f);

    if (GfxDevice* device = TheRenderer.Device())
        device->LightEnable(1, false);

    if (FeatureDefined(Feature::BumpWater))
    {
        BumpWater.Create();
        if (!WaveTexture)
            WaveTexture = std::make_unique<CTexture>();
        if (!SkyCubeTexture)
            SkyCubeTexture = std::make_unique<CTexture>();
        WaveTexture->Load("data/Effect/wave.dds");
        SkyCubeTexture->Load("data/sky/skycube.bmp");
    }
    return true;
}
