/*
 * Holds the source of two vertex programs, a two-bone skinned one and a rigid one, and of two
 * pixel programs. Create builds them with their vertex declarations when the device's capabilities
 * allow, and the Set methods switch the device between them and the fixed pipeline. The programs
 * read constants by register: c[1] to c[4] give the clip position, c[5] to c[9] the light, viewer
 * point and material colours, bones start at c[10] and the rigid transform at c[20]. c[85] to
 * c[89] and c[95] feed the reflection and the water clip.
 */
#include "render/CVertexShader.h"

#include "shell/ConfigIni.h"

namespace
{

// Lighting, shared by both vertex programs: P and N in model space.
#define VS_LIGHT                                                                                             \
    "vec3 VsRow3(int r, vec4 v) { return vec3(dot(v, c[r]), dot(v, c[r + 1]), dot(v, c[r + 2])); }\n"        \
    "vec3 VsLight(vec3 P, vec3 N) {\n"                                                                       \
    "  vec4 P4 = vec4(P, c[0].x);\n"                                                                         \
    "  gl_Position = vec4(dot(P4, c[1]), dot(P4, c[2]), dot(P4, c[3]), dot(P4, c[4]));\n"                    \
    "  N = normalize(N);\n"                                                                                  \
    "  float nl = dot(N, -c[5].xyz);\n"                                                                      \
    "  vec3 H = normalize(normalize(c[6].xyz - P) - c[5].xyz);\n"                                            \
    "  float nh = dot(H, N);\n" /* the lit instruction: no highlight facing away from the light */           \
    "  float spec = (nl > 0.0 && nh > 0.0) ? pow(nh, clamp(c[9].w, -128.0, 128.0)) : 0.0;\n"                 \
    "  vDiffuse = clamp(vec4(max(nl, 0.0) * c[7].rgb + c[8].rgb, spec * c[9].x), 0.0, 1.0);\n"               \
    "  vTex0 = vec4(aTex, 0.0, 1.0);\n"                                                                      \
    "  return N;\n"                                                                                          \
    "}\n"

// VsLight computes diffuse from the light direction c[5], with colour c[7] plus ambient c[8], and
// a half-vector highlight toward the point c[6] whose power c[9].w is clamped to ±128; the
// highlight times c[9].x goes into vDiffuse's alpha. Each bone takes three rows from c[10], found
// by scaling the index by c[0].w. c[0].x is both the position's w and the total of the two
// weights. vTex3.y, the height P.y + c[88].y offset by c[95].z and scaled by c[95].y, is what the
// pixel programs test.
const char kSkinned[] =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aBlendIndices;\n"
    "layout(location = 3) in float aBlendWeight;\n"
    "layout(location = 4) in vec2 aTex;\n" VS_LIGHT "void vsMain() {\n"
    // The colour-typed field arrives as (byte 2, byte 1, byte 0, byte 3): z is the first bone.
    "  int r1 = 10 + int(aBlendIndices.z * c[0].w);\n"
    "  int r2 = 10 + int(aBlendIndices.y * c[0].w);\n"
    "  float w1 = aBlendWeight;\n"
    "  float w2 = c[0].x - w1;\n"
    "  vec4 p = vec4(aPosition, c[0].x);\n"
    "  vec4 n = vec4(aNormal, 0.0);\n"
    "  vec3 P = VsRow3(r1, p) * w1 + VsRow3(r2, p) * w2;\n"
    "  vec3 N = VsRow3(r1, n) * w1 + VsRow3(r2, n) * w2;\n"
    "  vTex3 = vec4(1.0, (P.y + c[88].y + c[95].z) * c[95].y, 1.0, 1.0);\n"
    "  N = VsLight(P, N);\n"
    // The sphere map: position and normal in the world, the reflection of the eye vector.
    "  vec3 Pw = P.x * c[85].xyz + P.y * c[86].xyz + P.z * c[87].xyz + c[88].xyz;\n"
    "  vec3 Nw = normalize(N.x * c[85].xyz + N.y * c[86].xyz + N.z * c[87].xyz);\n"
    "  vec3 E = normalize(c[89].xyz - Pw);\n"
    "  vec3 R = 2.0 * dot(Nw, E) * Nw - E;\n"
    // R pointing straight back (z = 1) has no place on the sphere map.
    "  float m = inversesqrt(max(0.5 - 0.5 * R.z, 1e-12));\n"
    "  vTex1 = vec4(R.x * m * 0.25 + 0.5, -(R.y * m * 0.25 + 0.5), 1.0, 1.0);\n"
    "}\n";

// The rigid program's second texture set is the one the fixed pipeline generates for an item's
// reflection stage (the reflection vector in camera space, x and y), so that an item looks the
// same whichever path draws it.
const char kRigid[] = "layout(location = 0) in vec3 aPosition;\n"
                      "layout(location = 1) in vec3 aNormal;\n"
                      "layout(location = 4) in vec2 aTex;\n" VS_LIGHT "void vsMain() {\n"
                      "  vec3 P = VsRow3(20, vec4(aPosition, c[0].x));\n"
                      "  vec3 N = VsLight(P, VsRow3(20, vec4(aNormal, 0.0)));\n"
                      "  vec3 Pv = P.x * c[85].xyz + P.y * c[86].xyz + P.z * c[87].xyz + c[88].xyz;\n"
                      "  vec3 Nv = N.x * c[85].xyz + N.y * c[86].xyz + N.z * c[87].xyz;\n"
                      "  vTex1 = vec4(reflect(normalize(Pv), normalize(Nv)).xy, 0.0, 1.0);\n"
                      "}\n";

#undef VS_LIGHT

// Both pixel programs drop the pixel on the wrong side of the water (a negative clip coordinate).
const char kPlainPixel[] = "vec4 psMain() {\n"
                           "  if (any(lessThan(vTex3.xyz, vec3(0.0)))) discard;\n"
                           "  vec4 t0 = texture(uTex0, vTex0.xy);\n"
                           "  return vec4(t0.rgb * vDiffuse.rgb, t0.a);\n"
                           "}\n";

// The reflection texture is added in proportion to the base texture's alpha times the highlight in
// vDiffuse.a, and the result is opaque, while the plain program keeps the base texture's alpha.
const char kEnvPixel[] =
    "vec4 psMain() {\n"
    "  if (any(lessThan(vTex3.xyz, vec3(0.0)))) discard;\n"
    "  vec4 t0 = texture(uTex0, vTex0.xy);\n"
    "  vec4 t1 = texture(uTex1, vTex1.xy);\n"
    "  return vec4(clamp(t0.rgb * vDiffuse.rgb + t1.rgb * (t0.a * vDiffuse.a), 0.0, 1.0), 1.0);\n"
    "}\n";

// The fixed pipeline's format: position, normal and one texture set, the same 32-byte layout as
// the rigid declaration.
constexpr uint32_t kShaderFixedFormat = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1;

} // namespace

