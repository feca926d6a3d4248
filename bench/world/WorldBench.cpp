// The world frame with a crowd, offscreen on OpenGL at 1280 x 1024, both sides drawing the same
// scene: the sky (the dome and its two cloud layers), the bench field with the sample zone's three
// terrain layers and the sea behind the crowd's meadow, 100 characters of all sixteen sample sets
// in different motions and, in the runs compared with BM_PlainGLCharacters, 200 sample monsters
// walking, attacking and dying behind them.
// BM_WorldFrame and friends: the world's update and render as in the game with WATER off (the
// environment set up as the world's is: sky dome, clouds and sea frames; the terrain in one pass
// unless the layer passes are asked for).
// BM_PlainGLCharacters and friends: plain OpenGL as the reference, from the same sample files: the
// sky dome and the cloud quads with the same textures and blending, the terrain block in one draw
// by a minimal program combining the layers' detail textures, alpha maps and light map, the sea
// quad with its frames and alpha, the same 100 x 6 part meshes and the monsters' meshes in the
// same poses (sampled by the same animation code): one static vertex buffer per mesh, a minimal
// skinning shader with the palette as a uniform array, one draw per part, textures of the same
// colours. Set CLIENT_BENCH_FRAMES to a folder to have each run save its first frame there as a
// BMP, to look at what both sides draw.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/BenchSmoke.h"
#include "bench/PlainGL.h"
#include "bench/world/PlainWorldEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "actors/CMonster.h"
#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "actors/CharacterRender.h"
#include "actors/models/C3DCMesh.h"
#include "actors/models/CAnimation.h"
#include "actors/models/CMonsterData.h"
#include "engine/SAIndex.h"
#include "engine/SCamera.h"
#include "engine/SGraphic.h"
#include "gamedata/CPlayerData.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/TerrainKit.h"
#include "tests/world/DressedCharacterKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/ArchiveWriter.h"
#include "tools/mkdata/BenchFieldWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/CharacterWorldLink.h"
#include "world/WorldRender.h"
#include "world/WorldUpdate.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 1024;
constexpr int kCrowd = 100;
constexpr int kColumns = 10;
constexpr float kSpacing = 1.6f;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kFieldHeight = mkdata::kBenchFieldHeight;
const uint32_t kMotions[4] = {0, 1, 2, 6}; // stand, walk, run, swim

// The sea field of the water runs: the bench field's ground up to a shore behind the crowd, then
// sea floor under the water plane (y = 0) out to the horizon the camera sees.
constexpr const char* kSeaFieldStem = "91";
constexpr float kShoreZ = 518.0f;
constexpr float kSeaFloor = -3.0f;

void WriteSeaField(mkdata::DataFolder& folder)
{
    std::vector<mkdata::TerrainLayer> layers = mkdata::SampleTerrainLayers();
    layers.resize(size_t(mkdata::kSampleZoneLayers));
    const mkdata::TerrainField field{
        kSeaFieldStem,
        1024,
        [](int32_t, int32_t z) // sample z lies at world z 2 x z
        { return mkdata::TerrainRawHeight(float(2 * z) < kShoreZ ? kFieldHeight : kSeaFloor); },
        [](int32_t x, int32_t z) { return mkdata::LayerBands(x, z, mkdata::kSampleZoneLayers); },
        layers,
        "sea01.wtr"};
    mkdata::AddFieldWithBlockMaps(folder, field);
}

// A working folder with the sample models, written once.
bool EnterDataFolder()
{
    static const std::filesystem::path root = []
    {
        auto path = std::filesystem::temp_directory_path() /
                    ("world-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        mkdata::WriteTerrain(folder); // the detail textures and the sea the fields name
        mkdata::WriteSky(folder);
        mkdata::WriteBenchField(folder);
        mkdata::WriteShadowImages(folder); // the round shadow and the sphere map
        WriteSeaField(folder);
        std::string error;
        if (!folder.Write(path, mkdata::IndexLayout::Wide64, &error))
            return std::filesystem::path();
        return path;
    }();
    if (root.empty())
        return false;
    std::filesystem::current_path(root);
    return SALoadIndex();
}

glm::vec3 PlaceOf(int i)
{
    const float x = 500.0f + float(i % kColumns - kColumns / 2) * kSpacing;
    const float z = 500.0f + float(i / kColumns) * kSpacing;
    return {x, kFieldHeight + CCharacter::ReferenceHeight, z};
}

// Behind the crowd looking over it as the game's camera looks past the player: the meadow, the
// shore and the sea beyond, and the sky above the horizon in the top third of the frame.
void AimCamera(SCamera& camera)
{
    camera.eye = Vec3(500.0f, kFieldHeight + 6.0f, 500.0f - 12.0f);
    camera.target = Vec3(500.0f, kFieldHeight + 1.5f, 500.0f + 12.0f);
    camera.up = Vec3(0, 1, 0);
    camera.SetPerspective(FieldOfView, float(kWidth) / kHeight, 0.1f, 400.0f);
}

// The crowd in the world's character table, each dressed from its set with a motion of its own.
bool FillCrowd(CWorldMgr& world)
{
    for (int i = 0; i < kCrowd; ++i)
    {
        auto c = std::make_unique<CCharacter>();
        c->Id = uint32_t(1000 + i);
        const glm::vec3 p = PlaceOf(i);
        c->Position[0] = p.x;
        c->Position[1] = p.y;
        c->Position[2] = p.z;
        if (!worldkit::Dress(*c, i % 16))
            return false;
        c->Faction = uint8_t(i % 2);
        CCharacter* added = world.AddCharacter(std::move(c));
        if (!added)
            return false;
        added->Motion = kMotions[i % 4];
        added->MotionChangePending = 0;
        added->AnimTime = float(i % 17);
        added->Visible = 1;
    }
    return true;
}

// The motion clock of every character: 30 frames a second, wrapping at the end of the motion
// (the characters' own update does not advance it yet).
void StepCrowd(CWorldMgr& world)
{
    CMap<uint32_t, CCharacter>& table = world.Characters();
    for (table.First(); !table.AtEnd(); table.Next())
    {
        CCharacter* c = table.Current();
        CAnimation* a = c && c->Actions ? c->Actions->GetAnimation(int32_t(c->Motion)) : nullptr;
        if (!a || a->frameCount <= 0)
            continue;
        c->AnimTime += FrameElapsed * 30.0f;
        while (c->AnimTime >= float(a->frameCount))
            c->AnimTime -= float(a->frameCount);
    }
}

// The monsters: 20 x 10 a unit apart behind the crowd, of the sample records whose size classes keep them
// under two units (0, 1, 2, 3 and 6), a third each walking to and fro, attacking and dying.
constexpr int kMonsters = 200;
constexpr int kMonsterColumns = 20;
constexpr float kMonsterSpacing = 1.0f;
constexpr int32_t kMonsterRecords[5] = {0, 1, 2, 3, 6};
enum class MonsterRole
{
    Walking,
    Attacking,
    Dying
};

MonsterRole RoleOf(int i)
{
    return MonsterRole(i % 3);
}

glm::vec3 MonsterPlaceOf(int i)
{
    const float x = 500.0f + float(i % kMonsterColumns - kMonsterColumns / 2) * kMonsterSpacing;
    const float z =
        501.0f + float(kCrowd / kColumns) * kSpacing + float(i / kMonsterColumns) * kMonsterSpacing;
    return {x, kFieldHeight, z};
}

// The sample monster table and model list the monsters read.
bool LoadMonsterData()
{
    if (!ThePlayerData)
        CreatePlayerData();
    const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
    if (!ThePlayerData->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(monsters.data()),
                                                    monsters.size()))
        return false;
    ThreadedLoading = 0; // the models load at once
    return MonsterModels.Load("data/Monster", "Monster.MON") == 1;
}

