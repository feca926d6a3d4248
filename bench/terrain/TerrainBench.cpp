// The terrain on the 2048 sample field with the camera at walking height. BM_TerrainRebuild: the
// update and build of a view change on the recording backend (re-tessellation and list filling, no
// drawing). BM_TerrainDraw: a frame without view change on offscreen OpenGL at 1280 x 1024, in one
// pass (/0) and in layer passes (/1);
// BM_TerrainDrawPlainGL draws the same lists and draw records with the same textures through plain
// OpenGL calls as the reference.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/BenchSmoke.h"
#include "bench/PlainGL.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/SCamera.h"
#include "engine/SGraphic.h"
#include "engine/SRoamScene.h"
#include "engine/SRoamSceneChunk.h"
#include "engine/STerrainRenderer.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/kit/TerrainKit.h"

namespace
{

// The back buffer size for all three benchmarks and the camera's aspect ratio; 1280 × 1024 =
// 1,310,720 pixels, the divisor of the "shaded" counter.
constexpr uint32_t kWidth = 1280, kHeight = 1024;

// Height of the sample field at a grid point: 10600 plus two sine terms, so heights stay between
// 7200 and 14000 and the clamp only guards the uint16_t conversion; at x = 0, z = 0 both sines are
// 0 and the height is 10600.
uint16_t Hills(int32_t x, int32_t z)
{
    const double h =
        10600 + 2500 * std::sin(x * 0.021) * std::cos(z * 0.017) + 900 * std::sin((x + 2 * z) * 0.09);
    return uint16_t(std::clamp(h, 0.0, 65535.0));
}

terrainkit::Field SampleField()
{
    // The field written to disk for the engine, and read again by the plain OpenGL reference for
    // its layer colours and texture size.
    terrainkit::Field f;
    // The stem must match the "2" that Scene::Load passes to LoadField.
    f.stem = "2";
    f.mapSize = 2048;
    f.height = Hills;
    f.layers = {{"grass.tga", 0xFF608040, 64, ""},
                {"rock.tga", 0xFF808080, 32, ""},
                {"sand.tga", 0xFFC0B080, 48, ""},
                {"mud.tga", 0xFF604020, 40, ""}};
    // Layers repeat in bands 40 points wide in x and 56 in z; at x = 100, z = 120 the sum is 2 + 2
    // = 4, so layer 0 (grass).
    f.layer = [](int32_t x, int32_t z) { return uint8_t(((x / 40) + (z / 56)) % 4); };
    // Layer 0 is opaque everywhere; the others get alpha 0, 100 or 200 from (x + y + layer) % 3,
    // e.g. layer 1 at x = 1, y = 0 gives 2, so 200.
    f.alpha = [](int layer, uint32_t x, uint32_t y)
    { return uint8_t(layer == 0 ? 255 : ((x + y + layer) % 3) * 100); };
    f.mapTexels = 256;
    return f;
}

// A working folder with the sample field written once.
void EnterDataFolder()
{
    // Built once per process on the first call, in a folder with a random suffix; later calls only
    // change into it.
    static const std::filesystem::path root = []
    {
        auto path = std::filesystem::temp_directory_path() /
                    ("terrain-bench-" + std::to_string(std::random_device()()));
        terrainkit::WriteFile(path / "data.saf", "");
        terrainkit::WriteField(path, SampleField());
        return path;
    }();
    // Every call enters the folder because the loaders take the relative stem "2".
    std::filesystem::current_path(root);
}

struct Scene
{
    SCamera camera;
    SRoamSceneChunk terrain;

    // Sets the engine's graphics device, the projection and the starting view before the terrain
    // is set up and the field loaded; false if either step fails.
    bool Load(GfxDevice* device)
    {
        EnterDataFolder();
        SGraphic::GetInstance().SetDevice(device);
        camera.SetPerspective(0.7853982f, float(kWidth) / kHeight, 1.0f, 1000.0f);
        Walk(0);
        return terrainkit::SetUpTerrain(&camera) && terrainkit::LoadField("2", terrain, nullptr);
    }

