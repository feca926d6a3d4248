#pragma once

// Drawing into a texture's surface as a scene of its own: the pass sets the surface as the render
// target with a viewport covering it and, when asked for, a depth buffer of its own (D24S8, or D16
// when that cannot be made), and puts back the previous target, depth buffer and viewport when it
// ends. The caller ends the main scene before the pass and begins it again afterwards.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class GfxRenderToSurface
{
public:
    GfxRenderToSurface() = default;
    ~GfxRenderToSurface() { Release(); }
    GfxRenderToSurface(const GfxRenderToSurface&) = delete;
    GfxRenderToSurface& operator=(const GfxRenderToSurface&) = delete;

    // A pass of width x height; depth: with a depth buffer of its own.
    GfxResult Create(GfxDevice* device, uint32_t width, uint32_t height, bool depth);
    // Fails (and changes nothing) without a device or surface, inside a scene, or while a pass
    // is open.
    GfxResult BeginScene(GfxSurface* surface);
    GfxResult EndScene();
    void Release();
    bool InPass() const { return m_inPass; }
    // The format of the pass's depth buffer; GFX_FMT_UNKNOWN without one.
    GfxFormat DepthFormat() const;

private:
    GfxDevice* m_device = nullptr;
    uint32_t m_width = 0, m_height = 0;
    GfxRef<GfxTexture> m_depthTexture;
    GfxRef<GfxSurface> m_depth;
    GfxRef<GfxSurface> m_savedTarget, m_savedDepth;
    GfxViewport m_savedViewport;
    bool m_inPass = false;
};
