/*
 * Emulates a fixed-function pipeline with generated GLSL 4.50. BuildFfKey reduces a GfxState to an
 * FfKey that holds what shapes the shader text, plus the indices of the lights in use, and
 * FfKeyHash hashes that key. The two generators turn the key into source whose stages share one
 * uniform block at binding 0 and fixed varying locations. When the state has a program's own
 * shader, its text is spliced in. FillFfUniforms fills the block's values from the same state and
 * must receive the lightIndices BuildFfKey produced, so that light slot i means the same light in
 * both.
 */
#include "platform/gfx/FixedFunction.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace
{

// Packed colour with alpha in bits 24-31, then red, green and blue: 0x80FF0000 gives (1, 0, 0,
// 0.502).
GfxVector4 ColourVec(GfxColour c)
{
    return GfxVector4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                      ((c >> 24) & 0xFF) / 255.0f);
}

GfxVector4 ColourVec(const GfxColourValue& c)
{
    return GfxVector4(c.r, c.g, c.b, c.a);
}

const char* UniformBlock()
{
    // Emitted identically into both stages. uFogParams.w carries the material power used as the
    // specular exponent, and uAlphaRef.x holds the 0..255 reference.
    return R"(layout(std140, binding = 0) uniform FfBlock {
    mat4 uWorld;
    mat4 uWorldView;
    mat4 uWorldViewProj;
    mat4 uNormalMatrix;
    mat4 uTexMatrix[8];
    vec4 uViewport;
    vec4 uDepthRange;
    vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;
    vec4 uGlobalAmbient;
    vec4 uFogColour;
    vec4 uFogParams;
    vec4 uTextureFactor;
    vec4 uAlphaRef;
    vec4 uLightDiffuse[8];
    vec4 uLightSpecular[8];
    vec4 uLightAmbient[8];
    vec4 uLightPosition[8];
    vec4 uLightDirection[8];
    vec4 uLightAttenuation[8];
    vec4 uLightSpot[8];
    vec4 uClipPlane[6];
    vec4 uStageConstant[8];
    vec4 uBumpEnvMat[8];
};
)";
}

// True when specular colour can reach the output: specular is enabled, either stage is a program's
// own shader, or any stage argument selects specular.
bool NeedsSpecular(const FfKey& k)
{
    if (k.specular || k.userPixelShader || k.userVertexShader)
        return true;
    for (uint32_t n = 0; n < k.stageCount; ++n)
    {
        const FfStageKey& st = k.stages[n];
        for (uint8_t arg :
             {st.colorArg0, st.colorArg1, st.colorArg2, st.alphaArg0, st.alphaArg1, st.alphaArg2})
            if ((arg & GFX_TA_SELECTMASK) == GFX_TA_SPECULAR)
                return true;
    }
    return false;
}

// Only what the two stages exchange is declared: every interpolated value costs per pixel.
std::string Varyings(const FfKey& k, bool out)
{
    // Locations are fixed: 0 diffuse, 1 specular, 2..9 the eight stage coordinates and 10 the fog
    // distance, so both sides match whatever subset each declares. The vertex side declares a
    // coordinate for every active stage, while the fragment side declares only those of stages
    // with a texture. With a program's vertex shader every output is declared, because the
    // generated main writes them all.
    const char* dir = out ? "out" : "in";
    bool everything = k.userVertexShader && out;
    std::string s = std::string("layout(location = 0) ") + dir + " vec4 vDiffuse;\n";
    if (everything || NeedsSpecular(k))
        s += std::string("layout(location = 1) ") + dir + " vec4 vSpecular;\n";
    for (uint32_t n = 0; n < GFX_MAX_STAGES; ++n)
    {
        bool used = everything || k.userPixelShader || (n < k.stageCount && (out || k.stages[n].hasTexture));
        if (used)
            s += "layout(location = " + std::to_string(2 + n) + ") " + dir + " vec4 vTex" +
                 std::to_string(n) + ";\n";
    }
    if (everything || k.fogMode || k.userPixelShader)
        s += std::string("layout(location = 10) ") + dir + " float vFogDist;\n";
    return s;
}

} // namespace

