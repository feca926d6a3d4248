// The arrows' models: the shared plain arrow, the arrow types of the bow list and their drawing.
#include "actors/CArrow.h"

#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"

namespace
{

// The plain arrow every bow shoots and nocks, loaded once at world entry.
CTexture ArrowTexture;

} // namespace

bool CArrow::LoadModel()
{
    if (ArrowTexture.refs == 0)
    {
        ArrowTexture.SetPath("Data/Item/DDS", "arrow.DDS");
        ArrowTexture.AddRef();
    }
    return ArrowTexture.texture != nullptr;
}

void CArrow::ReleaseModel()
{
    while (ArrowTexture.refs)
        ArrowTexture.Release();
}

void CArrow::DrawModel(float time)
{
    (void)time;
}

void CArrow::SetType(int32_t index)
{
    (void)index;
}

void CArrow::ReleaseModelReferences()
{
    if (Texture)
        Texture->Release();
    Texture = nullptr;
    Mesh = nullptr;
}

void CArrow::RenderModel() {}
