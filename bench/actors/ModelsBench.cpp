// BM_SkinSoftware: 10,000 two-bone vertices skinned into the renderer's shared buffer, against
// BM_SkinSoftwareGlm: the same arithmetic (blend the two bone matrices, transform position and
// normal) written with GLM's matrices and vectors. BM_SamplePose: the 32-bone sample walk.
// BM_LoadCharacterSets: the sixteen action lists of the sample data, inline and threaded.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAniListData.h"
#include "actors/models/CAnimation.h"
#include "bench/BenchSmoke.h"
#include "engine/SAIndex.h"
#include "render/CRenderer.h"
#include "shell/LaunchOptions.h"
#include "tools/mkdata/ActorModelWriter.h"

namespace
{

constexpr int kVertices = 10000;

// The sample data in a folder of its own, the working folder while it lives, and the renderer on
// the recording backend.
class World
{
public:
    World()
    {
        m_old = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() /
                ("bench-models-" + std::to_string(std::random_device()()));
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        folder.Write(m_dir, mkdata::IndexLayout::Wide64, &error);
        std::filesystem::current_path(m_dir);
        SALoadIndex();
        TheRenderer.settings.recordingDevice = true;
        TheRenderer.Create();
    }
    ~World()
    {
        TheRenderer.Destroy();
        SAFreeIndex();
        std::filesystem::current_path(m_old);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    std::filesystem::path m_old, m_dir;
};

World& TheWorld()
{
    static World world;
    return world;
}

// A mesh of kVertices vertices over the 32 bones, each following two of them.
mkdata::SkinMeshSource BigMesh()
{
    mkdata::SkinMeshSource m;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int b = 0; b < 32; ++b)
        m.boneOffsets.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, u(rng), u(rng), u(rng), 1});
    for (int i = 0; i < kVertices; ++i)
    {
        mkdata::SkinVertexSource v;
        v.x = u(rng), v.y = u(rng) + 1.0f, v.z = u(rng);
        v.nx = 0, v.ny = 0.6f, v.nz = 0.8f;
        v.weight = 0.5f + 0.5f * u(rng);
        v.firstBone = uint8_t(i % 32);
        v.secondBone = uint8_t((i * 7 + 3) % 32);
        m.vertices.push_back(v);
    }
    m.indices = {0, 1, 2};
    return m;
}

CAnimation& Walk()
{
    static CAnimation walk;
    if (!walk.loaded)
        walk.LoadFrom("data/Character/Human/ANI", "walk.ANI");
    return walk;
}

void BM_SkinSoftware(benchmark::State& state)
{
    TheWorld();
    const std::string bytes = mkdata::Encode3dc(BigMesh());
    C3DCMesh mesh;
    mesh.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    CAnimation& walk = Walk();
    walk.SamplePose(7.5f);
    for (auto _ : state)
        mesh.Skin(walk);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinSoftware)->Apply(MeasureThreeSeconds);

void BM_SkinSoftwareGlm(benchmark::State& state)
{
    TheWorld();
    const mkdata::SkinMeshSource src = BigMesh();
    CAnimation& walk = Walk();
    walk.SamplePose(7.5f);
    // GLM's m * v is the renderer's row vector v x m.
    std::vector<glm::mat4> bones(32);
    for (int b = 0; b < 32; ++b)
    {
        glm::mat4 offset;
        for (int k = 0; k < 16; ++k)
            offset[k / 4][k % 4] = src.boneOffsets[b][k];
        bones[b] = walk.bones[b].pose * offset;
    }
    struct Out
    {
        glm::vec3 p, n;
        float u, v;
    };
    for (auto _ : state)
    {
        void* p = nullptr;
        TheRenderer.dynamicBufferLit->Lock(0, kVertices * 32, &p, GFX_LOCK_DISCARD);
        Out* out = static_cast<Out*>(p);
        for (const mkdata::SkinVertexSource& v : src.vertices)
        {
            const glm::mat4 m = v.weight * bones[v.firstBone] + (1.0f - v.weight) * bones[v.secondBone];
            out->p = glm::vec3(m * glm::vec4(v.x, v.y, v.z, 1.0f));
            out->n = glm::vec3(m * glm::vec4(v.nx, v.ny, v.nz, 0.0f));
            out->u = v.u;
            out->v = v.v;
            ++out;
        }
        TheRenderer.dynamicBufferLit->Unlock();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinSoftwareGlm)->Apply(MeasureThreeSeconds);

void BM_SamplePose(benchmark::State& state)
{
    TheWorld();
    CAnimation& walk = Walk();
    float t = 0.0f;
    for (auto _ : state)
    {
        walk.SamplePose(t);
        t = t >= 29.0f ? 0.0f : t + 0.37f;
        benchmark::DoNotOptimize(walk.bones[31].pose);
    }
}
BENCHMARK(BM_SamplePose)->Apply(MeasureThreeSeconds);

// state.range(0): ThreadedLoading.
void BM_LoadCharacterSets(benchmark::State& state)
{
    TheWorld();
    ThreadedLoading = int32_t(state.range(0));
    for (auto _ : state)
    {
        CAniListData lists[16];
        for (int i = 0; i < 16; ++i)
        {
            lists[i].race = uint8_t(i / 4);
            lists[i].sex = uint8_t(i / 2 % 2);
            lists[i].jobGroup = uint8_t(i % 2);
            lists[i].StartLoad();
        }
        for (CAniListData& list : lists)
        {
            list.FinishLoad();
            if (!list.IsLoaded())
            {
                state.SkipWithError("an action list of the sample data did not load");
                return;
            }
            benchmark::DoNotOptimize(list.GetAnimation(1));
        }
    }
    ThreadedLoading = 1;
}
// A load of the sixteen takes well under a millisecond: one iteration per run would measure the
// scheduler more than the loads.
void MeasureLoadRuns(benchmark::internal::Benchmark* b)
{
    if (BenchSmoke())
        b->Iterations(1);
    else
        b->MinTime(0.5)->Repetitions(5);
}
BENCHMARK(BM_LoadCharacterSets)->Arg(0)->Arg(1)->Apply(MeasureLoadRuns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
