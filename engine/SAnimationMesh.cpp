/*
 * Draws one frame of a vertex-animated part. The frame number picks which per-frame vertex buffer
 * feeds stream 0, while all frames share the one index buffer and the vertex and triangle counts.
 */
#include "engine/SAnimationMesh.h"

#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STexture.h"

void SAnimationMesh::Render(int32_t frame) const
{
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!device || frame < 0 || frame >= frameCount || !indexBuffer || !frameBuffers[frame])
        return;
    if (texture)
        texture->SetToStage(0);
    device->SetFVF(kModelVertexFvf);
    device->SetStreamSource(0, frameBuffers[frame].Get(), 0, kModelVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
}
