#pragma once

// The bump-reflection water of feature 35: 300 x 300 tiles of a 31 x 31 vertex grid drawn
// through the effect of technique "BumpReflect" (CWaterEffect, built in). The file
// "BumpWater_R.fx" in the working folder is only the switch: without it no effect is made and the
// world render draws the sea instead; its text is never read. A member of the world manager,
// created when the world environment is set up; the world render tiles it around the player.

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxDevice.h"
#include "world/CWaterEffect.h"

class CBumpWater
{
public:
    static constexpr int32_t GridSide = 31; // vertices along a side
    static constexpr int32_t Cells = GridSide - 1;
    static constexpr int32_t VertexCount = GridSide * GridSide;
    static constexpr int32_t TriangleCount = Cells * Cells * 2;
    static constexpr int32_t IndexCount = TriangleCount * 3;
    static constexpr float CellSize = 10.0f;
    static constexpr float TileSize = CellSize * Cells;
    static constexpr float OffsetRate = 0.3f * 0.01f; // offset growth per second and pass
    static constexpr const char* EffectFile = "BumpWater_R.fx";

    struct Vertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };

    CBumpWater() = default;
    ~CBumpWater() { Release(); }
    CBumpWater(const CBumpWater&) = delete;
    CBumpWater& operator=(const CBumpWater&) = delete;

    // The phase tables, the effect (when there is none yet and its file is present) and the two
    // buffers. Needs shader model 2.0; false when anything is missing.
    bool Create();
    bool HasEffect() const { return Effect != nullptr; }
    bool SetVector(const char* name, const GfxVector4& value);
    bool SetMatrix(const char* name, const GfxMatrix& value);
    bool SetTexture(const char* name, GfxTexture* texture);
    // One tile with the parameters set so far; nothing without the effect or a buffer.
    void Render(float elapsed);
    void Release();
    void OnLostDevice();
    void OnResetDevice();

    // The grid vertex of row r, column c with the phases of the table.
    Vertex GridVertex(int32_t row, int32_t column) const;
    const CWaterEffect* EffectObject() const { return Effect.get(); }

    // The scroll offsets shared by every tile and pass ("g_fuOffset", "g_fvOffset"); each drawn
    // tile moves them on. The world holds the one bump water, so they scroll as one.
    float OffsetU = 0.0f, OffsetV = 0.0f;

    float PhaseU[VertexCount] = {};
    float PhaseV[VertexCount] = {};
    GfxRef<GfxVertexBuffer> VertexBuffer;
    GfxRef<GfxIndexBuffer> IndexBuffer;
    std::unique_ptr<CWaterEffect> Effect;

private:
    bool FillIndices(GfxDevice& device);
    bool FillVertices(GfxDevice& device);
    void ReleaseBuffers();
    void DrawPass(float elapsed, GfxDevice& device);
};
