/*
 * Built-in vertex and pixel programs for the bump water, with a parameter store keyed by name. The
 * setters only record values on the object. BeginPass binds the programs, the two textures and
 * sampler 1, then CommitChanges writes the four matrices, the light position and the scroll
 * offsets to vertex registers 0..17. The calls run in order: Create, SetTechnique, the setters,
 * Begin, BeginPass(0), CommitChanges after changes inside the pass, EndPass, End. Parameter
 * setters return false for names the effect lacks and store nothing.
 */
#include "world/CWaterEffect.h"

#include <cstring>

#include "platform/gfx/GfxMath.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace watereffect
{

// c[0..3] world x view x projection, c[4..7] world, c[8..11] world x view, c[12..15] inverse
// view, each as its columns; c[16] the light position; c[17] the two scroll offsets.
constexpr uint32_t kRegisterWvp = 0;
constexpr uint32_t kRegisterLight = 16;
constexpr uint32_t kRegisterOffsets = 17;

// WaterRows dots p with four column registers, giving the four components of p times the
// row-vector matrix; the eye is the w of c[12..14]. The second normal coordinate is half scale and
// scrolls 1.7 times against the first with the offsets swapped; vTex2 points from the eye to the
// point, vTex3 from the point to the light.
const char kVertexProgram[] = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aDiffuse;
layout(location = 4) in vec2 aTex;
vec4 WaterRows(int r, vec4 p) { return vec4(dot(c[r], p), dot(c[r + 1], p), dot(c[r + 2], p), dot(c[r + 3], p)); }
void vsMain() {
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = WaterRows(0, p);
  vec3 world = WaterRows(4, p).xyz;
  vec3 eye = vec3(c[12].w, c[13].w, c[14].w);
  // Two layers of the wave normals drifting apart.
  vTex0 = vec4(aTex * 4.0 + c[17].xy, 0.0, 1.0);
  vTex1 = vec4(aTex * 2.0 - c[17].yx * 1.7, 0.0, 1.0);
  vTex2 = vec4(world - eye, 0.0);
  vTex3 = vec4(c[16].xyz - world, 0.0);
  vDiffuse = aDiffuse;
  vFogDist = abs(WaterRows(8, p).z);
}
)";

// Fresnel runs from 0.25 when facing straight on (facing 1) to 1 at grazing angles and mixes a
// fixed deep colour with the sky picture; the glint adds a sharp highlight. Alpha is the vertex
// alpha times 0.7..1, so grazing water is more opaque.
const char kPixelProgram[] = R"(
vec4 psMain() {
  vec3 n = texture(uTex0, vTex0.xy).rgb + texture(uTex0, vTex1.xy).rgb - 1.0;
  vec3 N = normalize(vec3(n.x * 0.5, 1.0, n.y * 0.5));
  vec3 V = normalize(vTex2.xyz);
  vec3 R = reflect(V, N);
  // The sky picture as an environment map: longitude across, height up.
  vec2 env = vec2(0.5 + atan(R.x, R.z) * 0.1591549, 0.5 - asin(clamp(R.y, -1.0, 1.0)) * 0.3183099);
  vec3 sky = texture(uTex1, env).rgb;
  float facing = max(dot(-V, N), 0.0);
  float fresnel = 0.25 + 0.75 * pow(1.0 - facing, 3.0);
  float glint = pow(max(dot(R, normalize(vTex3.xyz)), 0.0), 64.0);
  vec3 colour = mix(vec3(0.08, 0.22, 0.30), sky, fresnel) + glint;
  return vec4(clamp(colour * vDiffuse.rgb, 0.0, 1.0), vDiffuse.a * (0.7 + 0.3 * fresnel));
}
)";

bool Named(const char* name, const char* expected)
{
    // A null name never matches.
    return name && std::strcmp(name, expected) == 0;
}

} // namespace watereffect

const char* CWaterEffect::VertexSource()
{
    return watereffect::kVertexProgram;
}

const char* CWaterEffect::PixelSource()
{
    return watereffect::kPixelProgram;
}

bool CWaterEffect::Create(GfxDevice& device)
{
    // Releasing first drops earlier programs; Device is stored only on success, so BeginPass and
    // End do nothing after a failed Create.
    Release();
    if (GfxFailed(device.CreateVertexShader(VertexSource(), VertexProgram.Out())) ||
        GfxFailed(device.CreatePixelShader(PixelSource(), PixelProgram.Out())))
    {
        Release();
        return false;
    }
    Device = &device;
    return true;
}

