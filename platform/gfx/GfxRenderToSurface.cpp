/*
 * Runs an offscreen pass on a caller's surface. Create records the device and pass size and, when
 * asked, makes a one-level depth texture, trying D24S8 and then D16. BeginScene saves the device's
 * render target, depth surface and viewport, then points them at the given surface, the pass's
 * depth buffer and a viewport of the pass size before beginning a device scene. EndScene ends that
 * scene and restores what was saved. Release closes an open pass first, then drops the depth
 * buffer and forgets the device.
 */
#include "platform/gfx/GfxRenderToSurface.h"

GfxResult GfxRenderToSurface::Create(GfxDevice* device, uint32_t width, uint32_t height, bool depth)
{
    Release();
    if (!device || width == 0 || height == 0)
        return GFX_INVALID_CALL;
    m_device = device;
    m_width = width;
    m_height = height;
    if (!depth)
        return GFX_OK;
    // Formats are tried in order, and the first one for which both the texture and its level-0
    // surface are made ends the loop with success.
    for (GfxFormat format : {GFX_FMT_D24S8, GFX_FMT_D16})
        if (GfxSucceeded(device->CreateTexture(width, height, 1, GFX_USAGE_DEPTHSTENCIL, format,
                                               GFX_POOL_DEFAULT, m_depthTexture.Out())) &&
            GfxSucceeded(m_depthTexture->GetSurfaceLevel(0, m_depth.Out())))
            return GFX_OK;
    // Neither format worked, so Release clears the device and size recorded above, and a later
    // BeginScene then fails on the missing device.
    Release();
    return GFX_OUT_OF_MEMORY;
}

GfxFormat GfxRenderToSurface::DepthFormat() const
{
    return m_depthTexture ? m_depthTexture->Format() : GFX_FMT_UNKNOWN;
}

GfxResult GfxRenderToSurface::BeginScene(GfxSurface* surface)
{
    if (!m_device || !surface || m_inPass || m_device->InScene() || m_device->IsLost())
        return GFX_INVALID_CALL;
    // The current target and depth surface are held as references so that EndScene can set them
    // back.
    m_device->GetRenderTarget(0, m_savedTarget.Out());
    m_device->GetDepthStencilSurface(m_savedDepth.Out());
    m_savedViewport = m_device->GetViewport();
    if (GfxFailed(m_device->SetRenderTarget(0, surface)))
    {
        m_savedTarget.Reset();
        m_savedDepth.Reset();
        return GFX_INVALID_CALL;
    }
    // When Create made no depth buffer, m_depth holds nothing, and that is what the pass sets.
    m_device->SetDepthStencilSurface(m_depth.Get());
    GfxViewport viewport;
    viewport.width = m_width;
    viewport.height = m_height;
    m_device->SetViewport(viewport);
    m_inPass = true;
    return m_device->BeginScene();
}

GfxResult GfxRenderToSurface::EndScene()
{
    if (!m_inPass || !m_device)
        return GFX_INVALID_CALL;
    m_inPass = false;
    m_device->EndScene();
    // Only a saved target is set back; the depth surface and viewport are restored in every case,
    // a null depth included.
    if (m_savedTarget)
        m_device->SetRenderTarget(0, m_savedTarget.Get());
    m_device->SetDepthStencilSurface(m_savedDepth.Get());
    m_device->SetViewport(m_savedViewport);
    m_savedTarget.Reset();
    m_savedDepth.Reset();
    return GFX_OK;
}

void GfxRenderToSurface::Release()
{
    if (m_inPass)
        EndScene();
    m_depth.Reset();
    m_depthTexture.Reset();
    m_device = nullptr;
    m_width = m_height = 0;
}
