#pragma once

// Types of the graphics device: results, formats, states, vertex formats and the records that
// describe lights, materials, viewports and the presentation. The meanings follow the classic
// fixed-function device model the renderer is written against; the names are ours.

#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

// Row-vector, left-handed matrices as the renderer uses them: element (row r, column c) is m[r][c].
// The 16 floats are in row-major order, so they go to OpenGL unchanged (see GfxMath.h).
using GfxMatrix = glm::mat4;
using GfxVector3 = glm::vec3;
using GfxVector4 = glm::vec4;

// Results: negative values are failures.
using GfxResult = int32_t;
constexpr GfxResult GFX_OK = 0;
constexpr GfxResult GFX_FAIL = -1;
constexpr GfxResult GFX_INVALID_CALL = -2;
constexpr GfxResult GFX_OUT_OF_MEMORY = -3;
constexpr GfxResult GFX_DEVICE_LOST = -4;      // the device is lost and cannot be reset yet
constexpr GfxResult GFX_DEVICE_NOT_RESET = -5; // the device is lost and can be reset now
constexpr GfxResult GFX_NOT_AVAILABLE = -6;
inline bool GfxSucceeded(GfxResult r)
{
    return r >= 0;
}
inline bool GfxFailed(GfxResult r)
{
    return r < 0;
}

// 32-bit colour as 0xAARRGGBB.
using GfxColour = uint32_t;
constexpr GfxColour GfxArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

enum GfxFormat : uint32_t
{
    GFX_FMT_UNKNOWN = 0,
    GFX_FMT_A8R8G8B8,
    GFX_FMT_X8R8G8B8,
    GFX_FMT_R5G6B5,
    GFX_FMT_X1R5G5B5,
    GFX_FMT_A1R5G5B5,
    GFX_FMT_A4R4G4B4,
    GFX_FMT_L8,
    GFX_FMT_A8,
    GFX_FMT_DXT1,
    GFX_FMT_DXT3,
    GFX_FMT_DXT5,
    GFX_FMT_D24S8,
    GFX_FMT_D16,
    GFX_FMT_INDEX16,
    GFX_FMT_INDEX32,
    // Two signed bytes a texel, u then v (bump offsets; they read as -1..1).
    GFX_FMT_V8U8,
};

// Bytes per pixel of an uncompressed format; 0 for compressed and unknown formats.
uint32_t GfxFormatBytesPerPixel(GfxFormat format);
bool GfxFormatIsCompressed(GfxFormat format);
// Bytes of one row of pixels (of 4x4 blocks for compressed formats) for the given width.
uint32_t GfxFormatPitch(GfxFormat format, uint32_t width);
// Bytes of a whole level of the given size.
uint64_t GfxFormatLevelSize(GfxFormat format, uint32_t width, uint32_t height);
// Number of rows of the pitch (rows of blocks for compressed formats).
uint32_t GfxFormatRows(GfxFormat format, uint32_t height);

enum GfxPool : uint32_t
{
    GFX_POOL_DEFAULT = 0, // lost with the device: must be released before a reset
    GFX_POOL_MANAGED = 1, // survives a reset
    GFX_POOL_SYSTEMMEM = 2,
};

enum GfxUsage : uint32_t
{
    GFX_USAGE_RENDERTARGET = 0x1,
    GFX_USAGE_DEPTHSTENCIL = 0x2,
    GFX_USAGE_WRITEONLY = 0x8,
    GFX_USAGE_DYNAMIC = 0x200,
};

enum GfxLockFlags : uint32_t
{
    GFX_LOCK_READONLY = 0x10,
    GFX_LOCK_DISCARD = 0x2000,
    GFX_LOCK_NOOVERWRITE = 0x1000,
};

enum GfxClearFlags : uint32_t
{
    GFX_CLEAR_TARGET = 0x1,
    GFX_CLEAR_ZBUFFER = 0x2,
    GFX_CLEAR_STENCIL = 0x4,
};

