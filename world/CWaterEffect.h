#pragma once

// The bump water's effect: the program pair of technique "BumpReflect" with its parameters by
// name. The programs are built in; no shader text is ever read from the data folder.
//
// Parameters: "WVPXf", "WorldXf", "WorldViewXf", "ViewIXf" (matrices), "fvLightPosition"
// (vector), "g_fuOffset", "g_fvOffset" (floats), "normalMap" (the wave normals) and "cubeMap"
// (the sky picture, sampled as an environment map by the reflected view direction).

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class CWaterEffect
{
public:
    static constexpr const char* Technique = "BumpReflect";

    // Both programs; false (and nothing made) when the device refuses one.
    bool Create(GfxDevice& device);
    void Release();
    bool IsCreated() const { return bool(VertexProgram) && bool(PixelProgram); }
    // Selects a technique by name; only "BumpReflect" exists.
    bool SetTechnique(const char* name);
    // False for a name the effect does not have.
    bool SetMatrix(const char* name, const GfxMatrix& value);
    bool SetVector(const char* name, const GfxVector4& value);
    bool SetFloat(const char* name, float value);
    bool SetTexture(const char* name, GfxTexture* texture);
    // The pass count of the selected technique (0: none selected).
    uint32_t Begin();
    void BeginPass(uint32_t pass);
    // Hands values set inside a pass to the programs.
    void CommitChanges();
    void EndPass();
    void End();
    // The programs live in no device pool: nothing to release or remake around a reset.
    void OnLostDevice() {}
    void OnResetDevice() {}

    const GfxMatrix& Matrix(const char* name) const;
    float Float(const char* name) const;

private:
    // The programs' texts.
    static const char* VertexSource();
    static const char* PixelSource();

    enum MatrixSlot
    {
        SlotWvp,
        SlotWorld,
        SlotWorldView,
        SlotViewInverse,
        MatrixSlots
    };
    static int MatrixIndex(const char* name);

    GfxRef<GfxShader> VertexProgram, PixelProgram;
    GfxDevice* Device = nullptr;
    GfxMatrix Matrices[MatrixSlots] = {GfxMatrix(1.0f), GfxMatrix(1.0f), GfxMatrix(1.0f), GfxMatrix(1.0f)};
    GfxVector4 LightPosition{0, 0, 0, 0};
    float OffsetU = 0, OffsetV = 0;
    GfxTexture* NormalMap = nullptr; // not owned: the world manager's wave texture
    GfxTexture* CubeMap = nullptr;   // not owned: the world manager's sky-cube texture
    bool TechniqueSelected = false;
    bool InPass = false;
};
