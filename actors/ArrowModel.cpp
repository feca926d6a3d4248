// The arrows' models: the shared plain arrow, the arrow types of the bow list and their drawing.
#include "actors/CArrow.h"

#include "actors/models/C3DOMesh.h"
#include "actors/models/CObjectData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"

namespace
{

constexpr int32_t kArrowTypeList = 11;
constexpr float kHalfPi = 1.57079633f;

// The plain arrow every bow shoots and nocks, loaded once at world entry.
CTexture ArrowTexture;
C3DOMesh ArrowMesh;

GfxDevice* ArrowDevice()
{
    return TheRenderer.Device();
}

void SetArrowTexture(CTexture* texture)
{
    ArrowDevice()->SetTexture(0, texture ? texture->texture : nullptr);
}

} // namespace

bool CArrow::LoadModel()
{
    if (ArrowTexture.refs == 0)
    {
        ArrowTexture.SetPath("Data/Item/DDS", "arrow.DDS");
        ArrowTexture.AddRef();
    }
    if (ArrowMesh.refs == 0)
    {
        ArrowMesh.SetPath("Data/Item/3DO", "arrow.3DO");
        ArrowMesh.AddRef();
    }
    // Without a graphics device (a tool, a logic test) no texture can be made and nothing is
    // drawn: only the mesh must have been read.
    const bool textureReady = ArrowTexture.texture != nullptr || !TheRenderer.Device();
    return textureReady && !ArrowMesh.IsEmpty();
}

void CArrow::ReleaseModel()
{
    while (ArrowTexture.refs)
        ArrowTexture.Release();
    while (ArrowMesh.refs)
        ArrowMesh.Release();
}

void CArrow::DrawModel(float time)
{
    GfxDevice* d = ArrowDevice();
    // Past its key frames the arrow has left the bow.
    if (!d || ArrowMesh.Animate(time) != 0)
        return;
    SetArrowTexture(&ArrowTexture);
    d->SetFVF(kStaticMeshFvf);
    ArrowMesh.Draw();
}

void CArrow::SetType(int32_t index)
{
    const CObjectData* list = ItemModelList(kArrowTypeList);
    const ITM_ENTRY* entry = list ? list->Entry(index) : nullptr;
    if (!entry)
        return;
    ReleaseModelReferences();
    C3DOMesh* mesh = list->Mesh(entry->meshIndex);
    CTexture* texture = list->Texture(entry->textureIndex);
    Mesh = mesh ? mesh->AddRef() : nullptr;
    Texture = texture ? texture->AddRef() : nullptr;
    NoAlpha = entry->solid;
}

void CArrow::ReleaseModelReferences()
{
    if (Mesh)
        Mesh->Release();
    if (Texture)
        Texture->Release();
    Mesh = nullptr;
    Texture = nullptr;
}

void CArrow::RenderModel()
{
    GfxDevice* d = ArrowDevice();
    if (!d)
        return;
    C3DOMesh* mesh = nullptr;
    CTexture* texture = nullptr;
    GfxMatrix turn(1.0f);
    if (Kind == KindPlain && Progress >= 30.0f)
    {
        mesh = &ArrowMesh;
        texture = &ArrowTexture;
        mesh->Animate(0.0f);
    }
    else if (Kind == KindModel && Progress >= 15.0f && Mesh)
    {
        mesh = Mesh;
        texture = Texture;
        // A model arrow lies along its own x axis.
        turn = MatrixMultiply(MatrixRotationZ(kHalfPi), MatrixRotationY(kHalfPi));
    }
    if (!mesh || mesh->IsEmpty())
        return;
    float facing[3];
    ModelOrientation(facing);
    TheRenderer.MakeBillboard(GfxVector3(Position[0], Position[1], Position[2]),
                              GfxVector3(facing[0], facing[1], facing[2]), GfxVector3(Up[0], Up[1], Up[2]));
    TheRenderer.SetWorld(MatrixMultiply(turn, TheRenderer.world));
    SetArrowTexture(texture);
    d->SetFVF(kStaticMeshFvf);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    const bool solid = Kind == KindModel && NoAlpha;
    if (solid)
    {
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    }
    mesh->Draw();
    d->SetRenderState(GFX_RS_LIGHTING, 1);
}