// Flexible vertex format bits. Components appear in a vertex in this order: position (3 floats,
// or 4 with rhw), normal (3 floats), point size, diffuse (ARGB), specular (ARGB), then the
// texture coordinate sets (2 floats each unless GFX_FVF_TEXCOORDSIZE* says otherwise).
enum GfxFvf : uint32_t
{
    GFX_FVF_XYZ = 0x002,
    GFX_FVF_XYZRHW = 0x004,
    GFX_FVF_POSITION_MASK = 0x00E,
    GFX_FVF_NORMAL = 0x010,
    GFX_FVF_PSIZE = 0x020,
    GFX_FVF_DIFFUSE = 0x040,
    GFX_FVF_SPECULAR = 0x080,
    GFX_FVF_TEXCOUNT_MASK = 0xF00,
    GFX_FVF_TEXCOUNT_SHIFT = 8,
    GFX_FVF_TEX0 = 0x000,
    GFX_FVF_TEX1 = 0x100,
    GFX_FVF_TEX2 = 0x200,
    GFX_FVF_TEX3 = 0x300,
    GFX_FVF_TEX4 = 0x400,
};
// Size of texture coordinate set i: bits 16 + 2i hold 0 = 2 floats, 1 = 3, 2 = 4, 3 = 1.
constexpr uint32_t GfxFvfTexCoordSize3(uint32_t i)
{
    return 1u << (16 + i * 2);
}
constexpr uint32_t GfxFvfTexCoordSize4(uint32_t i)
{
    return 2u << (16 + i * 2);
}
constexpr uint32_t GfxFvfTexCoordSize1(uint32_t i)
{
    return 3u << (16 + i * 2);
}
// Floats of texture coordinate set i of a format.
uint32_t GfxFvfTexCoordFloats(uint32_t fvf, uint32_t i);
// Bytes of one vertex of the format.
uint32_t GfxFvfStride(uint32_t fvf);

enum GfxPrimitive : uint32_t
{
    GFX_PT_POINTLIST = 1,
    GFX_PT_LINELIST = 2,
    GFX_PT_LINESTRIP = 3,
    GFX_PT_TRIANGLELIST = 4,
    GFX_PT_TRIANGLESTRIP = 5,
    GFX_PT_TRIANGLEFAN = 6,
};
// Vertices needed for a count of primitives.
uint32_t GfxPrimitiveVertexCount(GfxPrimitive type, uint32_t primitives);

enum GfxRenderState : uint32_t
{
    GFX_RS_ZENABLE,
    GFX_RS_ZWRITEENABLE,
    GFX_RS_ZFUNC,
    GFX_RS_FILLMODE,
    GFX_RS_SHADEMODE,
    GFX_RS_ALPHATESTENABLE,
    GFX_RS_ALPHAREF,
    GFX_RS_ALPHAFUNC,
    GFX_RS_ALPHABLENDENABLE,
    GFX_RS_SRCBLEND,
    GFX_RS_DESTBLEND,
    GFX_RS_BLENDOP,
    GFX_RS_CULLMODE,
    GFX_RS_DITHERENABLE,
    GFX_RS_LIGHTING,
    GFX_RS_AMBIENT,
    GFX_RS_SPECULARENABLE,
    GFX_RS_NORMALIZENORMALS,
    GFX_RS_LOCALVIEWER,
    GFX_RS_COLORVERTEX,
    GFX_RS_DIFFUSEMATERIALSOURCE,
    GFX_RS_SPECULARMATERIALSOURCE,
    GFX_RS_AMBIENTMATERIALSOURCE,
    GFX_RS_EMISSIVEMATERIALSOURCE,
    GFX_RS_FOGENABLE,
    GFX_RS_FOGCOLOR,
    GFX_RS_FOGTABLEMODE,
    GFX_RS_FOGVERTEXMODE,
    GFX_RS_FOGSTART,   // float bits
    GFX_RS_FOGEND,     // float bits
    GFX_RS_FOGDENSITY, // float bits
    GFX_RS_RANGEFOGENABLE,
    GFX_RS_TEXTUREFACTOR,
    GFX_RS_CLIPPING,
    GFX_RS_CLIPPLANEENABLE,
    GFX_RS_STENCILENABLE,
    GFX_RS_STENCILFUNC,
    GFX_RS_STENCILREF,
    GFX_RS_STENCILMASK,
    GFX_RS_STENCILWRITEMASK,
    GFX_RS_STENCILFAIL,
    GFX_RS_STENCILZFAIL,
    GFX_RS_STENCILPASS,
    GFX_RS_COLORWRITEENABLE,
    GFX_RS_SCISSORTESTENABLE,
    GFX_RS_DEPTHBIAS,           // float bits
    GFX_RS_SLOPESCALEDEPTHBIAS, // float bits
    GFX_RS_POINTSIZE,           // float bits
    GFX_RS_BLENDFACTOR,         // 0xAARRGGBB of the blend-factor blends
    GFX_RS_COUNT
};

