// BM_ParticleUpdate: 100 particle systems of 200 live particles each (colour and size keys,
// gravity, spin), one frame per iteration; items are particle updates.
// BM_ParticleDraw: the same systems drawn as camera-facing quads at 1280 x 1024 through the
// renderer, against BM_ParticleDrawPlainGL: the same 20,000 quads from one vertex buffer in one
// draw call of plain OpenGL. Like the renderer, the reference builds its quads from the particles
// every frame, inside the timed loop. Run under SDL_VIDEODRIVER=offscreen; compare the two frame
// rates.
//
// The reference draws with OpenGL directly by design, so this file includes SDL and OpenGL.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/PlainGL.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <memory>
#include <vector>

#include "bench/BenchSmoke.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/GfxMath.h"
#include "platform/sys/CrtRand.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "render/EffectShared.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"

namespace
{

constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kSystems = 100;
float frameTime = 1.0f / 60.0f;

// 100 systems on a 10 x 10 grid, each filled with 200 long-lived particles that no longer emit.
std::vector<std::unique_ptr<CParticleSystem>> MakeSystems()
{
    // A fixed seed makes the spawned particles the same in every benchmark that builds these
    // systems.
    platform::Srand(7);
    FrameElapsed = frameTime;
    std::vector<std::unique_ptr<CParticleSystem>> systems;
    for (int i = 0; i < kSystems; ++i)
    {
        auto s = std::make_unique<CParticleSystem>();
        s->Loop = 1;
        // The rate is 12,000 a second, so the single Update below, over a 1/60 s frame, emits the
        // 200 particles.
        s->EmitRateMin = s->EmitRateMax = 200.0f / frameTime;
        // A life of a million seconds outlasts any run, so the particle count stays fixed while
        // the benchmarks time.
        s->LifeMin = s->LifeMax = 1.0e6f;
        s->SpawnBox[0] = s->SpawnBox[1] = s->SpawnBox[2] = 1.0f;
        // Places the systems on a grid centred on the origin: x runs from -13.5 (i % 10 = 0) to
        // 13.5 (i % 10 = 9) and y from -11.25 to 11.25.
        s->Origin[0] = float(i % 10) * 3.0f - 13.5f;
        s->Origin[1] = float(i / 10) * 2.5f - 11.25f;
        s->VelocityMin[0] = s->VelocityMin[1] = s->VelocityMin[2] = -0.01f;
        s->VelocityMax[0] = s->VelocityMax[1] = s->VelocityMax[2] = 0.01f;
        s->GravityOn = 1;
        s->Gravity[1] = -0.001f;
        s->SpinOn = 1;
        s->ColourKeys = {{{1, 1, 1, 1}, 0.0f}, {{1, 0.5f, 0.2f, 0.8f}, 1.0e6f}};
        s->SizeKeys = {{0.2f, 0.3f, 0.0f}, {0.3f, 0.4f, 1.0e6f}};
        s->Row = 250;
        s->Update();
        // With emission off, later Updates only move the existing particles and add no more.
        s->EmitRateMin = s->EmitRateMax = 0.0f;
        systems.push_back(std::move(s));
    }
    return systems;
}

void BM_ParticleUpdate(benchmark::State& state)
{
    auto systems = MakeSystems();
    size_t particles = 0;
    // Counted once, after filling, because the lifetime keeps the count constant; 100 systems of
    // 200 give 20,000.
    for (auto& s : systems)
        particles += s->Active.size();
    for (auto _ : state)
        for (auto& s : systems)
            benchmark::DoNotOptimize(s->Update());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(particles));
    state.counters["particles"] = double(particles);
    // Puts the renderer's settings back to their defaults for the next benchmark in this binary.
    TheRenderer.settings.Reset();
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(MeasureThreeSeconds);

const GfxVector3 kEye(0, 0, -30);

void BM_ParticleDraw(benchmark::State& state)
{
    auto systems = MakeSystems();
    TheRenderer.settings.Reset();
    FrameElapsed = frameTime;
    // Set before Create so that the renderer starts at the reference's 1280 x 1024.
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    if (!TheRenderer.Create())
    {
        state.SkipWithError("renderer did not start");
        return;
    }
    auto frame = [&]
    {
        TheRenderer.BeginFrame();
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(kEye, {0, 0, 0}, {0, 1, 0});
        TheRenderer.SetProjectionEx(float(kWidth), float(kHeight), FieldOfView, 0.1f, 400.0f);
        TheRenderer.Device()->SetTexture(0, nullptr);
        for (auto& s : systems)
            s->Render();
        TheRenderer.EndFrame();
        // Waiting for the device to finish makes each iteration include the GPU's work, not only
        // the command submission.
        TheRenderer.Device()->Finish();
    };
    // One untimed frame first, so that one-time setup on the first draw stays out of the timing.
    frame();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    TheRenderer.Destroy();
    TheRenderer.settings.Reset();
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

const char* kVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
out vec4 vColour;
uniform mat4 uViewProj;
void main() { gl_Position = vec4(aPos, 1.0) * uViewProj; vColour = aColour; })";
const char* kFs = R"(#version 450 core
in vec4 vColour; out vec4 oColour;
void main() { oColour = vColour; })";

