// BM_HitNumbers: 500 live five-digit floating hit numbers drawn per frame at 1280 x 1024 through
// the renderer (each digit its own quad, its own draw, the number's states set each time),
// against BM_PlainGLQuads: the same 2,500 textured quads of the same sheet in plain OpenGL, one
// draw call each from one buffer filled once a frame. Run under SDL_VIDEODRIVER=offscreen and
// compare the two frame rates.
//
// The reference draws with OpenGL directly by design, so this file includes SDL and OpenGL.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/PlainGL.h"
#include "bench/SampleDataFolder.h"

#include <glm/gtc/type_ptr.hpp>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "actors/CHitRender.h"
#include "bench/BenchSmoke.h"
#include "engine/SAIndex.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"

namespace
{

// 20 * 25 = 500 numbers of five digits each, so 2,500 digit quads. kHalfWidth is half the width of
// one digit.
constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kColumns = 20, kRows = 25;
constexpr float kHalfWidth = 0.15f;
// The camera sits 30 units down -z and looks at the origin, with y up.
const GfxVector3 kEye(0, 0, -30);

// 500 numbers from 10000 up on a 20 x 25 grid facing the camera.
std::vector<std::unique_ptr<CHitRender>> MakeNumbers()
{
    // Column c sits at x = 1.6c - 15.2, so -15.2 to 15.2. Row r sits at y = 0.8r - 10, so -10 to
    // 9.2. The last value is 10000 + 499 * 97 = 58403, which still has five digits and fits in
    // uint16_t.
    std::vector<std::unique_ptr<CHitRender>> numbers;
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        auto h = std::make_unique<CHitRender>();
        h->Position[0] = float(i % kColumns) * 1.6f - 15.2f;
        h->Position[1] = float(i / kColumns) * 0.8f - 10.0f;
        h->Value = uint16_t(10000 + i * 97);
        h->DigitHalfWidth = kHalfWidth;
        h->Alpha = 0.8f;
        numbers.push_back(std::move(h));
    }
    return numbers;
}

void BM_HitNumbers(benchmark::State& state)
{
    // Lives until the function returns, so the data folder stays the working folder, with its
    // index loaded, while the digits load. This holds on the skip paths too.
    bench::SampleDataFolder sheet("combat", mkdata::WriteInterfaceImages);
    auto numbers = MakeNumbers();
    // Clears settings left by other benchmarks before Create, and again at the end for those that
    // follow.
    TheRenderer.settings.Reset();
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    if (!TheRenderer.Create())
    {
        state.SkipWithError("renderer did not start");
        return;
    }
    if (!CHitRender::LoadDigits())
    {
        state.SkipWithError("no digit sheet");
        TheRenderer.Destroy();
        return;
    }
    auto frame = [&]
    {
        TheRenderer.BeginFrame();
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(kEye, {0, 0, 0}, {0, 1, 0});
        TheRenderer.SetProjectionEx(float(kWidth), float(kHeight), FieldOfView, 0.1f, 400.0f);
        for (auto& h : numbers)
            h->Render();
        TheRenderer.EndFrame();
        // Waits for the GPU, so each timed iteration covers finished drawing and not just queued
        // commands.
        TheRenderer.Device()->Finish();
    };
    // One untimed frame first, so first-use costs stay out of the measurement.
    frame();
    for (auto _ : state)
        frame();
    // kIsRate divides the iteration count by elapsed time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    CHitRender::ReleaseDigits();
    TheRenderer.Destroy();
    TheRenderer.settings.Reset();
}
BENCHMARK(BM_HitNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// The position is multiplied as a row vector, v * M. This works because the matrix is uploaded
// with transpose set below.
const char* kVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
out vec4 vColour;
out vec2 vUv;
uniform mat4 uViewProj;
void main() { gl_Position = vec4(aPos, 1.0) * uViewProj; vColour = aColour; vUv = aUv; })";
const char* kFs = R"(#version 450 core
in vec4 vColour; in vec2 vUv; out vec4 oColour;
uniform sampler2D uSheet;
void main() { oColour = texture(uSheet, vUv) * vColour; })";