const char* CVertexShader::SkinnedProgram()
{
    return kSkinned;
}
const char* CVertexShader::RigidProgram()
{
    return kRigid;
}
const char* CVertexShader::PlainPixelProgram()
{
    return kPlainPixel;
}
const char* CVertexShader::EnvPixelProgram()
{
    return kEnvPixel;
}

CVertexShader::~CVertexShader()
{
    Release();
}

bool CVertexShader::Create(GfxDevice* device)
{
    // Release first, so a second Create frees the earlier objects.
    Release();
    m_device = device;
    if (!device)
        return false;
    GfxCaps caps;
    device->GetCaps(&caps);
    // Needs vertex programs of at least version 0x101, two blend stages, two textures at once and
    // the modulate-alpha-add-colour operation.
    if (caps.vertexShaderVersion < 0x101 || caps.maxTextureBlendStages < 2 ||
        caps.maxSimultaneousTextures < 2 || !caps.modulateAlphaAddColour)
    {
        available = 0;
        return false;
    }
    if (caps.pixelShaderVersion < 0x101)
    {
        pixelShadersAvailable = 0;
        // Without pixel programs, the water reflection setting is switched off for the whole
        // program.
        WaterReflection = false;
    }
    else
        pixelShadersAvailable = 1;

    // A skinned vertex is 40 bytes: position, weight, four index bytes read as a colour, normal
    // and texture coordinates. A rigid vertex is 32.
    const std::vector<GfxVertexElement> skinned = {{0, GFX_DECLTYPE_FLOAT3, kPositionLocation},
                                                   {12, GFX_DECLTYPE_FLOAT1, kBlendWeightLocation},
                                                   {16, GFX_DECLTYPE_COLOR, kBlendIndicesLocation},
                                                   {20, GFX_DECLTYPE_FLOAT3, kNormalLocation},
                                                   {32, GFX_DECLTYPE_FLOAT2, kTexCoordLocation}};
    const std::vector<GfxVertexElement> rigid = {{0, GFX_DECLTYPE_FLOAT3, kPositionLocation},
                                                 {12, GFX_DECLTYPE_FLOAT3, kNormalLocation},
                                                 {24, GFX_DECLTYPE_FLOAT2, kTexCoordLocation}};
    // A failure here leaves available at 0, as Release set it, and keeps any objects already made
    // until the next Release.
    if (GfxFailed(device->CreateVertexDeclaration(skinned, skinnedDeclaration.Out())) ||
        GfxFailed(device->CreateVertexShader(kSkinned, skinnedShader.Out())) ||
        GfxFailed(device->CreateVertexDeclaration(rigid, rigidDeclaration.Out())) ||
        GfxFailed(device->CreateVertexShader(kRigid, rigidShader.Out())))
        return false;
    // Vertex programs are usable from here on, even if a pixel program then fails and Create
    // returns false.
    available = 1;
    if (!pixelShadersAvailable)
        return true;
    return GfxSucceeded(device->CreatePixelShader(kPlainPixel, plainPixelShader.Out())) &&
           GfxSucceeded(device->CreatePixelShader(kEnvPixel, envPixelShader.Out()));
}

