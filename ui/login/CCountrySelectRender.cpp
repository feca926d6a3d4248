// Drawing of the faction choice: the 2D panels, the two flags and the effects in an orthographic
// 3D overlay over the whole screen, the buttons and the confirmation popups.
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/KeptTransforms.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "ui/framework/CCursor.h"
#include "ui/login/CCountrySelect.h"
#include "ui/login/LoginHelpers.h"
#include "world/WorldMgrLife.h"

namespace
{

// The overlay's world scale: model units to screen pixels.
constexpr float kOverlayScale = 50.0f;
constexpr float kFlagDepth = 100.0f;
constexpr float kEffectDepth = 50.0f;

// x 0 to the screen width from the left, y 0 to the screen height from the bottom, depth 1 to 200.
void SetOverlayProjection()
{
    TheRenderer.projection =
        MatrixOrthoOffCenterLH(0.0f, float(ScreenWidth), 0.0f, float(ScreenHeight), 1.0f, 200.0f);
    if (TheRenderer.Device())
        TheRenderer.Device()->SetTransform(GFX_TS_PROJECTION, TheRenderer.projection);
}

void SetOverlayPlace(int32_t x, int32_t y, float depth)
{
    TheRenderer.SetViewMatrix(MatrixTranslation(float(x), float(y), depth));
    TheRenderer.SetWorld(MatrixScaling(kOverlayScale, kOverlayScale, kOverlayScale));
}

void SetSceneMaterial(GfxDevice* device)
{
    GfxMaterial material{};
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    TheRenderer.material = material;
    device->SetMaterial(material);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
}

void SetSampling(GfxDevice* device, uint32_t filter)
{
    device->SetSamplerState(0, GFX_SAMP_MAGFILTER, filter);
    device->SetSamplerState(0, GFX_SAMP_MINFILTER, filter);
}

} // namespace

void CCountrySelect::RenderFlags()
{
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return;
    TheRenderer.Begin3D();
    {
        KeptTransforms saved;
        SetOverlayProjection();
        for (int32_t f = 0; f < kFactionCount; ++f)
        {
            if (!flagLoaded[size_t(f)])
                continue;
            const FactionLayout& l = layout[size_t(f)];
            SetOverlayPlace(l.flagX, l.flagY, kFlagDepth);
            flagModels[size_t(f)].Render(flags[size_t(f)].frame);
        }
    }
    device->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
}

void CCountrySelect::RenderEffects()
{
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return;
    KeptTransforms saved;
    SetOverlayProjection();
    device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    device->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    // Lists 0 and 2 belong to faction 0, lists 1 and 3 to faction 1.
    for (int32_t f = 0; f < kFactionCount; ++f)
    {
        const FactionLayout& l = layout[size_t(f)];
        SetOverlayPlace(l.effectX, l.effectY, kEffectDepth);
        for (int32_t list : {kBurstList + f, kHighlightList + f})
        {
            CList<CParticleSystem>& systems = effects[size_t(list)];
            for (systems.First(); !systems.AtEnd(); systems.Next())
                if (CParticleSystem* system = systems.Current())
                    system->Render();
        }
    }
    device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
}

void CCountrySelect::Render()
{
    // The renderer keeps no scene light level or scene ambient colour of its own yet (nothing
    // draws terrain or characters here); the material and blending are what the flags use.
    GfxDevice* device = TheRenderer.Device();
    if (device)
        SetSceneMaterial(device);

    TheRenderer.Begin2D();
    loginui::UseVertexAlpha();
    if (device)
        SetSampling(device, GFX_TEXF_LINEAR);
    background.Draw(0.0f, 0.0f);
    if (device)
        SetSampling(device, GFX_TEXF_POINT);
    for (int32_t f = 0; f < kFactionCount; ++f)
        panels[size_t(f)].Draw(float(layout[size_t(f)].panelX), float(layout[size_t(f)].panelY));
    centreFrame.Draw(float(ScreenWidth / 2 - 145), float(ScreenHeight / 2 - 202));
    description.Render(0, 0, 0, 0);

    RenderFlags();
    RenderEffects();

    // The particles leave their stage and shading states behind.
    TheRenderer.Begin2D();
    loginui::UseVertexAlpha();
    chooseButton.Render(ButtonsX(), ButtonsY());
    backButton.Render(ButtonsX(), ButtonsY());
    if (confirmState == 1 || confirmState == 2)
    {
        const float popupY = float(ScreenHeight / 2 - 256 + (confirmState == 2 ? 128 : 0));
        popupImage.Draw(float(ScreenWidth / 2 - 256), popupY);
        okButton.Render(0, 0);
        cancelButton.Render(0, 0);
    }
    if (TheWorldMgr)
        TheCursor.DrawTargetName();
}
