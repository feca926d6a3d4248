// BM_Frame2D: one interface frame at 1280 x 1024 through the renderer (2,000 image quads from 20
// textures and 300 text strings), against BM_Frame2DPlainGL: the same quads and glyphs through
// plain OpenGL (one vertex buffer, one draw call per texture, one for all glyphs). Run under
// SDL_VIDEODRIVER=offscreen; compare the two frame rates. Both windows have the 24-bit depth and
// 8-bit stencil buffer the game window asks for, and both frames clear colour, depth and stencil.
//
// The reference draws with OpenGL directly by design, so this file includes SDL and OpenGL.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/PlainGL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSmoke.h"
#include "platform/font/FontFace.h"
#include "platform/gfx/GLDevice.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"

namespace
{

constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kTextures = 20, kQuads = 2000, kStrings = 300, kTexSize = 64;

struct Scene
{
    struct Quad
    {
        float x, y, w, h;
        int texture;
    };
    std::vector<Quad> quads;
    struct Text
    {
        int x, y;
        std::string text;
    };
    std::vector<Text> texts;
    // Holds one list of texels per texture, indexed by Quad::texture.
    std::vector<std::vector<uint32_t>> textures; // kTexSize x kTexSize ARGB
};

// Both benchmarks call this, and the fixed seed gives them the same scene on every run. Quad i
// takes texture i * kTextures / kQuads, so quads 0 to 99 use texture 0, quads 100 to 199 use
// texture 1, and so on. Each texture therefore gets a run of 100 consecutive quads.
Scene MakeScene()
{
    Scene s;
    uint32_t seed = 12345;
    auto rnd = [&seed](int n)
    {
        // This is a linear congruential step. Only bits 16 and up are used, reduced modulo n, so
        // the result lies in 0..n-1 and n must be positive.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int t = 0; t < kTextures; ++t)
    {
        std::vector<uint32_t> px(kTexSize * kTexSize);
        // Each texel has alpha 0xC0, red t * 12 (0 to 228 over 20 textures), green i % 251, and
        // blue from the row i / 64 times 4 (0 to 252).
        for (int i = 0; i < kTexSize * kTexSize; ++i)
            px[size_t(i)] =
                0xC0000000u | uint32_t(t * 12) << 16 | uint32_t(i % 251) << 8 | uint32_t(i / 64 * 4);
        s.textures.push_back(std::move(px));
    }
    // Interface windows draw their own images one after the other: grouped by texture.
    for (int i = 0; i < kQuads; ++i)
        s.quads.push_back({float(rnd(kWidth - 64)), float(rnd(kHeight - 64)), float(16 + rnd(48)),
                           float(16 + rnd(48)), i * kTextures / kQuads});
    const char* words[] = {"Sword", "Shield", "Potion", "Guild", "Party", "Level", "Quest", "Gold"};
    for (int i = 0; i < kStrings; ++i)
    {
        char line[64];
        // The longest word has six letters, so a line stays well under the 64-byte buffer.
        std::snprintf(line, sizeof(line), "%s %s %d/%d", words[rnd(8)], words[rnd(8)], rnd(1000), rnd(1000));
        // Positions leave 200 pixels at the right and 20 at the bottom for the string itself.
        s.texts.push_back({rnd(kWidth - 200), rnd(kHeight - 20), line});
    }
    return s;
}

// Encodes a picture as a 32-bit TGA so the renderer loads it like any interface file.
std::string Tga(const std::vector<uint32_t>& px, int w, int h)
{
    std::string f(18, '\0');
    // Image type 2 is uncompressed true-colour. Bytes 12 to 15 hold the width and height, low byte
    // first.
    f[2] = 2;
    f[12] = char(w & 0xFF);
    f[13] = char(w >> 8);
    f[14] = char(h & 0xFF);
    f[15] = char(h >> 8);
    f[16] = 32;
    f[17] = 0x28; // top-down, eight alpha bits
    // The texels are appended exactly as they sit in memory. On a little-endian host each
    // 0xAARRGGBB value is stored as B, G, R, A, which is the byte order a 32-bit TGA uses.
    f.append(reinterpret_cast<const char*>(px.data()), px.size() * 4);
    return f;
}

void BM_Frame2D(benchmark::State& state)
{
    Scene scene = MakeScene();
    // The renderer is given relative paths, so the process moves into a fresh temporary folder
    // before writing the textures there.
    char dirTemplate[] = "/tmp/benchrenderXXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    // This is the folder to return to afterwards. It falls back to /tmp when PWD is unset.
    std::string old = std::getenv("PWD") ? std::getenv("PWD") : "/tmp";
    if (chdir(dir.c_str()) != 0)
    {
        state.SkipWithError("no working folder");
        return;
    }
    std::system("mkdir -p data/interface && touch data.saf");
    for (int t = 0; t < kTextures; ++t)
    {
        std::string name = "data/interface/t" + std::to_string(t) + ".tga";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        std::string bytes = Tga(scene.textures[size_t(t)], kTexSize, kTexSize);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The screen size is set before the renderer is created.
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    if (!TheRenderer.Create())
    {
        state.SkipWithError("renderer did not start");
        return;
    }
    // There is one image per texture. Each quad reuses the image of its texture and resizes it
    // just before drawing.
    std::vector<CImageQuad> images(kTextures);
    for (int t = 0; t < kTextures; ++t)
        images[size_t(t)].Load("data/interface", ("t" + std::to_string(t) + ".tga").c_str(), 0, 0);
    auto frame = [&]
    {
        TheRenderer.BeginFrame();
        TheRenderer.Begin2D();
        for (const Scene::Quad& q : scene.quads)
        {
            CImageQuad& img = images[size_t(q.texture)];
            img.SetSize(q.w, q.h);
            img.Draw(q.x, q.y);
        }
        for (const Scene::Text& t : scene.texts)
            TheRenderer.DrawTextF(t.x, t.y, 0xFFFFFFFF, 0, "%s", t.text.c_str());
        TheRenderer.EndFrame();
        // Finish waits for the GPU, so each timed frame includes the GPU work, as glFinish does in
        // the reference.
        TheRenderer.Device()->Finish();
    };
    // The first frame is untimed.
    frame(); // warm the program and glyph caches
    for (auto _ : state)
        frame();
    // kIsRate divides the iteration count by the elapsed time. Because UseRealTime is set, that
    // time is wall time, so the counter is frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    images.clear();
    TheRenderer.Destroy();
    // The temporary folder is removed only after the process has left it.
    if (chdir(old.c_str()) != 0)
        return;
    std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_Frame2D)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// Maps pixel coordinates to clip space with y flipped. (0, 0) becomes (-1, 1) and (1280, 1024)
// becomes (1, -1).
const char* kVs = R"(#version 450 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
out vec4 vColour; out vec2 vUv;
uniform vec2 uSize;
void main() {
    vec2 ndc = vec2(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0); vColour = aColour; vUv = aUv;
})";
// In glyph mode the atlas's red channel is coverage, multiplied into the vertex alpha. Otherwise
// the texel is multiplied by the vertex colour.
const char* kFs = R"(#version 450 core
in vec4 vColour; in vec2 vUv; out vec4 oColour;
layout(binding = 0) uniform sampler2D uTex;
uniform int uGlyphs;
void main() {
    vec4 t = texture(uTex, vUv);
    oColour = uGlyphs != 0 ? vec4(vColour.rgb, vColour.a * t.r) : t * vColour;
})";

// The vertex holds a position, a packed colour and a UV. Its size is the stride handed to
// ColouredVertexArray.
struct PlainVertex
{
    float x, y;
    uint32_t colour;
    float u, v;
};

void BM_Frame2DPlainGL(benchmark::State& state)
{
    Scene scene = MakeScene();
    // The window the device asks for, with the same 24-bit depth and 8-bit stencil buffer.
    bench::PlainGLWindow window(kWidth, kHeight);
    if (!window.Ready())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLuint prog = bench::LinkProgram(kVs, kFs);
    if (!prog)
    {
        state.SkipWithError("reference shaders did not link");
        return;
    }
    // glUniform* writes to the program currently in use, so this call and the uGlyphs writes in
    // the frame act on whichever program is current.
    glUniform2f(glGetUniformLocation(prog, "uSize"), float(kWidth), float(kHeight));
    GLint glyphLoc = glGetUniformLocation(prog, "uGlyphs");
    std::vector<GLuint> textures(kTextures);
    glCreateTextures(GL_TEXTURE_2D, kTextures, textures.data());
    for (int t = 0; t < kTextures; ++t)
    {
        glTextureStorage2D(textures[size_t(t)], 1, GL_RGBA8, kTexSize, kTexSize);
        // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads each 0xAARRGGBB word as a whole, whatever
        // the host byte order.
        glTextureSubImage2D(textures[size_t(t)], 0, 0, 0, kTexSize, kTexSize, GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, scene.textures[size_t(t)].data());
        glTextureParameteri(textures[size_t(t)], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(textures[size_t(t)], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Glyph atlas of the same face and size as the renderer's default font.
    std::unique_ptr<FontFace> face = FontFace::Open("arial", 13, 400);
    // Slot positions are in atlas pixels. They are divided by kSide below to get UVs.
    const bench::GlyphAtlas glyphs(*face);
    const float atlas = float(bench::GlyphAtlas::kSide);

    GLuint vbo = 0;
    bench::ColouredVertexArray(2, sizeof(PlainVertex), vbo);
    glViewport(0, 0, kWidth, kHeight);

    std::vector<PlainVertex> verts;
    // firsts[t] is the first vertex of texture t's batch, and firsts[kTextures] is the first glyph
    // vertex. The glyphs run to the end of verts.
    std::vector<int> firsts(kTextures + 1, 0);
    auto quad =
        [&verts](float x, float y, float w, float h, uint32_t c, float u0, float v0, float u1, float v1)
    {
        // Each quad becomes two triangles, a-b-d and a-d-e, so the 2,000 image quads make 12,000
        // vertices.
        PlainVertex a{x, y, c, u0, v0}, b{x + w, y, c, u1, v0}, d{x + w, y + h, c, u1, v1},
            e{x, y + h, c, u0, v1};
        verts.insert(verts.end(), {a, b, d, a, d, e});
    };
    auto frame = [&]
    {
        verts.clear();
        // The vertex list is rebuilt every frame. The quad list is scanned once per texture, 20
        // passes in all, so each batch is contiguous.
        for (int t = 0; t < kTextures; ++t)
        {
            firsts[size_t(t)] = int(verts.size());
            for (const Scene::Quad& q : scene.quads)
                if (q.texture == t)
                    quad(q.x, q.y, q.w, q.h, 0xFFFFFFFF, 0, 0, 1, 1);
        }
        firsts[kTextures] = int(verts.size());
        for (const Scene::Text& t : scene.texts)
        {
            // The baseline sits Ascent() below the string's y. Each glyph is then placed g.top
            // above it and g.left to the right of the pen.
            int x = t.x, base = t.y + face->Ascent();
            for (char ch : t.text)
            {
                // The char is widened through uint8_t so bytes above 127 give codes 128 to 255
                // rather than huge values.
                const FontGlyph& g = face->Glyph(uint32_t(uint8_t(ch)));
                const bench::GlyphAtlas::Slot s = glyphs.At(ch);
                // Glyphs with no width, such as spaces, add no quad but still move the pen.
                if (g.width > 0)
                    quad(float(x + g.left), float(base - g.top), float(g.width), float(g.height), 0xFFFFFFFF,
                         float(s.x) / atlas, float(s.y) / atlas, float(s.x + g.width) / atlas,
                         float(s.y + g.height) / atlas);
                x += g.advance;
            }
        }
        // The whole buffer is uploaded again each frame.
        glNamedBufferData(vbo, GLsizeiptr(verts.size() * sizeof(PlainVertex)), verts.data(), GL_STREAM_DRAW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // 0 selects the texture-times-colour path for the image batches, and 1 the coverage path
        // for glyphs.
        glUniform1i(glyphLoc, 0);
        for (int t = 0; t < kTextures; ++t)
        {
            glBindTextureUnit(0, textures[size_t(t)]);
            // The count is the gap between consecutive entries of firsts. A texture with no quads
            // would draw zero vertices.
            glDrawArrays(GL_TRIANGLES, firsts[size_t(t)], firsts[size_t(t) + 1] - firsts[size_t(t)]);
        }
        glUniform1i(glyphLoc, 1);
        glBindTextureUnit(0, glyphs.Texture());
        glDrawArrays(GL_TRIANGLES, firsts[kTextures], GLsizei(verts.size()) - firsts[kTextures]);
        // glFinish after the swap waits until the frame has completed, matching Finish in
        // BM_Frame2D.
        window.Swap();
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame2DPlainGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

} // namespace

BENCHMARK_MAIN();
