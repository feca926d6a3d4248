/*
 * Draws one mesh of a model: Render puts the mesh's texture on stage 0, or clears that stage, and
 * then calls DrawIndexed, which binds the fixed vertex format, the vertex stream and the index
 * buffer and issues a single indexed draw.
 */
#include "engine/SModelMesh.h"

#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STexture.h"

void SModelMesh::Render() const
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device)
        return;
    // Clearing stage 0 stops the texture of the mesh drawn before from showing on a mesh that has
    // none.
    if (texture)
        texture->SetToStage(0);
    else
        device->SetTexture(0, nullptr);
    DrawIndexed(GFX_PT_TRIANGLELIST);
}

void SModelMesh::DrawIndexed(GfxPrimitive type) const
{
    GfxDevice* device = SGraphic::GetInstance().device;
    // If the device or either buffer is missing, nothing is drawn and nothing is reported.
    if (!device || !vertexBuffer || !indexBuffer)
        return;
    device->SetFVF(kModelVertexFvf);
    device->SetStreamSource(0, vertexBuffer.Get(), 0, kModelVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
}
