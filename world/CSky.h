#pragma once

#include <cstdint>
#include <memory>

#include "render/CTexture.h"

// Snow and rain of the sky: an owned weather object (none is ever made, so it stays null) and the
// active flag the weather message sets.
class CWeatherObject
{
public:
    virtual ~CWeatherObject() = default;
};

class CSnow
{
public:
    virtual ~CSnow() = default;
    std::unique_ptr<CWeatherObject> Object;
    int32_t Active = 0;
};

class CRain
{
public:
    virtual ~CRain() = default;
    std::unique_ptr<CWeatherObject> Object;
    int32_t Active = 0;
};

// The sun's lens flare: only its fade switch for now.
class CLensflare
{
public:
    void UpdateFade(int32_t on) { FadeOn = on; }
    int32_t FadeOn = 0;
};

// Sky dome, clouds, snow, rain and lens flare. This holds what the zone loader and the weather
// message set: the six textures (loaded and released), the weather flags and the two colours.
// The day stays bright with the sun down, and nothing is drawn yet.
class CSky
{
public:
    static constexpr int32_t TextureCount = 6;
    static constexpr const char* Folder = "data/sky";

    CSky();
    ~CSky();
    CSky(const CSky&) = delete;
    CSky& operator=(const CSky&) = delete;

    // Loads the sky's own texture (textures 0).
    bool Create(const char* file);
    // The sky and the two cloud layers from the sky folder (textures 1..3); a name that is empty
    // or not a plain file name loads nothing.
    bool LoadTexture(const char* sky, const char* cloud1, const char* cloud2);
    // Releases the textures (sixth, fifth, third, fourth, second, first), then the snow and the
    // rain objects.
    void ReleaseResources();
    // Both colour quadruples become (r, g, b, 255).
    void SetColour(uint8_t r, uint8_t g, uint8_t b);

    void Draw() {}
    // Moves the cloud layers for a viewpoint (the pre-game scenes pass a fixed one).
    void UpdateClouds(const float* position) { (void)position; }
    void Render() {}
    void UpdateTimeOfDay(const float* position) { (void)position; }
    bool IsTextureLoaded(int32_t index) const;
    // The weather flag the world render reads: the rain's.
    int32_t WeatherFlag() const { return Rain.Active; }

    int32_t First = 1;
    std::unique_ptr<CTexture> Textures[TextureCount];
    CSnow Snow;
    CRain Rain;
    CLensflare Lensflare;
    uint8_t Colour1[4] = {0, 0, 0, 0};
    uint8_t Colour2[4] = {0, 0, 0, 0};
    int32_t SunUp = 0;     // the sun stays down
    float Daylight = 1.0f; // and the day bright
    uint32_t Ambient = 0xFFFFFFFF;
    float FogStart = 0.0f;
    int32_t Mode = 3;
    float ViewRange = 0.0f;
};
