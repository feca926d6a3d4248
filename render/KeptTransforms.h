#pragma once

#include "render/CRenderer.h"

// The renderer's world, view and projection for the length of a scope: a window that draws a model
// under its own projection (a figure, a head view, an overlay) puts the world's matrices back when
// it is done.
class KeptTransforms
{
public:
    KeptTransforms()
        : m_world(TheRenderer.world), m_view(TheRenderer.view), m_projection(TheRenderer.projection)
    {
    }
    ~KeptTransforms()
    {
        TheRenderer.SetViewMatrix(m_view);
        TheRenderer.projection = m_projection;
        if (TheRenderer.Device())
            TheRenderer.Device()->SetTransform(GFX_TS_PROJECTION, m_projection);
        TheRenderer.SetWorld(m_world);
    }
    KeptTransforms(const KeptTransforms&) = delete;
    KeptTransforms& operator=(const KeptTransforms&) = delete;

private:
    GfxMatrix m_world, m_view, m_projection;
};