size_t FfKeyHash::operator()(const FfKey& k) const
{
    // FNV-1a over the fields (the key has no padding-sensitive comparisons: operator== is memberwise).
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
        {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    // Only fields that shape the generated text are mixed. Stages past stageCount are skipped, so
    // leftover values there do not change the hash.
    mix(&k.fvf, 4);
    uint8_t small[] = {k.userVertexShader, k.userPixelShader, k.lighting,      k.specular,
                       k.localViewer,      k.normalize,       k.diffuseSource, k.ambientSource,
                       k.specularSource,   k.emissiveSource,  k.lightCount,    k.fogMode,
                       k.rangeFog,         k.alphaFunc,       k.clipPlanes,    k.stageCount};
    mix(small, sizeof(small));
    mix(k.lightTypes, sizeof(k.lightTypes));
    for (uint32_t i = 0; i < k.stageCount && i < GFX_MAX_STAGES; ++i)
    {
        const FfStageKey& s = k.stages[i];
        uint8_t b[] = {s.colorOp,     s.colorArg1,   s.colorArg2,      s.colorArg0,  s.alphaOp,
                       s.alphaArg1,   s.alphaArg2,   s.alphaArg0,      s.resultTemp, s.hasTexture,
                       s.texCoordSet, s.texCoordGen, s.transformCount, s.projected};
        mix(b, sizeof(b));
    }
    // Program shaders are hashed by pointer, so two objects with identical text give different
    // hashes.
    mix(&k.vertexShader, sizeof(k.vertexShader));
    mix(&k.pixelShader, sizeof(k.pixelShader));
    return size_t(h);
}

FfKey BuildFfKey(const GfxState& state, std::vector<uint32_t>& lightIndices)
{
    FfKey k;
    const auto& rs = state.render;
    // With a vertex declaration the FVF is ignored and recorded as 0.
    k.fvf = state.declaration ? 0 : state.fvf;
    k.vertexShader = state.vertexShader;
    k.pixelShader = state.pixelShader;
    k.userVertexShader = state.vertexShader != nullptr;
    k.userPixelShader = state.pixelShader != nullptr;
    // Pre-transformed XYZRHW positions turn off lighting, fog and texture transforms below.
    bool rhw = (k.fvf & GFX_FVF_POSITION_MASK) == GFX_FVF_XYZRHW;
    lightIndices.clear();
    if (!k.userVertexShader)
    {
        k.lighting = (rs[GFX_RS_LIGHTING] && !rhw) ? 1 : 0;
        k.specular = rs[GFX_RS_SPECULARENABLE] ? 1 : 0;
        if (k.lighting)
        {
            k.localViewer = rs[GFX_RS_LOCALVIEWER] ? 1 : 0;
            k.normalize = rs[GFX_RS_NORMALIZENORMALS] ? 1 : 0;
            if (rs[GFX_RS_COLORVERTEX])
            {
                // A material source that names a colour the vertex does not have falls back to the material.
                auto source = [&](GfxRenderState s) -> uint8_t
                {
                    uint32_t v = rs[s];
                    if (v == GFX_MCS_COLOR1 && !(k.fvf & GFX_FVF_DIFFUSE))
                        return GFX_MCS_MATERIAL;
                    if (v == GFX_MCS_COLOR2 && !(k.fvf & GFX_FVF_SPECULAR))
                        return GFX_MCS_MATERIAL;
                    // Values above 2 are recorded as 0. The vertex shader's src treats anything
                    // other than COLOR1 or COLOR2 as the material.
                    return uint8_t(v > 2 ? 0 : v);
                };
                k.diffuseSource = source(GFX_RS_DIFFUSEMATERIALSOURCE);
                k.ambientSource = source(GFX_RS_AMBIENTMATERIALSOURCE);
                k.specularSource = source(GFX_RS_SPECULARMATERIALSOURCE);
                k.emissiveSource = source(GFX_RS_EMISSIVEMATERIALSOURCE);
            }
            // Enabled lights fill slots in index order, up to GFX_MAX_LIGHTS. With lights 1, 4 and
            // 7 enabled, lightIndices is {1, 4, 7}, lightCount is 3 and lightTypes holds those
            // three types.
            for (uint32_t i = 0; i < state.lightEnabled.size() && lightIndices.size() < GFX_MAX_LIGHTS; ++i)
                if (state.lightEnabled[i])
                {
                    k.lightTypes[lightIndices.size()] = uint8_t(state.lights[i].type);
                    lightIndices.push_back(i);
                }
            k.lightCount = uint8_t(lightIndices.size());
        }
        // Only the six clip-plane bits are kept, with or without a program vertex shader.
        k.clipPlanes = uint8_t(rs[GFX_RS_CLIPPLANEENABLE] & 0x3F);
    }
    else
        k.clipPlanes = uint8_t(rs[GFX_RS_CLIPPLANEENABLE] & 0x3F);
    if (rs[GFX_RS_FOGENABLE] && !rhw)
    {
        // Table fog wins over vertex fog when it is set. A mode above LINEAR records 0, which
        // generates no fog. Range fog applies only to vertex fog.
        uint32_t mode =
            rs[GFX_RS_FOGTABLEMODE] != GFX_FOG_NONE ? rs[GFX_RS_FOGTABLEMODE] : rs[GFX_RS_FOGVERTEXMODE];
        k.fogMode = uint8_t(mode <= GFX_FOG_LINEAR ? mode : 0);
        k.rangeFog = rs[GFX_RS_RANGEFOGENABLE] && rs[GFX_RS_FOGTABLEMODE] == GFX_FOG_NONE ? 1 : 0;
    }
    // ALWAYS can never reject, so it is left as 0 and no alpha test is generated.
    if (rs[GFX_RS_ALPHATESTENABLE] && rs[GFX_RS_ALPHAFUNC] != GFX_CMP_ALWAYS)
        k.alphaFunc = uint8_t(rs[GFX_RS_ALPHAFUNC]);
    // Fixed stages count up to the first whose colour op is DISABLE or 0, and later stages are
    // ignored. A program's pixel shader counts all eight, so every coordinate is produced for it.
    if (!k.userPixelShader)
    {
        uint32_t n = 0;
        for (; n < GFX_MAX_STAGES; ++n)
        {
            const auto& st = state.stage[n];
            if (st[GFX_TSS_COLOROP] == GFX_TOP_DISABLE || st[GFX_TSS_COLOROP] == 0)
                break;
            FfStageKey& s = k.stages[n];
            s.colorOp = uint8_t(st[GFX_TSS_COLOROP]);
            s.colorArg1 = uint8_t(st[GFX_TSS_COLORARG1]);
            s.colorArg2 = uint8_t(st[GFX_TSS_COLORARG2]);
            s.colorArg0 = uint8_t(st[GFX_TSS_COLORARG0]);
            s.alphaOp = uint8_t(st[GFX_TSS_ALPHAOP]);
            s.alphaArg1 = uint8_t(st[GFX_TSS_ALPHAARG1]);
            s.alphaArg2 = uint8_t(st[GFX_TSS_ALPHAARG2]);
            s.alphaArg0 = uint8_t(st[GFX_TSS_ALPHAARG0]);
            s.resultTemp = (st[GFX_TSS_RESULTARG] & GFX_TA_SELECTMASK) == GFX_TA_TEMP ? 1 : 0;
            s.hasTexture = state.texture[n] ? 1 : 0;
        }
        k.stageCount = uint8_t(n);
    }
    else
        k.stageCount = GFX_MAX_STAGES;
    // Texture coordinates: what the vertex stage has to produce for each stage.
    if (!k.userVertexShader)
        for (uint32_t n = 0; n < k.stageCount; ++n)
        {
            const auto& st = state.stage[n];
            FfStageKey& s = k.stages[n];
            // The low three bits pick the coordinate set and bits 16-19 the generator. For
            // example, 0x00020001 names set 1 but generates from the camera-space position (case 2
            // in the vertex shader).
            s.texCoordSet = uint8_t(st[GFX_TSS_TEXCOORDINDEX] & 7);
            s.texCoordGen = uint8_t((st[GFX_TSS_TEXCOORDINDEX] >> 16) & 0xF);
            uint32_t ttff = st[GFX_TSS_TEXTURETRANSFORMFLAGS];
            // The transform count (low byte) is capped at 4 and is 0 for XYZRHW: 2 stays 2 and 7
            // becomes 4.
            s.transformCount = uint8_t(rhw ? 0 : (ttff & 0xFF) > 4 ? 4 : (ttff & 0xFF));
            s.projected = (ttff & GFX_TTFF_PROJECTED) ? 1 : 0;
        }
    return k;
}

void FillFfUniforms(const GfxState& state, const std::vector<uint32_t>& lightIndices, FfUniforms& u)
{
    const GfxMatrix& world = state.transform[GFX_TS_WORLD];
    const GfxMatrix& view = state.transform[GFX_TS_VIEW];
    const GfxMatrix& proj = state.transform[GFX_TS_PROJECTION];
    // Row-vector products world x view x projection are, in the column layout of the same floats,
    // projection * view * world.
    u.world = world;
    u.worldView = view * world;
    u.worldViewProj = proj * u.worldView;
    // The inverse transpose keeps normals perpendicular to surfaces under non-uniform scale.
    u.normalMatrix = glm::transpose(glm::inverse(u.worldView));
    // Texture matrices, stage constants and bump matrices are filled for all eight stages,
    // whatever the key uses.
    for (uint32_t i = 0; i < GFX_MAX_STAGES; ++i)
    {
        u.texture[i] = state.transform[GFX_TS_TEXTURE0 + i];
        u.stageConstant[i] = ColourVec(state.stage[i][GFX_TSS_CONSTANT]);
        const auto& st = state.stage[i];
        // Bump matrix entries are stored as float bits in the state, so GfxBitsFloat reinterprets
        // them.
        u.bumpEnvMatrix[i] =
            GfxVector4(GfxBitsFloat(st[GFX_TSS_BUMPENVMAT00]), GfxBitsFloat(st[GFX_TSS_BUMPENVMAT01]),
                       GfxBitsFloat(st[GFX_TSS_BUMPENVMAT10]), GfxBitsFloat(st[GFX_TSS_BUMPENVMAT11]));
    }
    const GfxViewport& vp = state.viewport;
    u.viewport = GfxVector4(float(vp.x), float(vp.y), float(vp.width), float(vp.height));
    u.depthRange = GfxVector4(vp.minZ, vp.maxZ, 0, 0);
    const GfxMaterial& m = state.material;
    u.materialDiffuse = ColourVec(m.diffuse);
    u.materialAmbient = ColourVec(m.ambient);
    u.materialSpecular = ColourVec(m.specular);
    u.materialEmissive = ColourVec(m.emissive);
    const auto& rs = state.render;
    u.globalAmbient = ColourVec(rs[GFX_RS_AMBIENT]);
    u.fogColour = ColourVec(rs[GFX_RS_FOGCOLOR]);
    u.fogParams = GfxVector4(GfxBitsFloat(rs[GFX_RS_FOGSTART]), GfxBitsFloat(rs[GFX_RS_FOGEND]),
                             GfxBitsFloat(rs[GFX_RS_FOGDENSITY]), m.power);
    u.textureFactor = ColourVec(rs[GFX_RS_TEXTUREFACTOR]);
    // Only the low byte of the reference is used; the shader compares it with alpha rounded to
    // 0..255.
    u.alphaRef = GfxVector4(float(rs[GFX_RS_ALPHAREF] & 0xFF), 0, 0, 0);
    for (size_t i = 0; i < lightIndices.size() && i < GFX_MAX_LIGHTS; ++i)
    {
        const GfxLight& l = state.lights[lightIndices[i]];
        u.lightDiffuse[i] = ColourVec(l.diffuse);
        u.lightSpecular[i] = ColourVec(l.specular);
        u.lightAmbient[i] = ColourVec(l.ambient);
        // The position goes to view space with w = 1, and the range travels in w. The direction
        // uses w = 0 so translation is ignored, and is then normalised; a zero direction stays
        // zero.
        GfxVector4 p = view * GfxVector4(l.position, 1.0f);
        u.lightPosition[i] = GfxVector4(glm::vec3(p), l.range);
        glm::vec3 d = glm::vec3(view * GfxVector4(l.direction, 0.0f));
        float len = glm::length(d);
        u.lightDirection[i] = GfxVector4(len > 0 ? d / len : d, 0.0f);
        u.lightAttenuation[i] = GfxVector4(l.attenuation0, l.attenuation1, l.attenuation2, l.falloff);
        // These are the cosines of half the inner (theta) and outer (phi) angles: theta = π/3
        // gives 0.866. The shader lights fully inside the first, not at all outside the second,
        // and follows falloff in between.
        u.lightSpot[i] = GfxVector4(std::cos(l.theta * 0.5f), std::cos(l.phi * 0.5f), 0, 0);
    }
    for (uint32_t i = 0; i < GFX_MAX_CLIP_PLANES; ++i)
        u.clipPlane[i] = state.clipPlane[i];
}

std::string GenerateFfVertexShader(const FfKey& k)
{
    std::ostringstream s;
    s << "#version 450 core\n" << UniformBlock() << Varyings(k, true);
    if (k.userVertexShader)
    {
        // The program's own text defines vsMain(); its constant registers are c[].
        // Block members share one name space across the stages: each stage's "c" is its own.
        s << "layout(std140, binding = 1) uniform VsConstants { vec4 vsConstants[256]; };\n#define c "
             "vsConstants\n";
        s << k.vertexShader->Source() << "\n";
        // Outputs get defaults before vsMain runs, so any it does not write are still defined.
        s << "void main() {\n  vDiffuse = vec4(1.0); vSpecular = vec4(0.0); vFogDist = 0.0;\n"
             "  vTex0 = vTex1 = vTex2 = vTex3 = vTex4 = vTex5 = vTex6 = vTex7 = vec4(0.0, 0.0, 0.0, 1.0);\n"
             "  vsMain();\n";
        // Here clip distances use the clip-space position before the flip; the generated path
        // below uses world space.
        for (int i = 0; i < 6; ++i)
            if (k.clipPlanes & (1 << i))
                s << "  gl_ClipDistance[" << i << "] = dot(gl_Position, uClipPlane[" << i << "]);\n";
        // Rows of the target are stored top first: flip the picture upright.
        s << "  gl_Position.y = -gl_Position.y;\n}\n";
        return s.str();
    }
    uint32_t fvf = k.fvf;
    bool rhw = (fvf & GFX_FVF_POSITION_MASK) == GFX_FVF_XYZRHW;
    bool hasNormal = (fvf & GFX_FVF_NORMAL) != 0;
    bool hasDiffuse = (fvf & GFX_FVF_DIFFUSE) != 0;
    bool hasSpecular = (fvf & GFX_FVF_SPECULAR) != 0;
    uint32_t sets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> GFX_FVF_TEXCOUNT_SHIFT;
    // Attribute locations are fixed: 0 position, 1 normal, 2 diffuse, 3 specular, and 4 upward for
    // each coordinate set in the FVF.
    s << "layout(location = 0) in vec4 aPosition;\n";
    if (hasNormal)
        s << "layout(location = 1) in vec3 aNormal;\n";
    if (hasDiffuse)
        s << "layout(location = 2) in vec4 aDiffuse;\n";
    if (hasSpecular)
        s << "layout(location = 3) in vec4 aSpecular;\n";
    for (uint32_t i = 0; i < sets && i < 8; ++i)
        s << "layout(location = " << (4 + i) << ") in vec4 aTex" << i << ";\n";
    s << "void main() {\n";
    // Example: with viewport x 0 and width 640, a vertex at x 0 maps to (0.5 / 640) * 2 - 1, about
    // -0.998, the centre of the first pixel. Multiplying by w = 1 / rhw keeps interpolation
    // perspective-correct, and z is remapped from the depth range to 0..1.
    if (rhw)
    {
        // Screen-space vertices: pixel centres sit on whole numbers, as the renderer expects.
        s << "  float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "  vec2 ndc = ((aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw) * 2.0 - 1.0;\n"
             "  float z = (aPosition.z - uDepthRange.x) / max(uDepthRange.y - uDepthRange.x, 1e-6);\n"
             "  gl_Position = vec4(ndc * w, z * w, w);\n"
             "  vec3 P = vec3(0.0); vec3 N = vec3(0.0, 0.0, -1.0);\n";
    }
    else
    {
        // The position is also flipped upright here, as for a program's shader.
        s << "  vec4 P4 = uWorldView * vec4(aPosition.xyz, 1.0);\n"
             "  vec3 P = P4.xyz;\n"
             "  gl_Position = uWorldViewProj * vec4(aPosition.xyz, 1.0);\n"
             "  gl_Position.y = -gl_Position.y;\n";
        // Without normals N is zero, so each light adds only its ambient term.
        if (hasNormal)
            s << "  vec3 N = mat3(uNormalMatrix) * aNormal;\n"
              << (k.normalize ? "  N = normalize(N);\n" : "");
        else
            s << "  vec3 N = vec3(0.0);\n";
        if (k.clipPlanes)
        {
            s << "  vec4 W4 = uWorld * vec4(aPosition.xyz, 1.0);\n";
            for (int i = 0; i < 6; ++i)
                if (k.clipPlanes & (1 << i))
                    s << "  gl_ClipDistance[" << i << "] = dot(W4, uClipPlane[" << i << "]);\n";
        }
    }
    // Missing vertex colours read as white diffuse and all-zero specular.
    s << "  vec4 inDiffuse = " << (hasDiffuse ? "aDiffuse" : "vec4(1.0)") << ";\n";
    s << "  vec4 inSpecular = " << (hasSpecular ? "aSpecular" : "vec4(0.0)") << ";\n";
    if (k.lighting)
    {
        // COLOR1 takes the vertex diffuse, COLOR2 the vertex specular, and any other value the
        // material.
        auto src = [](uint8_t source, const char* material) -> std::string
        {
            if (source == GFX_MCS_COLOR1)
                return "inDiffuse";
            if (source == GFX_MCS_COLOR2)
                return "inSpecular";
            return material;
        };
        // A local viewer points V from each vertex toward the eye; otherwise V is a fixed
        // direction.
        s << "  vec4 mD = " << src(k.diffuseSource, "uMatDiffuse") << ";\n"
          << "  vec4 mA = " << src(k.ambientSource, "uMatAmbient") << ";\n"
          << "  vec4 mS = " << src(k.specularSource, "uMatSpecular") << ";\n"
          << "  vec4 mE = " << src(k.emissiveSource, "uMatEmissive") << ";\n"
          << "  vec3 amb = uGlobalAmbient.rgb; vec3 dif = vec3(0.0); vec3 spe = vec3(0.0);\n"
          << "  vec3 V = " << (k.localViewer ? "normalize(-P)" : "vec3(0.0, 0.0, -1.0)") << ";\n";
        for (uint32_t i = 0; i < k.lightCount; ++i)
        {
            s << "  {\n    vec3 L; float att = 1.0;\n";
            if (k.lightTypes[i] == GFX_LIGHT_DIRECTIONAL)
                s << "    L = -uLightDirection[" << i << "].xyz;\n";
            else
            {
                // Point and spot lights give no light beyond the range stored in w. Otherwise
                // attenuation is 1 / (a0 + a1 d + a2 d²), with the divisor floored at 1e-6.
                s << "    vec3 d = uLightPosition[" << i << "].xyz - P; float dist = length(d);\n"
                  << "    L = dist > 0.0 ? d / dist : vec3(0.0);\n"
                  << "    vec4 a = uLightAttenuation[" << i << "];\n"
                  << "    att = dist > uLightPosition[" << i
                  << "].w ? 0.0 : 1.0 / max(a.x + a.y * dist + a.z * dist * dist, 1e-6);\n";
                if (k.lightTypes[i] == GFX_LIGHT_SPOT)
                    s << "    float rho = dot(-L, uLightDirection[" << i << "].xyz);\n"
                      << "    vec2 sp = uLightSpot[" << i << "].xy;\n"
                      << "    float spot = rho > sp.x ? 1.0 : rho <= sp.y ? 0.0 : "
                         "pow(clamp((rho - sp.y) / max(sp.x - sp.y, 1e-6), 0.0, 1.0), a.w);\n"
                      << "    att *= spot;\n";
            }
            s << "    amb += uLightAmbient[" << i << "].rgb * att;\n"
              << "    float nl = max(dot(N, L), 0.0);\n"
              << "    dif += uLightDiffuse[" << i << "].rgb * nl * att;\n";
            // Blinn-Phong: the half vector of light and view directions, with the material power
            // from uFogParams.w as exponent, applied only on lit sides.
            if (k.specular)
                s << "    if (nl > 0.0) { vec3 H = normalize(L + V);\n"
                  << "      spe += uLightSpecular[" << i
                  << "].rgb * pow(max(dot(N, H), 0.0), uFogParams.w) * att; }\n";
            s << "  }\n";
        }
        // Colour is clamped to 0..1, and alpha comes from the diffuse source alone.
        s << "  vDiffuse = vec4(clamp(mE.rgb + mA.rgb * amb + mD.rgb * dif, 0.0, 1.0), clamp(mD.a, 0.0, "
             "1.0));\n"
          << (NeedsSpecular(k) ? "  vSpecular = vec4(clamp(mS.rgb * spe, 0.0, 1.0), 1.0);\n" : "");
    }
    else
    {
        s << "  vDiffuse = inDiffuse;\n";
        if (NeedsSpecular(k))
            s << "  vSpecular = inSpecular;\n";
    }
    // Range fog uses the full eye distance, otherwise the depth |z|. It is also written for a
    // program's pixel shader, which declares that input.
    if (k.fogMode || k.userPixelShader)
        s << "  vFogDist = " << (k.rangeFog ? "length(P)" : "abs(P.z)") << ";\n";
    for (uint32_t n = 0; n < k.stageCount; ++n)
    {
        const FfStageKey& st = k.stages[n];
        std::string in;
        // Generators are 1 the normal, 2 the position, and 3 and 4 the reflected view ray, all in
        // camera space; otherwise a vertex coordinate set is used.
        switch (st.texCoordGen)
        {
        case 1:
            in = "vec4(N, 1.0)";
            break;
        case 2:
            in = "vec4(P, 1.0)";
            break;
        case 3:
        case 4:
            in = "vec4(reflect(normalize(P), normalize(N)), 1.0)";
            break;
        default:
            // A set the vertex lacks reads as (0, 0, 0, 1).
            if (st.texCoordSet < sets)
            {
                uint32_t floats = GfxFvfTexCoordFloats(fvf, st.texCoordSet);
                std::string a = "aTex" + std::to_string(st.texCoordSet);
                // With a texture transform, a two-float set is (u, v, 1, 0) so that the third row
                // of the matrix translates it.
                if (st.transformCount)
                    in = floats == 1   ? "vec4(" + a + ".x, 1.0, 0.0, 0.0)"
                         : floats == 2 ? "vec4(" + a + ".xy, 1.0, 0.0)"
                         : floats == 3 ? "vec4(" + a + ".xyz, 1.0)"
                                       : a;
                else
                    in = floats == 1   ? "vec4(" + a + ".x, 0.0, 0.0, 1.0)"
                         : floats == 2 ? "vec4(" + a + ".xy, 0.0, 1.0)"
                         : floats == 3 ? "vec4(" + a + ".xyz, 1.0)"
                                       : a;
            }
            else
                in = "vec4(0.0, 0.0, 0.0, 1.0)";
            break;
        }
        // Generator 4 is a sphere map and bypasses the texture transform: R = (0, 0, 1) gives m =
        // 4 and coordinates (0.5, 0.5).
        if (st.texCoordGen == 4)
            s << "  { vec3 R = " << in
              << ".xyz; float m = 2.0 * sqrt(R.x * R.x + R.y * R.y + (R.z + 1.0) * (R.z + 1.0));\n"
              << "    vTex" << n << " = vec4(R.x / m + 0.5, -R.y / m + 0.5, 0.0, 1.0); }\n";
        else if (st.transformCount)
            s << "  vTex" << n << " = uTexMatrix[" << n << "] * " << in << ";\n";
        else
            s << "  vTex" << n << " = " << in << ";\n";
    }
    s << "}\n";
    return s.str();
}

namespace
{

// Builds the GLSL for one argument in order: selector, complement, alpha replication, and finally
// .rgb or .a. Callers strip that suffix by length (4 or 2 characters) to get the whole vec4. At
// stage 0 CURRENT reads the vertex diffuse, and an unknown selector falls back to it too.
std::string ArgExpr(uint8_t arg, uint32_t stage, bool alpha)
{
    std::string v;
    switch (arg & GFX_TA_SELECTMASK)
    {
    case GFX_TA_DIFFUSE:
        v = "vDiffuse";
        break;
    case GFX_TA_CURRENT:
        v = stage == 0 ? "vDiffuse" : "cur";
        break;
    case GFX_TA_TEXTURE:
        v = "t" + std::to_string(stage);
        break;
    case GFX_TA_TFACTOR:
        v = "uTextureFactor";
        break;
    case GFX_TA_SPECULAR:
        v = "vSpecular";
        break;
    case GFX_TA_TEMP:
        v = "tmp";
        break;
    case GFX_TA_CONSTANT:
        v = "uStageConstant[" + std::to_string(stage) + "]";
        break;
    default:
        v = "vDiffuse";
        break;
    }
    if (arg & GFX_TA_COMPLEMENT)
        v = "(vec4(1.0) - " + v + ")";
    if (arg & GFX_TA_ALPHAREPLICATE)
        v = v + ".aaaa";
    return alpha ? v + ".a" : v + ".rgb";
}

// a0, a1 and a2 are channel-sized expressions; a1Full and a2Full are whole vec4s for ops that need
// an argument's alpha or rgb regardless of the channel. mix(a2, a1, f) gives a1 when f is 1. An
// unknown op selects arg1.
std::string OpExpr(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2,
                   uint32_t stage, bool alpha, const std::string& a1Full, const std::string& a2Full)
{
    std::string T = alpha ? "float" : "vec3";
    std::string tA = "t" + std::to_string(stage) + ".a";
    switch (op)
    {
    case GFX_TOP_SELECTARG1:
        return a1;
    case GFX_TOP_SELECTARG2:
        return a2;
    case GFX_TOP_MODULATE:
        return a1 + " * " + a2;
    case GFX_TOP_MODULATE2X:
        return a1 + " * " + a2 + " * 2.0";
    case GFX_TOP_MODULATE4X:
        return a1 + " * " + a2 + " * 4.0";
    case GFX_TOP_ADD:
        return a1 + " + " + a2;
    case GFX_TOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case GFX_TOP_ADDSIGNED2X:
        return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case GFX_TOP_SUBTRACT:
        return a1 + " - " + a2;
    case GFX_TOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case GFX_TOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case GFX_TOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + tA + ")";
    case GFX_TOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case GFX_TOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + (stage == 0 ? "vDiffuse.a" : "cur.a") + ")";
    case GFX_TOP_MODULATEALPHA_ADDCOLOR:
        return alpha ? a1 : a1 + " + " + a1Full + ".a * " + a2;
    case GFX_TOP_MODULATECOLOR_ADDALPHA:
        return alpha ? a1 : a1 + " * " + a2 + " + " + a1Full + ".a";
    case GFX_TOP_DOTPRODUCT3:
        // Example: both arguments (1, 0.5, 0.5) give 4 * 0.25 = 1. T(...) replicates the scalar
        // into a vec3 or keeps a float.
        return T + "(clamp(4.0 * dot(" + a1Full + ".rgb - 0.5, " + a2Full + ".rgb - 0.5), 0.0, 1.0))";
    case GFX_TOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case GFX_TOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
        return a1;
    }
}

// Compares the rounded 8-bit alpha with the reference, and the fragment is kept when the result is
// true. An unknown function keeps every fragment.
std::string AlphaCompare(uint8_t func)
{
    switch (func)
    {
    case GFX_CMP_NEVER:
        return "false";
    case GFX_CMP_LESS:
        return "a8 < uAlphaRef.x";
    case GFX_CMP_EQUAL:
        return "a8 == uAlphaRef.x";
    case GFX_CMP_LESSEQUAL:
        return "a8 <= uAlphaRef.x";
    case GFX_CMP_GREATER:
        return "a8 > uAlphaRef.x";
    case GFX_CMP_NOTEQUAL:
        return "a8 != uAlphaRef.x";
    case GFX_CMP_GREATEREQUAL:
        return "a8 >= uAlphaRef.x";
    default:
        return "true";
    }
}

} // namespace

std::string GenerateFfFragmentShader(const FfKey& k)
{
    std::ostringstream s;
    s << "#version 450 core\n" << UniformBlock() << Varyings(k, false);
    // Samplers for all eight stages, at bindings 0..7, are declared in both paths.
    for (uint32_t i = 0; i < GFX_MAX_STAGES; ++i)
        s << "layout(binding = " << i << ") uniform sampler2D uTex" << i << ";\n";
    s << "layout(location = 0) out vec4 oColour;\n";
    if (k.userPixelShader)
    {
        // psMain returns the colour. Fog and the alpha test still follow, but the specular sum
        // does not.
        s << "layout(std140, binding = 2) uniform PsConstants { vec4 psConstants[32]; };\n#define c "
             "psConstants\n";
        s << k.pixelShader->Source() << "\n";
        s << "void main() {\n  vec4 cur = psMain();\n";
    }
    else
    {
        // cur carries the running colour, starting from the vertex diffuse; tmp stays zero until a
        // stage writes it.
        s << "void main() {\n  vec4 cur = vDiffuse; vec4 tmp = vec4(0.0);\n";
        for (uint32_t n = 0; n < k.stageCount; ++n)
        {
            const FfStageKey& st = k.stages[n];
            std::string t = "t" + std::to_string(n);
            std::string tc = "vTex" + std::to_string(n);
            // A bump-environment-map stage before this one moves its coordinates (after the
            // projective divide) by that stage's texel through that stage's matrix.
            const bool bumped = n > 0 && k.stages[n - 1].colorOp == GFX_TOP_BUMPENVMAP;
            const std::string offset = bumped ? " + bump" + std::to_string(n - 1) : "";
            if (!st.hasTexture)
                s << "  vec4 " << t << " = vec4(1.0);\n";
            else if (st.projected && st.transformCount >= 2)
            {
                // Projected coordinates are divided by the last component the transform produces:
                // a count of 3 gives xy / z.
                const char* comp = st.transformCount == 2 ? "y" : st.transformCount == 3 ? "z" : "w";
                s << "  vec4 " << t << " = texture(uTex" << n << ", " << tc << ".xy / " << tc << "." << comp
                  << offset << ");\n";
            }
            else
                s << "  vec4 " << t << " = texture(uTex" << n << ", " << tc << ".xy" << offset << ");\n";
            // The bump stage computes its offset from its own texel's r and g and skips its colour
            // and alpha ops; the next stage adds that offset to its coordinates.
            if (st.colorOp == GFX_TOP_BUMPENVMAP)
            {
                // u' = u + M00 du + M10 dv, v' = v + M01 du + M11 dv; the colour goes on unchanged.
                const std::string m = "uBumpEnvMat[" + std::to_string(n) + "]";
                s << "  vec2 bump" << n << " = vec2(" << m << ".x * " << t << ".r + " << m << ".z * " << t
                  << ".g, " << m << ".y * " << t << ".r + " << m << ".w * " << t << ".g);\n";
                s << "  cur = vec4(" << (n == 0 ? "vDiffuse" : "cur") << ".rgb, "
                  << (n == 0 ? "vDiffuse" : "cur") << ".a);\n";
                continue;
            }
            std::string c1 = ArgExpr(st.colorArg1, n, false), c2 = ArgExpr(st.colorArg2, n, false),
                        c0 = ArgExpr(st.colorArg0, n, false);
            std::string c1f = c1.substr(0, c1.size() - 4), c2f = c2.substr(0, c2.size() - 4);
            std::string dst = st.resultTemp ? "tmp" : "cur";
            s << "  {\n    vec3 rc = clamp(" << OpExpr(st.colorOp, c0, c1, c2, n, false, c1f, c2f)
              << ", 0.0, 1.0);\n";
            // A disabled alpha op passes the previous alpha through, which at stage 0 is the
            // vertex alpha.
            if (st.alphaOp == GFX_TOP_DISABLE || st.alphaOp == 0)
                s << "    float ra = " << (n == 0 ? "vDiffuse.a" : "cur.a") << ";\n";
            else
            {
                std::string a1 = ArgExpr(st.alphaArg1, n, true), a2 = ArgExpr(st.alphaArg2, n, true),
                            a0 = ArgExpr(st.alphaArg0, n, true);
                std::string a1f = a1.substr(0, a1.size() - 2), a2f = a2.substr(0, a2.size() - 2);
                if (st.alphaOp == GFX_TOP_DOTPRODUCT3)
                    s << "    float ra = rc.r;\n";
                else
                    s << "    float ra = clamp(" << OpExpr(st.alphaOp, a0, a1, a2, n, true, a1f, a2f)
                      << ", 0.0, 1.0);\n";
            }
            // A DOTPRODUCT3 colour result is copied into alpha, overriding the alpha op.
            if (st.colorOp == GFX_TOP_DOTPRODUCT3)
                s << "    ra = rc.r;\n";
            // Each stage's clamped result goes to tmp or cur, as its result argument chose.
            s << "    " << dst << " = vec4(rc, ra);\n  }\n";
        }
        if (k.stageCount == 0)
            s << "  cur = vDiffuse;\n";
    }
    // Specular is added once after all stages, and only on the generated path.
    if (k.specular && !k.userPixelShader)
        s << "  cur.rgb = clamp(cur.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (k.fogMode)
    {
        s << "  float d = vFogDist; float f;\n";
        // f is 1 for no fog and falls toward 0: linear fog with start 10 and end 110 gives 0.5 at
        // d 60.
        if (k.fogMode == GFX_FOG_LINEAR)
            s << "  f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-6);\n";
        else if (k.fogMode == GFX_FOG_EXP)
            s << "  f = exp(-uFogParams.z * d);\n";
        else
            s << "  f = exp(-(uFogParams.z * d) * (uFogParams.z * d));\n";
        s << "  cur.rgb = mix(uFogColour.rgb, cur.rgb, clamp(f, 0.0, 1.0));\n";
    }
    if (k.alphaFunc)
        s << "  float a8 = floor(clamp(cur.a, 0.0, 1.0) * 255.0 + 0.5);\n  if (!("
          << AlphaCompare(k.alphaFunc) << ")) discard;\n";
    s << "  oColour = cur;\n}\n";
    return s.str();
}
