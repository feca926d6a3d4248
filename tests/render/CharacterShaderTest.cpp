// The character programs on Mesa: both vertex programs run with transform feedback over random
// vertices, palettes, weights and constants, and every output is compared with a GLM evaluation of
// the register contract (lighting, skinning, sphere map, reflection coordinates, water clip).

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "platform/gfx/FixedFunction.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using Registers = std::vector<glm::vec4>; // c0..c95

// The field order is the order of the captured varyings in Run, written interleaved, so the
// feedback buffer reads straight into these five vec4s, 80 bytes a vertex.
struct Outputs
{
    glm::vec4 position, diffuse, tex0, tex1, tex3;
};

// Three registers from r used as the rows of a 3x4 matrix, one dot product per output component: w
// = 1 takes in the w column as a translation, w = 0 leaves it out.
glm::vec3 Row3(const Registers& c, int r, const glm::vec4& v)
{
    return {glm::dot(v, c[size_t(r)]), glm::dot(v, c[size_t(r + 1)]), glm::dot(v, c[size_t(r + 2)])};
}

// Lighting of a model-space position and normal; the normal normalised.
glm::vec3 Light(const Registers& c, const glm::vec3& P, glm::vec3 N, const glm::vec2& uv, Outputs& o)
{
    const glm::vec4 p4(P, 1.0f);
    // The clip position uses c1..c4 as four rows, one dot product each.
    o.position = {glm::dot(p4, c[1]), glm::dot(p4, c[2]), glm::dot(p4, c[3]), glm::dot(p4, c[4])};
    N = glm::normalize(N);
    // c5 is the light's direction, pointing away from the light, so a surface is lit where N faces
    // -L; RandomRegisters keeps it unit length.
    const glm::vec3 L(c[5]);
    const float nl = glm::dot(N, -L);
    // The half vector adds the unit direction from the vertex to c6 and the direction towards the
    // light, then renormalises the sum.
    const glm::vec3 H = glm::normalize(glm::normalize(glm::vec3(c[6]) - P) - L);
    const float nh = glm::dot(H, N);
    // Specular counts only where both the light and the half vector are in front of the surface,
    // raised to the power c9.w (20 in RandomRegisters), and goes into the alpha scaled by c9.x.
    const float spec = (nl > 0.0f && nh > 0.0f) ? std::pow(nh, c[9].w) : 0.0f;
    // Diffuse rgb is the lit amount times c7 plus c8; all four components are clamped to 0..1.
    o.diffuse = glm::clamp(glm::vec4(std::max(nl, 0.0f) * glm::vec3(c[7]) + glm::vec3(c[8]), spec * c[9].x),
                           0.0f, 1.0f);
    o.tex0 = {uv, 0.0f, 1.0f};
    // The normalised normal is returned for the reflection terms that follow.
    return N;
}

// A position and a direction through c85..c88 as stored (row vectors).
glm::vec3 Through85(const Registers& c, const glm::vec3& v, float w)
{
    // Row-vector convention: each component of v scales a whole register, so w 1 adds c88 as a
    // translation for a position and w 0 drops it for a direction.
    return v.x * glm::vec3(c[85]) + v.y * glm::vec3(c[86]) + v.z * glm::vec3(c[87]) + w * glm::vec3(c[88]);
}