void BM_ParticleDrawPlainGL(benchmark::State& state)
{
    auto systems = MakeSystems();
    TheRenderer.settings.Reset();
    // The same quads, facing the same camera, in world space.
    GfxMatrix view = MatrixLookAtLH(kEye, GfxVector3(0), GfxVector3(0, 1, 0));
    GfxMatrix proj = MatrixPerspectiveFovLH(FieldOfView, float(kWidth) / float(kHeight), 0.1f, 400.0f);
    // The inverse of the view holds the camera's rotation, so applying it turns each quad's local
    // corners to face the camera; the particle's position then replaces the translation row.
    GfxMatrix facing = MatrixInverse(view);
    std::vector<EffectVertex> verts;
    auto buildQuads = [&]
    {
        verts.clear();
        for (auto& s : systems)
            for (const CParticle* p : s->Active)
            {
                EffectVertex q[4];
                s->BuildQuad(*p, q);
                GfxMatrix m = facing;
                m[3][0] = p->Position[0];
                m[3][1] = p->Position[1];
                m[3][2] = p->Position[2];
                for (EffectVertex& v : q)
                {
                    GfxVector3 w = Vec3TransformCoord(GfxVector3(v.x, v.y, v.z), m);
                    v.x = w.x;
                    v.y = w.y;
                    v.z = w.z;
                }
                // Two triangles per quad, (0,1,2) and (2,1,3), six vertices in all, which is why
                // the quad counter divides by 6.
                verts.insert(verts.end(), {q[0], q[1], q[2], q[2], q[1], q[3]});
            }
    };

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
    // Row vectors times row-major matrices: the shader multiplies the vector from the left.
    GfxMatrix viewProj = MatrixMultiply(view, proj);
    glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_TRUE, glm::value_ptr(viewProj));
    GLuint vao, vbo;
    glCreateVertexArrays(1, &vao);
    glCreateBuffers(1, &vbo);
    // The offsets give the vertex layout: three floats of position at 0, four bytes of colour at
    // 12, two floats of texture coordinates at 16.
    glVertexArrayVertexBuffer(vao, 0, vbo, 0, sizeof(EffectVertex));
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glEnableVertexArrayAttrib(vao, 1);
    // GL_BGRA as the size swaps the stored blue and red bytes into RGBA order; OpenGL requires it
    // to be normalized, hence GL_TRUE.
    glVertexArrayAttribFormat(vao, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
    glEnableVertexArrayAttrib(vao, 2);
    glVertexArrayAttribFormat(vao, 2, 2, GL_FLOAT, GL_FALSE, 16);
    for (GLuint a = 0; a < 3; ++a)
        glVertexArrayAttribBinding(vao, a, 0);
    glBindVertexArray(vao);
    glEnable(GL_BLEND);
    // Additive blending, and depth writes off, so the particles are tested against depth but never
    // hide one another.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glViewport(0, 0, kWidth, kHeight);
    auto frame = [&]
    {
        buildQuads();
        // The quads are rebuilt every frame, so the buffer is re-specified with the new data each
        // time.
        glNamedBufferData(vbo, GLsizeiptr(verts.size() * sizeof(EffectVertex)), verts.data(), GL_STREAM_DRAW);
        glClearColor(0, 0, 0, 1);
        // glClear honours the depth write mask, so writes are turned on for the clear and off
        // again; otherwise the depth buffer would never be cleared.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
        window.Swap();
        // Waits for the GPU so the frame rate matches the renderer's, which also waits on Finish.
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // 120,000 vertices over 6 gives the 20,000 quads.
    state.counters["quads"] = double(verts.size() / 6);
}
BENCHMARK(BM_ParticleDrawPlainGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

} // namespace

BENCHMARK_MAIN();