void FreeMonsterData()
{
    MonsterModels.models.clear();
    MonsterModels.count = 0;
    DestroyPlayerData();
    ThreadedLoading = 1;
}

std::unique_ptr<CMonster> MakeMonster(int i)
{
    auto m = std::make_unique<CMonster>();
    m->WorldId = uint32_t(5000 + i);
    const glm::vec3 p = MonsterPlaceOf(i);
    std::copy(&p.x, &p.x + 3, m->Position);
    std::copy(&p.x, &p.x + 3, m->PredictedPosition);
    m->SetMonster(kMonsterRecords[i % 5]); // 1 only when it made bone effects
    if (!m->Model() || !m->Model()->IsReady())
        return nullptr;
    m->DetailsRequested = 1; // no details requests from the bench
    m->Running = 0;
    m->AnimTime = float(i % 13);
    switch (RoleOf(i))
    {
    case MonsterRole::Walking:
        m->PredictedPosition[0] += i % 2 ? 3.0f : -3.0f;
        break;
    case MonsterRole::Attacking:
        m->Motion = CMonster::MotionAttack + uint32_t(i % 3);
        m->Action = CMonster::ActionAttacking;
        break;
    case MonsterRole::Dying:
        m->Dead = 1;
        m->Motion = CMonster::MotionDeath;
        m->Action = CMonster::ActionDead;
        break;
    }
    return m;
}

// Keeps the scene steady: walkers turn back at the end of their way, attackers strike again, and
// the dying hold their last frame without sinking out of view.
void KeepMonstersBusy(CMonster& m, int i)
{
    switch (RoleOf(i))
    {
    case MonsterRole::Walking:
        if (m.Action == CMonster::ActionIdle)
            m.PredictedPosition[0] = 2.0f * MonsterPlaceOf(i).x - m.PredictedPosition[0];
        break;
    case MonsterRole::Attacking:
        if (m.Action == CMonster::ActionIdle && m.SetMotion(CMonster::MotionAttack + uint32_t(i % 3)))
            m.Action = CMonster::ActionAttacking;
        break;
    case MonsterRole::Dying:
        m.DeathTime = 0.0f;
        break;
    }
}

bool FillMonsters(CWorldMgr& world)
{
    for (int i = 0; i < kMonsters; ++i)
    {
        std::unique_ptr<CMonster> m = MakeMonster(i);
        if (!m || !world.AddMonster(std::move(m)))
            return false;
    }
    return true;
}

void StepMonsters(CWorldMgr& world)
{
    for (int i = 0; i < kMonsters; ++i)
        if (CMonster* m = world.GetMonster(uint32_t(5000 + i)))
            KeepMonstersBusy(*m, i);
}

double CoveredShare(const std::vector<uint32_t>& px, uint32_t background)
{
    size_t n = 0;
    for (uint32_t c : px)
        n += (c & 0xFFFFFF) != (background & 0xFFFFFF);
    return double(n) / double(px.size());
}

// The sky and the sea as the world's environment makes them when the game enters the world.
bool SetUpEnvironment(CWorldMgr& world)
{
    // False without the effect table that snow and rain come from: the bench's weather is clear.
    world.Sky.Create();
    return !SkyDome.IsEmpty() && world.Sky.LoadTexture("sky.bmp", "clouds01.tga", "clouds02.tga") &&
           world.Sea.Create(1024.0f, 256.0f, 0x50FFFFFF, 100);
}

// With CLIENT_BENCH_FRAMES naming a folder, the frame (0xAARRGGBB, top row first) as
// <folder>/<name>.bmp.
void SaveFrame(const std::string& name, const std::vector<uint32_t>& px, uint32_t w, uint32_t h)
{
    const char* folder = std::getenv("CLIENT_BENCH_FRAMES");
    if (!folder || !*folder || px.size() != size_t(w) * h)
        return;
    std::ofstream(std::filesystem::path(folder) / (name + ".bmp"), std::ios::binary)
        << mkdata::EncodeBmp24(mkdata::Image{w, h, px});
}

