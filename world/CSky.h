#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxDevice.h"
#include "render/CTexture.h"
#include "world/CLensflare.h"
#include "world/CWeatherSystem.h"

class C3DOMesh;

// The dome mesh every sky draws.
extern C3DOMesh SkyDome;

// One corner of a cloud quad.
struct CLOUD_VERTEX
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(CLOUD_VERTEX) == 24);

// The light of a time of day: L the brightness, G and B the green-ish and blue levels of the
// light colour.
struct SkyLevels
{
    float L, G, B;
};

// Sky dome and two scrolling cloud layers behind the world, the light and fog colours of the time
// of day, snow and rain around the camera with the overcast dome and grey fog they bring, and the
// sun's lens flare. One lives in the world manager; the character screens draw its dome and
// clouds too.
class CSky
{
public:
    static constexpr const char* Folder = "data/sky";
    static constexpr int32_t CloudLayers = 2;
    static constexpr uint32_t CloudAlpha = 80;

    CSky();
    virtual ~CSky();
    CSky(const CSky&) = delete;
    CSky& operator=(const CSky&) = delete;

    // Cloud quads, the dome mesh, the flare's textures and both weather systems; false on any
    // failure.
    bool Create();
    // The dome and cloud textures from the sky folder; a name that is empty or not a plain file
    // name loads nothing. False at the first failure.
    bool LoadTexture(const char* sky, const char* cloud1, const char* cloud2);
    void ReleaseResources();
    // The loader's fog colour: where the fog returns once the weather clears.
    void SetFogTarget(uint8_t r, uint8_t g, uint8_t b);

    // Light, fog and clouds of the frame for a camera at `position` (world update).
    void UpdateTimeOfDay(const float* position);
    // Moves the cloud layers (the character screens pass a fixed point).
    void UpdateClouds(const float* position);
    // The slow transition counter (game loop).
    void UpdateTransition();
    // Dome and clouds, first thing of a frame.
    void Draw();
    // Rain, snow and the flare, after the world.
    void Render();

    // Light levels for `seconds` into a four-hour block; the night's with the day-night switch off.
    static SkyLevels TimeOfDayLevels(uint16_t seconds, bool dayNight);
    // Whether a time of day lies in the day (2000..12600).
    static bool IsDayTime(uint16_t seconds) { return seconds >= 2000 && seconds <= 12600; }
    // The weather flag the world render reads: the rain's.
    int32_t WeatherFlag() const { return Rain.Active; }
    bool WeatherActive() const { return Snow.Active || Rain.Active; }

    int32_t IsDay = 1;
    GfxRef<GfxVertexBuffer> CloudBuffer1, CloudBuffer2;
    CLOUD_VERTEX CloudVertices[CloudLayers][4] = {};
    std::unique_ptr<CTexture> SkyTexture;
    std::unique_ptr<CTexture> WeatherSkyTexture;
    std::unique_ptr<CTexture> CloudTexture1, CloudTexture2;
    CSnow Snow;
    CRain Rain;
    CLensflare Lensflare;
    float CameraPosition[3] = {0.0f, 0.0f, 0.0f};
    float Brightness = 1.0f;
    uint32_t LightColour = 0xFFFFFFFF;
    uint32_t TransitionCounter = 0;
    int32_t TransitionState = 3;
    float WeatherBlend = 0.0f;
    float FogDistance = 0.0f;
    float FogTarget[3] = {0.0f, 0.0f, 0.0f};
    float FogCurrent[3] = {0.0f, 0.0f, 0.0f};

private:
    void BuildCloudLayer(int32_t layer);
    void UploadCloudLayer(int32_t layer);
    void ApplyLight(const SkyLevels& levels, bool underWater, uint16_t seconds);
    void UpdateWeather(float dt);
    void DrawDome();
    void DrawClouds(GfxDevice& d);
};