Outputs SkinnedOracle(const Registers& c, const SKIN_VERTEX& v)
{
    Outputs o;
    // Bone b takes the three registers c[10+3b]..c[12+3b]; with a palette of 25 the last bone ends
    // at c84, just below c85.
    const int r1 = 10 + 3 * v.firstBone, r2 = 10 + 3 * v.secondBone;
    // The second bone takes whatever weight the first leaves, so the two always sum to 1.
    const float w1 = v.weight, w2 = 1.0f - w1;
    const glm::vec4 p(v.x, v.y, v.z, 1.0f), n(v.nx, v.ny, v.nz, 0.0f);
    // Each bone transforms the position and the results are blended; the normal is blended the
    // same way and normalised inside Light.
    const glm::vec3 P = Row3(c, r1, p) * w1 + Row3(c, r2, p) * w2;
    const glm::vec3 N = Light(c, P, Row3(c, r1, n) * w1 + Row3(c, r2, n) * w2, {v.u, v.v}, o);
    // The water clip value is (y + c88.y + c95.z) times c95.y; for example y -0.25, c88.y 0, c95.z
    // 0.5 and c95.y 1 give 0.25, a point the reflection pass keeps.
    o.tex3 = {1.0f, (P.y + c[88].y + c[95].z) * c[95].y, 1.0f, 1.0f};
    // The sphere map of the world-space reflection of the eye vector.
    const glm::vec3 Pw = Through85(c, P, 1.0f);
    const glm::vec3 Nw = glm::normalize(Through85(c, N, 0.0f));
    // E runs from the world-space vertex to c89, and R reflects it about the world normal.
    const glm::vec3 E = glm::normalize(glm::vec3(c[89]) - Pw);
    const glm::vec3 R = 2.0f * glm::dot(Nw, E) * Nw - E;
    // With unit R this makes u equal to R.x / (2·sqrt(2 − 2R.z)) + 0.5, the sphere-map formula
    // with R.z taken with the opposite sign; m grows without bound as R.z nears 1.
    const float m = 1.0f / std::sqrt(0.5f - 0.5f * R.z);
    // The whole v coordinate is negated, its 0.5 offset included.
    o.tex1 = {R.x * m * 0.25f + 0.5f, -(R.y * m * 0.25f + 0.5f), 1.0f, 1.0f};
    return o;
}

// The rigid program's second set is what the fixed pipeline makes for a camera-space reflection
// vector stage: the eye vector reflected about the normal, both through c85..c88, x and y.
Outputs RigidOracle(const Registers& c, const SKIN_VERTEX& v)
{
    Outputs o;
    // The rigid program reads one 3x4 matrix at c20..c22 and no bone bytes.
    const glm::vec3 P = Row3(c, 20, {v.x, v.y, v.z, 1.0f});
    const glm::vec3 N = Light(c, P, Row3(c, 20, {v.nx, v.ny, v.nz, 0.0f}), {v.u, v.v}, o);
    o.tex3 = {0.0f, 0.0f, 0.0f, 1.0f}; // not written
    const glm::vec3 R =
        glm::reflect(glm::normalize(Through85(c, P, 1.0f)), glm::normalize(Through85(c, N, 0.0f)));
    // Only x and y of the reflection are kept; z is 0 and w is 1.
    o.tex1 = {R.x, R.y, 0.0f, 1.0f};
    return o;
}

