#pragma once

// The fixed-function pipeline as GLSL: a key that captures every state the generated program
// depends on, and the vertex and fragment sources made from it. Programs are cached by key by the
// OpenGL backend; values that do not change the program's shape (matrices, colours, reference
// values) travel as uniforms in one block (FfUniforms).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"

// Attribute locations shared by generated and user programs.
enum FfAttribute : uint32_t
{
    FF_ATTR_POSITION = 0,
    FF_ATTR_NORMAL = 1,
    FF_ATTR_DIFFUSE = 2,
    FF_ATTR_SPECULAR = 3,
    FF_ATTR_TEXCOORD0 = 4, // up to 8 sets
};

struct FfStageKey
{
    uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, colorArg0 = 0;
    uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0, alphaArg0 = 0;
    uint8_t resultTemp = 0;     // result goes to the temporary register
    uint8_t hasTexture = 0;     // a texture is bound (a missing one reads as opaque white)
    uint8_t texCoordSet = 0;    // the vertex set the coordinates come from
    uint8_t texCoordGen = 0;    // GfxTexCoordIndex mode >> 16
    uint8_t transformCount = 0; // 0 = no texture transform, else 1..4
    uint8_t projected = 0;
    bool operator==(const FfStageKey&) const = default;
};

struct FfKey
{
    uint32_t fvf = 0;
    uint8_t userVertexShader = 0, userPixelShader = 0;
    uint8_t lighting = 0, specular = 0, localViewer = 0, normalize = 0;
    uint8_t diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0;
    uint8_t lightCount = 0;
    uint8_t lightTypes[GFX_MAX_LIGHTS] = {};
    uint8_t fogMode = 0; // 0 off, else GfxFogMode
    uint8_t rangeFog = 0;
    uint8_t alphaFunc = 0;  // 0 = no alpha test, else GfxCmpFunc
    uint8_t clipPlanes = 0; // enabled plane bits
    uint8_t stageCount = 0;
    FfStageKey stages[GFX_MAX_STAGES];
    const GfxShader* vertexShader = nullptr;
    const GfxShader* pixelShader = nullptr;
    bool operator==(const FfKey&) const = default;
};

struct FfKeyHash
{
    size_t operator()(const FfKey& k) const;
};

// Builds the key of the current state. Lights: the enabled ones, at most GFX_MAX_LIGHTS, in index
// order; `lightIndices` receives their indices for the uniform upload.
FfKey BuildFfKey(const GfxState& state, std::vector<uint32_t>& lightIndices);

// Uniform block layout (std140), binding 0.
struct FfUniforms
{
    GfxMatrix world;
    GfxMatrix worldView;
    GfxMatrix worldViewProj;
    GfxMatrix normalMatrix; // inverse transpose of the world-view rotation part
    GfxMatrix texture[GFX_MAX_STAGES];
    GfxVector4 viewport;   // x, y, width, height of the current viewport (pixels)
    GfxVector4 depthRange; // minZ, maxZ
    GfxVector4 materialDiffuse, materialAmbient, materialSpecular, materialEmissive;
    GfxVector4 globalAmbient;
    GfxVector4 fogColour;
    GfxVector4 fogParams; // start, end, density, power of the material
    GfxVector4 textureFactor;
    GfxVector4 alphaRef; // x = reference 0..255
    GfxVector4 lightDiffuse[GFX_MAX_LIGHTS];
    GfxVector4 lightSpecular[GFX_MAX_LIGHTS];
    GfxVector4 lightAmbient[GFX_MAX_LIGHTS];
    GfxVector4 lightPosition[GFX_MAX_LIGHTS];    // view space, w = range
    GfxVector4 lightDirection[GFX_MAX_LIGHTS];   // view space, normalised
    GfxVector4 lightAttenuation[GFX_MAX_LIGHTS]; // a0, a1, a2, falloff
    GfxVector4 lightSpot[GFX_MAX_LIGHTS];        // cos(theta / 2), cos(phi / 2)
    GfxVector4 clipPlane[GFX_MAX_CLIP_PLANES];
    GfxVector4 stageConstant[GFX_MAX_STAGES];
    GfxVector4 bumpEnvMatrix[GFX_MAX_STAGES]; // M00, M01, M10, M11 of each stage
};

// Fills the block from the state.
void FillFfUniforms(const GfxState& state, const std::vector<uint32_t>& lightIndices, FfUniforms& u);

std::string GenerateFfVertexShader(const FfKey& key);
std::string GenerateFfFragmentShader(const FfKey& key);
