// Scenery queries: the quadtree cull of 20,000 entities on a 2048 map against a plain loop that
// tests every sphere and sorts the visible ones by the same key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/EntityQuadTree.h"
#include "engine/SCamera.h"
#include "engine/SEntity.h"
#include "engine/SceneMath.h"

namespace
{

struct Ball : SEntity
{
    Ball(const Vec3& c, float r)
    {
        position = boundingCentre = c;
        boundingRadius = r;
    }
};

struct Scene
{
    std::vector<std::unique_ptr<Ball>> balls;
    EntityQuadTree tree;
    SCamera camera;

    Scene()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> xz(4, 2044), y(0, 10), r(1, 4);
        tree.SetBounds(0, 0, 2048, 4);
        for (int i = 0; i < 20000; ++i)
        {
            balls.push_back(std::make_unique<Ball>(Vec3(xz(rng), y(rng), xz(rng)), r(rng)));
            tree.Build(balls.back().get());
        }
        // Walking height in the middle of the map, looking along the ground.
        camera.SetPerspective(0.785f, 1.333f, 1, 300);
        camera.eye = Vec3(1024, 3, 1024);
        camera.target = Vec3(1100, 2, 1090);
        camera.UpdateView();
        camera.BuildFrustum(300);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_CullQuadtree(benchmark::State& state)
{
    Scene& scene = TheScene();
    SetEntityFade(false);
    EntityRenderList list;
    for (auto _ : state)
    {
        list.Clear();
        scene.tree.Cull(list, scene.camera.frustum);
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["drawn"] = double(list.Size());
}
BENCHMARK(BM_CullQuadtree);

void BM_CullLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    struct Item
    {
        float key;
        SEntity* entity;
    };
    std::vector<Item> items;
    for (auto _ : state)
    {
        items.clear();
        const Frustum& f = scene.camera.frustum;
        for (auto& b : scene.balls)
            if (IsSphereInFrustum(f.planes, b->BoundingSphere()))
            {
                b->fadeAlpha = 1.0f;
                items.push_back(Item{f.planes[0].SignedDistance(b->boundingCentre), b.get()});
            }
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["drawn"] = double(items.size());
}
BENCHMARK(BM_CullLoop);

} // namespace

BENCHMARK_MAIN();
