// The overhead labels of a crowd, offscreen on OpenGL at 1280 x 1024. BM_OverheadLabels: 200
// characters in view, each with its name, guild line, party mark, kill-rank cell and a speech
// balloon, drawn by the world's label step (CWorldMgr::RenderLabels) frame after frame; no label
// texture may be made again once the first frame made them (counted, an error otherwise).
// BM_PlainGLLabels: the same quads (textures of the same sizes, the balloon boxes untextured)
// drawn by plain OpenGL, one draw each, as the reference. Compare the two frame rates.
//
// The reference draws with OpenGL directly by design, so this file includes SDL and OpenGL.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/BenchSmoke.h"
#include "bench/PlainGL.h"
#include "bench/SampleDataFolder.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tools/mkdata/Writers.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"

namespace
{

constexpr int kWidth = 1280, kHeight = 1024;
constexpr int kCrowd = 200, kColumns = 20;
const GfxVector3 kEye(0, 0, -40);

// The sizes of the label textures the first benchmark made, for the reference to draw alike
// (names, guild lines, balloon texts in turn); typical sizes when it did not run.
std::vector<std::pair<int, int>> LabelSizes;

void PlaceCrowd(CWorldMgr& world)
{
    for (int i = 0; i < kCrowd; ++i)
    {
        auto c = std::make_unique<CCharacter>();
        c->Id = uint32_t(100 + i);
        c->Position[0] = float(i % kColumns) * 2.2f - 20.9f;
        c->Position[1] = float(i / kColumns) * 1.6f - 9.0f;
        c->Visible = 1;
        c->SetName("Walker" + std::to_string(i));
        c->GuildName = i % 2 ? "Wardens" : "Raiders of the Pass";
        c->KillCount = uint32_t(i * 5000);
        c->PartyMark = uint8_t(i % 3);
        CCharacter* added = world.AddCharacter(std::move(c));
        if (added)
            added->SetChat(i % 2 ? "Hello there!" : "Follow me to the river");
    }
}

void BM_OverheadLabels(benchmark::State& state)
{
    bench::SampleDataFolder icons("labels", mkdata::WriteScreenImages);
    TheRenderer.settings.Reset();
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    if (!TheRenderer.Create())
    {
        state.SkipWithError("renderer did not start");
        return;
    }
    DestroyWorldMgr();
    // The player data first, as the program makes them: the labels read the own faction.
    CreatePlayerData();
    CWorldMgr* world = CreateWorldMgr();
    CreateGameCamera(); // the update culls against its frustum
    world->PartyMemberIcon.Load("data/interface", "party_member.tga", 16.0f, 16.0f);
    world->PartyLeaderIcon.Load("data/interface", "party_jang.tga", 16.0f, 16.0f);
    world->GradeIcons.Load("data/interface", "grade2.tga", 64.0f, 512.0f);
    ShowMyName = ShowUserNames = ShowInterface = TalkBalloon = true;
    FrameElapsed = 0.0f; // the balloons stay
    PlaceCrowd(*world);
    auto frame = [&]
    {
        TheRenderer.BeginFrame();
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(kEye, {0, 0, 0}, {0, 1, 0});
        TheRenderer.SetProjectionEx(float(kWidth), float(kHeight), FieldOfView, 0.1f, 400.0f);
        TheRenderer.Begin2D();
        world->RenderLabels(false);
        TheRenderer.EndFrame();
        TheRenderer.Device()->Finish();
    };
    frame();
    LabelSizes.clear();
    for (world->Characters().First(); !world->Characters().AtEnd(); world->Characters().Next())
        if (CCharacter* c = world->Characters().Current())
            for (const TextTexture* t : {c->NameTexture.Texture.get(), c->GuildTexture.Texture.get(),
                                         c->Chat ? &c->Chat->Text : nullptr})
                if (t)
                    LabelSizes.emplace_back(t->width, t->height);
    const uint32_t madeBefore = TheRenderer.textTextureBuilder->Made();
    for (auto _ : state)
        frame();
    const uint32_t rebuilt = TheRenderer.textTextureBuilder->Made() - madeBefore;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["textures_rebuilt"] = double(rebuilt);
    state.counters["label_textures"] = double(LabelSizes.size());
    if (rebuilt)
        state.SkipWithError("label textures were made again between frames");
    DestroyGameCamera();
    DestroyWorldMgr();
    DestroyPlayerData();
    TheRenderer.Destroy();
    TheRenderer.settings.Reset();
}
BENCHMARK(BM_OverheadLabels)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

const char* kLabelVs = R"(#version 450 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
out vec4 vColour;
out vec2 vUv;
void main() { gl_Position = vec4(aPos.x / 640.0 - 1.0, 1.0 - aPos.y / 512.0, 0.5, 1.0); vColour = aColour; vUv = aUv; })";
const char* kLabelFs = R"(#version 450 core
in vec4 vColour; in vec2 vUv; out vec4 oColour;
uniform sampler2D uLabel;
uniform int uTextured;
void main() { oColour = uTextured != 0 ? texture(uLabel, vUv) * vColour : vColour; })";