bool CVertexShader::SetVertexMode(int32_t mode)
{
    if (!available || !m_device)
        return false;
    switch (mode)
    {
    // Mode 0 clears both programs and restores the fixed format; modes 1 and 2 leave the pixel
    // program to SetPixelMode.
    case 0:
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        m_device->SetFVF(kShaderFixedFormat);
        break;
    case 1:
        m_device->SetVertexDeclaration(skinnedDeclaration.Get());
        m_device->SetVertexShader(skinnedShader.Get());
        break;
    case 2:
        m_device->SetVertexDeclaration(rigidDeclaration.Get());
        m_device->SetVertexShader(rigidShader.Get());
        break;
    default:
        return false;
    }
    return true;
}

void CVertexShader::SetPixelMode(int32_t mode, bool reflectionPass)
{
    if (!available || !m_device)
        return;
    GfxShader* shader = nullptr;
    // A pixel program is used only in a reflection pass with the setting on: mode 1 takes the
    // plain program and mode 2 the reflection one. Any other mode, and every other case, gets the
    // fixed pipeline.
    if (pixelShadersAvailable && WaterReflection && reflectionPass)
        shader = mode == 1 ? plainPixelShader.Get() : mode == 2 ? envPixelShader.Get() : nullptr;
    m_device->SetPixelShader(shader);
}

void CVertexShader::Release()
{
    skinnedShader.Reset();
    skinnedDeclaration.Reset();
    rigidShader.Reset();
    rigidDeclaration.Reset();
    plainPixelShader.Reset();
    envPixelShader.Reset();
    // Cleared so both Set methods do nothing until Create succeeds again.
    available = 0;
    pixelShadersAvailable = 0;
}
