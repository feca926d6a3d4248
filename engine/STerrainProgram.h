#pragma once

// The terrain's one-pass pixel program: up to three layers of a triangle in one draw, each layer
// computed as the layer passes' texture stages do (alpha map, detail + alpha-map colour - 0.5,
// times the light map, then fog) and laid over the previous ones as their blend and alpha-test
// states would, rounded to the frame buffer's 8 bits after every layer as the blender rounds.
//
// Texture units: 0..2 the layers' alpha maps, 3..5 their detail textures, 6 the light map.
// Texture sets of the vertices: 0 the map coordinates (alpha and light maps), 1 the block-space
// position (times a layer's repeat for its detail), 2 the triangle's layer mask.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class STerrainProgram
{
public:
    static constexpr int kSlots = 3;
    static constexpr uint32_t kLightUnit = 6;
    // Fog off, exponential, squared exponential, linear (the device's fog mode numbers).
    static constexpr int kFogModes = 4;

    // How the draw's result meets the frame buffer.
    enum class Blend
    {
        Replace,       // every triangle has the block's first layer: the result is the pixel
        Premultiplied, // colour plus frame buffer x alpha (source one, destination source alpha)
    };

    struct Slot
    {
        uint8_t maskBit = 0; // 0: the slot is empty
        float repeat = 0;
        bool hasAlphaMap = false;
    };

    // Per fog mode, a variant per layer count (1 to kSlots) with the first layer opaque, and one
    // that lays a single layer over what the frame holds.
    bool Create(GfxDevice& device);
    void Release();
    GfxShader* Shader(int32_t slots, bool opaqueFirst, uint32_t fogMode) const;
    // Writes the pixel constants of one draw. The first slot is the block's first layer (drawn
    // opaque) when firstIsOpaque; fog as the device's linear, exponential or squared fog (0: off).
    static void SetConstants(GfxDevice& device, const Slot (&slots)[kSlots], bool firstIsOpaque,
                             uint32_t fogMode, Blend blend);

private:
    GfxRef<GfxShader> m_shaders[kFogModes][kSlots + 1];
};
