/*
 * Issues the draw of one light-mapped indoor mesh. Textures and stage states are left to the
 * caller, and a missing device or buffer skips the draw.
 */
#include "engine/SDungeonMesh.h"

#include "engine/SGraphic.h"

void SDungeonMesh::Draw() const
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device || !vertexBuffer || !indexBuffer)
        return;
    device->SetFVF(kDungeonVertexFvf);
    device->SetStreamSource(0, vertexBuffer.Get(), 0, kDungeonVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
}