// What a world-frame run varies.
struct FrameOptions
{
    bool layerPasses = false;
    bool software = false;  // no character programs: the processor skins every part
    int32_t glowLevel = -1; // -1: no glow object
    bool shadows = false;   // SHADOW on, the nearest characters within the projected-shadow range
    bool monsters = false;  // the 200 monsters behind the crowd
    int32_t water = -1;     // -1: the bench field; 0 and 1: the sea field, WATER off or on
};

std::string FrameName(const FrameOptions& o)
{
    return "world" + std::string(o.layerPasses ? "-layers" : "") + (o.software ? "-software" : "") +
           (o.glowLevel >= 0 ? "-glow" + std::to_string(o.glowLevel) : "") + (o.shadows ? "-shadows" : "") +
           (o.monsters ? "-monsters" : "") + (o.water >= 0 ? "-water" + std::to_string(o.water) : "");
}

// Characters whose shadows are projected in the shadow runs (the rest get round ones).
constexpr int kShadowCasters = 20;

// The first characters count as within 10 units of the player, the others as farther away.
void PlaceCastersNearThePlayer(CWorldMgr& world)
{
    CMap<uint32_t, CCharacter>& table = world.Characters();
    int i = 0;
    for (table.First(); !table.AtEnd(); table.Next(), ++i)
        if (CCharacter* c = table.Current())
            c->DistanceToOwn = i < kShadowCasters ? 5.0f : 50.0f;
}

