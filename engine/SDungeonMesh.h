#pragma once

// One light-mapped mesh of an indoor scene: an indexed triangle list of 44-byte vertices
// (position, normal, diffuse, base u v, light-map u v).

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxDevice.h"

constexpr uint32_t kDungeonVertexSize = 44;
constexpr uint32_t kDungeonVertexFvf = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE | GFX_FVF_TEX2;

class SDungeonMesh
{
public:
    // Vertex format, stream 0 (stride 44), the index buffer and one indexed triangle-list draw.
    void Draw() const;

    GfxRef<GfxVertexBuffer> vertexBuffer;
    GfxRef<GfxIndexBuffer> indexBuffer;
    int32_t bufferVertexCount = 0;
    int32_t indexCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t lightMap = -1;
};

// The meshes of one node drawn with one base texture.
struct SDungeonMeshGroup
{
    int32_t texture = -1; // index into the scene's textures
    int32_t meshCount = 0;
    std::unique_ptr<SDungeonMesh[]> meshes;
};
