/*
 * Draws the sky dome and two scrolling cloud quads, and sets the scene light, the fog colour and
 * the weather blend from the game time and the world's state. Create makes the cloud buffers and
 * loads the dome, lens flare, snow and rain; each frame UpdateTimeOfDay moves rain, snow and
 * clouds, sets the lighting and, with the weather feature, steps the fog and overcast blend. Draw
 * paints the dome and clouds with a far projection and depth off, then restores the scene
 * projection; Render then adds rain, snow and the lens flare unless weather is active.
 */
#include "world/CSky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "actors/models/C3DOMesh.h"
#include "engine/PlainName.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "world/CWorldMgr.h"

// Shared mesh: Create frees and reloads it and ReleaseResources frees it.
C3DOMesh SkyDome;

namespace
{

struct CloudLayer
{
    // Half extents and height of the quad, how often the texture repeats across it, and the
    // texture offset added per unit of elapsed frame time.
    float halfWidth, height, halfDepth, tiling, speed;
};
constexpr CloudLayer kCloudLayers[CSky::CloudLayers] = {
    {10000.0f, 1000.0f, 10000.0f, 4.0f, 0.01f},
    {10000.0f, 1100.0f, 10000.0f, 4.0f, 0.005f},
};
constexpr uint32_t kCloudColour = CSky::CloudAlpha << 24 | 0x00FFFFFF;
constexpr uint32_t kCloudFvf = 0x142; // position, diffuse, one texture pair
constexpr uint32_t kUnderWaterColour = 0x02608289;
constexpr float kUnderWaterLevel[3] = {0.380392f, 0.509804f, 0.537255f};
constexpr float kWeatherGrey = 75.0f;

// The slot is reset first, so a rejected or failed name leaves it empty; only plain names are
// joined under the sky folder.
bool LoadSkyTexture(std::unique_ptr<CTexture>& texture, const char* name)
{
    texture.reset();
    if (!name || !*name || !IsPlainName(std::string_view(name, std::strlen(name))))
        return false;
    char path[300];
    std::snprintf(path, sizeof(path), "%s/%s", CSky::Folder, name);
    texture = std::make_unique<CTexture>();
    return texture->Load(path);
}

GfxTexture* TextureOf(const std::unique_ptr<CTexture>& texture)
{
    return texture ? texture->texture : nullptr;
}

uint32_t Byte(float v)
{
    // Clamped before scaling: 0.55 gives 140 and 1.5 gives 255.
    return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// One step of a fog channel towards its goal; it rests once the whole parts agree.
float StepFogChannel(float channel, float goal, float dt)
{
    if (std::trunc(channel) == std::trunc(goal))
        return channel;
    // Above one unit of elapsed time the rate is fixed at 0.1; below it, it is 0.2 x dt. Channel
    // 100 toward 75 with dt 0.5 moves to 97.5, and 75.9 against 75 stays put.
    const float rate = dt > 1.0f ? 0.1f : 0.2f * dt;
    return channel + (goal - channel) * rate;
}

struct SkyWorldState
{
    bool dungeon = false;
    bool dungeonSky = false;
    bool dayNight = true;
};

// The character screens draw the sky before any zone is loaded: open ground, day and night.
SkyWorldState WorldState()
{
    SkyWorldState s;
    if (TheWorldMgr)
    {
        s.dungeon = TheWorldMgr->Dungeon != 0;
        s.dungeonSky = TheWorldMgr->DungeonSky != 0;
        // Day and night run only when the flag is exactly 1.
        s.dayNight = TheWorldMgr->LensFlareAllowed == 1;
    }
    return s;
}

} // namespace

CSky::CSky() : FogDistance(GetViewRange(1))
{
    // The vertex arrays are valid before Create, so DrawClouds can fall back on them.
    for (int32_t layer = 0; layer < CloudLayers; ++layer)
        BuildCloudLayer(layer);
}

CSky::~CSky() = default;

void CSky::BuildCloudLayer(int32_t layer)
{
    const CloudLayer& c = kCloudLayers[layer];
    const float w = c.halfWidth, h = c.height, d = c.halfDepth, t = c.tiling;
    CLOUD_VERTEX* v = CloudVertices[layer];
    // Triangle-strip order: the two far corners, then the two near ones. The texture coordinates
    // return to their resting values, dropping any scroll.
    v[0] = {-w, h, -d, kCloudColour, 0.0f, t};
    v[1] = {w, h, -d, kCloudColour, t, t};
    v[2] = {-w, h, d, kCloudColour, 0.0f, 0.0f};
    v[3] = {w, h, d, kCloudColour, t, 0.0f};
}

void CSky::UploadCloudLayer(int32_t layer)
{
    GfxVertexBuffer* buffer = (layer == 0 ? CloudBuffer1 : CloudBuffer2).Get();
    void* data = nullptr;
    // A missing buffer or failed lock leaves the buffer as it was and returns silently.
    if (!buffer || GfxFailed(buffer->Lock(0, sizeof(CloudVertices[layer]), &data, 0)))
        return;
    std::memcpy(data, CloudVertices[layer], sizeof(CloudVertices[layer]));
    buffer->Unlock();
}

bool CSky::Create()
{
    GfxDevice* d = TheRenderer.Device();
    bool ok = true;
    for (int32_t layer = 0; layer < CloudLayers; ++layer)
    {
        BuildCloudLayer(layer);
        GfxRef<GfxVertexBuffer>& buffer = layer == 0 ? CloudBuffer1 : CloudBuffer2;
        buffer = {};
        if (!d || GfxFailed(d->CreateVertexBuffer(sizeof(CloudVertices[layer]), GFX_USAGE_WRITEONLY,
                                                  kCloudFvf, GFX_POOL_SYSTEMMEM, buffer.Out())))
        {
            // The other layer and the remaining resources are still made; the result reports any
            // failure.
            ok = false;
            continue;
        }
        UploadCloudLayer(layer);
    }
    SkyDome.Free();
    // ok is placed last so that each load runs even after an earlier failure.
    ok = SkyDome.Load("data/sky/sky.3do") != 0 && ok;
    Brightness = 1.0f;
    LightColour = 0xFFFFFFFF;
    ok = Lensflare.LoadTextures() && ok;
    ok = Snow.Create() && ok;
    ok = Rain.Create() && ok;
    FogDistance = GetViewRange(1);
    return ok;
}

bool CSky::LoadTexture(const char* sky, const char* cloud1, const char* cloud2)
{
    // Stops at the first failure, so cloud slots after a failed one are not touched and keep what
    // they held.
    return LoadSkyTexture(SkyTexture, sky) && LoadSkyTexture(CloudTexture1, cloud1) &&
           LoadSkyTexture(CloudTexture2, cloud2);
}

void CSky::ReleaseResources()
{
    WeatherSkyTexture.reset();
    CloudTexture2.reset();
    CloudTexture1.reset();
    SkyTexture.reset();
    Lensflare.ReleaseTextures();
    Snow.Release();
    Rain.Release();
    CloudBuffer1 = {};
    CloudBuffer2 = {};
    SkyDome.Free();
}

void CSky::SetFogTarget(uint8_t r, uint8_t g, uint8_t b)
{
    // Target and current are set together, so the fog takes the new colour at once with no blend.
    FogTarget[0] = FogCurrent[0] = r;
    FogTarget[1] = FogCurrent[1] = g;
    FogTarget[2] = FogCurrent[2] = b;
}

SkyLevels CSky::TimeOfDayLevels(uint16_t a, bool dayNight)
{
    // Outside 1801..12599 or without day and night the night levels apply. In the ramps, second
    // 12000 gives g = 600 / 1800 = 0.333 and levels 0.833, 0.883 and 0.9 after the caps.
    if (!dayNight || a < 1801 || a >= 12600)
        return {0.5f, 0.55f, 0.65f};
    if (a >= 3600 && a <= 10800)
        return {1.0f, 0.9f, 0.9f};
    const float g = a < 3600 ? 1.0f - float(3600 - a) / 1800.0f : float(12600 - a) / 1800.0f;
    return {std::min(0.5f + g, 1.0f), std::min(0.55f + g, 0.9f), std::min(0.65f + g, 0.9f)};
}

void CSky::ApplyLight(const SkyLevels& s, bool underWater, uint16_t seconds)
{
    GfxMaterial& m = TheRenderer.material;
    if (underWater)
    {
        // Under water the colours are fixed and IsDay is cleared without looking at the time.
        TheRenderer.sceneFogColour = kUnderWaterColour;
        m.diffuse = {kUnderWaterLevel[0], kUnderWaterLevel[1], kUnderWaterLevel[2], m.diffuse.a};
        m.ambient = {kUnderWaterLevel[0], kUnderWaterLevel[1], kUnderWaterLevel[2], m.ambient.a};
        IsDay = 0;
        Brightness = 0.01f;
        LightColour = kUnderWaterColour;
        return;
    }
    m.diffuse = {s.G, s.G, s.B, m.diffuse.a};
    m.ambient = {1.0f, 1.0f, 1.0f, m.ambient.a};
    // Each colour byte of the scene fog is capped at 0.5, that is 127, while its top byte follows
    // the brightness level.
    TheRenderer.sceneFogColour =
        Argb(Byte(s.L), Byte(std::min(s.G, 0.5f)), Byte(std::min(s.G, 0.5f)), Byte(std::min(s.B, 0.5f)));
    Brightness = s.L;
    LightColour = Argb(Byte(s.L), Byte(s.G), Byte(s.G), Byte(s.B));
    IsDay = IsDayTime(seconds) ? 1 : 0;
}

void CSky::UpdateTimeOfDay(const float* position)
{
    CameraPosition[0] = position[0];
    CameraPosition[1] = position[1];
    CameraPosition[2] = position[2];
    Snow.Update(position);
    Rain.Update(position);

    const SkyWorldState world = WorldState();
    const uint16_t seconds = uint16_t(ThePlayerData->GameTimeParts.SecondsInBlock);
    // The world camera's eye, not the point passed in, decides whether the view is under water
    // (as it does for the world's tint).
    const bool underWater = TheRenderer.eye.y <= 0.0f && !world.dungeon;
    ApplyLight(TimeOfDayLevels(seconds, world.dayNight), underWater, seconds);
    UpdateClouds(position);

    if (!FeatureDefined(Feature::Weather))
        return;
    UpdateWeather(FrameElapsed);
    // Loaded once, and loaded again on a later frame if the texture holds no device texture.
    if (!WeatherSkyTexture || !WeatherSkyTexture->texture)
    {
        WeatherSkyTexture = std::make_unique<CTexture>();
        WeatherSkyTexture->Load("data/sky/sky_001.bmp");
    }
}

void CSky::UpdateWeather(float dt)
{
    const bool active = WeatherActive();
    const float configured = GetViewRange(1);
    if (active)
    {
        // The blend moves 0.2 per unit of elapsed time, so it takes five units to grow from clear
        // to full. Fog distance shrinks 10 per unit down to 20 and grows back no further than the
        // configured range, e.g. 100 reaches 20 after eight units.
        WeatherBlend = std::min(WeatherBlend + 0.2f * dt, 1.0f);
        FogDistance = std::max(FogDistance - 10.0f * dt, 20.0f);
    }
    else
    {
        WeatherBlend = std::max(WeatherBlend - 0.2f * dt, 0.0f);
        FogDistance = std::min(FogDistance + 10.0f * dt, configured);
    }
    for (int32_t c = 0; c < 3; ++c)
        FogCurrent[c] = StepFogChannel(FogCurrent[c], active ? kWeatherGrey : FogTarget[c], dt);
    const uint32_t fog = Argb(255, uint32_t(FogCurrent[0]) & 0xFF, uint32_t(FogCurrent[1]) & 0xFF,
                              uint32_t(FogCurrent[2]) & 0xFF);
    TheRenderer.worldFogColour = fog;
    if (GfxDevice* d = TheRenderer.Device())
        d->SetRenderState(GFX_RS_FOGCOLOR, fog);
}

void CSky::UpdateClouds(const float* position)
{
    CameraPosition[0] = position[0];
    CameraPosition[1] = position[1];
    CameraPosition[2] = position[2];
    for (int32_t layer = 0; layer < CloudLayers; ++layer)
    {
        const float t = kCloudLayers[layer].tiling;
        // Both layers scroll u and v by the same amount per frame, layer 0 twice as fast as layer
        // 1.
        const float s = kCloudLayers[layer].speed * FrameElapsed;
        // Corners 0 and 2 rest at u = 0, 1 and 3 at u = t; corners 2 and 3 at v = 0, 0 and 1 at
        // v = t. Each coordinate wraps back by one tiling once it has moved a whole one.
        constexpr bool kUAtZero[4] = {true, false, true, false};
        constexpr bool kVAtZero[4] = {false, false, true, true};
        for (int32_t i = 0; i < 4; ++i)
        {
            CLOUD_VERTEX& v = CloudVertices[layer][i];
            v.u += s;
            v.v += s;
            // With tiling 4, corner 0 wraps back by 4 once u passes 4, and corner 1 once it passes
            // 8, so the quad keeps a span of one tiling.
            if (v.u > (kUAtZero[i] ? t : 2.0f * t))
                v.u -= t;
            if (v.v > (kVAtZero[i] ? t : 2.0f * t))
                v.v -= t;
            v.colour = kCloudColour;
        }
        UploadCloudLayer(layer);
    }
}

void CSky::UpdateTransition()
{
    // Only states 1 and 2 advance; any other leaves the counter as it is.
    if (TransitionState != 1 && TransitionState != 2)
        return;
    TransitionCounter += uint32_t(FrameElapsed * 4369.0f);
    if (TransitionState == 1 && TransitionCounter >= 65536)
    {
        // State 1 keeps the overshoot: 65000 plus half a unit of frame time adds 2184, giving
        // 67184 and then 1649. State 2 stops exactly at 32767.
        TransitionCounter -= 65535;
        TransitionState = 0;
    }
    else if (TransitionState == 2 && TransitionCounter >= 32767)
    {
        TransitionCounter = 32767;
        TransitionState = 0;
    }
}

void CSky::Draw()
{
    const SkyWorldState world = WorldState();
    GfxDevice* d = TheRenderer.Device();
    // Dungeons without a dungeon sky draw no sky at all.
    if (!d || (world.dungeon && !world.dungeonSky))
        return;
    // The dome and clouds get a far plane wide enough for their size; the scene's near and far
    // clip are restored after them.
    TheRenderer.SetProjection(FieldOfView, 0.1f, 1000000.0f);
    CameraPosition[0] = CameraPosition[1] = CameraPosition[2] = 0.0f;
    TheRenderer.SetWorldIdentity();
    DrawDome();
    DrawClouds(*d);
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    TheRenderer.SetProjection(FieldOfView, NearClip, FarClip);
}

void CSky::DrawDome()
{
    GfxDevice& d = *TheRenderer.Device();
    d.SetTexture(0, TextureOf(SkyTexture));
    d.SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    // Depth is off, so the dome never hides the world drawn after it.
    d.SetRenderState(GFX_RS_ZENABLE, 0);
    d.SetFVF(kStaticMeshFvf);
    SkyDome.Draw();

    // Alpha blending and the alpha stage set here stay on for the clouds drawn next.
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    // Draw has already checked the device, so the dereference above has a device to use.
    if (!FeatureDefined(Feature::Weather))
        return;
    // The overcast dome over the clear one, as opaque as the weather has grown. Under a clear
    // sky its alpha is 0 and it would change no pixel: the draw is left out, the states not.
    const uint32_t overcast = Byte(WeatherBlend);
    d.SetRenderState(GFX_RS_TEXTUREFACTOR, Argb(overcast, 255, 255, 255));
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    d.SetTexture(0, TextureOf(WeatherSkyTexture));
    if (overcast > 0)
        SkyDome.Draw();
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
}

void CSky::DrawClouds(GfxDevice& d)
{
    d.SetFVF(kCloudFvf);
    d.SetRenderState(GFX_RS_ZENABLE, 0);
    const std::unique_ptr<CTexture>* textures[CloudLayers] = {&CloudTexture1, &CloudTexture2};
    const GfxRef<GfxVertexBuffer>* buffers[CloudLayers] = {&CloudBuffer1, &CloudBuffer2};
    for (int32_t layer = 0; layer < CloudLayers; ++layer)
    {
        d.SetTexture(0, TextureOf(*textures[layer]));
        // Without a buffer the layer is drawn straight from its vertex array, which UpdateClouds
        // keeps current.
        if (buffers[layer]->Get())
        {
            d.SetStreamSource(0, buffers[layer]->Get(), 0, sizeof(CLOUD_VERTEX));
            d.DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 2);
        }
        else
            d.DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, CloudVertices[layer], sizeof(CLOUD_VERTEX));
    }
}

void CSky::Render()
{
    // While weather is active neither rain, snow nor the lens flare is drawn.
    if (FeatureDefined(Feature::Weather) && WeatherActive())
        return;
    Rain.Render();
    Snow.Render();
    TheRenderer.SetWorldIdentity();
    const SkyWorldState world = WorldState();
    // The flare is drawn only while it has fade left, with the eye above height 0, outside
    // dungeons and in a world with day and night.
    if (Lensflare.Fade > 0.0f && TheRenderer.eye.y > 0.0f && !world.dungeon && world.dayNight)
        Lensflare.Render();
}
