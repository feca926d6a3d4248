#pragma once

// What the character draw shares with the world render: the values of the pass being drawn and
// the vertex-shader constants of a character, computed here so that the skinning shaders only
// read them.

#include <cstdint>

#include "engine/SGraphic.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxMath.h"

class C3DCMesh;
class CAniListData;
class CCharacter;

// Vertex-shader registers of the character draw.
enum CharacterRegister : uint32_t
{
    kRegisterPass = 0,           // (1, 0, 0, 765.01)
    kRegisterWorldViewProj = 1,  // c1..c4, transposed
    kRegisterLightDirection = 5, // object space
    kRegisterEye = 6,            // object space
    kRegisterMaterial = 7,
    kRegisterLight = 8,
    kRegisterPassScale = 9, // (1, 1, 1, 20)
    kRegisterWorld = 85,    // c85..c88
    kRegisterViewTranslation = 89,
    kRegisterWaterClip = 95,
};

// The bone palette starts at c10 with three registers a bone and must end below c85, where the
// world matrix lies: a part with more palette bones is skinned on the processor instead.
constexpr int32_t kMaxPaletteBones = (kRegisterWorld - 10) / 3;

// The pass being drawn, set by the world render for each pass; kept by SGraphic.
using CharacterPassState = SGraphic::CharacterPassState;
inline CharacterPassState& CharacterPass()
{
    return SGraphic::GetInstance().characterPass;
}

// bodySize 0..4 -> 0.96, 0.98, 1.0, 1.02, 1.04; any other value 1.0.
float BodySizeScale(uint8_t bodySize);

// The per-character constants: c1..c4, c5, c6, c85..c88, c89 and c95, indexed by register.
struct CharacterConstants
{
    GfxVector4 WorldViewProj[4];
    GfxVector4 LightDirection;
    GfxVector4 Eye;
    GfxVector4 World[4];
    GfxVector4 ViewTranslation;
    GfxVector4 WaterClip;
};
CharacterConstants ComputeCharacterConstants(const GfxMatrix& world, const GfxMatrix& view,
                                             const GfxMatrix& projection, const GfxVector3& lightDirection,
                                             const GfxVector3& eye, const CharacterPassState& pass);
void SetCharacterConstants(GfxDevice& device, const CharacterConstants& constants);

// True when the mesh's palette fits the registers below the world matrix.
bool PaletteFits(const C3DCMesh& mesh);

// The model of a character as the draw reads it: a body part's mesh (null: nothing to draw) and
// the action list of its set (null: not posed).
C3DCMesh* CharacterPartMesh(const CCharacter& character, int32_t part);
CAniListData* CharacterActions(const CCharacter& character);

// The world matrix from position, facing and up, scaled by the body size (also left in the
// renderer's world matrix).
GfxMatrix CharacterWorldMatrix(const CCharacter& character);
