#pragma once

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

// The minimap's map surface: a screen quad drawn with two texture stages, the mask image on the
// first (its alpha shapes the map area) and the current zone image on the second. One small
// vertex buffer rewritten every frame.
class MapQuad
{
public:
    // Pre-transformed position, diffuse colour, the mask's and the zone image's coordinates.
    struct Vertex
    {
        float x, y, z, rhw;
        uint32_t colour;
        float u0, v0;
        float u1, v1;
    };
    static_assert(sizeof(Vertex) == 36);
    static constexpr uint32_t kFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX2;
    static constexpr const char* kMaskPath = "data/interface/main_map_bg.tga";

    MapQuad() = default;
    ~MapQuad() { Release(); }
    MapQuad(const MapQuad&) = delete;
    MapQuad& operator=(const MapQuad&) = delete;

    // Loads the mask at its own size and makes the buffer; false (nothing kept) when either fails.
    bool Create(const char* maskPath = kMaskPath);
    // The quad at (x, y) of size (w, h); the zone image's coordinates left, right, top, bottom.
    // The zone image is `zoneImage` (may be null: the map area is then opaque black).
    void Draw(GfxColour colour, float x, float y, float w, float h, float left, float right, float top,
              float bottom, GfxTexture* zoneImage);
    void Release();

    GfxTexture* mask = nullptr;
    GfxVertexBuffer* buffer = nullptr;
};