void RunWorldFrame(benchmark::State& state, const FrameOptions& options)
{
    const testkit::ScopedNullSeams seams; // the program's routes, with nothing above the world
    if (!EnterDataFolder())
    {
        state.SkipWithError("sample models not written");
        return;
    }
    TheRenderer.settings.Reset();
    TheRenderer.settings.noVertexShader = options.software;
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    AspectRatio = float(kWidth) / kHeight;
    if (!TheRenderer.Create())
    {
        state.SkipWithError("renderer did not start");
        return;
    }
    CWorldMgr* world = CreateWorldMgr();
    CreateGameCamera();
    // The game camera itself, so that the world update decides visibility as in the game.
    SCamera& camera = *TheGameCamera;
    AimCamera(camera);
    TheRenderer.eye = camera.eye;
    TheRenderer.target = camera.target;
    STerrainRenderer::Get().PreferLayerPasses(options.layerPasses);
    if (!SetUpEnvironment(*world))
    {
        state.SkipWithError("sky or sea did not load");
        return;
    }
    if (!terrainkit::SetUpTerrain(&camera) ||
        !terrainkit::LoadField(options.water < 0 ? mkdata::kBenchFieldStem : kSeaFieldStem, world->Terrain,
                               &world->Sea))
    {
        state.SkipWithError("bench field did not load");
        return;
    }
    ScreenState = StateWorld;
    FrameElapsed = kFrameTime;
    const int32_t savedGlow = GlowLevel;
    if (options.glowLevel >= 0)
    {
        GlowLevel = options.glowLevel;
        TheGlow = std::make_unique<CGlow>();
        TheGlow->Init();
    }
    if (!FillCrowd(*world))
    {
        state.SkipWithError("sample sets did not load");
        return;
    }
    if (options.monsters && (!LoadMonsterData() || !FillMonsters(*world)))
    {
        state.SkipWithError("sample monsters did not load");
        return;
    }
    InstallCharacterWorld(); // the monsters' ground height, as in the game
    const bool savedShadows = ShadowsOn;
    ShadowsOn = options.shadows;
    // WATER as the options set it, the reflection the size of the screen ("TEXTURE" HIGH).
    const bool savedWater = WaterReflection;
    const int32_t savedTextureLevel = TextureLevel;
    WaterReflection = options.water > 0;
    TextureLevel = 2;
    if (WaterReflection && !world->Water.Init())
    {
        state.SkipWithError("water did not start");
        return;
    }
    // The round shadows of the farther characters need their texture as the base data loads it:
    // without it each one is an untextured white square.
    if (options.shadows &&
        (!TheProjectionShadow.CreateTarget() || !TheProjectionShadow.LoadMeshes(2) || !TheRoundShadow.Load()))
    {
        state.SkipWithError("shadow target, meshes or round shadow missing");
        return;
    }
    const uint32_t background = TheRenderer.clearColour;
    auto frame = [&]
    {
        UpdateGameWorld();
        // The clouds move as the world's update moves them around the player.
        const float at[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
        world->Sky.UpdateClouds(at);
        StepCrowd(*world);
        if (options.monsters)
            StepMonsters(*world);
        if (options.shadows)
            PlaceCastersNearThePlayer(*world);
        if (TheRenderer.BeginFrame())
        {
            RenderGameWorld();
            TheRenderer.EndFrame();
        }
        TheRenderer.Device()->Finish();
    };
    frame();
    if (TheRenderer.BeginFrame())
    {
        RenderGameWorld();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        state.counters["covered"] = CoveredShare(px, background);
        SaveFrame(FrameName(options), px, w, h);
        // What the terrain took: its layer count and whether the one-pass program drew them.
        state.counters["terrain layers"] = STerrainRenderer::Get().LayerCount();
        state.counters["one pass"] = STerrainRenderer::Get().IsOnePass();
        TheRenderer.EndFrame();
    }
    if (options.monsters)
    {
        int seen = 0;
        for (int i = 0; i < kMonsters; ++i)
            if (const CMonster* m = world->GetMonster(uint32_t(5000 + i)))
                seen += m->Visible;
        state.counters["monsters seen"] = seen;
    }
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    TheGlow.reset();
    GlowLevel = savedGlow;
    ShadowsOn = savedShadows;
    world->Water.ReleaseResources();
    WaterReflection = savedWater;
    TextureLevel = savedTextureLevel;
    TheProjectionShadow.FreeMeshes();
    TheProjectionShadow.ReleaseTarget();
    TheRoundShadow.Release();
    world->Terrain.Unload();
    world->Sky.ReleaseResources(); // the dome is shared: its buffers go before the device
    STerrainRenderer::Get().PreferLayerPasses(false);
    STerrainRenderer::Get().Init(8, 18000, 18000, 50000); // drop the buffers before their device
    RemoveCharacterWorld();
    DestroyGameCamera();
    DestroyWorldMgr();
    if (options.monsters)
        FreeMonsterData();
    CharacterModels().ClearAll();
    TheRenderer.Destroy();
    TheRenderer.settings.Reset();
    SAFreeIndex();
}
void BM_WorldFrame(benchmark::State& state)
{
    FrameOptions options;
    options.layerPasses = state.range(0) != 0;
    options.monsters = true;
    RunWorldFrame(state, options);
}

// The crowd through the character programs (hardware meshes, palettes in the constants).
void BM_WorldFrameShaders(benchmark::State& state)
{
    RunWorldFrame(state, FrameOptions{});
}
BENCHMARK(BM_WorldFrameShaders)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// The same crowd without a CVertexShader: every part skinned on the processor.
void BM_WorldFrameSoftware(benchmark::State& state)
{
    FrameOptions options;
    options.software = true;
    RunWorldFrame(state, options);
}
BENCHMARK(BM_WorldFrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// The frame with the glow at a level (0 captures without compositing, 2 the default).
void BM_WorldFrameGlow(benchmark::State& state)
{
    FrameOptions options;
    options.glowLevel = int32_t(state.range(0));
    RunWorldFrame(state, options);
}
BENCHMARK(BM_WorldFrameGlow)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(MeasureThreeSeconds);

// SHADOW on: 20 characters cast projected shadows, the other 80 round ones.
void BM_WorldFrameShadows(benchmark::State& state)
{
    FrameOptions options;
    options.shadows = true;
    RunWorldFrame(state, options);
}
BENCHMARK(BM_WorldFrameShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// The crowd by the sea: state.range(0) 1 with WATER on (the world drawn again, mirrored, into a
// screen-sized reflection, then the sea quad), 0 with it off.
void BM_WorldFrameWater(benchmark::State& state)
{
    FrameOptions options;
    options.water = int32_t(state.range(0));
    RunWorldFrame(state, options);
}
BENCHMARK(BM_WorldFrameWater)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(MeasureThreeSeconds);

// state.range(0): 0 the terrain in one pass, 1 the layer passes (the same picture, for comparison).
BENCHMARK(BM_WorldFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(MeasureThreeSeconds);

const char* kVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aWeight;
layout(location = 2) in uvec2 aBones;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec2 aUv;
uniform mat4 uBones[48];
uniform mat4 uWorld;
uniform mat4 uViewProj;
uniform vec4 uClip;
out vec2 vUv; out float vLight;
void main() {
    mat4 m = aWeight * uBones[aBones.x] + (1.0 - aWeight) * uBones[aBones.y];
    vec4 p = vec4(aPos, 1.0) * m * uWorld;
    gl_Position = p * uViewProj;
    gl_ClipDistance[0] = dot(p, uClip);
    vec3 n = normalize((vec4(aNormal, 0.0) * m * uWorld).xyz);
    vLight = 0.5 + 0.5 * max(dot(n, vec3(0.0, 1.0, 0.0)), 0.0);
    vUv = aUv;
})";
const char* kFs = R"(#version 450 core
in vec2 vUv; in float vLight; out vec4 oColour;
layout(binding = 0) uniform sampler2D uTexture;
void main() { vec4 t = texture(uTexture, vUv); oColour = vec4(t.rgb * vLight, t.a); })";

GLuint CheckerTexture(uint32_t argb)
{
    std::vector<uint32_t> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px[size_t(y * 8 + x)] = ((x / 4 + y / 4) % 2) ? (argb | 0x00404040u) : argb;
    GLuint t;
    glCreateTextures(GL_TEXTURE_2D, 1, &t);
    glTextureStorage2D(t, 4, GL_RGBA8, 8, 8);
    glTextureSubImage2D(t, 0, 0, 0, 8, 8, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    glGenerateTextureMipmap(t);
    glTextureParameteri(t, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTextureParameteri(t, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

struct MeshBuffers
{
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

MeshBuffers Upload(const C3DCMesh& mesh)
{
    MeshBuffers b;
    glCreateVertexArrays(1, &b.vao);
    glCreateBuffers(1, &b.vbo);
    glCreateBuffers(1, &b.ibo);
    glNamedBufferData(b.vbo, GLsizeiptr(mesh.vertices.size() * sizeof(SKIN_VERTEX)), mesh.vertices.data(),
                      GL_STATIC_DRAW);
    glNamedBufferData(b.ibo, GLsizeiptr(mesh.indices.size() * 2), mesh.indices.data(), GL_STATIC_DRAW);
    glVertexArrayVertexBuffer(b.vao, 0, b.vbo, 0, sizeof(SKIN_VERTEX));
    glVertexArrayElementBuffer(b.vao, b.ibo);
    const auto attrib = [&](GLuint a, GLint n, GLuint offset)
    {
        glEnableVertexArrayAttrib(b.vao, a);
        glVertexArrayAttribFormat(b.vao, a, n, GL_FLOAT, GL_FALSE, offset);
        glVertexArrayAttribBinding(b.vao, a, 0);
    };
    attrib(0, 3, 0);
    attrib(1, 1, 12);
    glEnableVertexArrayAttrib(b.vao, 2);
    glVertexArrayAttribIFormat(b.vao, 2, 2, GL_UNSIGNED_BYTE, 16);
    glVertexArrayAttribBinding(b.vao, 2, 0);
    attrib(3, 3, 20);
    attrib(4, 2, 32);
    b.indexCount = GLsizei(mesh.indexCount);
    return b;
}

// The shadow reference: the silhouette in black, then the ground patch darkened where the
// silhouette's texture, projected from the light, is set.
const char* kSilhouetteFs = R"(#version 450 core
in vec2 vUv; in float vLight; out vec4 oColour;
void main() { oColour = vec4(0.0, 0.0, 0.0, 1.0); })";
const char* kPatchVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uLight;
out vec4 vShadow;
void main() { gl_Position = vec4(aPos, 1.0) * uViewProj; vShadow = vec4(aPos, 1.0) * uLight; })";
const char* kPatchFs = R"(#version 450 core
in vec4 vShadow; out vec4 oColour;
layout(binding = 0) uniform sampler2D uShadow;
void main() { oColour = vec4(0.0, 0.0, 0.0, textureProj(uShadow, vShadow).a * (90.0 / 255.0)); })";

// The round shadows of the farther characters: textured squares at their feet, blended.
const char* kRoundVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() { gl_Position = vec4(aPos, 1.0) * uViewProj; vUv = aUv; })";
const char* kRoundFs = R"(#version 450 core
in vec2 vUv; out vec4 oColour;
layout(binding = 0) uniform sampler2D uSpot;
void main() { oColour = texture(uSpot, vUv); })";

// The round shadow's picture as the sample data has it: black, alpha 200 in the middle falling to
// 0 at the rim, 64 x 64.
GLuint RoundSpotTexture()
{
    constexpr int kSize = 64;
    std::vector<uint32_t> argb(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = (float(x) + 0.5f - 32.0f) / 32.0f, dy = (float(y) + 0.5f - 32.0f) / 32.0f;
            const float a = std::clamp(200.0f * (1.0f - std::sqrt(dx * dx + dy * dy)), 0.0f, 255.0f);
            argb[size_t(y) * kSize + size_t(x)] = uint32_t(a) << 24;
        }
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, kSize, kSize);
    glTextureSubImage2D(texture, 0, 0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// A 128 x 128 colour target for one silhouette at a time.
struct ShadowTarget
{
    GLuint texture = 0, framebuffer = 0;
    bool Create()
    {
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        glTextureStorage2D(texture, 1, GL_RGBA8, 128, 128);
        glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
        return glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

// The water reference: the sea quad at y = 0 with the reflection projected onto it, blended over
// the scene as the world's surface is.
const char* kSeaVs = R"(#version 450 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uReflect;
out vec4 vReflected;
void main() { gl_Position = vec4(aPos, 1.0) * uViewProj; vReflected = vec4(aPos, 1.0) * uReflect; })";
const char* kSeaFs = R"(#version 450 core
in vec4 vReflected; out vec4 oColour;
layout(binding = 0) uniform sampler2D uReflection;
void main() {
    vec3 tint = vec3(0x3F, 0x9E, 0x66) / 255.0;
    oColour = vec4(mix(tint, textureProj(uReflection, vReflected).rgb, 240.0 / 255.0), 114.0 / 255.0);
})";

// A screen-sized colour and depth target for the mirrored scene.
struct ReflectionTarget
{
    GLuint texture = 0, depth = 0, framebuffer = 0;
    bool Create()
    {
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        glTextureStorage2D(texture, 1, GL_RGBA8, kWidth, kHeight);
        glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glCreateRenderbuffers(1, &depth);
        glNamedRenderbufferStorage(depth, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
        glNamedFramebufferRenderbuffer(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

// What a reference run draws besides the sky, the terrain and (WATER off) the sea.
enum class PlainScene
{
    Characters, // the crowd and the monsters
    Shadows,    // the crowd with the casters' projected shadows
    Water       // the crowd by the sea: mirrored into a target, then the scene and the sea quad
};

// A monster of the reference: its model's meshes posed as the world poses them.
struct PlainMonster
{
    std::unique_ptr<CMonster> monster;
    float scale = 1.0f;
};

void RunPlainGL(benchmark::State& state, PlainScene scene)
{
    const testkit::ScopedNullSeams seams; // the fog's view range asks the world
    const bool shadows = scene == PlainScene::Shadows;
    const bool water = scene == PlainScene::Water;
    if (!EnterDataFolder())
    {
        state.SkipWithError("sample models not written");
        return;
    }
    // The same characters, dressed through the same tables; the device is only the recorder.
    TheRenderer.settings.Reset();
    TheRenderer.settings.recordingDevice = true;
    TheRenderer.Create();
    std::vector<std::unique_ptr<CCharacter>> crowd;
    for (int i = 0; i < kCrowd; ++i)
    {
        auto c = std::make_unique<CCharacter>();
        if (!worldkit::Dress(*c, i % 16))
        {
            state.SkipWithError("sample sets did not load");
            return;
        }
        c->Motion = kMotions[i % 4];
        c->AnimTime = float(i % 17);
        const glm::vec3 p = PlaceOf(i) - glm::vec3(0.0f, CCharacter::ReferenceHeight, 0.0f);
        std::copy(&p.x, &p.x + 3, c->Position);
        crowd.push_back(std::move(c));
    }
    // The monsters join the crowd in the run BM_WorldFrame is compared with, not in the shadow run.
    std::vector<PlainMonster> monsters;
    if (scene == PlainScene::Characters)
    {
        if (!LoadMonsterData())
        {
            state.SkipWithError("sample monsters did not load");
            return;
        }
        for (int i = 0; i < kMonsters; ++i)
        {
            PlainMonster m{MakeMonster(i)};
            if (!m.monster)
            {
                state.SkipWithError("sample monsters did not load");
                return;
            }
            m.scale = m.monster->SizeScale();
            monsters.push_back(std::move(m));
        }
    }
    SCamera camera;
    AimCamera(camera);
    camera.UpdateView();
    camera.ApplyProjection();
    const GfxMatrix viewProjection = MatrixMultiply(camera.view, camera.projection);
    // The camera mirrored at the water plane, as the world's reflection pass sets it.
    const GfxVector3 toTarget = camera.target - camera.eye;
    const GfxVector3 mirroredEye(camera.eye.x, -camera.eye.y, camera.eye.z);
    const GfxMatrix mirroredView = MatrixLookAtLH(
        mirroredEye, mirroredEye + Vec3Normalize(GfxVector3(toTarget.x, -toTarget.y, toTarget.z)), camera.up);
    const GfxMatrix mirroredViewProjection = MatrixMultiply(mirroredView, camera.projection);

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
    const GLint bonesAt = glGetUniformLocation(prog, "uBones");
    const GLint worldAt = glGetUniformLocation(prog, "uWorld");
    const GLint viewProjAt = glGetUniformLocation(prog, "uViewProj");
    const GLint clipAt = glGetUniformLocation(prog, "uClip");
    std::map<const C3DCMesh*, MeshBuffers> buffers;
    std::map<uint32_t, GLuint> textures;
    for (const auto& c : crowd)
        for (int part = 0; part < CCharacter::PartCount; ++part)
        {
            const C3DCMesh* mesh = c->PartMesh[part];
            if (mesh && !buffers.count(mesh))
                buffers[mesh] = Upload(*mesh);
            const uint32_t colour = 0xFF806040u + 0x101010u * uint32_t(part);
            if (!textures.count(colour))
                textures[colour] = CheckerTexture(colour);
        }
    for (const PlainMonster& m : monsters)
    {
        const CMonsterModel& model = *m.monster->Model();
        for (int32_t i = 0; i < model.meshCount && i < kMonsterMeshSlots; ++i)
            if (const C3DCMesh* mesh = model.meshes[i].get(); mesh && !buffers.count(mesh))
                buffers[mesh] = Upload(*mesh);
    }
    const GLuint monsterTexture = CheckerTexture(0xFF604020u);
    // The sky, the terrain and the sea, from the field the client side loads.
    bench::PlainWorldEnvironment environment;
    if (!environment.Load(water ? kSeaFieldStem : mkdata::kBenchFieldStem))
    {
        state.SkipWithError("sky, field or sea of the reference did not load");
        return;
    }
    glUseProgram(prog);
    // The fog the world render moves towards, in the sky's fog colour.
    const bench::PlainWorldEnvironment::Fog fog{GetViewRange(1), GetViewRange(2), TheRenderer.worldFogColour};
    // The sky's projection reaches as far as its dome and clouds (as CSky draws them).
    const GfxMatrix skyProjection =
        MatrixPerspectiveFovLH(FieldOfView, float(kWidth) / kHeight, 0.1f, 1000000.0f);
    const GfxMatrix skyViewProjection = MatrixMultiply(camera.view, skyProjection);
    const GfxMatrix mirroredSkyViewProjection = MatrixMultiply(mirroredView, skyProjection);

    // Shadows: the casters' shadow meshes, the target, the patch and the two programs.
    GLuint patchVao = 0, patchBuffer = 0;
    glCreateVertexArrays(1, &patchVao);
    glCreateBuffers(1, &patchBuffer);
    glNamedBufferData(patchBuffer, 4 * 3 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glVertexArrayVertexBuffer(patchVao, 0, patchBuffer, 0, 3 * sizeof(float));
    glEnableVertexArrayAttrib(patchVao, 0);
    glVertexArrayAttribFormat(patchVao, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(patchVao, 0, 0);
    ShadowTarget target;
    GLuint silhouetteProg = 0, patchProg = 0, roundProg = 0, roundTexture = 0, roundVao = 0, roundBuffer = 0;
    std::vector<float> roundQuads; // two triangles a character: x, y, z, u, v each
    std::vector<const C3DCMesh*> casterMeshes;
    if (shadows)
    {
        if (!TheProjectionShadow.LoadMeshes(2) || !target.Create() ||
            !(silhouetteProg = bench::LinkProgram(kVs, kSilhouetteFs)) ||
            !(patchProg = bench::LinkProgram(kPatchVs, kPatchFs)) ||
            !(roundProg = bench::LinkProgram(kRoundVs, kRoundFs)))
        {
            state.SkipWithError("shadow reference not ready");
            return;
        }
        roundTexture = RoundSpotTexture();
        roundQuads.resize(crowd.size() * 6 * 5);
        glCreateVertexArrays(1, &roundVao);
        glCreateBuffers(1, &roundBuffer);
        glNamedBufferData(roundBuffer, GLsizeiptr(roundQuads.size() * sizeof(float)), nullptr,
                          GL_DYNAMIC_DRAW);
        glVertexArrayVertexBuffer(roundVao, 0, roundBuffer, 0, 5 * sizeof(float));
        for (GLuint a : {0u, 1u})
        {
            glEnableVertexArrayAttrib(roundVao, a);
            glVertexArrayAttribFormat(roundVao, a, a == 0 ? 3 : 2, GL_FLOAT, GL_FALSE, a == 0 ? 0 : 12);
            glVertexArrayAttribBinding(roundVao, a, 0);
        }
        for (int i = 0; i < kShadowCasters; ++i)
        {
            const C3DCMesh* mesh = TheProjectionShadow.GetMesh(crowd[size_t(i)]->GetSetCode());
            casterMeshes.push_back(mesh);
            if (mesh && !buffers.count(mesh))
                buffers[mesh] = Upload(*mesh);
        }
    }
    const GfxMatrix bias =
        MatrixMultiply(MatrixScaling(0.5f, 0.5f, 1.0f), MatrixTranslation(0.5f, 0.5f, 0.0f));
    const auto castShadow = [&](const CCharacter& c, const CAnimation& pose, const C3DCMesh& mesh)
    {
        TheRenderer.shadowFocus = GfxVector3(c.Position[0], c.Position[1], c.Position[2]);
        GfxMatrix light;
        TheProjectionShadow.GetLightMatrix(light);
        const GfxMatrix lightViewProj =
            MatrixMultiply(TheProjectionShadow.lightView, CProjectionShadow::LightProjection(0.05f, 0.06f));
        glUseProgram(silhouetteProg);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, 128, 128);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const GfxMatrix world = CharacterWorldMatrix(c);
        glUniformMatrix4fv(glGetUniformLocation(silhouetteProg, "uWorld"), 1, GL_TRUE, &world[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(silhouetteProg, "uViewProj"), 1, GL_TRUE,
                           &lightViewProj[0][0]);
        std::vector<GfxMatrix> bones(48, GfxMatrix(1.0f));
        const int32_t n = std::min<int32_t>(mesh.boneCount, std::min(pose.boneCount, 48));
        for (int32_t b = 0; b < n; ++b)
            bones[size_t(b)] = MatrixMultiply(mesh.boneOffsets[size_t(b)], pose.bones[size_t(b)].pose);
        glUniformMatrix4fv(glGetUniformLocation(silhouetteProg, "uBones"), n, GL_TRUE, &bones[0][0][0]);
        const MeshBuffers& b = buffers[&mesh];
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr);
        // The terrain patch the world draws under a shadow: 24 x 24 units from the 8-unit grid
        // line before the one below the feet, with the silhouette projected on it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(patchProg);
        const GfxMatrix textureMatrix = MatrixMultiply(lightViewProj, bias);
        glUniformMatrix4fv(glGetUniformLocation(patchProg, "uViewProj"), 1, GL_TRUE, &viewProjection[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(patchProg, "uLight"), 1, GL_TRUE, &textureMatrix[0][0]);
        glBindTextureUnit(0, target.texture);
        const float x = 8.0f * std::floor(c.Position[0] / 8.0f) - 8.0f, y = kFieldHeight + 0.01f,
                    z = 8.0f * std::floor(c.Position[2] / 8.0f) - 8.0f;
        const float patch[4][3] = {{x, y, z}, {x + 24, y, z}, {x, y, z + 24}, {x + 24, y, z + 24}};
        glNamedBufferSubData(patchBuffer, 0, sizeof patch, patch);
        glBindVertexArray(patchVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
        glUseProgram(prog);
    };

    // The farther characters' round shadows in one draw: squares of side 0.6 floating 0.05 above
    // the flat field, as the world draws them one by one.
    const auto drawRoundShadows = [&](const GfxMatrix& view)
    {
        size_t n = 0;
        for (size_t i = size_t(kShadowCasters); i < crowd.size(); ++i)
        {
            const float x = crowd[i]->Position[0], y = kFieldHeight + 0.05f, z = crowd[i]->Position[2];
            const float corners[6][5] = {{x - 0.3f, y, z + 0.3f, 0, 0}, {x + 0.3f, y, z + 0.3f, 1, 0},
                                         {x - 0.3f, y, z - 0.3f, 0, 1}, {x + 0.3f, y, z + 0.3f, 1, 0},
                                         {x + 0.3f, y, z - 0.3f, 1, 1}, {x - 0.3f, y, z - 0.3f, 0, 1}};
            std::copy(&corners[0][0], &corners[0][0] + 30, roundQuads.begin() + std::ptrdiff_t(n * 30));
            ++n;
        }
        glNamedBufferSubData(roundBuffer, 0, GLsizeiptr(n * 30 * sizeof(float)), roundQuads.data());
        glUseProgram(roundProg);
        glUniformMatrix4fv(glGetUniformLocation(roundProg, "uViewProj"), 1, GL_TRUE, &view[0][0]);
        glBindTextureUnit(0, roundTexture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glBindVertexArray(roundVao);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(n * 6));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUseProgram(prog);
    };

    std::vector<GfxMatrix> palette(48, GfxMatrix(1.0f));
    // One draw of a mesh skinned by the pose's palette.
    const auto drawSkinned = [&](const C3DCMesh& mesh, const CAnimation& pose)
    {
        const int32_t bones = std::min<int32_t>(mesh.boneCount, std::min(pose.boneCount, 48));
        for (int32_t b = 0; b < bones; ++b)
            palette[size_t(b)] = MatrixMultiply(mesh.boneOffsets[size_t(b)], pose.bones[size_t(b)].pose);
        glUniformMatrix4fv(bonesAt, bones, GL_TRUE, &palette[0][0][0]);
        const MeshBuffers& b = buffers[&mesh];
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr);
    };
    // The sea: its quad at y = 0 beyond the shore, its program and the reflection target.
    ReflectionTarget reflection;
    GLuint seaProg = 0, seaVao = 0, seaBuffer = 0;
    if (water)
    {
        if (!reflection.Create() || !(seaProg = bench::LinkProgram(kSeaVs, kSeaFs)))
        {
            state.SkipWithError("water reference not ready");
            return;
        }
        const float sea[4][3] = {{0, 0, kShoreZ}, {1024, 0, kShoreZ}, {0, 0, 1024}, {1024, 0, 1024}};
        glCreateVertexArrays(1, &seaVao);
        glCreateBuffers(1, &seaBuffer);
        glNamedBufferData(seaBuffer, sizeof sea, sea, GL_STATIC_DRAW);
        glVertexArrayVertexBuffer(seaVao, 0, seaBuffer, 0, 3 * sizeof(float));
        glEnableVertexArrayAttrib(seaVao, 0);
        glVertexArrayAttribFormat(seaVao, 0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(seaVao, 0, 0);
        const GfxMatrix reflect = MatrixMultiply(mirroredViewProjection, bias);
        glUniformMatrix4fv(glGetUniformLocation(seaProg, "uViewProj"), 1, GL_TRUE, &viewProjection[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(seaProg, "uReflect"), 1, GL_TRUE, &reflect[0][0]);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glViewport(0, 0, kWidth, kHeight);
    glUseProgram(prog);
    FrameElapsed = kFrameTime;
    // The scene from one view; the main pass (`advance`) moves the clocks and casts the shadows.
    const GfxVector3 eye = camera.eye;
    const auto drawScene = [&](const GfxMatrix& view, const GfxMatrix& skyView, bool mirrored)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        environment.DrawSky(skyView);
        const float keepAll[4] = {0, 0, 0, 1}, aboveWater[4] = {0, 1, 0, 0};
        environment.DrawTerrain(view, mirrored ? mirroredEye : eye, mirrored ? aboveWater : keepAll, fog);
        glUseProgram(prog);
        glUniformMatrix4fv(viewProjAt, 1, GL_TRUE, &view[0][0]);
        glUniform4fv(clipAt, 1, mirrored ? aboveWater : keepAll);
        const bool advance = !mirrored;
        for (const auto& c : crowd)
        {
            CAnimation* pose = c->Actions->GetAnimation(int32_t(c->Motion));
            if (!pose)
                continue;
            c->AnimTime += advance ? FrameElapsed * 30.0f : 0.0f;
            while (c->AnimTime >= float(pose->frameCount))
                c->AnimTime -= float(pose->frameCount);
            pose->SamplePose(c->AnimTime);
            const GfxMatrix world = CharacterWorldMatrix(*c);
            glUniformMatrix4fv(worldAt, 1, GL_TRUE, &world[0][0]);
            for (int part = 0; part < CCharacter::PartCount; ++part)
            {
                const C3DCMesh* mesh = c->PartMesh[part];
                if (!mesh)
                    continue;
                glBindTextureUnit(0, textures[0xFF806040u + 0x101010u * uint32_t(part)]);
                drawSkinned(*mesh, *pose);
            }
            const size_t index = size_t(&c - crowd.data());
            if (advance && index < casterMeshes.size() && casterMeshes[index])
                castShadow(*c, *pose, *casterMeshes[index]);
        }
        if (shadows && !mirrored)
            drawRoundShadows(view);
        glBindTextureUnit(0, monsterTexture);
        for (PlainMonster& m : monsters)
        {
            CMonster& mob = *m.monster;
            CMonsterModel& model = *mob.Model();
            CAnimation* pose = model.GetAnimation(int32_t(mob.Motion));
            if (!pose || pose->frameCount <= 0)
                continue;
            // Death holds its last frame; the other motions loop at 30 frames a second.
            mob.AnimTime += advance ? FrameElapsed * 30.0f : 0.0f;
            if (mob.Motion == CMonster::MotionDeath)
                mob.AnimTime = std::min(mob.AnimTime, float(pose->frameCount));
            while (mob.AnimTime >= float(pose->frameCount) && mob.Motion != CMonster::MotionDeath)
                mob.AnimTime -= float(pose->frameCount);
            pose->SamplePose(mob.AnimTime);
            const GfxMatrix world =
                MatrixMultiply(MatrixScaling(m.scale, m.scale, m.scale),
                               MatrixTranslation(mob.Position[0], mob.Position[1], mob.Position[2]));
            glUniformMatrix4fv(worldAt, 1, GL_TRUE, &world[0][0]);
            for (int32_t i = 0; i < model.meshCount && i < kMonsterMeshSlots; ++i)
                if (const C3DCMesh* mesh = model.meshes[i].get())
                    drawSkinned(*mesh, *pose);
        }
        // With WATER off the sea's frames; with it on, the reflection below.
        if (!water)
            environment.DrawSea(view, eye);
    };
    auto frame = [&]
    {
        if (water)
        {
            // The mirrored scene above the water plane into the target.
            glBindFramebuffer(GL_FRAMEBUFFER, reflection.framebuffer);
            glEnable(GL_CLIP_DISTANCE0);
            drawScene(mirroredViewProjection, mirroredSkyViewProjection, true);
            glDisable(GL_CLIP_DISTANCE0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        environment.Advance(eye, FrameElapsed);
        drawScene(viewProjection, skyViewProjection, false);
        if (water)
        {
            glUseProgram(seaProg);
            glBindTextureUnit(0, reflection.texture);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(seaVao);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisable(GL_BLEND);
            glUseProgram(prog);
        }
        glFinish();
    };
    frame();
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    state.counters["covered"] = CoveredShare(px, 0xFF000000u);
    for (uint32_t y = 0; y < kHeight / 2; ++y) // bottom row first from OpenGL
        std::swap_ranges(px.begin() + std::ptrdiff_t(y * kWidth),
                         px.begin() + std::ptrdiff_t((y + 1) * kWidth),
                         px.begin() + std::ptrdiff_t((kHeight - 1 - y) * kWidth));
    SaveFrame("plain-" + std::to_string(int(scene)) +
                  (scene == PlainScene::Characters ? "-characters"
                   : shadows                       ? "-shadows"
                                                   : "-water"),
              px, kWidth, kHeight);
    for (auto _ : state)
    {
        frame();
        window.Swap();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    crowd.clear();
    if (scene == PlainScene::Characters)
    {
        monsters.clear();
        FreeMonsterData();
    }
    TheProjectionShadow.FreeMeshes();
    CharacterModels().ClearAll();
    TheRenderer.Destroy();
    TheRenderer.settings.Reset();
    SAFreeIndex();
}

void BM_PlainGLCharacters(benchmark::State& state)
{
    RunPlainGL(state, PlainScene::Characters);
}
BENCHMARK(BM_PlainGLCharacters)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// The same crowd with the 20 casters' silhouettes drawn into a 128 x 128 target each and
// projected onto a ground patch under them, and the other 80 on round shadows.
void BM_PlainGLShadows(benchmark::State& state)
{
    RunPlainGL(state, PlainScene::Shadows);
}
BENCHMARK(BM_PlainGLShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

// The reference of BM_WorldFrameWater/1: the sky, the sea field's terrain and the crowd drawn
// mirrored at the water plane, clipped to y >= 0, into a screen-sized target, then from the camera,
// then the sea quad with that target projected onto it.
void BM_PlainGLWater(benchmark::State& state)
{
    RunPlainGL(state, PlainScene::Water);
}
BENCHMARK(BM_PlainGLWater)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

} // namespace

BENCHMARK_MAIN();
