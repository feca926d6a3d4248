// The own character's collision of one frame (the horizontal and the vertical pass) through a
// 2048 map holding 20,000 buildings, shapes and trees. BM_CollidePlayer asks the entity quadtrees
// as the world builds them; BM_CollideEveryMesh asks the same entities from trees of a single
// node, so that every entity's mesh is asked in every step. Both walk the same 8 paths and must
// end at the same points.

#include <benchmark/benchmark.h>

#include "bench/BenchSmoke.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/GeometryBuilder.h"
#include "engine/SEntStatic.h"
#include "engine/SModel.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"

namespace
{

constexpr float kMapSize = 2048.0f;
constexpr int kEntities = 20000;
constexpr int kPaths = 8;
constexpr int kFramesPerPath = 30;
constexpr float kFrameTime = 1.0f / 60.0f;

std::unique_ptr<SModel> BoxModel(const Box& b)
{
    auto model = std::make_unique<SModel>();
    model->box = model->collisionBox = b;
    model->sphere = BoxBoundingSphere(b);
    Vec3 corners[8];
    MakeBoxCorners(corners, b.min, b.max);
    GeometryBuilder().BuildBoxMesh(corners, model->collision);
    return model;
}

// The scenery, the two worlds and the paths, made once.
struct Scene
{
    Scene()
    {
        models.push_back(BoxModel(Box{Vec3(0, 0, 0), Vec3(8, 7, 8)}));               // house
        models.push_back(BoxModel(Box{Vec3(-1, 0, -1), Vec3(1, 1.5f, 1)}));          // rock
        models.push_back(BoxModel(Box{Vec3(-0.3f, 0, -0.3f), Vec3(0.3f, 6, 0.3f)})); // trunk
        const CWorldMgr::EntityTreeIndex trees[3] = {CWorldMgr::BuildingTree, CWorldMgr::ShapeTree,
                                                     CWorldMgr::TreeTree};
        for (int w = 0; w < 2; ++w)
        {
            worlds[w] = std::make_unique<CWorldMgr>();
            for (EntityQuadTree& tree : worlds[w]->EntityTrees)
                tree.SetBounds(0, 0, kMapSize, w == 0 ? 6 : 1);
        }
        std::mt19937 random(41);
        std::uniform_real_distribution<float> spread(4.0f, kMapSize - 4.0f);
        for (int i = 0; i < kEntities; ++i)
        {
            auto e = std::make_unique<SEntStatic>();
            e->position = Vec3(spread(random), 0.0f, spread(random));
            e->Init(models[size_t(i % 3)].get());
            for (auto& world : worlds)
                world->EntityTrees[trees[i % 3]].Build(e.get());
            entities.push_back(std::move(e));
        }
        for (int i = 0; i < kPaths; ++i)
        {
            const float angle = float(i) * 0.7f;
            starts.push_back(Vec3(spread(random), 0.9f, spread(random)));
            steps.push_back(Vec3(std::cos(angle) * 5.0f * kFrameTime, -2.98f * kFrameTime,
                                 std::sin(angle) * 5.0f * kFrameTime));
        }
    }
    ~Scene()
    {
        for (auto& world : worlds)
            for (EntityQuadTree& tree : world->EntityTrees)
                tree.Free();
    }
    // Every path walks kFramesPerPath frames; the end points.
    std::vector<Vec3> Walk(CWorldMgr& world)
    {
        std::vector<Vec3> ends;
        for (int i = 0; i < kPaths; ++i)
        {
            Vec3 p = starts[size_t(i)];
            for (int frame = 0; frame < kFramesPerPath; ++frame)
            {
                p = world.CollidePlayer(p, steps[size_t(i)], true);
                if (p.y < 0.9f)
                    p.y = 0.9f; // the ground
            }
            ends.push_back(p);
        }
        return ends;
    }

    std::vector<std::unique_ptr<SModel>> models;
    std::vector<std::unique_ptr<SEntStatic>> entities;
    std::unique_ptr<CWorldMgr> worlds[2];
    std::vector<Vec3> starts, steps;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Measure(benchmark::State& state, int which)
{
    Scene& scene = TheScene();
    const std::vector<Vec3> treeEnds = scene.Walk(*scene.worlds[0]);
    const std::vector<Vec3> flatEnds = scene.Walk(*scene.worlds[1]);
    for (size_t i = 0; i < treeEnds.size(); ++i)
        if (std::fabs(treeEnds[i].x - flatEnds[i].x) > 1e-4f ||
            std::fabs(treeEnds[i].z - flatEnds[i].z) > 1e-4f)
        {
            state.SkipWithError("the two ways of asking end at different points");
            return;
        }
    double frames = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.Walk(*scene.worlds[size_t(which)]));
        frames += kPaths * kFramesPerPath;
    }
    // Time per frame (both passes of one frame of one character).
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CollidePlayer(benchmark::State& state)
{
    Measure(state, 0);
}
BENCHMARK(BM_CollidePlayer)->Apply(MeasureTwoSeconds)->Unit(benchmark::kMicrosecond);

void BM_CollideEveryMesh(benchmark::State& state)
{
    Measure(state, 1);
}
BENCHMARK(BM_CollideEveryMesh)->Apply(MeasureTwoSeconds)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
