#pragma once

// The wavering screen under one active effect: the glow's half-size copy of the finished frame
// drawn back over the screen through a grid of 20 rows x 27 columns whose inner texture
// coordinates wobble, with an opacity that fades in and out over about 3.3 seconds. The border
// vertices keep their places, so the picture's edges stay fixed.

#include <array>
#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class CScreenDistortion
{
public:
    static constexpr int Rows = 20;
    static constexpr int Columns = 27;
    static constexpr int VertexCount = Rows * Columns;
    static constexpr int TriangleCount = (Rows - 1) * (Columns - 1) * 2;

    struct Vertex
    {
        float x, y, z, rhw, u, v;
    };
    static_assert(sizeof(Vertex) == 24);

    // Built at compile time with still phases; Reset draws the phases (the program does at start).
    constexpr CScreenDistortion() = default;
    void Reset();
    void Update(float elapsed);
    void Render(float elapsed, GfxDevice* device);

    GfxTexture* sourceTexture = nullptr; // the glow's, not owned
    float strength = 0.0f;
    uint32_t fadingIn = 0;
    float phaseU[Rows][Columns] = {};
    float phaseV[Rows][Columns] = {};
    std::array<Vertex, VertexCount> vertices{};
    std::array<uint16_t, TriangleCount * 3> indices{};
};

extern CScreenDistortion TheScreenDistortion;
