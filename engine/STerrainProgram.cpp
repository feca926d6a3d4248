#include "engine/STerrainProgram.h"

namespace
{

// c[0..2]: per slot (mask bit, repeat, has an alpha map, -); c[3]: (first slot opaque, fog mode,
// blend, -). Whole numbers 0..255 stand for the frame buffer's 8-bit values.
const char* const kTerrainProgram = R"(
vec3 ApplyTerrainFog(vec3 colour, float mode) {
    if (mode < 0.5) return colour;
    float d = vFogDist; float f;
    if (mode < 1.5) f = exp(-uFogParams.z * d);
    else if (mode < 2.5) f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    else f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-6);
    return mix(uFogColour.rgb, colour, clamp(f, 0.0, 1.0));
}
// Every texture is read whatever the mask says (reads under a branch cost the rasteriser more
// than they save); the light map once for all layers.
vec4 TerrainLayer(vec4 t0, vec4 t1, vec4 t2, vec4 slot) {
    t0 = slot.z > 0.5 ? t0 : vec4(1.0);
    vec4 cur = vec4(clamp(t0.rgb, 0.0, 1.0), clamp(t0.a, 0.0, 1.0));
    cur = vec4(clamp(t1.rgb + cur.rgb - 0.5, 0.0, 1.0), cur.a);
    cur = vec4(clamp(t2.rgb * cur.rgb, 0.0, 1.0), cur.a);
    return vec4(ApplyTerrainFog(cur.rgb, c[3].y), cur.a);
}
vec4 TerrainQuantise(vec4 v) { return floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5); }
// round(a x b / 255), the 8-bit blender's product.
vec4 TerrainMul(vec4 a, float b) { return floor(a * b / 255.0 + 0.5); }
// The frame buffer below the draw is unknown until a layer covers it: until then the layers are
// gathered as colour (already times alpha) and what still shows through, both in 8-bit steps, so
// that a lone layer meets the frame buffer exactly as its pass's blend would.
struct TerrainPixel { vec4 known; bool isKnown; vec3 colour; float through; bool drawn; };
void TerrainOver(inout TerrainPixel p, bool here, vec4 layer, bool opaque) {
    if (!here) return;
    vec4 s = TerrainQuantise(layer);
    if (opaque) { p.known = s; p.isKnown = true; p.drawn = true; return; }
    if (s.a < 8.0) return;
    p.drawn = true;
    if (p.isKnown || s.a == 255.0) {
        p.known = TerrainMul(s, s.a) + TerrainMul(p.known, 255.0 - s.a);
        p.isKnown = true;
        return;
    }
    p.colour = TerrainMul(s, s.a).rgb + TerrainMul(vec4(p.colour, 0.0), 255.0 - s.a).rgb;
    p.through = TerrainMul(vec4(p.through), 255.0 - s.a).x;
}
vec4 psMain() {
    int mask = int(vTex2.x + 0.5);
    TerrainPixel p = TerrainPixel(vec4(0.0), false, vec3(0.0), 255.0, false);
    vec4 light = texture(uTex6, vTex0.xy);
    vec4 l0 = TerrainLayer(texture(uTex0, vTex0.xy), texture(uTex3, vTex1.xy * c[0].y), light, c[0]);
    vec4 l1 = TerrainLayer(texture(uTex1, vTex0.xy), texture(uTex4, vTex1.xy * c[1].y), light, c[1]);
    vec4 l2 = TerrainLayer(texture(uTex2, vTex0.xy), texture(uTex5, vTex1.xy * c[2].y), light, c[2]);
    TerrainOver(p, (mask & int(c[0].x)) != 0, l0, c[3].x > 0.5);
    TerrainOver(p, (mask & int(c[1].x)) != 0, l1, false);
    TerrainOver(p, (mask & int(c[2].x)) != 0, l2, false);
    if (!p.drawn) discard;
    if (p.isKnown) return vec4(p.known.rgb / 255.0, c[3].z > 0.5 ? 0.0 : p.known.a / 255.0);
    return vec4(p.colour / 255.0, p.through / 255.0);
}
)";

} // namespace

bool STerrainProgram::Create(GfxDevice& device)
{
    return !GfxFailed(device.CreatePixelShader(kTerrainProgram, m_shader.Out()));
}

void STerrainProgram::SetConstants(GfxDevice& device, const Slot (&slots)[kSlots], bool firstIsOpaque,
                                   uint32_t fogMode, Blend blend)
{
    float constants[4 * (kSlots + 1)] = {};
    for (int s = 0; s < kSlots; ++s)
    {
        constants[4 * s] = float(slots[s].maskBit);
        constants[4 * s + 1] = slots[s].repeat;
        constants[4 * s + 2] = slots[s].hasAlphaMap ? 1.0f : 0.0f;
    }
    constants[4 * kSlots] = firstIsOpaque ? 1.0f : 0.0f;
    constants[4 * kSlots + 1] = float(fogMode);
    constants[4 * kSlots + 2] = float(static_cast<int>(blend));
    device.SetPixelShaderConstantF(0, constants, kSlots + 1);
}