enum GfxCmpFunc : uint32_t
{
    GFX_CMP_NEVER = 1,
    GFX_CMP_LESS,
    GFX_CMP_EQUAL,
    GFX_CMP_LESSEQUAL,
    GFX_CMP_GREATER,
    GFX_CMP_NOTEQUAL,
    GFX_CMP_GREATEREQUAL,
    GFX_CMP_ALWAYS,
};

enum GfxBlend : uint32_t
{
    GFX_BLEND_ZERO = 1,
    GFX_BLEND_ONE,
    GFX_BLEND_SRCCOLOR,
    GFX_BLEND_INVSRCCOLOR,
    GFX_BLEND_SRCALPHA,
    GFX_BLEND_INVSRCALPHA,
    GFX_BLEND_DESTALPHA,
    GFX_BLEND_INVDESTALPHA,
    GFX_BLEND_DESTCOLOR,
    GFX_BLEND_INVDESTCOLOR,
    GFX_BLEND_SRCALPHASAT,
    GFX_BLEND_BLENDFACTOR = 14,
    GFX_BLEND_INVBLENDFACTOR,
};

enum GfxBlendOp : uint32_t
{
    GFX_BLENDOP_ADD = 1,
    GFX_BLENDOP_SUBTRACT,
    GFX_BLENDOP_REVSUBTRACT,
    GFX_BLENDOP_MIN,
    GFX_BLENDOP_MAX,
};

enum GfxCull : uint32_t
{
    GFX_CULL_NONE = 1,
    GFX_CULL_CW,
    GFX_CULL_CCW,
};

enum GfxFill : uint32_t
{
    GFX_FILL_POINT = 1,
    GFX_FILL_WIREFRAME,
    GFX_FILL_SOLID,
};

enum GfxFogMode : uint32_t
{
    GFX_FOG_NONE = 0,
    GFX_FOG_EXP,
    GFX_FOG_EXP2,
    GFX_FOG_LINEAR,
};

enum GfxMaterialSource : uint32_t
{
    GFX_MCS_MATERIAL = 0,
    GFX_MCS_COLOR1,
    GFX_MCS_COLOR2,
};

enum GfxStencilOp : uint32_t
{
    GFX_STENCILOP_KEEP = 1,
    GFX_STENCILOP_ZERO,
    GFX_STENCILOP_REPLACE,
    GFX_STENCILOP_INCRSAT,
    GFX_STENCILOP_DECRSAT,
    GFX_STENCILOP_INVERT,
    GFX_STENCILOP_INCR,
    GFX_STENCILOP_DECR,
};