// Each test makes a renderer with a 64 by 64 target and needs vertex programs; Run drives GL
// directly with the generated source, so the renderer only supplies the programs and their
// declarations.
class CharacterShaders : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, 64, 64);
        ASSERT_TRUE(TheRenderer.VertexShaderAvailable());
    }

    // Runs a vertex program over the vertices (laid out as the program's declaration says) and
    // returns what it wrote.
    std::vector<Outputs> Run(GfxShader* shader, GfxVertexDeclaration* declaration, const void* vertices,
                             size_t count, size_t stride, const Registers& c)
    {
        TheRenderer.Device()->Finish();
        FfKey key;
        // With userVertexShader set, the generated source for this key carries the given program;
        // only a vertex stage is built, since nothing is rasterised.
        key.userVertexShader = 1;
        key.vertexShader = shader;
        const std::string source = GenerateFfVertexShader(key);
        GLuint vs = glCreateShader(GL_VERTEX_SHADER);
        const char* text = source.c_str();
        glShaderSource(vs, 1, &text, nullptr);
        glCompileShader(vs);
        GLint ok = 0;
        glGetShaderiv(vs, GL_COMPILE_STATUS, &ok);
        // On failure the test fails and prints the generated source, and the function carries on
        // regardless.
        EXPECT_TRUE(ok) << source;
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        const char* varyings[] = {"gl_Position", "vDiffuse", "vTex0", "vTex1", "vTex3"};
        // The varyings are captured interleaved in this order, the field order of Outputs; a
        // program that lacked any of these names would fail to link.
        glTransformFeedbackVaryings(program, 5, varyings, GL_INTERLEAVED_ATTRIBS);
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        EXPECT_TRUE(ok);

        GLuint vao = 0, buffers[4] = {};
        glCreateVertexArrays(1, &vao);
        glCreateBuffers(4, buffers);
        glNamedBufferData(buffers[0], GLsizeiptr(count * stride), vertices, GL_STATIC_DRAW);
        for (const GfxVertexElement& e : declaration->Elements())
        {
            glEnableVertexArrayAttrib(vao, e.location);
            // Colour elements are four unsigned bytes read in BGRA order and normalised to 0..1;
            // any other type is read as floats, with the count taken as the type's distance from
            // FLOAT1 plus one.
            if (e.type == GFX_DECLTYPE_COLOR)
                glVertexArrayAttribFormat(vao, e.location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, e.offset);
            else
                glVertexArrayAttribFormat(vao, e.location, GLint(e.type - GFX_DECLTYPE_FLOAT1 + 1), GL_FLOAT,
                                          GL_FALSE, e.offset);
            glVertexArrayAttribBinding(vao, e.location, 0);
        }
        glVertexArrayVertexBuffer(vao, 0, buffers[0], 0, GLsizei(stride));
        // The registers fill the first 96 slots of a 256-register block bound at uniform binding
        // 1, the rest zero; binding 0 gets a zeroed FfUniforms block.
        std::vector<glm::vec4> constants(256, glm::vec4(0.0f));
        std::copy(c.begin(), c.end(), constants.begin());
        glNamedBufferData(buffers[1], GLsizeiptr(constants.size() * sizeof(glm::vec4)), constants.data(),
                          GL_STATIC_DRAW);
        std::vector<uint8_t> block(sizeof(FfUniforms), 0);
        glNamedBufferData(buffers[2], GLsizeiptr(block.size()), block.data(), GL_STATIC_DRAW);
        // Passing null data only reserves room for count Outputs to be written by the feedback.
        glNamedBufferData(buffers[3], GLsizeiptr(count * sizeof(Outputs)), nullptr, GL_STATIC_READ);

        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffers[2]);
        glBindBufferBase(GL_UNIFORM_BUFFER, 1, buffers[1]);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[3]);
        // Discard stops the points from reaching the rasteriser, so the feedback buffer is the
        // only thing written.
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, GLsizei(count));
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        std::vector<Outputs> out(count);
        glGetNamedBufferSubData(buffers[3], 0, GLsizeiptr(count * sizeof(Outputs)), out.data());
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
        glUseProgram(0);
        glBindVertexArray(0);
        glDeleteBuffers(4, buffers);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
        glDeleteShader(vs);
        for (Outputs& o : out)
            o.position.y = -o.position.y; // the device stores rows top first and flips y
        return out;
    }

    // A fixed seed makes the random registers and vertices the same on every run, so a failure can
    // be repeated.
    std::mt19937 rng{20261213};
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    glm::vec4 RandomVec4(float a, float b)
    {
        return {Uniform(a, b), Uniform(a, b), Uniform(a, b), Uniform(a, b)};
    }

    // Every register starts random in -1..1; those the oracles read with a meaning are then set to
    // keep the maths defined: c5 a unit light direction, c7 and c8 non-negative colours, c9.w a
    // power of 20, c95.y exactly ±1 and c95.z a small offset.
    Registers RandomRegisters()
    {
        Registers c(96);
        for (glm::vec4& r : c)
            r = RandomVec4(-1.0f, 1.0f);
        c[0] = {1.0f, 0.0f, 0.0f, 765.01f};
        c[5] = glm::vec4(glm::normalize(glm::vec3(RandomVec4(-1.0f, 1.0f))), 0.0f);
        c[6] = RandomVec4(-4.0f, 4.0f);
        c[7] = RandomVec4(0.0f, 1.0f);
        c[8] = RandomVec4(0.0f, 0.5f);
        c[9] = {Uniform(0.0f, 1.0f), 1.0f, 1.0f, 20.0f};
        c[89] = RandomVec4(-6.0f, 6.0f);
        c[95] = {1.0f, Uniform(0.0f, 1.0f) < 0.5f ? 1.0f : -1.0f, Uniform(-0.1f, 0.1f), 1.0f};
        return c;
    }

    // Bones are drawn from 0..palette−1, so a palette of 25 keeps every bone inside c10..c84; the
    // unused bytes get noise, so a result that depended on them would stray from the oracle.
    SKIN_VERTEX RandomVertex(int palette)
    {
        SKIN_VERTEX v{};
        v.x = Uniform(-1, 1);
        v.y = Uniform(-1, 1);
        v.z = Uniform(-1, 1);
        v.weight = Uniform(0, 1);
        v.firstBone = uint8_t(std::uniform_int_distribution<int>(0, palette - 1)(rng));
        v.secondBone = uint8_t(std::uniform_int_distribution<int>(0, palette - 1)(rng));
        v.unused[0] = uint8_t(rng());
        v.unused[1] = uint8_t(rng());
        v.nx = Uniform(-1, 1);
        v.ny = Uniform(-1, 1);
        v.nz = Uniform(-1, 1);
        v.u = Uniform(0, 1);
        v.v = Uniform(0, 1);
        return v;
    }
};