struct LabelVertex
{
    float x, y;
    uint32_t colour;
    float u, v;
};

struct LabelQuad
{
    GLuint texture; // 0: the untextured balloon box
    float x, y, w, h;
    uint32_t colour;
};

GLuint LabelTexture(int w, int h)
{
    std::vector<uint32_t> texels(size_t(w) * size_t(h));
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = (i * 7) % 5 ? 0x00000000u : 0xFFFFFFFFu; // glyph-like coverage on a clear ground
    GLuint t = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &t);
    glTextureStorage2D(t, 1, GL_RGBA8, w, h);
    glTextureSubImage2D(t, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTextureParameteri(t, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(t, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

void BM_PlainGLLabels(benchmark::State& state)
{
    bench::PlainGLWindow window(kWidth, kHeight);
    if (!window.Ready())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLuint prog = bench::LinkProgram(kLabelVs, kLabelFs);
    if (!prog)
    {
        state.SkipWithError("reference shaders did not link");
        return;
    }
    std::vector<std::pair<int, int>> sizes = LabelSizes;
    for (int i = 0; sizes.empty() && i < kCrowd; ++i)
        sizes.insert(sizes.end(), {{60, 15}, {70, 15}, {110, 15}});
    std::vector<GLuint> textures;
    for (const auto& [w, h] : sizes)
        textures.push_back(LabelTexture(w, h));
    const GLuint icon = LabelTexture(16, 16), sheet = LabelTexture(16, 128);
    // Per character: balloon box and text, party mark, name, kill-rank cell, guild line.
    std::vector<LabelQuad> quads;
    for (size_t i = 0; i + 2 < textures.size(); i += 3)
    {
        const float x = float((i / 3) % kColumns) * 64.0f + 32.0f,
                    y = float((i / 3) / kColumns) * 50.0f + 30.0f;
        const auto [nameW, nameH] = sizes[i];
        const auto [guildW, guildH] = sizes[i + 1];
        const auto [chatW, chatH] = sizes[i + 2];
        quads.push_back({0, x - float(chatW) / 2 - 10.5f, y - 60.5f, float(chatW + 20), 30.0f, 0x80484848u});
        quads.push_back(
            {textures[i + 2], x - float(chatW) / 2, y - 50.0f, float(chatW), float(chatH), 0xFFFFFFFFu});
        quads.push_back({icon, x - float(nameW) / 2 - 17.0f, y - 3.0f, 16.0f, 16.0f, 0xFFFFFFFFu});
        quads.push_back({textures[i], x - float(nameW) / 2, y, float(nameW), float(nameH), 0xFFFFFFFFu});
        quads.push_back({sheet, x + float(nameW) / 2 + 1.0f, y - 3.0f, 32.0f, 32.0f, 0xFFFFFFFFu});
        quads.push_back(
            {textures[i + 1], x - float(guildW) / 2, y - 15.0f, float(guildW), float(guildH), 0xFFE4E4E4u});
    }
    std::vector<LabelVertex> verts;
    for (const LabelQuad& q : quads)
        for (const LabelVertex& v :
             {LabelVertex{q.x, q.y, q.colour, 0, 0}, LabelVertex{q.x + q.w, q.y, q.colour, 1, 0},
              LabelVertex{q.x, q.y + q.h, q.colour, 0, 1}, LabelVertex{q.x + q.w, q.y + q.h, q.colour, 1, 1}})
            verts.push_back(v);
    GLuint vbo = 0;
    GLuint vao = bench::ColouredVertexArray(2, sizeof(LabelVertex), vbo);
    const GLint textured = glGetUniformLocation(prog, "uTextured");
    glUniform1i(glGetUniformLocation(prog, "uLabel"), 0);
    glViewport(0, 0, kWidth, kHeight);
    auto frame = [&]
    {
        glNamedBufferData(vbo, GLsizeiptr(verts.size() * sizeof(LabelVertex)), verts.data(), GL_STREAM_DRAW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (size_t q = 0; q < quads.size(); ++q)
        {
            glUniform1i(textured, quads[q].texture ? 1 : 0);
            glBindTextureUnit(0, quads[q].texture);
            glDrawArrays(GL_TRIANGLE_STRIP, GLint(q * 4), 4);
        }
        window.Swap();
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quads"] = double(quads.size());
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    glDeleteTextures(1, &icon);
    glDeleteTextures(1, &sheet);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}
BENCHMARK(BM_PlainGLLabels)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

} // namespace

BENCHMARK_MAIN();