// 24 bytes: position at 0, colour at 12 and uv at 16. These offsets match ColouredVertexArray(3,
// ...), which puts colour at 3 * 4 and uv 4 bytes after it.
struct QuadVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The 2,500 digit quads of MakeNumbers in world space, four strip vertices each.
std::vector<QuadVertex> DigitQuads(const GfxMatrix& facing)
{
    // Starts from the inverse view matrix so every quad faces the camera, then replaces its
    // translation with the number's position.
    std::vector<QuadVertex> verts;
    const float w = kHalfWidth, h = CHitRender::kCellHeight * kHalfWidth;
    for (auto& n : MakeNumbers())
    {
        GfxMatrix m = facing;
        m[3][0] = n->Position[0], m[3][1] = n->Position[1], m[3][2] = n->Position[2];
        uint32_t value = n->Value;
        // Digits are peeled from least significant to most: i = 4 is the rightmost, at x = 4w, and
        // i = 0 is at x = -4w. For digit 7, u is 91 / 256, a cell 13 texels wide.
        for (int i = 4; i >= 0; --i, value /= 10)
        {
            const float x = float(2 * i - 4) * w, u = float(value % 10) * 13.0f / 256.0f;
            const QuadVertex corners[4] = {{x - w, h, 0, 0xCCF8F7F5u, u, 0},
                                           {x + w, h, 0, 0xCCF8F7F5u, u + 13.0f / 256.0f, 0},
                                           {x - w, 0, 0, 0xCCF8F7F5u, u, 1},
                                           {x + w, 0, 0, 0xCCF8F7F5u, u + 13.0f / 256.0f, 1}};
            // Each corner is a copy, so the transform leaves the corners array untouched.
            for (QuadVertex v : corners)
            {
                const GfxVector3 p = Vec3TransformCoord(GfxVector3(v.x, v.y, v.z), m);
                v.x = p.x, v.y = p.y, v.z = p.z;
                verts.push_back(v);
            }
        }
    }
    return verts;
}

void BM_PlainGLQuads(benchmark::State& state)
{
    // The same left-handed helpers, field of view, aspect 1280 / 1024 = 1.25 and clip planes as
    // the renderer's frame above.
    const GfxMatrix view = MatrixLookAtLH(kEye, GfxVector3(0), GfxVector3(0, 1, 0));
    const GfxMatrix proj = MatrixPerspectiveFovLH(FieldOfView, float(kWidth) / float(kHeight), 0.1f, 400.0f);
    const std::vector<QuadVertex> verts = DigitQuads(MatrixInverse(view));
    // The sheet's texels, as mkdata writes them.
    std::vector<uint32_t> texels(size_t(mkdata::kCountSheetWidth) * mkdata::kCountSheetHeight, 0xFF000000u);
    // x below 130 covers ten cells 13 wide, one colour per digit (x / 13). Then 130 to 207 is the
    // critical colour, and the rest is the miss colour.
    for (uint32_t y = 0; y < mkdata::kCountSheetHeight; ++y)
        for (uint32_t x = 0; x < mkdata::kCountSheetWidth; ++x)
            texels[size_t(y) * mkdata::kCountSheetWidth + x] = x < 130   ? mkdata::kCountDigitColours[x / 13]
                                                               : x < 208 ? mkdata::kCountCriticalColour
                                                                         : mkdata::kCountMissColour;

    bench::PlainGLWindow window(kWidth, kHeight);
    if (!window.Ready())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // LinkProgram leaves the program in use, which the glUniform calls below rely on.
    GLuint prog = bench::LinkProgram(kVs, kFs);
    if (!prog)
    {
        state.SkipWithError("reference shaders did not link");
        return;
    }
    const GfxMatrix viewProj = MatrixMultiply(view, proj);
    glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_TRUE, glm::value_ptr(viewProj));
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, GLsizei(mkdata::kCountSheetWidth),
                       GLsizei(mkdata::kCountSheetHeight));
    glTextureSubImage2D(texture, 0, 0, 0, GLsizei(mkdata::kCountSheetWidth),
                        GLsizei(mkdata::kCountSheetHeight), GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTextureUnit(0, texture);
    glUniform1i(glGetUniformLocation(prog, "uSheet"), 0);
    GLuint vbo = 0;
    GLuint vao = bench::ColouredVertexArray(3, sizeof(QuadVertex), vbo);
    // Depth testing stays on while writes are masked during the draws. The mask is turned back on
    // before glClear, since the clear obeys the depth mask.
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, kWidth, kHeight);
    auto frame = [&]
    {
        // The whole buffer is re-uploaded every frame, so upload cost is measured along with
        // drawing.
        glNamedBufferData(vbo, GLsizeiptr(verts.size() * sizeof(QuadVertex)), verts.data(), GL_STREAM_DRAW);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        // One draw of four strip vertices per quad: 2,500 draws per frame.
        for (GLint first = 0; first < GLint(verts.size()); first += 4)
            glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
        window.Swap();
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quads"] = double(verts.size() / 4);
    // The window is destroyed after these deletes, so its context is still current while they run.
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}
BENCHMARK(BM_PlainGLQuads)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

} // namespace

BENCHMARK_MAIN();