void ExpectNear(const glm::vec4& got, const glm::vec4& want, const char* what, size_t i)
{
    // The tolerance is 1e-4, made relative once the wanted value exceeds 1 in size: for a wanted
    // 50 the error allowed is 0.005.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-4f * std::max(1.0f, std::fabs(want[k])))
            << what << "[" << k << "] of vertex " << i;
}

// The sphere-map coordinate has no value where the reflection points straight back.
bool SphereDefined(const Registers& c, const Outputs& want)
{
    (void)c;
    // Finite but very large values are skipped as well, since near R.z = 1 a tiny rounding
    // difference moves them by more than the tolerance.
    return std::isfinite(want.tex1.x) && std::isfinite(want.tex1.y) && std::fabs(want.tex1.x) < 50.0f &&
           std::fabs(want.tex1.y) < 50.0f;
}

void Compare(const Registers& c, const std::vector<Outputs>& got, const std::vector<Outputs>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        ExpectNear(got[i].position, want[i].position, "position", i);
        ExpectNear(got[i].diffuse, want[i].diffuse, "diffuse", i);
        ExpectNear(got[i].tex0, want[i].tex0, "texture set 0", i);
        // Position, colour, texture set 0 and the water clip are compared for every vertex; only
        // the sphere map can be skipped.
        if (SphereDefined(c, want[i]))
            ExpectNear(got[i].tex1, want[i].tex1, "sphere map", i);
        ExpectNear(got[i].tex3, want[i].tex3, "water clip", i);
    }
}

TEST_F(CharacterShaders, SkinnedProgramMatchesTheRegisterContract)
{
    CVertexShader& s = *TheRenderer.vertexShader;
    // Four rounds of 200 vertices, each round with fresh registers, over a palette of 25 bones.
    for (int round = 0; round < 4; ++round)
    {
        const Registers c = RandomRegisters();
        std::vector<SKIN_VERTEX> vertices;
        for (int i = 0; i < 200; ++i)
            vertices.push_back(RandomVertex(25));
        std::vector<Outputs> want;
        for (const SKIN_VERTEX& v : vertices)
            want.push_back(SkinnedOracle(c, v));
        Compare(c,
                Run(s.skinnedShader.Get(), s.skinnedDeclaration.Get(), vertices.data(), vertices.size(),
                    sizeof(SKIN_VERTEX), c),
                want);
    }
}