    // Walking height over the field, facing along the walk.
    void Walk(int step)
    {
        // s runs 200, 240, … 1760 and repeats every 40 steps; step 1 gives s = 240 and an eye at
        // (240, height + 6, 1808), on the field's diagonal.
        const float s = 200.0f + float(step % 40) * 40.0f;
        // The heading turns 0.9 radians per step, so each step shows a new view.
        const float turn = float(step) * 0.9f;
        camera.eye = Vec3(s, terrain.GetHeight(s, 2048 - s) + 6.0f, 2048 - s);
        // One unit ahead, slightly downward.
        camera.target = camera.eye + Vec3(std::cos(turn), -0.1f, std::sin(turn));
        camera.UpdateView();
        // Same far distance as the projection's far plane.
        camera.BuildFrustum(1000.0f);
    }
};

void BM_TerrainRebuild(benchmark::State& state)
{
    GfxRecordingDevice device(kWidth, kHeight);
    Scene scene;
    if (!scene.Load(&device))
    {
        state.SkipWithError("sample field did not load");
        return;
    }
    int step = 0;
    // Only Render is timed; the walk, the invalidated frustum that forces re-tessellation and the
    // cleared recording are set up with timing paused.
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Walk(++step);
        SRoamScene::FrustumValid() = false;
        device.ClearRecording();
        state.ResumeTiming();
        scene.terrain.Render();
    }
    scene.terrain.Unload();
}
BENCHMARK(BM_TerrainRebuild)
    ->Unit(benchmark::kMillisecond)
    ->Apply(MeasureTwoSeconds)
    ->ComputeStatistics("median",
                        [](const std::vector<double>& v)
                        {
                            // Copies, sorts and takes the middle value; with four repetitions that
                            // is index 2, the upper of the two middle ones.
                            std::vector<double> s = v;
                            std::sort(s.begin(), s.end());
                            return s[s.size() / 2];
                        });

void BM_TerrainDraw(benchmark::State& state)
{
    GfxPresentParams params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    std::string error;
    auto device = GfxCreateGLDevice(nullptr, params, &error);
    Scene scene;
    // Chosen before Load so the terrain is built for that drawing mode.
    STerrainRenderer::Get().PreferLayerPasses(state.range(0) != 0);
    if (!device || !scene.Load(device.get()))
    {
        state.SkipWithError(device ? "sample field did not load" : error.c_str());
        return;
    }
    scene.camera.ApplyProjection();
    // Cleared once: the first frame builds the lists, and later frames reuse them because the view
    // stays still.
    SRoamScene::FrustumValid() = false;
    auto frame = [&]
    {
        device->BeginScene();
        device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        scene.terrain.Render();
        device->EndScene();
        // Waits for the GPU, so each timed frame includes the drawing itself.
        device->Finish();
    };
    // The rasteriser's own count of the pixel-program runs of a frame, a figure the machine's
    // load does not move.
    GLuint query = 0;
    // Counts over the first, untimed frame only.
    glGenQueries(1, &query);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
    frame();
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 invocations = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &invocations);
    glDeleteQueries(1, &query);
    // Fragment-shader runs per screen pixel; 2,621,440 runs would give 2.0.
    state.counters["shaded"] = double(invocations) / double(kWidth * kHeight);
    std::vector<uint32_t> px;
    uint32_t w, h;
    device->ReadBackBuffer(px, w, h);
    // Share of pixels whose colour bytes are not black, alpha ignored; the clear colour is black.
    state.counters["covered"] =
        double(std::count_if(px.begin(), px.end(), [](uint32_t c) { return (c & 0xFFFFFF) != 0; })) /
        double(px.size());
    for (auto _ : state)
        frame();
    // A rate counter: iterations divided by the elapsed time, so frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    scene.terrain.Unload();
    // Resets the mode so later benchmarks start in one pass.
    STerrainRenderer::Get().PreferLayerPasses(false);
    STerrainRenderer::Get().Init(8, 18000, 18000, 50000); // drop the buffers before their device
    // Detached before the device itself is destroyed at the end of the function.
    SGraphic::GetInstance().SetDevice(nullptr);
}
// state.range(0): 0 the terrain in one pass, 1 the layer passes (the same picture).
BENCHMARK(BM_TerrainDraw)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(MeasureThreeSeconds);

