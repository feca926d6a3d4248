/*
 * Draws the world's weather each frame: sets the weather sound's volume, then places the overlay
 * and each weather effect ahead of the own character along the camera's flattened view direction,
 * raised above it. The device's world transform is saved first and restored after each draw.
 */
#include "world/WorldWeather.h"

#include <cmath>

#include "actors/CCharacter.h"
#include "engine/CSoundManager.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/CSeffEffect.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr float kOverlayAhead = 5.0f, kEffectsAhead = 20.0f, kWeatherAbove = 15.0f;

// Where the camera looks, flat on the ground; straight ahead along z when it looks straight down.
GfxVector3 FlatViewDirection()
{
    GfxVector3 d = TheRenderer.target - TheRenderer.eye;
    d.y = 0.0f;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Dividing by the flat length makes distances along d true ground distances; e.g. target minus
    // eye (3, -10, 4) flattens to length 5 and gives (0.6, 0, 0.8).
    return length > 0.0f ? d / length : GfxVector3(0.0f, 0.0f, 1.0f);
}

GfxMatrix Ahead(const CCharacter& own, const GfxVector3& d, float distance)
{
    return MatrixTranslation(own.Position[0] + distance * d.x, own.Position[1] + kWeatherAbove,
                             own.Position[2] + distance * d.z);
}

} // namespace

void RenderWeather(CWorldMgr& w)
{
    if (!FeatureDefined(Feature::Weather))
        return;
    const bool weather = w.Sky.WeatherFlag() != 0;
    if (weather && TheSoundManager)
        TheSoundManager->UpdateWeatherVolume(FrameElapsed);
    // The sound update above runs even without an own character or device; only drawing needs
    // them.
    const CCharacter* own = w.OwnCharacter;
    GfxDevice* device = TheRenderer.Device();
    if (!own || !device)
        return;
    GfxMatrix saved(1.0f);
    device->GetTransform(GFX_TS_WORLD, &saved);
    const GfxVector3 d = FlatViewDirection();
    if (weather && w.WeatherOverlay)
    {
        w.WeatherOverlay->SetMatrixAll(Ahead(*own, d, kOverlayAhead));
        w.WeatherOverlay->UpdateAnchored(FrameElapsed, TheRenderer.settings.world);
        w.WeatherOverlay->Render(FrameElapsed);
        device->SetTransform(GFX_TS_WORLD, saved);
    }
    for (auto& effect : w.WeatherEffects)
    {
        if (!effect)
            continue;
        effect->SetMatrixAll(Ahead(*own, d, kEffectsAhead));
        effect->Update(FrameElapsed);
        effect->Render(FrameElapsed);
        device->SetTransform(GFX_TS_WORLD, saved);
    }
}