// Blend-index bytes 2, 5, 0, 0 at weight 0.25: a quarter of bone 2 and three quarters of bone 5.
TEST_F(CharacterShaders, BlendIndexBytesNameTheBonesInMemoryOrder)
{
    CVertexShader& s = *TheRenderer.vertexShader;
    Registers c = RandomRegisters();
    // The whole palette is cleared so that only bones 2 and 5 can move the vertex.
    for (int r = 10; r < 85; ++r)
        c[size_t(r)] = glm::vec4(0.0f);
    // Bone 2 moves x to 4, bone 5 to 8 (translations in the w column of the transposed rows).
    c[10 + 3 * 2] = {1, 0, 0, 4};
    c[11 + 3 * 2] = {0, 1, 0, 0};
    c[12 + 3 * 2] = {0, 0, 1, 0};
    c[10 + 3 * 5] = {1, 0, 0, 8};
    c[11 + 3 * 5] = {0, 1, 0, 0};
    c[12 + 3 * 5] = {0, 0, 1, 0};
    // c1..c4 as the identity makes the clip position equal the blended position.
    c[1] = {1, 0, 0, 0};
    c[2] = {0, 1, 0, 0};
    c[3] = {0, 0, 1, 0};
    c[4] = {0, 0, 0, 1};
    SKIN_VERTEX v{};
    v.weight = 0.25f;
    v.firstBone = 2;
    v.secondBone = 5;
    // The vertex sits at the origin; the normal is set only so that its normalisation is defined.
    v.ny = 1.0f;
    const std::vector<Outputs> got =
        Run(s.skinnedShader.Get(), s.skinnedDeclaration.Get(), &v, 1, sizeof(SKIN_VERTEX), c);
    // At the origin only the translations count: 0.25 × 4 + 0.75 × 8 = 7, while bones read in
    // swapped order would give 0.25 × 8 + 0.75 × 4 = 5.
    EXPECT_NEAR(got[0].position.x, 0.25f * 4.0f + 0.75f * 8.0f, 1e-4f);
}

TEST_F(CharacterShaders, RigidProgramMatchesTheRegisterContract)
{
    CVertexShader& s = *TheRenderer.vertexShader;
    // Position, normal and texture coordinates only, eight floats with no weight or bone bytes.
    struct RigidVertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    for (int round = 0; round < 3; ++round)
    {
        const Registers c = RandomRegisters();
        std::vector<RigidVertex> vertices;
        std::vector<Outputs> want;
        for (int i = 0; i < 200; ++i)
        {
            // One random draw feeds both the packed vertex and the oracle; a palette of 1 makes
            // both bones 0, which the rigid oracle does not read.
            const SKIN_VERTEX v = RandomVertex(1);
            vertices.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v});
            want.push_back(RigidOracle(c, v));
        }
        Compare(c,
                Run(s.rigidShader.Get(), s.rigidDeclaration.Get(), vertices.data(), vertices.size(),
                    sizeof(RigidVertex), c),
                want);
    }
}