// The row-vector product vec4 * uMvp matches the matrices built with Mul and uploaded with
// transpose.
const char* kVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aAlpha;
layout(location = 2) in vec2 aDetail;
layout(location = 3) in vec2 aLight;
uniform mat4 uMvp;
out vec2 vAlpha; out vec2 vDetail; out vec2 vLight;
void main() { gl_Position = vec4(aPos, 1.0) * uMvp; vAlpha = aAlpha; vDetail = aDetail; vLight = aLight; })";
// The detail colour plus the alpha texel's colour minus 0.5, clamped and lit; with the half-grey
// alpha textures that leaves roughly the detail colour at about half opacity.
const char* kFs = R"(#version 450 core
in vec2 vAlpha; in vec2 vDetail; in vec2 vLight; out vec4 oColour;
layout(binding = 0) uniform sampler2D uAlpha;
layout(binding = 1) uniform sampler2D uDetail;
layout(binding = 2) uniform sampler2D uLight;
void main() {
    vec4 a = texture(uAlpha, vAlpha);
    vec3 c = clamp(texture(uDetail, vDetail).rgb + a.rgb - 0.5, 0.0, 1.0) * texture(uLight, vLight).rgb;
    oColour = vec4(c, a.a);
})";

// Row-vector product a x b with element (row r, column c) at m[r][c].
GfxMatrix Mul(const GfxMatrix& a, const GfxMatrix& b)
{
    // For row vectors Mul(a, b) applies a first, then b.
    GfxMatrix out(0.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[r][c] += a[r][k] * b[k][c];
    return out;
}

// One level with no mipmaps, so the minifying filter must be GL_LINEAR; the default mipmap filter
// would leave the texture incomplete.
GLuint SolidTexture(uint32_t side, uint32_t argb, bool clamp)
{
    GLuint t;
    glCreateTextures(GL_TEXTURE_2D, 1, &t);
    glTextureStorage2D(t, 1, GL_RGBA8, GLsizei(side), GLsizei(side));
    std::vector<uint32_t> px(size_t(side) * side, argb);
    // An ARGB uint32_t lies in memory as B, G, R, A on little-endian machines, hence GL_BGRA.
    glTextureSubImage2D(t, 0, 0, 0, GLsizei(side), GLsizei(side), GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    glTextureParameteri(t, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(t, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTextureParameteri(t, GL_TEXTURE_WRAP_S, wrap);
    glTextureParameteri(t, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

void BM_TerrainDrawPlainGL(benchmark::State& state)
{
    // The lists and draw records, built on the recording backend from the same view.
    GfxRecordingDevice recorder(kWidth, kHeight);
    Scene scene;
    if (!scene.Load(&recorder))
    {
        state.SkipWithError("sample field did not load");
        return;
    }
    SRoamScene::FrustumValid() = false;
    // One render on the recorder fills the shared layer buffers and each block's draw records,
    // which are then copied.
    scene.terrain.Render();
    const SBufferPair& lists = STerrainRenderer::Get().LayerBuffers();
    struct BlockDraws
    {
        GfxMatrix world;
        STerrainDraw layers[8];
    };
    std::vector<BlockDraws> blocks;
    // The chunk's 2 × 2 blocks; only the visible ones are drawn.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
        {
            STerrainBlock& b = scene.terrain.Block(r, c);
            if (!b.visible)
                continue;
            BlockDraws d;
            // Scales the map grid by 2 in x and z and heights by 0.02, then lowers them by 200: a
            // height of 10600 ends at 212 − 200 = 12.
            d.world = GfxMatrix(1.0f);
            d.world[0][0] = 2.0f;
            d.world[1][1] = 0.02f;
            d.world[2][2] = 2.0f;
            d.world[3] = glm::vec4(0.0f, -200.0f, 0.0f, 1.0f); // the lists hold map-grid positions
            std::copy(b.layerDraws, b.layerDraws + 8, d.layers);
            blocks.push_back(d);
        }
    scene.camera.ApplyProjection();
    // View, then projection, in row-vector order.
    const GfxMatrix viewProjection = Mul(scene.camera.view, scene.camera.projection);

    // The context must exist before any OpenGL call below.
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
    state.counters["blocks"] = double(blocks.size());
    const GLint mvp = glGetUniformLocation(prog, "uMvp");
    GLuint vao, vbo, ibo;
    glCreateVertexArrays(1, &vao);
    glCreateBuffers(1, &vbo);
    glCreateBuffers(1, &ibo);
    glNamedBufferData(vbo, GLsizeiptr(lists.vertexBuffer->Size()), lists.vertexBuffer->Bytes(),
                      GL_STATIC_DRAW);
    glNamedBufferData(ibo, GLsizeiptr(lists.indexBuffer->Size()), lists.indexBuffer->Bytes(), GL_STATIC_DRAW);
    // 36-byte vertices: position at 0, then three texture coordinate pairs at 12, 20 and 28.
    glVertexArrayVertexBuffer(vao, 0, vbo, 0, 36);
    glVertexArrayElementBuffer(vao, ibo);
    for (GLuint a = 0; a < 4; ++a)
    {
        glEnableVertexArrayAttrib(vao, a);
        glVertexArrayAttribFormat(vao, a, a == 0 ? 3 : 2, GL_FLOAT, GL_FALSE, a == 0 ? 0 : 12 + 8 * (a - 1));
        glVertexArrayAttribBinding(vao, a, 0);
    }
    glBindVertexArray(vao);
    // One 16 × 16 detail texture of each layer's colour and one half-grey alpha texture per layer,
    // plus one white light texture.
    const terrainkit::Field field = SampleField();
    std::vector<GLuint> details, alphas;
    for (const auto& l : field.layers)
    {
        details.push_back(SolidTexture(16, l.colour, false));
        alphas.push_back(SolidTexture(field.mapTexels, 0x80808080, true));
    }
    const GLuint light = SolidTexture(field.mapTexels, 0xFFFFFFFF, true);
    glEnable(GL_DEPTH_TEST);
    // Later layers redraw the same triangles at the same depth, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glViewport(0, 0, kWidth, kHeight);
    auto frame = [&]
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindTextureUnit(2, light);
        for (const BlockDraws& b : blocks)
        {
            // Row vectors: p x World x View x Projection; the shader multiplies from the right.
            const GfxMatrix m = Mul(b.world, viewProjection);
            glUniformMatrix4fv(mvp, 1, GL_TRUE, &m[0][0]);
            bool first = true;
            // Limited by both the field's four layers (the texture vectors' size) and the eight
            // draw records.
            for (size_t j = 0; j < field.layers.size() && j < 8; ++j)
            {
                const STerrainDraw& d = b.layers[j];
                if (d.primitiveCount <= 0)
                    continue;
                // Each block's first drawn layer is opaque; blending is switched on after it for
                // the others and off again at the next block.
                if (first)
                    glDisable(GL_BLEND);
                glBindTextureUnit(0, alphas[j]);
                glBindTextureUnit(1, details[j]);
                // 16-bit indices, so the byte offset is startIndex × 2: index 600 starts at byte
                // 1200.
                glDrawElementsBaseVertex(GL_TRIANGLES, d.primitiveCount * 3, GL_UNSIGNED_SHORT,
                                         reinterpret_cast<void*>(uintptr_t(d.startIndex) * 2), d.baseVertex);
                if (first)
                {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    first = false;
                }
            }
        }
        // Waits for the GPU so the timed frame includes its drawing.
        glFinish();
    };
    // Untimed; it also provides the picture for the coverage counter.
    frame();
    // The share of the picture covered, to compare with the device's frame.
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    // Read as BGRA, so the test ignores alpha as in the device benchmark.
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    state.counters["covered"] =
        double(std::count_if(px.begin(), px.end(), [](uint32_t c) { return (c & 0xFFFFFF) != 0; })) /
        double(px.size());
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    scene.terrain.Unload();
}
BENCHMARK(BM_TerrainDrawPlainGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

} // namespace

BENCHMARK_MAIN();
