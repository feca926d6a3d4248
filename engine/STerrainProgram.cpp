/*
 * Compiles the terrain pixel program as one source with three #define switches prepended: the
 * layer count, whether the first layer is opaque, and the fog mode. Create builds every
 * combination, Shader looks one up by the same keys, and SetConstants fills the four c[] registers
 * the source reads for each draw.
 */
#include "engine/STerrainProgram.h"

#include <algorithm>
#include <string>

namespace
{

// c[0..2]: per slot (mask bit, repeat, has an alpha map, -); c[3]: (first slot opaque, fog mode,
// blend, -); the fog mode also picks the variant. Whole numbers 0..255 stand for the frame buffer's 8-bit
// values.
const char* const kTerrainProgram = R"(
const float kTerrainInv255 = 1.0 / 255.0;
// The linear, exponential or squared fog factor of the pixel (the variant's fog mode), 1 with the
// fog off. The mode is the variant's own: the rasteriser runs both sides of a branch.
float TerrainFog() {
    float d = vFogDist;
#if TERRAIN_FOG == 1
    return clamp(exp(-uFogParams.z * d), 0.0, 1.0);
#elif TERRAIN_FOG == 2
    return clamp(exp(-(uFogParams.z * d) * (uFogParams.z * d)), 0.0, 1.0);
#elif TERRAIN_FOG == 3
    return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-6), 0.0, 1.0);
#else
    return 1.0;
#endif
}
// One layer as its pass's stages compute it (alpha map; detail + alpha-map colour - 0.5; times
// the light map; fog), in the frame buffer's 8-bit steps.
vec4 TerrainLayer(vec4 alphaMap, vec4 detail, vec3 light, vec4 slot, float fog) {
    vec4 a = slot.z > 0.5 ? alphaMap : vec4(1.0);
    vec3 rgb = clamp(detail.rgb + a.rgb - 0.5, 0.0, 1.0) * light;
#if TERRAIN_FOG
    rgb = mix(uFogColour.rgb, rgb, fog);
#endif
    return floor(vec4(rgb, a.a) * 255.0 + 0.5);
}
// round(a x b / 255), the 8-bit blender's product.
vec4 TerrainMul(vec4 a, float b) { return floor(a * (b * kTerrainInv255) + 0.5); }
// A layer over the pixel as the blend (source alpha, inverse source alpha) and the alpha test
// (alpha of 8 or more) of its pass lay it.
vec4 TerrainOver(vec4 below, vec4 s) {
    return s.a < 8.0 ? below : TerrainMul(s, s.a) + TerrainMul(below, 255.0 - s.a);
}
vec4 psMain() {
    vec3 light = texture(uTex6, vTex0.xy).rgb;
    float fog = TerrainFog();
    vec4 s = TerrainLayer(texture(uTex0, vTex0.xy), texture(uTex3, vTex1.xy * c[0].y), light, c[0], fog);
#if TERRAIN_OPAQUE_FIRST
#if TERRAIN_SLOTS > 1
    s = TerrainOver(s, TerrainLayer(texture(uTex1, vTex0.xy), texture(uTex4, vTex1.xy * c[1].y), light, c[1], fog));
#endif
#if TERRAIN_SLOTS > 2
    s = TerrainOver(s, TerrainLayer(texture(uTex2, vTex0.xy), texture(uTex5, vTex1.xy * c[2].y), light, c[2], fog));
#endif
    return s * kTerrainInv255;
#else
    // A lone layer over what the frame holds: its colour times its alpha, and what shows through
    // for the blend (source one, destination source alpha) to add.
    if (s.a < 8.0) discard;
    return vec4(TerrainMul(s, s.a).rgb, 255.0 - s.a) * kTerrainInv255;
#endif
}
)";

} // namespace

bool STerrainProgram::Create(GfxDevice& device)
{
    // 16 compiles: 4 fog modes by indices 0..3. Index 0 is the variant that lays one layer over
    // the frame and still defines TERRAIN_SLOTS 1 through max(slots, 1); indices 1..3 are the
    // opaque-first variants with that many layers.
    for (int fog = 0; fog < kFogModes; ++fog)
        for (int slots = 0; slots <= kSlots; ++slots)
        {
            // Variant 0 lays one layer over the frame; 1..kSlots have that many, the first opaque.
            const std::string source = "#define TERRAIN_SLOTS " + std::to_string(std::max(slots, 1)) +
                                       "\n#define TERRAIN_OPAQUE_FIRST " + (slots > 0 ? "1" : "0") +
                                       "\n#define TERRAIN_FOG " + std::to_string(fog) + "\n" +
                                       kTerrainProgram;
            // Any failed compile releases the variants made so far, so a failed Create leaves no
            // shaders behind.
            if (GfxFailed(device.CreatePixelShader(source.c_str(), m_shaders[fog][slots].Out())))
            {
                Release();
                return false;
            }
        }
    return true;
}

void STerrainProgram::Release()
{
    for (auto& row : m_shaders)
        for (GfxRef<GfxShader>& shader : row)
            shader.Reset();
}

GfxShader* STerrainProgram::Shader(int32_t slots, bool opaqueFirst, uint32_t fogMode) const
{
    // The over-frame variant takes exactly one layer and the opaque ones 1..3; fogMode is compared
    // unsigned, so any value of 4 or more is refused. For example (2, true, 1) gives
    // m_shaders[1][2] and (2, false, 0) gives null.
    if (slots < 1 || slots > (opaqueFirst ? kSlots : 1) || fogMode >= uint32_t(kFogModes))
        return nullptr;
    return m_shaders[fogMode][opaqueFirst ? slots : 0].Get();
}

void STerrainProgram::SetConstants(GfxDevice& device, const Slot (&slots)[kSlots], bool firstIsOpaque,
                                   uint32_t fogMode, Blend blend)
{
    // Four floats per register over kSlots + 1 = 4 registers, the fourth float of each left 0. A
    // slot with mask bit 4, repeat 0.25 and an alpha map becomes (4, 0.25, 1, 0); an empty slot
    // writes mask bit 0.
    float constants[4 * (kSlots + 1)] = {};
    for (int s = 0; s < kSlots; ++s)
    {
        constants[4 * s] = float(slots[s].maskBit);
        constants[4 * s + 1] = slots[s].repeat;
        constants[4 * s + 2] = slots[s].hasAlphaMap ? 1.0f : 0.0f;
    }
    constants[4 * kSlots] = firstIsOpaque ? 1.0f : 0.0f;
    constants[4 * kSlots + 1] = float(fogMode);
    // The blend goes in as its enumerator's number: Replace 0, Premultiplied 1.
    constants[4 * kSlots + 2] = float(static_cast<int>(blend));
    device.SetPixelShaderConstantF(0, constants, kSlots + 1);
}