enum GfxStageState : uint32_t
{
    GFX_TSS_COLOROP,
    GFX_TSS_COLORARG1,
    GFX_TSS_COLORARG2,
    GFX_TSS_ALPHAOP,
    GFX_TSS_ALPHAARG1,
    GFX_TSS_ALPHAARG2,
    GFX_TSS_TEXCOORDINDEX,
    GFX_TSS_TEXTURETRANSFORMFLAGS,
    GFX_TSS_COLORARG0,
    GFX_TSS_ALPHAARG0,
    GFX_TSS_RESULTARG,
    GFX_TSS_CONSTANT,
    // The 2 x 2 matrix of a bump-environment-map stage (float bits): the next stage's coordinates
    // move by (du, dv) x M, du and dv being this stage's texel.
    GFX_TSS_BUMPENVMAT00,
    GFX_TSS_BUMPENVMAT01,
    GFX_TSS_BUMPENVMAT10,
    GFX_TSS_BUMPENVMAT11,
    GFX_TSS_COUNT
};

enum GfxTextureOp : uint32_t
{
    GFX_TOP_DISABLE = 1,
    GFX_TOP_SELECTARG1,
    GFX_TOP_SELECTARG2,
    GFX_TOP_MODULATE,
    GFX_TOP_MODULATE2X,
    GFX_TOP_MODULATE4X,
    GFX_TOP_ADD,
    GFX_TOP_ADDSIGNED,
    GFX_TOP_ADDSIGNED2X,
    GFX_TOP_SUBTRACT,
    GFX_TOP_ADDSMOOTH,
    GFX_TOP_BLENDDIFFUSEALPHA,
    GFX_TOP_BLENDTEXTUREALPHA,
    GFX_TOP_BLENDFACTORALPHA,
    GFX_TOP_BLENDCURRENTALPHA,
    GFX_TOP_MODULATEALPHA_ADDCOLOR,
    GFX_TOP_MODULATECOLOR_ADDALPHA,
    GFX_TOP_DOTPRODUCT3,
    GFX_TOP_MULTIPLYADD,
    GFX_TOP_LERP,
    // The stage's texture (V8U8) offsets the next stage's coordinates through the stage's bump
    // matrix; the colour passes the current one on.
    GFX_TOP_BUMPENVMAP,
};

// Stage arguments: a source in the low bits and modifier flags.
enum GfxTextureArg : uint32_t
{
    GFX_TA_DIFFUSE = 0,
    GFX_TA_CURRENT = 1,
    GFX_TA_TEXTURE = 2,
    GFX_TA_TFACTOR = 3,
    GFX_TA_SPECULAR = 4,
    GFX_TA_TEMP = 5,
    GFX_TA_CONSTANT = 6,
    GFX_TA_SELECTMASK = 0xF,
    GFX_TA_COMPLEMENT = 0x10,
    GFX_TA_ALPHAREPLICATE = 0x20,
};

// Texture-coordinate index: the set number in the low bits, generation mode in the high bits.
enum GfxTexCoordIndex : uint32_t
{
    GFX_TCI_PASSTHRU = 0x00000,
    GFX_TCI_CAMERASPACENORMAL = 0x10000,
    GFX_TCI_CAMERASPACEPOSITION = 0x20000,
    GFX_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000,
    GFX_TCI_SPHEREMAP = 0x40000,
};

enum GfxTextureTransformFlags : uint32_t
{
    GFX_TTFF_DISABLE = 0,
    GFX_TTFF_COUNT1 = 1,
    GFX_TTFF_COUNT2 = 2,
    GFX_TTFF_COUNT3 = 3,
    GFX_TTFF_COUNT4 = 4,
    GFX_TTFF_PROJECTED = 256,
};

enum GfxSamplerState : uint32_t
{
    GFX_SAMP_ADDRESSU,
    GFX_SAMP_ADDRESSV,
    GFX_SAMP_ADDRESSW,
    GFX_SAMP_BORDERCOLOR,
    GFX_SAMP_MAGFILTER,
    GFX_SAMP_MINFILTER,
    GFX_SAMP_MIPFILTER,
    GFX_SAMP_MIPMAPLODBIAS,
    GFX_SAMP_MAXMIPLEVEL,
    GFX_SAMP_MAXANISOTROPY,
    GFX_SAMP_COUNT
};