// In the water's reflection pass both pixel programs drop what lies on the far side of the water:
// a quad over the whole screen, from y -1 (bottom) to 1 (top) in model and clip space, keeps the
// rows where (y + c88.y + c95.z) x c95.y is not negative. Outside the pass nothing is dropped.
TEST_F(CharacterShaders, ReflectionPassDiscardsTheOtherSideOfTheWater)
{
    CVertexShader& s = *TheRenderer.vertexShader;
    ASSERT_TRUE(s.pixelShadersAvailable);
    // WaterReflection is shared state, so its value is saved here and put back at the end for the
    // tests that follow.
    const bool savedWater = WaterReflection;
    WaterReflection = true;
    GfxDevice* d = TheRenderer.Device();
    GfxRef<GfxTexture> white;
    // A 1x1 white texture in both stages lets the drawn colour show the lighting alone.
    ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, white.Out()), GFX_OK);
    GfxLockedRect locked;
    ASSERT_EQ(white->LockRect(0, &locked, nullptr, 0), GFX_OK);
    *static_cast<uint32_t*>(locked.bits) = 0xFFFFFFFFu;
    white->UnlockRect(0);

    Registers c(96, glm::vec4(0.0f));
    c[0] = {1.0f, 0.0f, 0.0f, 765.01f};
    for (int r = 0; r < 4; ++r)
    {
        c[size_t(1 + r)][r] = 1.0f;  // clip = model
        c[size_t(85 + r)][r] = 1.0f; // world = model
    }
    for (int r = 0; r < 3; ++r)
        c[size_t(10 + r)][r] = 1.0f; // bone 0 leaves the vertex where it is
    c[5] = {0.0f, 0.0f, 1.0f, 0.0f}; // the light faces the quad
    c[7] = {1.0f, 1.0f, 1.0f, 1.0f};
    // With N = (0,0,-1) and L = (0,0,1), N·−L = 1, so diffuse is c7, full white; c8 stays zero and
    // c9.x = 0 removes the specular alpha.
    c[9] = {0.0f, 1.0f, 1.0f, 20.0f};
    c[89] = {0.0f, 0.0f, -5.0f, 1.0f};
    SKIN_VERTEX quad[4] = {};
    // In this order the corners make a strip of two triangles covering -1..1 in both directions;
    // weight 1 puts each corner wholly on bone 0.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].z = 0.5f;
        quad[i].weight = 1.0f;
        quad[i].nz = -1.0f;
    }

    struct Row
    {
        int32_t pixelMode;
        bool reflection;
        float sign, offset, heightOffset;
        int firstKept, lastKept; // rows from the top of the 64-row frame
    };
    // Traced through the clip value: sign 1 and no offsets keep y ≥ 0, rows 0..31; offset 0.5
    // keeps y ≥ -0.5, rows 0..47; sign -1 with c88.y -0.5 keeps y ≤ 0.5, rows 16..63.
    const Row rows[] = {
        {1, true, 1.0f, 0.0f, 0.0f, 0, 31},    // above the water: the top half
        {1, true, -1.0f, 0.0f, 0.0f, 32, 63},  // below it: the bottom half
        {2, true, 1.0f, 0.5f, 0.0f, 0, 47},    // the plane lowered to y -0.5
        {2, true, -1.0f, 0.0f, -0.5f, 16, 63}, // below, the model at a height offset of -0.5
        {1, false, 1.0f, 0.0f, 0.0f, 0, 63},   // no reflection pass: no program, nothing dropped
    };
    for (const Row& row : rows)
    {
        // c88.y is both the translation in c85..c88 and the height term of the clip value.
        c[88] = {0.0f, row.heightOffset, 0.0f, 1.0f};
        c[95] = {1.0f, row.sign, row.offset, 1.0f};
        ASSERT_TRUE(TheRenderer.BeginFrame());
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        d->SetTexture(0, white.Get());
        d->SetTexture(1, white.Get());
        // All 96 registers go through the device after BeginFrame, for each row.
        d->SetVertexShaderConstantF(0, &c[0].x, 96);
        ASSERT_TRUE(s.SetVertexMode(1));
        s.SetPixelMode(row.pixelMode, row.reflection);
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, quad, sizeof(SKIN_VERTEX));
        s.SetVertexMode(0);
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        ASSERT_EQ(h, 64u);
        for (int y = 0; y < 64; ++y)
        {
            const bool kept = y >= row.firstKept && y <= row.lastKept;
            // Only the middle column and only rgb are checked, so the alpha written does not
            // matter; a dropped row must read 0 there.
            EXPECT_EQ(px[size_t(y) * w + w / 2] & 0xFFFFFFu, kept ? 0xFFFFFFu : 0u)
                << "mode " << row.pixelMode << " sign " << row.sign << " offset " << row.offset << " height "
                << row.heightOffset << " reflection " << row.reflection << ", row " << y;
        }
    }
    // Both stages are unbound before the white texture goes out of scope.
    d->SetTexture(0, nullptr);
    d->SetTexture(1, nullptr);
    WaterReflection = savedWater;
}

} // namespace
