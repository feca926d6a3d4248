#pragma once

// Small fixed geometry: the collision box of models and obstacles, the screen quad, and the flat
// ground quad of the water surface.

#include "engine/ArrayPair.h"
#include "engine/SBufferPair.h"

class ScreenQuad;

// x, y, z, diffuse (ARGB), u, v: 24 bytes, XYZ | DIFFUSE | TEX1.
struct GroundQuadVertex
{
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(GroundQuadVertex) == 24);
constexpr uint32_t kGroundQuadFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

class GeometryBuilder
{
public:
    // Eight positions and the twelve triangles of the box table into mesh. False when the
    // allocation fails.
    bool BuildBoxMesh(const Vec3 corners[8], ArrayPair& mesh) const;
    // The quad's four strip vertices: (x0, y1), (x0, y0), (x1, y1), (x1, y0), white with alpha 0.
    bool BuildScreenQuad(float x0, float y0, float x1, float y1, ScreenQuad& quad) const;
    // Six vertices at y = 0: (x0, z0), (x0, z1), (x1, z0), (x1, z1), then the first two again.
    bool BuildGroundQuad(float x0, float z0, float x1, float z1, float umax, float vmax, uint32_t colour,
                         SBufferPair& buffer) const;
};

// The one stateless instance.
const GeometryBuilder& GetGeometryBuilder();