enum GfxTextureAddress : uint32_t
{
    GFX_TADDRESS_WRAP = 1,
    GFX_TADDRESS_MIRROR,
    GFX_TADDRESS_CLAMP,
    GFX_TADDRESS_BORDER,
};

enum GfxTextureFilter : uint32_t
{
    GFX_TEXF_NONE = 0,
    GFX_TEXF_POINT,
    GFX_TEXF_LINEAR,
    GFX_TEXF_ANISOTROPIC,
};

enum GfxTransformType : uint32_t
{
    GFX_TS_WORLD = 0,
    GFX_TS_VIEW,
    GFX_TS_PROJECTION,
    GFX_TS_TEXTURE0,
    GFX_TS_COUNT = GFX_TS_TEXTURE0 + 8
};

constexpr uint32_t GFX_MAX_STAGES = 8;
constexpr uint32_t GFX_MAX_LIGHTS = 8; // lights enabled at once
constexpr uint32_t GFX_MAX_CLIP_PLANES = 6;
constexpr uint32_t GFX_MAX_VS_CONSTANTS = 256; // float4 registers
constexpr uint32_t GFX_MAX_PS_CONSTANTS = 32;

struct GfxColourValue
{
    float r = 0, g = 0, b = 0, a = 0;
};

enum GfxLightType : uint32_t
{
    GFX_LIGHT_POINT = 1,
    GFX_LIGHT_SPOT,
    GFX_LIGHT_DIRECTIONAL,
};

struct GfxLight
{
    GfxLightType type = GFX_LIGHT_DIRECTIONAL;
    GfxColourValue diffuse{1, 1, 1, 0};
    GfxColourValue specular;
    GfxColourValue ambient;
    GfxVector3 position{0, 0, 0};
    GfxVector3 direction{0, 0, 1};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

struct GfxMaterial
{
    GfxColourValue diffuse, ambient, specular, emissive;
    float power = 0;
};

struct GfxViewport
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct GfxRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct GfxGammaRamp
{
    uint16_t red[256] = {};
    uint16_t green[256] = {};
    uint16_t blue[256] = {};
};

struct GfxLockedRect
{
    int32_t pitch = 0;
    void* bits = nullptr;
};

struct GfxSurfaceDesc
{
    GfxFormat format = GFX_FMT_UNKNOWN;
    uint32_t usage = 0;
    GfxPool pool = GFX_POOL_DEFAULT;
    uint32_t width = 0, height = 0;
};

// Presentation parameters. Width and height 0 take the window's drawable size.
struct GfxPresentParams
{
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    GfxFormat backBufferFormat = GFX_FMT_UNKNOWN;
    uint32_t backBufferCount = 1;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    GfxFormat autoDepthStencilFormat = GFX_FMT_D24S8;
    bool lockableBackBuffer = true;
    bool vsync = false;
};

struct GfxAdapterIdentifier
{
    char driver[512] = {};
    char description[512] = {};
    char deviceName[32] = {};
    uint64_t driverVersion = 0;
    uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0, whqlLevel = 0;
};

struct GfxCaps
{
    uint32_t vertexShaderVersion = 0; // major << 8 | minor
    uint32_t pixelShaderVersion = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxUserClipPlanes = 0;
    uint32_t maxVertexShaderConstants = 0;
    bool modulateAlphaAddColour = false;
    // The bump-environment-map stage operation.
    bool bumpEnvMap = false;
    // The backend runs pixel programs and so draws what they compute; the recording backend only
    // records them, and its tests see the fixed-function passes instead.
    bool runsPixelPrograms = false;
};

// Float render-state values travel as their bits.
inline uint32_t GfxFloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float GfxBitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