void CWaterEffect::Release()
{
    VertexProgram.Reset();
    PixelProgram.Reset();
    Device = nullptr;
    TechniqueSelected = false;
    InPass = false;
}

bool CWaterEffect::SetTechnique(const char* name)
{
    // A wrong name clears the selection, so Begin then reports 0 passes.
    TechniqueSelected = watereffect::Named(name, Technique);
    return TechniqueSelected;
}

int CWaterEffect::MatrixIndex(const char* name)
{
    using watereffect::Named;
    if (Named(name, "WVPXf"))
        return SlotWvp;
    if (Named(name, "WorldXf"))
        return SlotWorld;
    if (Named(name, "WorldViewXf"))
        return SlotWorldView;
    if (Named(name, "ViewIXf"))
        return SlotViewInverse;
    return -1;
}

bool CWaterEffect::SetMatrix(const char* name, const GfxMatrix& value)
{
    const int slot = MatrixIndex(name);
    if (slot < 0)
        return false;
    Matrices[slot] = value;
    return true;
}

const GfxMatrix& CWaterEffect::Matrix(const char* name) const
{
    static const GfxMatrix kNone(1.0f);
    const int slot = MatrixIndex(name);
    // Unknown names get a shared identity matrix rather than a slot.
    return slot < 0 ? kNone : Matrices[slot];
}

bool CWaterEffect::SetVector(const char* name, const GfxVector4& value)
{
    if (!watereffect::Named(name, "fvLightPosition"))
        return false;
    LightPosition = value;
    return true;
}

bool CWaterEffect::SetFloat(const char* name, float value)
{
    if (watereffect::Named(name, "g_fuOffset"))
        OffsetU = value;
    else if (watereffect::Named(name, "g_fvOffset"))
        OffsetV = value;
    else
        return false;
    return true;
}

float CWaterEffect::Float(const char* name) const
{
    if (watereffect::Named(name, "g_fuOffset"))
        return OffsetU;
    if (watereffect::Named(name, "g_fvOffset"))
        return OffsetV;
    return 0.0f;
}

bool CWaterEffect::SetTexture(const char* name, GfxTexture* texture)
{
    if (watereffect::Named(name, "normalMap"))
        NormalMap = texture;
    else if (watereffect::Named(name, "cubeMap"))
        CubeMap = texture;
    else
        return false;
    return true;
}

uint32_t CWaterEffect::Begin()
{
    // One pass once both programs exist and the technique is selected, otherwise 0.
    return IsCreated() && TechniqueSelected ? 1u : 0u;
}

void CWaterEffect::BeginPass(uint32_t pass)
{
    // Only pass 0 exists; without a device from Create nothing happens.
    if (!Device || pass != 0)
        return;
    InPass = true;
    Device->SetVertexShader(VertexProgram.Get());
    Device->SetPixelShader(PixelProgram.Get());
    Device->SetTexture(0, NormalMap);
    Device->SetTexture(1, CubeMap);
    Device->SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    // U wraps around the sky picture's longitude; V is clamped.
    Device->SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
    Device->SetSamplerState(1, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    Device->SetSamplerState(1, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    // Commits at once, so the pass starts with the values set before it.
    CommitChanges();
}

void CWaterEffect::CommitChanges()
{
    // Outside a pass, values stay on the object until the next BeginPass writes them.
    if (!Device || !InPass)
        return;
    for (uint32_t slot = 0; slot < MatrixSlots; ++slot)
    {
        // Transposed so each register holds one column, the layout WaterRows dots against; slot s
        // goes to registers 4s..4s+3.
        const GfxMatrix columns = MatrixTranspose(Matrices[slot]);
        Device->SetVertexShaderConstantF(watereffect::kRegisterWvp + 4 * slot, &columns[0][0], 4);
    }
    Device->SetVertexShaderConstantF(watereffect::kRegisterLight, &LightPosition[0], 1);
    const GfxVector4 offsets(OffsetU, OffsetV, 0.0f, 0.0f);
    Device->SetVertexShaderConstantF(watereffect::kRegisterOffsets, &offsets[0], 1);
}

void CWaterEffect::EndPass()
{
    // Setter calls after this are kept on the object until the next BeginPass.
    InPass = false;
}

void CWaterEffect::End()
{
    if (!Device)
        return;
    // Back to fixed function, with stage 1 empty and wrapping on both axes.
    Device->SetVertexShader(nullptr);
    Device->SetPixelShader(nullptr);
    Device->SetTexture(1, nullptr);
    Device->SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    Device->SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
}
