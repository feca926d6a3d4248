/*
 * Loads one texture and, in Project, sets up the device so that the next geometry drawn samples it
 * through a projection from a point above and beside the renderer's shadowFocus. It writes its
 * matrices into TheProjectionShadow's lightView and lightProjection fields, so calling it between
 * a shadow pass and that shadow's own projection would project the shadow with the lamp's
 * matrices.
 */
#include "actors/CProjectionLight.h"

#include "actors/CProjectionShadow.h"
#include "render/CRenderer.h"

constinit CProjectionLight TheProjectionLight;

bool CProjectionLight::Load()
{
    return texture.LoadFullSize("data/cl.tga");
}

void CProjectionLight::Release()
{
    texture.SetPath("", "");
}

void CProjectionLight::Project()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    const GfxVector3 f = TheRenderer.shadowFocus;
    CProjectionShadow& shadow = TheProjectionShadow;
    // The eye sits 20 along x and z and 50 up from the focus; the shadow passes use other offsets.
    shadow.lightView = MatrixLookAtLH(f + GfxVector3(20.0f, 50.0f, 20.0f), f, GfxVector3(0.0f, 1.0f, 0.0f));
    shadow.lightProjection = CProjectionShadow::LightProjection(extent, extent);
    GfxMatrix view, projection;
    d->GetTransform(GFX_TS_VIEW, &view);
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    CProjectionShadow::ProjectFromCamera(*d, view, projection, shadow.lightView, shadow.lightProjection);
    d->SetTexture(0, texture.texture);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
}
