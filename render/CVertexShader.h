#pragma once

// The programmable pipeline of characters and equipped items: a two-bone skinning vertex program
// and a rigid one, both lighting per vertex (the skinned one also makes sphere-map coordinates, the
// rigid one the camera-space reflection coordinates of an item's reflection stage), and two pixel programs
// (plain, and plain plus the sphere map) that drop the pixels on the wrong side of the water
// during the reflection pass. The renderer owns the one object; the actor renderers choose a mode
// and set the constant registers before drawing:
//
//   c0       (1, 0, 0, 765.01): 1 for w and the second weight; w turns a colour-coded bone
//            number (0..1) into its register offset (3 a bone x 255, plus 0.01)
//   c1..c4   world x view x projection, transposed
//   c5       light direction in model space (normalised)
//   c6       eye position in model space
//   c7, c8   diffuse light colour, ambient colour
//   c9       specular colour, power in w
//   c10..    bone matrices of the skinned program, three registers (4 x 3, transposed) each
//   c20..c22 model matrix (4 x 3, transposed) of the rigid program
//   c85..c88 skinned: the world matrix as stored (sphere map), c88.y the height offset of the water
//            clip; rigid: world x view as stored (the camera-space reflection vector)
//   c89      viewer position for the skinned program's reflection vector
//   c95      water clip: y scale and sign, z offset
//
// Skinned vertex, 40 bytes: position, blend weight, blend indices (colour-typed: byte 0 is the
// first bone), normal, texture pair. Rigid vertex, 32 bytes: position, normal, texture pair.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class CVertexShader
{
public:
    CVertexShader() = default;
    virtual ~CVertexShader();
    CVertexShader(const CVertexShader&) = delete;
    CVertexShader& operator=(const CVertexShader&) = delete;

    // Capability test, declarations and programs; false leaves the object unavailable (or, when
    // only a pixel program failed, available without pixel programs). Without pixel programs the
    // WATER setting is switched off for the rest of the run.
    bool Create(GfxDevice* device);
    // 0: fixed function (position, normal, one texture pair; no programs); 1: skinned; 2: rigid.
    // False and nothing done while unavailable.
    bool SetVertexMode(int32_t mode);
    // 0 none, 1 plain, 2 plain plus sphere map. Only during the water's reflection pass (the caller
    // says whether it runs) and with WATER on; none otherwise.
    void SetPixelMode(int32_t mode, bool reflectionPass);
    void Release();

    uint32_t available = 0;
    uint32_t pixelShadersAvailable = 0;
    GfxRef<GfxShader> skinnedShader;
    GfxRef<GfxVertexDeclaration> skinnedDeclaration;
    GfxRef<GfxShader> rigidShader;
    GfxRef<GfxVertexDeclaration> rigidDeclaration;
    GfxRef<GfxShader> plainPixelShader;
    GfxRef<GfxShader> envPixelShader;

    // The program texts (GLSL bodies the device wraps) the shaders are made from.
    static const char* SkinnedProgram();
    static const char* RigidProgram();
    static const char* PlainPixelProgram();
    static const char* EnvPixelProgram();

    // Attribute locations of the two vertex layouts.
    static constexpr uint8_t kPositionLocation = 0;
    static constexpr uint8_t kNormalLocation = 1;
    static constexpr uint8_t kBlendIndicesLocation = 2;
    static constexpr uint8_t kBlendWeightLocation = 3;
    static constexpr uint8_t kTexCoordLocation = 4;

private:
    GfxDevice* m_device = nullptr;
};
